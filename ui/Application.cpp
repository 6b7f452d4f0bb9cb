/*
 * Runs the GUI thread's message loop around one zero-sized application window and keeps the list
 * of forms. Initialize creates that window and has to come before Run, which shows it and then the
 * main form, the first one registered through AddForm. Each message that Run or ProcessMessages
 * takes goes through DispatchOne, while messages to the application window itself reach AppProc,
 * where hooks see them first. The terminated_ flag joins Terminate, ProcessMessages and the loop
 * in Run; cleanup hooks run when that loop ends or in Halt.
 */
#include "ui/Application.h"

#include <commctrl.h>

#include <algorithm>

#include "ui/Control.h"
#include "ui/Dpi.h"
#include "ui/Error.h"
#include "ui/Form.h"
#include "ui/StdCtrls.h"

namespace ui {

ApplicationObject Application;
ScreenInfo Screen;

int ScreenInfo::Width() const { return ToLogical(GetSystemMetrics(SM_CXSCREEN)); }
int ScreenInfo::Height() const { return ToLogical(GetSystemMetrics(SM_CYSCREEN)); }

namespace {

// Cuts at the last separator and then at the last dot, so C:\bin\a.b.exe gives "a.b".
std::wstring ProgramBaseName()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring name = path;
    size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos) name = name.substr(slash + 1);
    size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos) name = name.substr(0, dot);
    return name;
}

std::wstring WideFromNarrow(const char* text)
{
    if (!text) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (n <= 0) return {};
    std::wstring s(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, s.data(), n);
    // With length -1 the count includes the terminating null, which is dropped here: "abc" gives n
    // = 4 and a string of 3 characters.
    s.resize(static_cast<size_t>(n - 1));
    return s;
}

}  // namespace

void ApplicationObject::Initialize()
{
    // A second call does nothing, so the window and its title are kept.
    if (handle_) return;
    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES |
                                              ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    if (title_.empty()) title_ = ProgramBaseName();

    WNDCLASSEXW wc{sizeof(wc)};
    wc.lpfnWndProc = AppProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = LoadIcon(wc.hInstance, MAKEINTRESOURCE(1));
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = L"TamrelApplication";
    RegisterClassExW(&wc);
    int x = GetSystemMetrics(SM_CXSCREEN) / 2, y = GetSystemMetrics(SM_CYSCREEN) / 2;
    handle_ = CreateWindowExW(0, wc.lpszClassName, title_.c_str(),
                              WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, x, y, 0,
                              0, nullptr, nullptr, wc.hInstance, nullptr);
}

void ApplicationObject::SetTitle(const std::wstring& title)
{
    title_ = title;
    if (handle_) SetWindowTextW(handle_, title.c_str());
}

int ApplicationObject::AddCleanup(std::function<void()> hook)
{
    // Cleanup hooks and message hooks draw from the same counter, so an id names one entry across
    // both lists.
    int id = nextId_++;
    cleanup_.push_back({id, std::move(hook)});
    return id;
}

void ApplicationObject::RemoveCleanup(int id)
{
    std::erase_if(cleanup_, [id](const Cleanup& c) { return c.Id == id; });
}

int ApplicationObject::HookMainWindow(MessageHook hook)
{
    int id = nextId_++;
    // Held by shared pointer: the copied list in RunHooks keeps the callable alive while it runs,
    // even when the hook removes itself.
    hooks_.push_back({id, std::make_shared<MessageHook>(std::move(hook))});
    return id;
}

void ApplicationObject::UnhookMainWindow(int id)
{
    std::erase_if(hooks_, [id](const Hook& h) { return h.Id == id; });
}

bool ApplicationObject::RunHooks(Message& message)
{
    // A copy, so that a hook may unhook (itself or another) while the list is walked; a hook
    // unhooked by an earlier one is not called any more.
    std::vector<Hook> hooks = hooks_;
    // The hook added last is asked first, and the first one to return true stops the walk.
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
        int id = it->Id;
        if (std::none_of(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.Id == id; })) continue;
        bool handled = false;
        GuardedCall([&] { handled = (*it->Call)(message); });
        if (handled) return true;
    }
    return false;
}

LRESULT CALLBACK ApplicationObject::AppProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (!Application.hooks_.empty()) {
        Message message{msg, wp, lp, 0};
        if (Application.RunHooks(message)) return message.Result;
    }
    switch (msg) {
    case WM_CLOSE:
        if (Application.mainForm_) GuardedCall([] { Application.mainForm_->Close(); });
        // Returning without DefWindowProcW keeps the application window from being destroyed; the
        // main form decides what closing means.
        return 0;
    case WM_SYSCOMMAND:
        // The system uses the low four bits of wParam internally, so they are masked off before
        // the comparison.
        if ((wp & 0xFFF0) == SC_RESTORE && IsIconic(hwnd)) {
            Application.Restore();
            return 0;
        }
        break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

void ApplicationObject::AddForm(Form* form)
{
    forms_.push_back(form);
    if (!mainForm_) mainForm_ = form;
}

void ApplicationObject::FinishCreate(Form* form) { form->DoCreate(); }

void ApplicationObject::FormDestroyed(Form* form)
{
    forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
    // With no main form left, the next form passed to AddForm takes its place.
    if (mainForm_ == form) mainForm_ = nullptr;
    if (activeForm_ == form) activeForm_ = nullptr;
}

void ApplicationObject::Run()
{
    // If Terminate was called before Run, nothing is shown and the loop is skipped, but the
    // cleanup hooks still run.
    if (mainForm_ && !terminated_) {
        ShowWindow(handle_, SW_SHOWNOACTIVATE);
        mainForm_->Show();
    }
    while (!terminated_) HandleMessage();
    RunCleanup();
}

void ApplicationObject::RunCleanup()
{
    // each hook once, the last added first, whatever the others do
    std::vector<Cleanup> hooks;
    // The member list is emptied before any hook runs, so a hook that calls Halt cannot start the
    // same hooks again. A hook added during the walk lands in the member list and is not part of
    // this pass.
    hooks.swap(cleanup_);
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
        try {
            it->Hook();
        } catch (...) {
        }
    }
}

void ApplicationObject::HandleMessage()
{
    MSG msg;
    BOOL r = GetMessageW(&msg, nullptr, 0, 0);
    // GetMessageW returns 0 for WM_QUIT and -1 for an error; both end the loop.
    if (r <= 0) {
        terminated_ = true;
        return;
    }
    DispatchOne(msg);
}

void ApplicationObject::ProcessMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // PM_REMOVE has already taken WM_QUIT off the queue, so the flag is what tells the
            // loop in Run to stop.
            terminated_ = true;
            break;
        }
        DispatchOne(msg);
    }
}

bool ApplicationObject::DispatchOne(MSG& msg)
{
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
        Control* target = Control::FromHandle(msg.hwnd);
        Form* form = target ? target->OwnerForm() : nullptr;
        // The focused window may have no Control or owning form of its own; its top-level window
        // is then tried as the form.
        if (!form) {
            HWND root = GetAncestor(msg.hwnd, GA_ROOT);
            form = dynamic_cast<Form*>(Control::FromHandle(root));
        }
        // A key that the form consumes is never translated, so it produces no WM_CHAR either.
        if (form && form->PreviewKey(msg)) return true;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

void ApplicationObject::Terminate()
{
    terminated_ = true;
    // The flag alone would not wake a GetMessageW that is waiting on an empty queue; the quit
    // message does.
    PostQuitMessage(0);
}

void ApplicationObject::Halt(int exitCode)
{
    // ExitProcess does not return to Run, so the hooks have to run here.
    RunCleanup();
    ExitProcess(static_cast<UINT>(exitCode));
}

std::vector<HWND> ApplicationObject::DisableTaskWindows(HWND except)
{
    std::vector<HWND> list;
    struct Ctx {
        HWND except;
        std::vector<HWND>* list;
    } ctx{except, &list};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM lp) -> BOOL {
            auto* c = reinterpret_cast<Ctx*>(lp);
            // Windows that are already disabled are left out of the list, so with nested calls
            // each one re-enables just what it disabled itself.
            if (hwnd != c->except && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd) &&
                Control::FromHandle(hwnd)) {
                EnableWindow(hwnd, FALSE);
                c->list->push_back(hwnd);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&ctx));
    return list;
}

void ApplicationObject::EnableTaskWindows(const std::vector<HWND>& windows)
{
    // A window may have been destroyed since it was listed.
    for (HWND hwnd : windows)
        if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
}

int ApplicationObject::MessageBox(const std::wstring& text, const std::wstring& caption, UINT flags)
{
    HWND active = GetActiveWindow();
    auto disabled = DisableTaskWindows(nullptr);
    int result = ::MessageBoxW(handle_, text.c_str(), caption.c_str(), flags);
    // The windows are enabled again before the earlier active one is reactivated, since a disabled
    // window should not receive the activation.
    EnableTaskWindows(disabled);
    if (active && IsWindow(active)) SetActiveWindow(active);
    return result;
}

std::function<void(const std::wstring&)> ApplicationObject::SetExceptionSink(
    std::function<void(const std::wstring&)> sink)
{
    // The previous sink is handed back so that the caller can reinstate it; an empty sink brings
    // back the message box.
    auto old = std::move(exceptionSink_);
    exceptionSink_ = std::move(sink);
    return old;
}

void ApplicationObject::HandleException(const std::exception& e)
{
    std::wstring text;
    // Error carries its text as a wide string; what() of other exceptions is read as UTF-8.
    if (auto* err = dynamic_cast<const Error*>(&e))
        text = err->Message();
    else
        text = WideFromNarrow(e.what());
    if (exceptionSink_) {
        exceptionSink_(text);
        return;
    }
    MessageBox(text, title_, MB_OK | MB_ICONERROR);
}

void ApplicationObject::Minimize()
{
    if (handle_) ShowWindow(handle_, SW_MINIMIZE);
}

void ApplicationObject::Restore()
{
    if (handle_ && IsIconic(handle_)) ShowWindow(handle_, SW_RESTORE);
    // The main form can be minimized while the application window is not, so its state is checked
    // separately.
    if (mainForm_ && mainForm_->GetWindowState() == WindowState::Minimized)
        mainForm_->SetWindowState(WindowState::Normal);
}

}  // namespace ui
