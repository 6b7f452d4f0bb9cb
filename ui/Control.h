// Controls: thin objects over real Win32 windows, created in code at 96-DPI bounds.
#pragma once
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/Object.h"

namespace ui {

class WinControl;
class Form;
class PopupMenu;

// Colours are COLORREF values (0x00BBGGRR); the system colours are given by their index with
// this flag set, as the class library does.
constexpr COLORREF kSystemColor = 0x80000000u;
constexpr COLORREF clBtnFace = kSystemColor | COLOR_BTNFACE;
constexpr COLORREF clWindow = kSystemColor | COLOR_WINDOW;
constexpr COLORREF clWindowText = kSystemColor | COLOR_WINDOWTEXT;
constexpr COLORREF clBtnHighlight = kSystemColor | COLOR_BTNHIGHLIGHT;
constexpr COLORREF clInfoBk = kSystemColor | COLOR_INFOBK;
constexpr COLORREF clBlack = 0x000000;
constexpr COLORREF clMaroon = 0x000080;
constexpr COLORREF clRed = 0x0000FF;
constexpr COLORREF clBlue = 0xFF0000;
constexpr COLORREF clWhite = 0xFFFFFF;
constexpr COLORREF clYellow = 0x00FFFF;
constexpr COLORREF clCream = 0xF0FBFF;
constexpr COLORREF clGray = 0x808080;
constexpr COLORREF clNavy = 0x800000;
constexpr COLORREF clGreen = 0x008000;
COLORREF ResolveColor(COLORREF color);

struct FontSpec {
    std::wstring Name = L"Tahoma";
    int Height = 11;  // character height in 96-DPI pixels
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    COLORREF Color = clWindowText;
    BYTE CharSet = DEFAULT_CHARSET;
    bool operator==(const FontSpec&) const = default;
};

enum class Cursor { Default, HandPoint, HourGlass };

struct Rect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
};

// The keyboard message of a key event: virtual key (KeyDown/KeyUp) or character (KeyPress);
// a handler may set it to 0 to swallow the key.
using KeyEvent = std::function<void(Object* Sender, WORD& Key, UINT Shift)>;
using KeyPressEvent = std::function<void(Object* Sender, wchar_t& Key)>;
using MouseEvent = std::function<void(Object* Sender, int Button, UINT Shift, int X, int Y)>;
constexpr UINT ssShift = 1, ssAlt = 2, ssCtrl = 4;
constexpr int mbLeft = 0, mbRight = 1, mbMiddle = 2;
UINT CurrentShiftState();

// One windowed control. The window is created by the constructor (a form creates its own; a
// child control needs its parent) and destroyed with the object.
class Control : public Object {
public:
    ~Control() override;

    HWND Handle() const { return hwnd_; }
    WinControl* Parent() const { return parent_; }
    Form* OwnerForm() const;

    // Bounds in 96-DPI units, relative to the parent's client area (a form: to the screen).
    virtual void SetBounds(int left, int top, int width, int height);
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
    void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
    void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
    Rect BoundsRect() const { return {Left(), Top(), Left() + Width(), Top() + Height()}; }

    virtual void SetVisible(bool visible);
    bool Visible() const;
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    virtual void SetEnabled(bool enabled);
    bool Enabled() const;

    // Caption of labels and buttons, text of edits: the window text.
    virtual void SetCaption(const std::wstring& text);
    virtual std::wstring Caption() const;
    void SetText(const std::wstring& text) { SetCaption(text); }
    std::wstring Text() const { return Caption(); }

    void SetFont(const FontSpec& font);
    const FontSpec& Font() const { return font_; }
    void SetFontColor(COLORREF color);
    void SetFontBold(bool bold);
    void SetColor(COLORREF color);
    COLORREF Color() const { return color_; }
    bool ParentColor() const { return parentColor_; }
    void SetCursor(Cursor cursor) { cursor_ = cursor; }
    Cursor GetCursor() const { return cursor_; }

    // Per-control hint (tooltip), shown when ShowHint is set.
    void SetHint(const std::wstring& hint);
    const std::wstring& Hint() const { return hint_; }
    void SetShowHint(bool show);
    bool ShowHint() const { return showHint_; }

    // The menu of a right click or the menu key on the control (not owned); a menu without
    // items shows nothing, so the control offers no menu of its own.
    void SetPopupMenu(PopupMenu* menu) { popupMenu_ = menu; }
    PopupMenu* GetPopupMenu() const { return popupMenu_; }

    void SetFocus();
    bool Focused() const;
    bool CanFocus() const;
    void SetTabStop(bool tabStop);
    void Invalidate();
    void BringToFront();

    NotifyEvent OnClick;
    NotifyEvent OnDblClick;
    NotifyEvent OnEnter;
    NotifyEvent OnExit;
    KeyEvent OnKeyDown;
    KeyEvent OnKeyUp;
    KeyPressEvent OnKeyPress;
    MouseEvent OnMouseDown;
    MouseEvent OnMouseUp;
    // The mouse pointer came over the control / left it (a subclassed control).
    NotifyEvent OnMouseEnter;
    NotifyEvent OnMouseLeave;

    // The object behind a window of ours, or nullptr.
    static Control* FromHandle(HWND hwnd);

    // Notifications (WM_COMMAND, WM_NOTIFY) that the parent reflects to the control.
    virtual bool HandleCommand(WORD code) { return false; }
    virtual bool HandleNotify(NMHDR* header, LRESULT& result) { return false; }
    // Brush and colours for WM_CTLCOLOR*; nullptr lets the system choose.
    virtual HBRUSH CtlColor(HDC dc);

protected:
    Control() = default;
    // Creates the window. For a child control, parent gives the parent window.
    void CreateHandle(const wchar_t* className, const std::wstring& text, DWORD style, DWORD exStyle,
                      WinControl* parent, HWND ownerWindow = nullptr);
    // Subclasses a system control so that focus, keys and mouse reach the object.
    void Subclass();
    // Replaces the window by a new one of the same class with another style, in the same place
    // (bounds, order among its siblings, text, font, hint, focus); for the styles that a system
    // control reads only when it is created.
    void RecreateWithStyle(DWORD style);
    virtual LRESULT ControlProc(UINT msg, WPARAM wp, LPARAM lp, bool& handled);
    LRESULT CallDefault(UINT msg, WPARAM wp, LPARAM lp);
    void ApplyFont();
    void UpdateTooltip();

    HWND hwnd_ = nullptr;
    WinControl* parent_ = nullptr;
    FontSpec font_;
    HFONT hfont_ = nullptr;
    COLORREF color_ = clBtnFace;
    bool parentColor_ = true;
    HBRUSH brush_ = nullptr;
    Cursor cursor_ = Cursor::Default;
    std::wstring hint_;
    bool showHint_ = false;
    bool subclassed_ = false;
    bool mouseInside_ = false;
    PopupMenu* popupMenu_ = nullptr;

private:
    friend class WinControl;
    static LRESULT CALLBACK SubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
};

// A control that holds other controls (form, panel, group box, radio group). Its window class
// is ours: it reflects the children's notifications back to them.
class WinControl : public Control {
public:
    // Children that outlive their container lose their window with it, and know it.
    ~WinControl() override;
    const std::vector<Control*>& Controls() const { return children_; }
    void AddChild(Control* child) { children_.push_back(child); }
    void RemoveChild(Control* child);
    HWND ClientParentHandle() const { return hwnd_; }

protected:
    // The window procedure of our own containers; returns true when the message was handled.
    virtual bool ContainerMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    static LRESULT CALLBACK ContainerProc(HWND, UINT, WPARAM, LPARAM);
    static const wchar_t* ContainerClass();

    std::vector<Control*> children_;
};

// Catches what escapes an event handler and hands it to the application's error box.
void GuardedCall(const std::function<void()>& call);

}  // namespace ui
