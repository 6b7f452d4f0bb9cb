/*
 * Runs a top-level window as a form: its frame, placement, closing, modal loop, hints and keyboard
 * navigation. The border setters store a choice and ApplyStyles rebuilds the window styles from
 * it. Window messages come to ContainerMessage, which tries the handlers of SetMessageHandler
 * first, then deals with closing, activation and showing, and leaves the rest to WinControl. Key
 * messages go through PreviewKey before the focused control gets them. Close and ShowModal share
 * modal_ and modalResult_: on a modal form Close just sets the result, and the loop in ShowModal
 * asks the close handlers.
 */
#include "ui/Form.h"

#include <commctrl.h>

#include <algorithm>

#include "ui/Application.h"
#include "ui/Dpi.h"
#include "ui/StdCtrls.h"

namespace ui {

namespace {

bool IsOwnProcessWindow(HWND hwnd)
{
    // A null or already destroyed handle counts as foreign; WM_ACTIVATE may carry null for the
    // other window.
    if (!hwnd || !IsWindow(hwnd)) return false;
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    return pid == GetCurrentProcessId();
}

}  // namespace

Form::Form()
{
    color_ = clBtnFace;
    parentColor_ = false;
    CreateHandle(ContainerClass(), L"", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
                 WS_EX_CONTROLPARENT, nullptr, Application.Handle());
    // Replaces the provisional creation style by the frame that borderStyle_ and borderIcons_ ask
    // for, at first a sizeable one with all three icons.
    ApplyStyles();
}

Form::~Form()
{
    Application.FormDestroyed(this);
    if (tooltip_) DestroyWindow(tooltip_);
}

void Form::DoCreate() { GuardedCall([this] { Fire(OnCreate, this); }); }

void Form::SetBorderStyle(BorderStyle style)
{
    borderStyle_ = style;
    ApplyStyles();
}

void Form::SetBorderIcons(unsigned icons)
{
    borderIcons_ = icons;
    ApplyStyles();
}

void Form::SetFormStyle(FormStyle style)
{
    formStyle_ = style;
    // The topmost state is changed through SetWindowPos, because setting WS_EX_TOPMOST with
    // SetWindowLongPtrW does not move the window in the Z order.
    SetWindowPos(hwnd_, style == FormStyle::StayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Form::ApplyStyles()
{
    if (!hwnd_) return;
    // Read before the frame changes: another frame takes a different share of the window, and the
    // last step uses these values to give the controls their old room back.
    int cw = ClientWidth(), ch = ClientHeight();
    LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    LONG_PTR ex = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
    // Clears each frame bit that the switch below can set, so nothing of the former border
    // remains. Other bits, such as WS_VISIBLE and WS_CLIPCHILDREN, stay.
    style &= ~(WS_POPUP | WS_CAPTION | WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX |
               WS_MAXIMIZEBOX);
    ex &= ~(WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE);
    // A local copy, so borderIcons_ keeps the full request: going from Dialog back to Sizeable
    // brings the minimize and maximize boxes back.
    unsigned icons = borderIcons_;
    switch (borderStyle_) {
    case BorderStyle::None:
        style |= WS_POPUP;
        icons = 0;
        break;
    case BorderStyle::Single:
        style |= WS_CAPTION | WS_BORDER;
        break;
    case BorderStyle::Sizeable:
        style |= WS_CAPTION | WS_THICKFRAME;
        break;
    case BorderStyle::Dialog:
        style |= WS_CAPTION | WS_DLGFRAME;
        ex |= WS_EX_DLGMODALFRAME;
        icons &= biSystemMenu;
        break;
    case BorderStyle::ToolWindow:
        style |= WS_CAPTION | WS_BORDER;
        ex |= WS_EX_TOOLWINDOW;
        icons &= biSystemMenu;
        break;
    case BorderStyle::SizeToolWin:
        style |= WS_CAPTION | WS_THICKFRAME;
        ex |= WS_EX_TOOLWINDOW;
        icons &= biSystemMenu;
        break;
    }
    // Windows shows the minimize and maximize boxes only together with WS_SYSMENU, so without
    // biSystemMenu the other two icons are ignored.
    if (icons & biSystemMenu) {
        style |= WS_SYSMENU;
        if (icons & biMinimize) style |= WS_MINIMIZEBOX;
        if (icons & biMaximize) style |= WS_MAXIMIZEBOX;
    }
    SetWindowLongPtrW(hwnd_, GWL_STYLE, style);
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, ex);
    // The system caches the frame; without SWP_FRAMECHANGED the new styles would not take effect
    // yet.
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (cw > 0 || ch > 0) SetClientSize(cw, ch);
}

void Form::SetClientSize(int width, int height)
{
    RECT r{0, 0, ToPhysical(std::max(width, 0)), ToPhysical(std::max(height, 0))};
    // Grows the client rectangle by the frame, which usually makes left and top negative; the
    // window size is therefore taken from the differences, not from right and bottom.
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
    SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int Form::ClientWidth() const
{
    RECT r{};
    GetClientRect(hwnd_, &r);
    return ToLogical(r.right);
}

int Form::ClientHeight() const
{
    RECT r{};
    GetClientRect(hwnd_, &r);
    return ToLogical(r.bottom);
}

void Form::SetIcon(HICON icon)
{
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

void Form::CenterOnScreen()
{
    // Width() is in 96-DPI units while the screen metrics are pixels, hence the conversion. A
    // 400-pixel form on a 1920-pixel screen gets x = 760.
    int x = (GetSystemMetrics(SM_CXSCREEN) - ToPhysical(Width())) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - ToPhysical(Height())) / 2;
    SetWindowPos(hwnd_, nullptr, std::max(x, 0), std::max(y, 0), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::CenterOver(const Form& other)
{
    RECT o{}, me{};
    GetWindowRect(other.Handle(), &o);
    GetWindowRect(hwnd_, &me);
    int w = me.right - me.left, h = me.bottom - me.top;
    // Both rectangles are already in pixels. Over a form reaching from 100 to 900, a 400-pixel
    // window starts at 100 + (800 - 400) / 2 = 300.
    int x = o.left + ((o.right - o.left) - w) / 2;
    int y = o.top + ((o.bottom - o.top) - h) / 2;
    // The limit to 0 is applied last, so a window wider than the screen starts at its left edge
    // instead of at a negative x.
    x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - w));
    y = std::max(0, std::min(y, GetSystemMetrics(SM_CYSCREEN) - h));
    SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::ApplyPosition()
{
    switch (position_) {
    case Position::Designed:
        break;
    case Position::ScreenCenter:
        CenterOnScreen();
        break;
    case Position::MainFormCenter:
    case Position::OwnerFormCenter: {
        Form* main = Application.MainForm();
        // Both positions centre over the main form; if there is none, if it is hidden or if it is
        // this form, the screen serves instead.
        if (main && main != this && main->Visible())
            CenterOver(*main);
        else
            CenterOnScreen();
        break;
    }
    }
}

void Form::SetVisible(bool visible)
{
    if (visible) {
        // Designed and ScreenCenter are applied at the first showing only, so a form the user has
        // moved comes back where it was. The two form-centred positions are applied again on each
        // call with true, even if the form is already visible.
        if (!positioned_ || position_ == Position::MainFormCenter || position_ == Position::OwnerFormCenter) {
            ApplyPosition();
            positioned_ = true;
        }
        if (!Visible()) ShowWindow(hwnd_, SW_SHOW);
    } else if (Visible()) {
        ShowWindow(hwnd_, SW_HIDE);
    }
}

void Form::Show()
{
    SetVisible(true);
    BringToFront();
}

void Form::Hide() { SetVisible(false); }

void Form::BringToFront()
{
    if (formStyle_ == FormStyle::StayOnTop)
        SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // A form disabled behind a modal one must not come to the foreground, where it could not be
    // used.
    if (IsWindowEnabled(hwnd_)) SetForegroundWindow(hwnd_);
}

bool Form::Active() const { return GetActiveWindow() == hwnd_; }

void Form::SetWindowState(WindowState state)
{
    switch (state) {
    case WindowState::Normal:
        // SW_RESTORE also shows and activates a window, so a form that is already normal is left
        // alone.
        if (IsIconic(hwnd_) || IsZoomed(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
        break;
    case WindowState::Minimized:
        ShowWindow(hwnd_, SW_MINIMIZE);
        break;
    case WindowState::Maximized:
        ShowWindow(hwnd_, SW_MAXIMIZE);
        break;
    }
}

WindowState Form::GetWindowState() const
{
    if (IsIconic(hwnd_)) return WindowState::Minimized;
    if (IsZoomed(hwnd_)) return WindowState::Maximized;
    return WindowState::Normal;
}

Control* Form::ActiveControl() const
{
    HWND focus = GetFocus();
    if (focus && IsChild(hwnd_, focus)) return FromHandle(focus);
    return nullptr;
}

void Form::Close()
{
    // The close handlers are not asked here: ShowModal sees the result and asks them itself,
    // otherwise they would run twice.
    if (modal_) {
        modalResult_ = mrCancel;
        return;
    }
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    if (!canClose) return;
    CloseAction action = CloseAction::Hide;
    if (OnClose) OnClose(this, action);
    if (action == CloseAction::None) return;
    // For the main form, any action other than None ends the program, Minimize included.
    if (Application.MainForm() == this) {
        Application.Terminate();
        return;
    }
    if (action == CloseAction::Minimize)
        SetWindowState(WindowState::Minimized);
    else
        Hide();
}

int Form::ShowModal()
{
    HWND previous = GetActiveWindow();
    auto disabled = Application.DisableTaskWindows(hwnd_);
    modal_ = true;
    modalResult_ = mrNone;
    // The form may itself be disabled at this point, and a disabled modal form could never be
    // answered.
    EnableWindow(hwnd_, TRUE);
    Show();
    SetActiveWindow(hwnd_);
    while (true) {
        // Once the program is terminating the loop ends even if a handler refuses; the refusal
        // counts only while the program goes on.
        if (Application.Terminated()) modalResult_ = mrCancel;
        if (modalResult_ != mrNone) {
            bool canClose = true;
            // Guarded, so that an exception from a handler cannot leave the loop and skip the
            // re-enabling of the other windows below.
            if (OnCloseQuery) GuardedCall([&] { OnCloseQuery(this, canClose); });
            CloseAction action = CloseAction::Hide;
            if (canClose && OnClose) GuardedCall([&] { OnClose(this, action); });
            if ((canClose && action != CloseAction::None) || Application.Terminated()) break;
            // The close was refused: the result is cleared, so the form stays open until a new one
            // is set.
            modalResult_ = mrNone;
        }
        Application.HandleMessage();
    }
    // Saved before Hide, whose OnHide handler could still change modalResult_.
    int result = modalResult_;
    // The other windows must be enabled before this one is hidden; otherwise Windows finds none of
    // them fit for activation and may bring another program to the front.
    Application.EnableTaskWindows(disabled);
    Hide();
    modal_ = false;
    if (previous && IsWindow(previous) && previous != hwnd_) SetActiveWindow(previous);
    return result;
}

// A second handler for the same message replaces the first; an empty function switches the
// handling off.
void Form::SetMessageHandler(UINT msg, std::function<bool(Message&)> handler) { handlers_[msg] = std::move(handler); }

void Form::UpdateHintFor(Control* control)
{
    if (!tooltip_) {
        // The tooltip window is made for the first control that has a hint to show, so forms
        // without hints never create one.
        if (!control->ShowHint() || control->Hint().empty()) return;
        tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
        // A maximum width also lets the tooltip break long hints into several lines.
        SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, ToPhysical(400));
    }
    TOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = GetParent(control->Handle());
    ti.uId = reinterpret_cast<UINT_PTR>(control->Handle());
    // Removes the old entry first, so a changed hint is not registered twice and a cleared or
    // switched-off one disappears.
    SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    if (control->ShowHint() && !control->Hint().empty()) {
        std::wstring text = control->Hint();
        ti.lpszText = text.data();
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

bool Form::ShowHelp(const std::wstring& keyword)
{
    if (keyword.empty() || !Application.OnHelp) return false;
    GuardedCall([&] { Application.OnHelp(*this, keyword); });
    // True means that the help handler was called; an exception in it has been caught by
    // GuardedCall and does not change the answer.
    return true;
}

// Returns true when the key is used up; false passes msg on, possibly with another key in wParam.
// The KeyPreview handlers come first and the navigation below works on what they leave: one that
// turns VK_RETURN into VK_TAB makes Enter move the focus.
bool Form::PreviewKey(MSG& msg)
{
    if (KeyPreview && msg.hwnd != hwnd_) {
        if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) && OnKeyDown) {
            WORD key = static_cast<WORD>(msg.wParam);
            GuardedCall([&] { OnKeyDown(this, key, CurrentShiftState()); });
            if (key == 0) return true;
            msg.wParam = key;
        } else if ((msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) && OnKeyUp) {
            WORD key = static_cast<WORD>(msg.wParam);
            GuardedCall([&] { OnKeyUp(this, key, CurrentShiftState()); });
            if (key == 0) return true;
            msg.wParam = key;
        } else if (msg.message == WM_CHAR && OnKeyPress) {
            wchar_t ch = static_cast<wchar_t>(msg.wParam);
            GuardedCall([&] { OnKeyPress(this, ch); });
            if (ch == 0) return true;
            msg.wParam = ch;
        }
    }
    if (msg.message != WM_KEYDOWN) return false;
    HWND focus = GetFocus();
    if (focus && !IsChild(hwnd_, focus)) focus = nullptr;
    // Asks the focused control which keys it wants for itself; the message goes along so that it
    // can decide by the key.
    UINT code = focus ? static_cast<UINT>(SendMessageW(focus, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg))) : 0;
    switch (msg.wParam) {
    case VK_TAB:
        if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) return false;
        if (GetKeyState(VK_CONTROL) < 0) return false;
        if (HWND next = GetNextDlgTabItem(hwnd_, focus, GetKeyState(VK_SHIFT) < 0)) {
            ::SetFocus(next);
            // Selects the whole text of an edit reached by Tab, as system dialogs do.
            if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(next, EM_SETSEL, 0, -1);
        }
        return true;
    case VK_RETURN: {
        if (code & DLGC_WANTALLKEYS) return false;
        Control* focused = FromHandle(focus);
        // A focused button takes Enter before DefaultButton. From an Edit, or with no control
        // object focused, Enter goes to DefaultButton; other controls receive the key themselves.
        if (auto* b = dynamic_cast<Button*>(focused)) {
            b->Click();
            return true;
        }
        if (focused && !dynamic_cast<Edit*>(focused)) return false;
        if (DefaultButton && DefaultButton->Visible() && DefaultButton->Enabled()) {
            DefaultButton->Click();
            return true;
        }
        return false;
    }
    case VK_F1:
        return ShowHelp();
    case VK_ESCAPE:
        if (code & DLGC_WANTALLKEYS) return false;
        if (CancelButton && CancelButton->Visible() && CancelButton->Enabled()) {
            CancelButton->Click();
            return true;
        }
        return false;
    }
    return false;
}

bool Form::ContainerMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)
{
    auto h = handlers_.find(msg);
    if (h != handlers_.end() && h->second) {
        Message m{msg, wp, lp, 0};
        // A handler that returns false can merely watch: the standard handling follows and its
        // Result is dropped.
        if (h->second(m)) {
            result = m.Result;
            return true;
        }
    }
    switch (msg) {
    case WM_CLOSE:
        Close();
        result = 0;
        return true;
    case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE) {
            HWND other = reinterpret_cast<HWND>(lp);
            bool fromOwnNonForm = IsOwnProcessWindow(other) && !dynamic_cast<Form*>(FromHandle(other));
            // Must be read before FormActivated reports this form as the active one.
            bool changed = Application.ActiveForm() != this;
            Application.FormActivated(this);
            // The remembered window may have been destroyed, hidden or disabled since; then the
            // first tab stop gets the focus.
            if (lastFocus_ && IsWindow(lastFocus_) && IsChild(hwnd_, lastFocus_) && IsWindowVisible(lastFocus_) &&
                IsWindowEnabled(lastFocus_))
                ::SetFocus(lastFocus_);
            else if (HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE))
                ::SetFocus(first);
            // Coming back from another program to the same form fires nothing, but coming back
            // from a window of this program that is no form, such as a system dialog, does.
            if (changed || fromOwnNonForm) Fire(OnActivate, this);
        } else {
            HWND focus = GetFocus();
            if (focus && IsChild(hwnd_, focus)) lastFocus_ = focus;
            HWND other = reinterpret_cast<HWND>(lp);
            if (IsOwnProcessWindow(other)) Fire(OnDeactivate, this);
        }
        // The default handling is skipped because it would move the focus to the form's own
        // window.
        result = 0;
        return true;
    case WM_SHOWWINDOW:
        if (wp)
            Fire(OnShow, this);
        else
            Fire(OnHide, this);
        return false;
    case WM_COMMAND:
        // Without a control handle the command comes from a menu or an accelerator, so there is no
        // child to reflect it to.
        if (!lp) return false;
        break;
    }
    return WinControl::ContainerMessage(msg, wp, lp, result);
}

}  // namespace ui
