// The application object: the hidden application window that owns the forms and the message
// boxes, the forms in their creation order, the message loop and the box for errors that
// escape an event handler.
#pragma once
#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Object.h"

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

    // Runs the message loop until the main form closes or Terminate is called, then the
    // cleanup hooks.
    void Run();
    // Dispatches every message that is waiting, then returns.
    void ProcessMessages();
    // Waits for one message and dispatches it.
    void HandleMessage();
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Ends the program at once with the exit code, after the cleanup hooks ran.
    [[noreturn]] void Halt(int exitCode = 0);
    // Cleanup hooks, run once at the end of Run or by Halt, the last added first. The id removes the hook again (an
    // object that added one removes it when it goes away).
    int AddCleanup(std::function<void()> hook);
    void RemoveCleanup(int id);

    // Hooks on the application window's messages: they see every message the window gets,
    // the last hooked first, before its own handling. A hook that returns true has handled
    // the message (its Result is returned). The id unhooks it again; a hook may unhook itself
    // or another while it runs.
    using MessageHook = std::function<bool(Message&)>;
    int HookMainWindow(MessageHook hook);
    void UnhookMainWindow(int id);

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
    struct Cleanup {
        int Id;
        std::function<void()> Hook;
    };
    struct Hook {
        int Id;
        std::shared_ptr<MessageHook> Call;
    };
    bool RunHooks(Message& message);
    void RunCleanup();
    std::vector<Cleanup> cleanup_;
    std::vector<Hook> hooks_;
    int nextId_ = 1;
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
