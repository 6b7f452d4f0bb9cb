/*
 * Shows a tracking tooltip as a balloon under a control. ActivateHint hides what was shown, makes
 * sure a tooltip window owned by the control's top-level window exists, sets its text and title,
 * places it and switches it on. CancelHint switches it off again, called by the program or by the
 * timer that a positive visible time starts. The tooltip window stays for the next hint and is
 * replaced only when the owner changes.
 */
#include "ui/BalloonHint.h"

#include <commctrl.h>

#include "ui/Application.h"
#include "ui/Dpi.h"

namespace ui {

BalloonHint::BalloonHint()
{
    timer_.SetEnabled(false);
    timer_.SetOnTimer([this](Object*) { CancelHint(); });
}

BalloonHint::~BalloonHint()
{
    if (tip_) DestroyWindow(tip_);
}

// The window and id name the tool inside the tooltip, so each message about it must carry the same
// pair that Create registered.
TOOLINFOW BalloonHint::Tool() const
{
    TOOLINFOW ti{};
    ti.cbSize = sizeof(ti);
    ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    ti.hwnd = Application.Handle();
    ti.uId = 1;
    return ti;
}

void BalloonHint::Create(HWND owner)
{
    // The balloon belongs to the window of the control it points at: a window owned by a
    // hidden one is not shown.
    if (tip_ && GetWindow(tip_, GW_OWNER) == owner) return;
    if (tip_) DestroyWindow(tip_);
    tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_BALLOON | TTS_ALWAYSTIP,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
    if (!tip_) return;
    TOOLINFOW ti = Tool();
    ti.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    SendMessageW(tip_, TTM_SETMAXTIPWIDTH, 0, ToPhysical(300));
}

void BalloonHint::ActivateHint(const Control& at, const std::wstring& text, const std::wstring& header, int visibleTimeMs)
{
    // Stops a timer left from the previous hint, which would otherwise hide the new one early.
    CancelHint();
    if (!at.Handle()) return;
    Create(GetAncestor(at.Handle(), GA_ROOT));
    if (!tip_) return;
    TOOLINFOW ti = Tool();
    std::wstring copy = text;
    ti.lpszText = copy.data();
    SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    const std::wstring& title = header.empty() ? DefaultHeader : header;
    SendMessageW(tip_, TTM_SETTITLEW, TTI_NONE, reinterpret_cast<LPARAM>(title.c_str()));
    RECT r{};
    GetWindowRect(at.Handle(), &r);
    // The position is in screen pixels: a control from x 100 to 300 with its bottom at 50 gives
    // the point (200, 50).
    SendMessageW(tip_, TTM_TRACKPOSITION, 0, MAKELPARAM((r.left + r.right) / 2, r.bottom));
    SendMessageW(tip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
    active_ = true;
    if (visibleTimeMs > 0) {
        timer_.SetInterval(static_cast<UINT>(visibleTimeMs));
        timer_.SetEnabled(true);
    }
}

void BalloonHint::CancelHint()
{
    // Switched off before the active_ test, so the timer fires once per hint.
    timer_.SetEnabled(false);
    if (!active_) return;
    active_ = false;
    if (!tip_) return;
    TOOLINFOW ti = Tool();
    SendMessageW(tip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
}

std::wstring BalloonHint::Text() const
{
    if (!tip_) return {};
    wchar_t buf[1024] = {};
    TOOLINFOW ti = Tool();
    ti.lpszText = buf;
    SendMessageW(tip_, TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&ti));
    return buf;
}

}  // namespace ui
