// Forms: top-level windows owned by the application window.
#pragma once
#include <functional>
#include <map>

#include "ui/Control.h"

namespace ui {

enum class BorderStyle { None, Single, Sizeable, Dialog, ToolWindow, SizeToolWin };
enum BorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };
enum class FormStyle { Normal, StayOnTop };
enum class Position { Designed, ScreenCenter, MainFormCenter, OwnerFormCenter };
enum class WindowState { Normal, Minimized, Maximized };
enum class CloseAction { None, Hide, Free, Minimize };

// Modal results.
constexpr int mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7;

class Button;

class Form : public WinControl {
public:
    Form();
    ~Form() override;

    void SetBorderStyle(BorderStyle style);
    BorderStyle GetBorderStyle() const { return borderStyle_; }
    void SetBorderIcons(unsigned icons);
    void SetFormStyle(FormStyle style);
    FormStyle GetFormStyle() const { return formStyle_; }
    void SetPosition(Position position) { position_ = position; }
    void SetClientSize(int width, int height);
    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientWidth(int w) { SetClientSize(w, ClientHeight()); }
    void SetClientHeight(int h) { SetClientSize(ClientWidth(), h); }
    void SetIcon(HICON icon);

    void SetVisible(bool visible) override;
    void Show();
    void Hide();
    // Closes the form: OnCloseQuery, OnClose; the main form's close ends the program.
    void Close();
    int ShowModal();
    void SetModalResult(int result) { modalResult_ = result; }
    int ModalResult() const { return modalResult_; }
    bool Modal() const { return modal_; }
    bool Showing() const { return Visible(); }
    bool Active() const;
    void BringToFront();
    void SetWindowState(WindowState state);
    WindowState GetWindowState() const;
    // Places the form at the centre of the screen or of another form (kept on the screen).
    void CenterOnScreen();
    void CenterOver(const Form& other);

    // Keys reach the form's OnKeyDown/OnKeyPress before the focused control.
    bool KeyPreview = false;
    Button* DefaultButton = nullptr;
    Button* CancelButton = nullptr;
    Control* ActiveControl() const;
    void SetHelp(const std::wstring& keyword, const std::wstring& file)
    {
        HelpKeyword = keyword;
        HelpFile = file;
    }
    std::wstring HelpKeyword;
    std::wstring HelpFile;
    // Opens a help topic through the application's help: the form's own (HelpKeyword, also by
    // the F1 key) or another keyword; false when there is no keyword or the program installed
    // no help.
    bool ShowHelp() { return ShowHelp(HelpKeyword); }
    bool ShowHelp(const std::wstring& keyword);

    NotifyEvent OnCreate;
    NotifyEvent OnShow;
    NotifyEvent OnHide;
    NotifyEvent OnActivate;
    NotifyEvent OnDeactivate;
    std::function<void(Object* Sender, CloseAction& Action)> OnClose;
    std::function<void(Object* Sender, bool& CanClose)> OnCloseQuery;

    // Handlers by message number (a private message such as WM_ADJUSTMSGBOX, WM_SYSCOMMAND):
    // a handler that returns true has handled the message (its Result is returned);
    // false lets the standard handling run.
    void SetMessageHandler(UINT msg, std::function<bool(Message&)> handler);

    void UpdateHintFor(Control* control);
    // Called by the application once the form and its variable exist.
    void DoCreate();

protected:
    bool ContainerMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    void ApplyStyles();

private:
    void ApplyPosition();
    bool PreviewKey(MSG& msg);
    friend class ApplicationObject;

    BorderStyle borderStyle_ = BorderStyle::Sizeable;
    unsigned borderIcons_ = biSystemMenu | biMinimize | biMaximize;
    FormStyle formStyle_ = FormStyle::Normal;
    Position position_ = Position::Designed;
    bool positioned_ = false;
    int modalResult_ = mrNone;
    bool modal_ = false;
    HWND tooltip_ = nullptr;
    HWND lastFocus_ = nullptr;
    std::map<UINT, std::function<bool(Message&)>> handlers_;
};

}  // namespace ui
