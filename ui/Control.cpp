/*
 * Ties C++ control objects to Win32 windows through a window property that leads from an HWND back
 * to its Control. Messages arrive by two routes: SubclassProc hands those of subclassed windows to
 * ControlProc, while ContainerProc hands those of container windows to ContainerMessage, which
 * sends notifications and color requests on to the child they concern. Both routes run handlers
 * inside GuardedCall and leave unhandled messages to default processing. Until CreateHandle
 * succeeds hwnd_ is null, and calls such as SetBounds or SetVisible do nothing. Callers work in
 * logical units; conversion to physical pixels happens next to the Win32 calls.
 */
#include "ui/Control.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "ui/Application.h"
#include "ui/Dpi.h"
#include "ui/Form.h"
#include "ui/Menus.h"

namespace ui {

namespace {
const wchar_t kControlProp[] = L"TamrelControl";
}

// Colors come in two forms: a plain RGB value, returned as it is, or one carrying the kSystemColor
// flag, whose low byte is a GetSysColor index. With the flag set and a low byte of 15, the result
// is the current COLOR_BTNFACE.
COLORREF ResolveColor(COLORREF color)
{
    if (color & kSystemColor) return GetSysColor(static_cast<int>(color & 0xFF));
    return color;
}

// GetKeyState sets the high bit of its result while a key is down, hence the tests for a negative
// value. It reports the keys as of the message being processed, so the state fits the event even
// when the queue lags behind the keyboard.
UINT CurrentShiftState()
{
    UINT s = 0;
    if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
    if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
    if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
    return s;
}

// Exceptions must not travel through a window procedure into the system code that called it, so
// they end here. Anything not derived from std::exception is wrapped in a runtime_error, since
// HandleException is given an exception object.
void GuardedCall(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        Application.HandleException(e);
    } catch (...) {
        Application.HandleException(std::runtime_error("Unknown error"));
    }
}

Control::~Control()
{
    if (hwnd_) {
        // The subclass and the property go before DestroyWindow, because that call sends messages
        // at once and they would otherwise reach an object whose derived parts are already
        // destroyed.
        if (subclassed_) RemoveWindowSubclass(hwnd_, SubclassProc, 1);
        RemoveProp(hwnd_, kControlProp);
        DestroyWindow(hwnd_);
        hwnd_ = nullptr;
    }
    // parent_ is already null when the parent was destroyed first: ~WinControl clears it in its
    // children.
    if (parent_) parent_->RemoveChild(this);
    if (hfont_) DeleteObject(hfont_);
    if (brush_) DeleteObject(brush_);
}

Control* Control::FromHandle(HWND hwnd)
{
    return hwnd ? static_cast<Control*>(GetProp(hwnd, kControlProp)) : nullptr;
}

// Climbs to the topmost parent. The result is the control itself when it is a form, and nullptr
// when the chain ends in something else, as for a control whose parent is gone.
Form* Control::OwnerForm() const
{
    const Control* c = this;
    while (c->parent_) c = c->parent_;
    return dynamic_cast<Form*>(const_cast<Control*>(c));
}

// Creates the window with no size; SetBounds places it later. With a parent, the control takes
// over the parent's font and becomes a child window; without one, ownerWindow is passed instead.
// The control joins the parent's list only after creation succeeded, so a throw leaves no entry
// behind.
void Control::CreateHandle(const wchar_t* className, const std::wstring& text, DWORD style, DWORD exStyle,
                           WinControl* parent, HWND ownerWindow)
{
    parent_ = parent;
    if (parent_) {
        font_ = parent_->Font();
        style |= WS_CHILD;
    }
    HWND parentWnd = parent_ ? parent_->ClientParentHandle() : ownerWindow;
    hwnd_ = CreateWindowExW(exStyle, className, text.c_str(), style, 0, 0, 0, 0, parentWnd, nullptr,
                            GetModuleHandleW(nullptr), this);
    if (!hwnd_) throw std::runtime_error("Cannot create a window");
    // A container window already got this property in WM_NCCREATE; for windows of other classes it
    // is set here first, so messages sent during their creation find no object.
    SetProp(hwnd_, kControlProp, this);
    if (parent_) parent_->AddChild(this);
    ApplyFont();
}

void Control::Subclass()
{
    if (!subclassed_ && hwnd_) subclassed_ = SetWindowSubclass(hwnd_, SubclassProc, 1, 0) != FALSE;
}

// Replaces the window by a new one of the same class, for styles that only take effect at
// creation. Text, extended style, position, z-order, font, focus, subclassing and tooltip are
// carried over; other contents of the old window, such as list items, are not. If creation fails,
// the old window is put back in use before the throw.
void Control::RecreateWithStyle(DWORD style)
{
    if (!hwnd_) return;
    wchar_t className[64] = {};
    GetClassNameW(hwnd_, className, 64);
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE));
    // The qualified call reads the window's own text, whatever a derived class does with Caption.
    const std::wstring text = Control::Caption();
    HWND old = hwnd_;
    HWND parentWnd = GetParent(old);
    HWND above = GetWindow(old, GW_HWNDPREV);
    RECT r{};
    GetWindowRect(old, &r);
    // A RECT is passed as two points, turning screen coordinates into the parent's. They stay in
    // physical pixels, so no unit conversion follows.
    MapWindowPoints(nullptr, parentWnd, reinterpret_cast<POINT*>(&r), 2);
    const bool focused = GetFocus() == old;
    const bool hinted = showHint_;
    if (hinted) {  // the tooltip lets go of the old window
        showHint_ = false;
        UpdateTooltip();
    }
    const bool wasSubclassed = subclassed_;
    if (subclassed_) RemoveWindowSubclass(old, SubclassProc, 1);
    subclassed_ = false;
    RemoveProp(old, kControlProp);
    hwnd_ = CreateWindowExW(exStyle, className, text.c_str(), style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                            parentWnd, nullptr, GetModuleHandleW(nullptr), this);
    if (!hwnd_) {
        hwnd_ = old;  // keep the old window rather than none
        SetProp(hwnd_, kControlProp, this);
        if (wasSubclassed) Subclass();
        showHint_ = hinted;
        UpdateTooltip();
        throw std::runtime_error("Cannot create a window");
    }
    SetProp(hwnd_, kControlProp, this);
    // A new child window starts at the top of the z-order, which also decides the tab order.
    // Inserting it behind the window that preceded the old one restores its place.
    SetWindowPos(hwnd_, above ? above : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    DestroyWindow(old);
    ApplyFont();
    if (wasSubclassed) Subclass();
    if (hinted) {
        showHint_ = true;
        UpdateTooltip();
    }
    if (focused) ::SetFocus(hwnd_);
}

// If ControlProc throws before setting handled, the message still gets its default processing.
LRESULT CALLBACK Control::SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR)
{
    Control* self = FromHandle(hwnd);
    if (!self) return DefSubclassProc(hwnd, msg, wp, lp);
    bool handled = false;
    LRESULT result = 0;
    GuardedCall([&] { result = self->ControlProc(msg, wp, lp, handled); });
    if (handled) return result;
    return DefSubclassProc(hwnd, msg, wp, lp);
}

// Lets a handler run the default processing itself, with changed arguments if needed. It must be
// called while a message is being handled, since DefSubclassProc works only inside a subclass
// callback.
LRESULT Control::CallDefault(UINT msg, WPARAM wp, LPARAM lp)
{
    if (subclassed_) return DefSubclassProc(hwnd_, msg, wp, lp);
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

// Turns messages into events. With handled left false, the caller runs the default processing
// after the event; setting it true makes the returned value final.
LRESULT Control::ControlProc(UINT msg, WPARAM wp, LPARAM lp, bool& handled)
{
    switch (msg) {
    case WM_SETFOCUS:
        Fire(OnEnter, this);
        break;
    case WM_KILLFOCUS:
        Fire(OnExit, this);
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (OnKeyDown) {
            WORD key = static_cast<WORD>(wp);
            OnKeyDown(this, key, CurrentShiftState());
            // The handler may rewrite the key: 0 swallows it, and another value goes to the
            // default processing in its place. In WM_CHAR likewise, a handler that turns '.' into
            // ',' makes an edit insert a comma. WM_KEYUP honors only the 0.
            if (key == 0) { handled = true; return 0; }
            if (key != wp) { handled = true; return CallDefault(msg, key, lp); }
        }
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (OnKeyUp) {
            WORD key = static_cast<WORD>(wp);
            OnKeyUp(this, key, CurrentShiftState());
            if (key == 0) { handled = true; return 0; }
        }
        break;
    case WM_CHAR:
        if (OnKeyPress) {
            wchar_t ch = static_cast<wchar_t>(wp);
            OnKeyPress(this, ch);
            if (ch == 0) { handled = true; return 0; }
            if (ch != static_cast<wchar_t>(wp)) { handled = true; return CallDefault(msg, ch, lp); }
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (OnMouseDown)
            OnMouseDown(this, msg == WM_LBUTTONDOWN ? mbLeft : mbRight, CurrentShiftState(),
                        ToLogical(GET_X_LPARAM(lp)), ToLogical(GET_Y_LPARAM(lp)));
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (OnMouseUp)
            OnMouseUp(this, msg == WM_LBUTTONUP ? mbLeft : mbRight, CurrentShiftState(),
                      ToLogical(GET_X_LPARAM(lp)), ToLogical(GET_Y_LPARAM(lp)));
        break;
    case WM_MOUSEMOVE:
        // TrackMouseEvent delivers a single WM_MOUSELEAVE per request, so it is asked for again at
        // each entry. mouseInside_ keeps the moves in between from firing OnMouseEnter again.
        if (!mouseInside_ && (OnMouseEnter || OnMouseLeave)) {
            mouseInside_ = true;
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd_, 0};
            TrackMouseEvent(&track);
            Fire(OnMouseEnter, this);
        }
        break;
    case WM_MOUSELEAVE:
        if (mouseInside_) {
            mouseInside_ = false;
            Fire(OnMouseLeave, this);
        }
        break;
    case WM_CONTEXTMENU:
        if (popupMenu_) {
            POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            if (p.x == -1 && p.y == -1) {  // the menu key: at the control
                RECT r{};
                GetWindowRect(hwnd_, &r);
                p = {r.left, r.bottom};
            }
            popupMenu_->Popup(p.x, p.y, hwnd_);
            // Default processing would pass the message on to the parent, whose own menu could
            // then open as well.
            handled = true;
            return 0;
        }
        break;
    case WM_SETCURSOR:
        // Only the client area is affected, so borders and scroll bars keep their usual cursors.
        // Returning TRUE stops the default processing from setting the cursor again.
        if (cursor_ != Cursor::Default && LOWORD(lp) == HTCLIENT) {
            ::SetCursor(LoadCursor(nullptr, cursor_ == Cursor::HandPoint ? IDC_HAND : IDC_WAIT));
            handled = true;
            return TRUE;
        }
        break;
    }
    return 0;
}

void Control::SetBounds(int left, int top, int width, int height)
{
    if (!hwnd_) return;
    // Negative sizes become 0, while left and top may be negative.
    SetWindowPos(hwnd_, nullptr, ToPhysical(left), ToPhysical(top), ToPhysical(std::max(width, 0)),
                 ToPhysical(std::max(height, 0)), SWP_NOZORDER | SWP_NOACTIVATE);
}

static RECT RectInParent(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    // GetParent returns the owner for a top-level window, so the WS_CHILD test is needed to keep
    // such windows in screen coordinates.
    HWND parent = (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr;
    if (parent) MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int Control::Left() const { return ToLogical(RectInParent(hwnd_).left); }
int Control::Top() const { return ToLogical(RectInParent(hwnd_).top); }
int Control::Width() const
{
    RECT r = RectInParent(hwnd_);
    return ToLogical(r.right - r.left);
}
int Control::Height() const
{
    RECT r = RectInParent(hwnd_);
    return ToLogical(r.bottom - r.top);
}

void Control::SetVisible(bool visible)
{
    // SW_SHOWNA shows the window without activating it.
    if (hwnd_ && Visible() != visible) ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}

// Reads the control's own style bit, so a control in a hidden parent still reports its own setting
// and SetVisible can change it there. CanFocus uses IsWindowVisible instead, which takes the
// parents into account.
bool Control::Visible() const { return hwnd_ && (GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VISIBLE); }

void Control::SetEnabled(bool enabled)
{
    if (hwnd_) EnableWindow(hwnd_, enabled);
}

bool Control::Enabled() const { return hwnd_ && IsWindowEnabled(hwnd_); }

void Control::SetCaption(const std::wstring& text)
{
    // Equal text is not set again, which spares a repaint and the change notification an edit
    // would send.
    if (hwnd_ && Caption() != text) SetWindowTextW(hwnd_, text.c_str());
}

std::wstring Control::Caption() const
{
    if (!hwnd_) return {};
    int n = GetWindowTextLengthW(hwnd_);
    // The extra character is room for the terminating null. The reported length may exceed the
    // real one, so the string is cut to the count actually copied.
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    n = GetWindowTextW(hwnd_, s.data(), n + 1);
    s.resize(static_cast<size_t>(std::max(n, 0)));
    return s;
}

void Control::ApplyFont()
{
    if (!hwnd_) return;
    LOGFONTW lf{};
    // A negative lfHeight asks for a character height rather than a cell height. A font_.Height of
    // 12 at 150% scaling would give -18.
    lf.lfHeight = -ToPhysical(font_.Height);
    lf.lfWeight = font_.Bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = font_.Italic;
    lf.lfUnderline = font_.Underline;
    lf.lfCharSet = font_.CharSet;
    lf.lfQuality = DEFAULT_QUALITY;
    lstrcpynW(lf.lfFaceName, font_.Name.c_str(), LF_FACESIZE);
    HFONT f = CreateFontIndirectW(&lf);
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(f), TRUE);
    // The old font is deleted only after WM_SETFONT has made the window use the new one.
    if (hfont_) DeleteObject(hfont_);
    hfont_ = f;
}

void Control::SetFont(const FontSpec& font)
{
    font_ = font;
    ApplyFont();
}

void Control::SetFontColor(COLORREF color)
{
    // The color is not part of the HFONT; CtlColor applies it when the window next paints, so a
    // repaint is enough.
    font_.Color = color;
    Invalidate();
}

void Control::SetFontBold(bool bold)
{
    if (font_.Bold == bold) return;
    font_.Bold = bold;
    ApplyFont();
}

void Control::SetColor(COLORREF color)
{
    color_ = color;
    // From here on the control stops following its parent's color. The brush is dropped, and
    // CtlColor creates one in the new color when it is next asked.
    parentColor_ = false;
    if (brush_) DeleteObject(brush_);
    brush_ = nullptr;
    Invalidate();
}

// The background comes from the nearest control up the chain that has a color of its own, the text
// color from this control. The returned brush remains the control's property; the system does not
// free it.
HBRUSH Control::CtlColor(HDC dc)
{
    const Control* bg = this;
    while (bg->parentColor_ && bg->parent_) bg = bg->parent_;
    COLORREF back = ResolveColor(bg->color_);
    SetTextColor(dc, ResolveColor(font_.Color));
    SetBkColor(dc, back);
    if (!brush_) brush_ = CreateSolidBrush(back);
    return brush_;
}

void Control::SetHint(const std::wstring& hint)
{
    hint_ = hint;
    UpdateTooltip();
}

void Control::SetShowHint(bool show)
{
    showHint_ = show;
    UpdateTooltip();
}

void Control::UpdateTooltip()
{
    Form* form = OwnerForm();
    // Without an owning form the hint is merely stored, and a form gets no tooltip for itself.
    if (form && form != this) form->UpdateHintFor(this);
}

void Control::SetFocus()
{
    if (hwnd_) ::SetFocus(hwnd_);
}

bool Control::Focused() const { return hwnd_ && GetFocus() == hwnd_; }

bool Control::CanFocus() const { return hwnd_ && IsWindowVisible(hwnd_) && IsWindowEnabled(hwnd_); }

void Control::SetTabStop(bool tabStop)
{
    LONG_PTR s = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    s = tabStop ? (s | WS_TABSTOP) : (s & ~WS_TABSTOP);
    SetWindowLongPtrW(hwnd_, GWL_STYLE, s);
}

void Control::Invalidate()
{
    if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

void Control::BringToFront()
{
    if (hwnd_) SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// ---- containers ----

WinControl::~WinControl()
{
    // Child windows would vanish with the parent's window, leaving stale handles in their objects,
    // so each is destroyed and detached here. The objects themselves are not deleted. The loop
    // runs over a copy because messages sent by DestroyWindow may alter children_.
    for (Control* child : std::vector<Control*>(children_)) {
        if (child->hwnd_) {
            if (child->subclassed_) RemoveWindowSubclass(child->hwnd_, SubclassProc, 1);
            RemoveProp(child->hwnd_, kControlProp);
            DestroyWindow(child->hwnd_);
            child->hwnd_ = nullptr;
        }
        child->parent_ = nullptr;
    }
    children_.clear();
}

void WinControl::RemoveChild(Control* child)
{
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

const wchar_t* WinControl::ContainerClass()
{
    // The static initializer registers the class once, on first use. CS_DBLCLKS is required for
    // WM_LBUTTONDBLCLK, and so OnDblClick, to arrive.
    static const wchar_t* name = [] {
        WNDCLASSEXW wc{sizeof(wc)};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ContainerProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hIcon = LoadIcon(GetModuleHandleW(nullptr), MAKEINTRESOURCE(1));
        wc.lpszClassName = L"TamrelWindow";
        RegisterClassExW(&wc);
        return L"TamrelWindow";
    }();
    return name;
}

LRESULT CALLBACK WinControl::ContainerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // This message comes before CreateWindowExW returns, so storing the object and hwnd_ now lets
    // the rest of the creation messages reach ContainerMessage. The parameter is the Control
    // pointer passed by CreateHandle or RecreateWithStyle.
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
        SetProp(hwnd, kControlProp, cs->lpCreateParams);
        static_cast<Control*>(cs->lpCreateParams)->hwnd_ = hwnd;
    }
    auto* self = dynamic_cast<WinControl*>(FromHandle(hwnd));
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    LRESULT result = 0;
    bool handled = false;
    GuardedCall([&] { handled = self->ContainerMessage(msg, wp, lp, result); });
    if (handled) return result;
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// Returns true when result is the final answer, false to leave the message to DefWindowProcW.
bool WinControl::ContainerMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)
{
    switch (msg) {
    case WM_COMMAND:
        // lp holds the control's handle; it is 0 for menu and accelerator commands, which are not
        // handled here.
        if (lp) {
            if (Control* child = FromHandle(reinterpret_cast<HWND>(lp))) {
                if (child->HandleCommand(HIWORD(wp))) { result = 0; return true; }
            }
        }
        return false;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lp);
        if (Control* child = FromHandle(header->hwndFrom)) {
            LRESULT r = 0;
            if (child->HandleNotify(header, r)) { result = r; return true; }
        }
        return false;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (lp) {
            if (Control* child = FromHandle(reinterpret_cast<HWND>(lp))) {
                // Scroll codes share HandleCommand with WM_COMMAND codes, so the high bits mark
                // them: SB_THUMBTRACK (5) arrives as 0xF005. The thumb position in the high word
                // is not passed on.
                if (child->HandleCommand(static_cast<WORD>(0xF000 | LOWORD(wp)))) { result = 0; return true; }
            }
        }
        return false;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        if (Control* child = FromHandle(reinterpret_cast<HWND>(lp))) {
            if (HBRUSH b = child->CtlColor(reinterpret_cast<HDC>(wp))) {
                result = reinterpret_cast<LRESULT>(b);
                return true;
            }
        }
        return false;
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(hwnd_, &r);
        HBRUSH b = CtlColor(reinterpret_cast<HDC>(wp));
        FillRect(reinterpret_cast<HDC>(wp), &r, b);
        // A nonzero result tells the system that the background has been erased.
        result = 1;
        return true;
    }
    case WM_SETCURSOR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR: {
        bool handled = false;
        result = ControlProc(msg, wp, lp, handled);
        // ControlProc has already fired OnMouseUp, so OnClick comes after it.
        if (msg == WM_LBUTTONUP) Fire(OnClick, this);
        return handled;
    }
    case WM_LBUTTONDBLCLK:
        Fire(OnDblClick, this);
        return false;
    }
    return false;
}

}  // namespace ui
