/*
 * Keeps one icon in the notification area through a hidden window that receives the shell's
 * callbacks. Two flags carry the state: active_ is what the owner asked for, added_ is whether the
 * shell accepted the icon, and the retry timer works while the two differ. Changes of icon or
 * tooltip are stored first and then pushed by Modify, so those made while the icon is absent show
 * up with the next Add. The animation goes the same way, each timer step passing the next image to
 * SetIcon.
 */
#include "common/TrayIcon.h"

#include "ui/Application.h"

namespace {
const wchar_t kClass[] = L"TamrelTrayIcon";
constexpr UINT kRetryMs = 1000;

// Sent to every top-level window when the shell (re)starts its notification area.
UINT TaskbarCreatedMessage()
{
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}
}

TTrayIcon::TTrayIcon()
{
    static bool registered = [] {
        WNDCLASSEXW wc{sizeof(wc)};
        wc.lpfnWndProc = WndProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kClass;
        return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
    // A top-level window that is never shown: a message-only window would not receive the
    // TaskbarCreated broadcast.
    hwnd_ = CreateWindowExW(0, kClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Messages sent during the creation arrive before this pointer is set; WndProc leaves them to
    // DefWindowProcW.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    timer_.SetEnabled(false);
    timer_.SetOnTimer([this](ui::Object*) { Step(); });
    retry_.SetEnabled(false);
    retry_.SetInterval(kRetryMs);
    retry_.SetOnTimer([this](ui::Object*) {
        if (!active_ || Add()) retry_.SetEnabled(false);
    });
    // the notification area must not keep an icon of a program that has ended
    cleanupId_ = ui::Application.AddCleanup([this] { Remove(); });
}

TTrayIcon::~TTrayIcon()
{
    // The cleanup holds a pointer to this object, so it is withdrawn before anything is destroyed.
    // The shell's icon goes next, while the window that identifies it still exists.
    ui::Application.RemoveCleanup(cleanupId_);
    Remove();
    if (icon_) DestroyIcon(icon_);
    if (saved_) DestroyIcon(saved_);
    if (hwnd_) DestroyWindow(hwnd_);
}

void TTrayIcon::Fill(NOTIFYICONDATAW& data) const
{
    data = {};
    data.cbSize = sizeof(data);
    data.hWnd = hwnd_;
    data.uID = 0;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_TRAYICON;
    data.hIcon = icon_;
    // lstrcpynW cuts the text to the field and ends it with a zero.
    lstrcpynW(data.szTip, toolTip_.c_str(), static_cast<int>(sizeof(data.szTip) / sizeof(wchar_t)));
}

bool TTrayIcon::Add()
{
    NOTIFYICONDATAW data;
    Fill(data);
    added_ = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
    // Posted rather than called: WndProc sets the empty tooltip again later, which sends a Modify
    // after the add is over.
    if (toolTip_.empty()) PostMessageW(hwnd_, WM_TRAYTIP, 0, 0);
    if (!added_) retry_.SetEnabled(true);
    return added_;
}

bool TTrayIcon::Modify()
{
    // The shell has nothing to change until an add has succeeded; the stored values wait for it.
    if (!active_ || !added_) return false;
    NOTIFYICONDATAW data;
    Fill(data);
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

bool TTrayIcon::Remove()
{
    // Stopped before the test of added_, since a retry is pending exactly when the icon was not
    // added.
    retry_.SetEnabled(false);
    if (!added_) return false;
    added_ = false;
    NOTIFYICONDATAW data;
    Fill(data);
    return Shell_NotifyIconW(NIM_DELETE, &data) != FALSE;
}

void TTrayIcon::SetActive(bool active)
{
    if (active_ == active) return;
    active_ = active;
    if (active)
        Add();
    else
        Remove();
}

void TTrayIcon::SetIcon(HICON icon)
{
    // Copied before the old icon is destroyed, because the caller may pass the handle that Icon()
    // returned.
    HICON copy = icon ? CopyIcon(icon) : nullptr;
    if (icon_) DestroyIcon(icon_);
    icon_ = copy;
    Modify();
}

void TTrayIcon::SetToolTip(const std::wstring& tip)
{
    toolTip_ = tip.substr(0, 62);
    Modify();
}

void TTrayIcon::SetAnimateInterval(int interval)
{
    // A value of 0 or less is stored, but the timer keeps the interval it had.
    animateInterval_ = interval;
    if (interval > 0) timer_.SetInterval(static_cast<UINT>(interval));
}

void TTrayIcon::SetAnimate(bool animate)
{
    if (animate) {
        if (!images_ || images_->empty() || !active_) return;
        animate_ = true;
        if (saved_) DestroyIcon(saved_);
        // A copy of the icon from before the animation, since each step destroys and replaces
        // icon_.
        saved_ = icon_ ? CopyIcon(icon_) : nullptr;
        animationRan_ = true;
        frame_ = 0;
        timer_.SetEnabled(true);
    } else {
        animate_ = false;
        timer_.SetEnabled(false);
        // Only an animation that ran changed the icon; otherwise there is nothing to put back.
        if (animationRan_) {
            animationRan_ = false;
            // SetIcon takes a copy, so saved_ stays owned here until the next start or the
            // destructor.
            SetIcon(saved_);
        }
    }
}

void TTrayIcon::Step()
{
    if (!images_ || images_->empty()) return;
    // Advanced before it is shown, so the first tick shows image 1: with three images the order is
    // 1, 2, 0. The test above also keeps the remainder from dividing by zero when the list was
    // emptied meanwhile.
    frame_ = (frame_ + 1) % static_cast<int>(images_->size());
    SetIcon((*images_)[static_cast<size_t>(frame_)]);
}

void TTrayIcon::RightClick()
{
    POINT p{};
    GetCursorPos(&p);
    if (popupMenu_) {
        // the menu closes on a click elsewhere only when the program is in the foreground
        SetForegroundWindow(ui::Application.Handle());
        ui::Application.ProcessMessages();
        popupMenu_->Popup(p.x, p.y, ui::Application.Handle());
    }
    if (OnRightClick) OnRightClick(this, ui::mbRight, 0, p.x, p.y);
}

LRESULT CALLBACK TTrayIcon::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* self = reinterpret_cast<TTrayIcon*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    // RegisterWindowMessageW returns 0 when it fails, and 0 is also WM_NULL, which must not count
    // as a restart of the shell.
    if (msg == TaskbarCreatedMessage() && msg != 0) {
        ui::GuardedCall([&] {
            if (self->active_) self->Add();  // a new shell knows no icon
        });
        return 0;
    }
    if (msg == WM_TRAYTIP) {
        ui::GuardedCall([&] { self->SetToolTip(self->toolTip_); });
        return 0;
    }
    if (msg == WM_TRAYICON) {
        ui::GuardedCall([&] {
            // The low word of lParam carries the mouse message that happened over the icon.
            switch (LOWORD(lp)) {
            case WM_LBUTTONUP:
                ui::Fire(self->OnClick, self);
                break;
            case WM_LBUTTONDBLCLK:
                ui::Fire(self->OnDblClick, self);
                break;
            case WM_RBUTTONUP:
                self->RightClick();
                break;
            }
        });
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}
