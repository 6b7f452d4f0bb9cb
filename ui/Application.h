// The application object: the hidden application window that owns the forms and the message
// boxes, the forms in their creation order, the message loop and the box for errors that
// escape an event handler.
#pragma once
#include <windows.h>

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace ui {

class Form;

class ApplicationObject {
public:
    // Creates the application window. Title defaults to the program file's base name.
    void Initialize();
    HWND Handle() const { return handle_; }
    const std::wstring& Title() const { return title_; }
    void SetTitle(const std::wstring& title);

    // Creates a form and stores it into var before its OnCreate handler runs, as the form
    // variables of the program are used from inside the creation of later forms.
    template <class F>
    void CreateForm(F*& var)
    {
        var = new F();
        AddForm(var);
        FinishCreate(var);
    }
    Form* MainForm() const { return mainForm_; }
    const std::vector<Form*>& Forms() const { return forms_; }
    Form* ActiveForm() const { return activeForm_; }

    // Runs the message loop until the main form closes or Terminate is called.
    void Run();
    // Dispatches every message that is waiting, then returns.
    void ProcessMessages();
    // Waits for one message and dispatches it.
    void HandleMessage();
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Ends the program at once with the exit code, after the cleanup hooks ran.
    [[noreturn]] void Halt(int exitCode = 0);
    void AddCleanup(std::function<void()> hook) { cleanup_.push_back(std::move(hook)); }

    // The class library's message box: owned by the application window, with every other
    // window of the program disabled while it is open.
    int MessageBox(const std::wstring& text, const std::wstring& caption, UINT flags);
    // The box for errors that escape a handler.
    void HandleException(const std::exception& e);
    // Replaces the box of HandleException (tests); returns the previous one.
    std::function<void(const std::wstring&)> SetExceptionSink(std::function<void(const std::wstring&)> sink);

    void Minimize();
    void Restore();

    // Shows the help topic of a keyword for a form: the program installs how, as it knows its
    // help file's pages and the language; the forms' help buttons and the F1 key come here
    // through Form::ShowHelp.
    std::function<void(Form& form, const std::wstring& keyword)> OnHelp;

    // Disables every enabled, visible top-level window of the program but `except`; the
    // returned list gives them back to EnableTaskWindows.
    std::vector<HWND> DisableTaskWindows(HWND except);
    void EnableTaskWindows(const std::vector<HWND>& windows);

    // Form bookkeeping, used by Form.
    void FormActivated(Form* form) { activeForm_ = form; }
    void FormDestroyed(Form* form);
    bool DispatchOne(MSG& msg);

private:
    void AddForm(Form* form);
    void FinishCreate(Form* form);
    static LRESULT CALLBACK AppProc(HWND, UINT, WPARAM, LPARAM);

    HWND handle_ = nullptr;
    std::wstring title_;
    std::vector<Form*> forms_;
    Form* mainForm_ = nullptr;
    Form* activeForm_ = nullptr;
    bool terminated_ = false;
    std::vector<std::function<void()>> cleanup_;
    std::function<void(const std::wstring&)> exceptionSink_;
};

extern ApplicationObject Application;

// The screen of the program: size of the primary screen in 96-DPI units.
struct ScreenInfo {
    int Width() const;
    int Height() const;
};
extern ScreenInfo Screen;

}  // namespace ui
