/*
 * Wraps the system's static, button, edit, combo box and list box windows, and containers such as
 * the group box, as control objects. A constructor creates the window with CreateHandle; those
 * over a system window class, except Bevel, then call Subclass. Notification codes arrive in
 * HandleCommand, which raises the matching event and returns true when it took the code. Text and
 * list contents live in the native window, while check marks, the memo's tail and the radio
 * group's index are also kept in members that must follow the window. ComboBox and RadioGroup use
 * a flag to hold back events while code changes them.
 */
#include "ui/StdCtrls.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "ui/Dpi.h"
#include "ui/Form.h"

namespace ui {

namespace {

// Measures text in physical pixels, in the font the window itself uses. A positive maxWidth wraps
// the text at that width; otherwise it is measured unwrapped.
SIZE TextExtent(HWND hwnd, const std::wstring& text, int maxWidth)
{
    HDC dc = GetDC(hwnd);
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
    // A window that reports no font draws in the system font, which a fresh DC already has, so
    // nothing is selected then.
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    RECT r{0, 0, maxWidth > 0 ? maxWidth : 0, 0};
    UINT flags = DT_CALCRECT | DT_NOPREFIX | (maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
    // DT_SINGLELINE would treat line breaks as ordinary characters and give the height of one
    // line.
    if (maxWidth <= 0 && text.find(L'\n') != std::wstring::npos) flags &= ~DT_SINGLELINE;
    // A space stands in for empty text, so an empty label keeps the height of one line instead of
    // shrinking to nothing.
    std::wstring t = text.empty() ? L" " : text;
    DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &r, flags);
    if (old) SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

}  // namespace

// ---- Label ----

Label::Label(WinControl& parent, const std::wstring& caption)
{
    CreateHandle(WC_STATICW, caption, WS_VISIBLE | SS_NOTIFY | SS_NOPREFIX | SS_LEFTNOWORDWRAP, 0, &parent);
    Subclass();
    AdjustSize();
}

void Label::SetCaption(const std::wstring& text)
{
    if (Caption() == text) return;
    Control::SetCaption(text);
    if (autoSize_) AdjustSize();
    Invalidate();
}

void Label::SetAutoSize(bool autoSize)
{
    autoSize_ = autoSize;
    if (autoSize_) AdjustSize();
}

void Label::SetWordWrap(bool wrap)
{
    wordWrap_ = wrap;
    // The text styles of a static are values of one shared field, not independent flags, so the
    // whole field is cleared before a value is put in.
    LONG_PTR s = GetWindowLongPtrW(hwnd_, GWL_STYLE) & ~(SS_LEFTNOWORDWRAP | SS_LEFT | SS_CENTER | SS_RIGHT);
    s |= wrap ? SS_LEFT : SS_LEFTNOWORDWRAP;
    SetWindowLongPtrW(hwnd_, GWL_STYLE, s);
    if (autoSize_) AdjustSize();
}

void Label::SetAlignment(Alignment alignment)
{
    LONG_PTR s = GetWindowLongPtrW(hwnd_, GWL_STYLE) & ~(SS_LEFTNOWORDWRAP | SS_LEFT | SS_CENTER | SS_RIGHT);
    // Only left alignment needs wordWrap_ to pick its style: the system's centred and
    // right-aligned statics wrap by themselves.
    s |= alignment == Alignment::Center ? SS_CENTER
         : alignment == Alignment::Right ? SS_RIGHT
                                         : (wordWrap_ ? SS_LEFT : SS_LEFTNOWORDWRAP);
    SetWindowLongPtrW(hwnd_, GWL_STYLE, s);
    Invalidate();
}

// A wrapping label keeps its width and takes the height its text needs; otherwise both follow the
// text. Bounds are logical and the measuring is physical, hence the conversion in both directions.
void Label::AdjustSize()
{
    SIZE sz = TextExtent(hwnd_, Caption(), wordWrap_ ? ToPhysical(Width()) : 0);
    int w = wordWrap_ ? Width() : ToLogical(sz.cx);
    Control::SetBounds(Left(), Top(), w, ToLogical(sz.cy));
}

bool Label::HandleCommand(WORD code)
{
    // A static reports clicks only when it has SS_NOTIFY, which the constructor sets.
    if (code == STN_CLICKED) {
        Fire(OnClick, this);
        return true;
    }
    if (code == STN_DBLCLK) {
        Fire(OnDblClick, this);
        return true;
    }
    return false;
}

HBRUSH Label::CtlColor(HDC dc)
{
    HBRUSH b = Control::CtlColor(dc);
    // The hollow brush leaves the background unpainted, and transparent mode keeps the text from
    // drawing a box behind itself.
    if (transparent_) {
        SetBkMode(dc, TRANSPARENT);
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    }
    return b;
}

// ---- LinkLabel ----

LinkLabel::LinkLabel(WinControl& parent, const std::wstring& caption, const std::wstring& url)
    : Label(parent, caption), url_(url)
{
    // The Label constructor has already sized the window for the plain font, so it is measured
    // again once the link's font is set.
    FontSpec font = Font();
    font.Underline = true;
    font.Color = clBlue;
    SetFont(font);
    AdjustSize();
    SetCursor(Cursor::HandPoint);
}

bool LinkLabel::Open() const
{
    if (url_.empty()) return false;
    HINSTANCE result = ShellExecuteW(hwnd_, L"open", url_.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecuteW reports success as a value above 32; the HINSTANCE is not a real handle.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

// The link opens by itself only while no OnClick is assigned. With a handler, the click goes to it
// alone, and it may call Open.
bool LinkLabel::HandleCommand(WORD code)
{
    if (code == STN_CLICKED && !OnClick) {
        Open();
        return true;
    }
    return Label::HandleCommand(code);
}

// ---- Button ----

Button::Button(WinControl& parent, const std::wstring& caption)
{
    CreateHandle(WC_BUTTONW, caption, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, &parent);
    Subclass();
}

// The form gets the modal result before OnClick runs, so the handler finds it set and can still
// replace it. A button with ModalResult 0 leaves the form's result as it is.
void Button::Click()
{
    if (ModalResult != 0)
        if (Form* f = OwnerForm()) f->SetModalResult(ModalResult);
    Fire(OnClick, this);
}

// Changes the look of the button and keeps the form's DefaultButton in step with it. Taking the
// default away clears that pointer only if it still names this button, so another button made
// default in the meantime keeps its role.
void Button::SetDefault(bool isDefault)
{
    LONG_PTR s = GetWindowLongPtrW(hwnd_, GWL_STYLE) & ~(BS_PUSHBUTTON | BS_DEFPUSHBUTTON);
    SendMessageW(hwnd_, BM_SETSTYLE, s | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), TRUE);
    if (Form* f = OwnerForm()) {
        if (isDefault)
            f->DefaultButton = this;
        else if (f->DefaultButton == this)
            f->DefaultButton = nullptr;
    }
}

bool Button::HandleCommand(WORD code)
{
    if (code == BN_CLICKED) {
        Click();
        return true;
    }
    return false;
}

// ---- CheckBox ----

CheckBox::CheckBox(WinControl& parent, const std::wstring& caption)
{
    // BS_CHECKBOX, unlike the automatic style, does not toggle on a click: HandleCommand does it
    // through SetChecked, so checked_ and the drawn mark change together.
    CreateHandle(WC_BUTTONW, caption, WS_VISIBLE | WS_TABSTOP | BS_CHECKBOX, 0, &parent);
    Subclass();
}

// OnClick fires for changes made from code as well as for the user's. Setting the present state
// again does nothing, which also ends the loop when a handler sets the same value.
void CheckBox::SetChecked(bool checked)
{
    if (checked_ == checked) return;
    checked_ = checked;
    SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    Fire(OnClick, this);
}

bool CheckBox::HandleCommand(WORD code)
{
    if (code == BN_CLICKED) {
        SetChecked(!checked_);
        return true;
    }
    return false;
}

HBRUSH CheckBox::CtlColor(HDC dc) { return Control::CtlColor(dc); }

// ---- RadioButton ----

RadioButton::RadioButton(WinControl& parent, const std::wstring& caption)
{
    // Created without WS_TABSTOP: SetChecked gives the tab stop to the checked button and takes it
    // from the one that loses the mark.
    CreateHandle(WC_BUTTONW, caption, WS_VISIBLE | BS_RADIOBUTTON, 0, &parent);
    Subclass();
}

// Checking a button unchecks the other radio buttons of the same parent. With A checked,
// B.SetChecked(true) marks B, calls A.SetChecked(false), which returns before the loop and raises
// no event, and then fires B's OnClick. The handler therefore sees exactly one button checked
// among them.
void RadioButton::SetChecked(bool checked)
{
    if (checked_ == checked) return;
    checked_ = checked;
    SendMessageW(hwnd_, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    SetTabStop(checked);
    if (!checked) return;
    if (parent_) {
        for (Control* c : parent_->Controls())
            if (auto* other = dynamic_cast<RadioButton*>(c); other && other != this) other->SetChecked(false);
    }
    Fire(OnClick, this);
}

bool RadioButton::HandleCommand(WORD code)
{
    if (code == BN_CLICKED) {
        SetChecked(true);
        return true;
    }
    return false;
}

HBRUSH RadioButton::CtlColor(HDC dc) { return Control::CtlColor(dc); }

// ---- Edit ----

Edit::Edit(WinControl& parent, const std::wstring& text, bool multiLine)
{
    DWORD style = WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
    // Without ES_AUTOHSCROLL a multi-line edit wraps its lines, and ES_WANTRETURN lets Enter start
    // a new line in a dialog instead of pressing the default button.
    if (multiLine) style = WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
    CreateHandle(WC_EDITW, text, style, WS_EX_CLIENTEDGE, &parent);
    // Edits keep the system's window colour instead of taking over the parent's.
    color_ = clWindow;
    parentColor_ = false;
    Subclass();
}

void Edit::SetCaption(const std::wstring& text)
{
    if (Caption() == text) return;
    SetWindowTextW(hwnd_, text.c_str());  // the control reports EN_CHANGE: OnChange
}

void Edit::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    SendMessageW(hwnd_, EM_SETREADONLY, readOnly, 0);
}

// Zero or less lifts the limit up to the control's own maximum. The value is also kept in
// maxLength_, because SetHideSelection needs it again for a new window.
void Edit::SetMaxLength(int maxLength)
{
    maxLength_ = maxLength;
    SendMessageW(hwnd_, EM_LIMITTEXT, maxLength > 0 ? maxLength : 0, 0);
}

void Edit::SelectAll() { SendMessageW(hwnd_, EM_SETSEL, 0, -1); }

void Edit::SetSelection(int start, int length) { SendMessageW(hwnd_, EM_SETSEL, start, start + length); }

// EM_GETSEL fills both ends through pointers; its return value packs them into 16 bits each and
// would not do for long text.
int Edit::SelStart() const
{
    DWORD s = 0, e = 0;
    SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    return static_cast<int>(s);
}

int Edit::SelLength() const
{
    DWORD s = 0, e = 0;
    SendMessageW(hwnd_, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    return static_cast<int>(e - s);
}

void Edit::SetPasswordChar(wchar_t ch)
{
    // A character of 0 turns the masking off and shows the text as typed.
    SendMessageW(hwnd_, EM_SETPASSWORDCHAR, ch, 0);
    Invalidate();
}

void Edit::SetHideSelection(bool hide)
{
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
    // ES_NOHIDESEL is the opposite of hide: when the style bit is clear, the selection is already
    // hidden. Returning here spares the window a needless re-creation.
    if (((style & ES_NOHIDESEL) == 0) == hide) return;
    // An edit reads this style only when it is created.
    RecreateWithStyle(hide ? (style & ~ES_NOHIDESEL) : (style | ES_NOHIDESEL));
    // The typing limit belongs to the window, so the re-created one has to be told again.
    if (maxLength_ > 0) SendMessageW(hwnd_, EM_LIMITTEXT, maxLength_, 0);
}

// ES_NUMBER holds back typed characters only; pasted text and text set from code can still contain
// others.
void Edit::SetNumbersOnly(bool numbers)
{
    LONG_PTR s = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    SetWindowLongPtrW(hwnd_, GWL_STYLE, numbers ? (s | ES_NUMBER) : (s & ~ES_NUMBER));
}

bool Edit::HandleCommand(WORD code)
{
    if (code == EN_CHANGE) {
        Fire(OnChange, this);
        return true;
    }
    return false;
}

// ---- Memo ----

Memo::Memo(WinControl& parent) : Edit(parent, L"", true)
{
    // text added from code is not held to the typing limit of 32767 characters
    SendMessageW(hwnd_, EM_LIMITTEXT, 0, 0);
}

void Memo::Clear()
{
    SetWindowTextW(hwnd_, L"");
    // Records the empty state as known, so the next AddLine puts no line break in front of its
    // text.
    Remember(0, false, L"");
}

void Memo::SetCaption(const std::wstring& text)
{
    Edit::SetCaption(text);
    // A multi-line edit sends no EN_CHANGE when its whole text is set, so HandleCommand would not
    // notice and the tail has to be forgotten here.
    tail_.length = -1;
}

// Stores what is known about the end of the text, so that adding a line need not read it all. A
// length of -1 means unknown, and the other two fields then count for nothing.
void Memo::Remember(int length, bool endsWithBreak, const std::wstring& lastLine) const
{
    tail_.length = length;
    tail_.endsWithBreak = endsWithBreak;
    tail_.lastLine = lastLine;
}

Memo::TTail Memo::Tail() const
{
    // A read-only memo changes only through its members (or SetCaption, which forgets the tail),
    // and asking the window for its length costs a message of its own on every line.
    if (tail_.length >= 0 && (readOnly_ || GetWindowTextLengthW(hwnd_) == tail_.length)) return tail_;
    // The slow way, reading the whole text: "a\r\nb\r\n" gives length 6, a closing break and the
    // last line "b".
    const std::vector<std::wstring> lines = Lines();
    const std::wstring text = Caption();
    const bool endsWithBreak = text.size() >= 2 && text.compare(text.size() - 2, 2, L"\r\n") == 0;
    Remember(static_cast<int>(text.size()), endsWithBreak, lines.empty() ? std::wstring() : lines.back());
    return tail_;
}

void Memo::AddLine(const std::wstring& line)
{
    // The line goes in at the end as a replaced empty selection: the text before it is not
    // sent again, so a long log costs the same per line however long it is.
    const TTail tail = Tail();
    std::wstring add;
    // Text that does not end in a break gets one first: "b" added to "a" sends "\r\nb\r\n", and
    // the length goes from 1 to 6.
    if (tail.length > 0 && !tail.endsWithBreak) add = L"\r\n";
    add += line;
    add += L"\r\n";
    SendMessageW(hwnd_, EM_SETSEL, tail.length, tail.length);
    SendMessageW(hwnd_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(add.c_str()));
    // The replacement raises EN_CHANGE, on which HandleCommand forgets the tail. So the new tail
    // is recorded after it and worked out from the local copy, not from tail_.
    Remember(tail.length + static_cast<int>(add.size()), true, line);
    KeepLength();
    SendMessageW(hwnd_, EM_SCROLLCARET, 0, 0);
}

std::wstring Memo::LastLine() const { return Tail().lastLine; }

bool Memo::HasText() const { return Tail().length > 0; }

bool Memo::HandleCommand(WORD code)
{
    // a change made past the members (typed, say) is read again when the tail is needed
    if (code == EN_CHANGE) tail_.length = -1;
    return Edit::HandleCommand(code);
}

// Rewrites only the last line and leaves its closing break, if it has one, in place. In an empty
// memo it adds the line instead.
void Memo::SetLastLine(const std::wstring& line)
{
    const TTail tail = Tail();
    if (tail.length == 0) {
        AddLine(line);
        return;
    }
    // an unchanged line is not written again
    if (line == tail.lastLine) return;
    // For "a\r\nb\r\n" (length 6) end is 4 and start is 3, so just "b" is selected. Putting "cc"
    // there makes the new length 6 - 1 + 2 = 7.
    const int end = tail.length - (tail.endsWithBreak ? 2 : 0);
    const int start = end - static_cast<int>(tail.lastLine.size());
    SendMessageW(hwnd_, EM_SETSEL, start, end);
    SendMessageW(hwnd_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
    Remember(tail.length - static_cast<int>(tail.lastLine.size()) + static_cast<int>(line.size()), tail.endsWithBreak, line);
    KeepLength();
    // KeepLength may have cut the text, so the caret goes to the end by tail_, not by the copy
    // taken at the start.
    SendMessageW(hwnd_, EM_SETSEL, tail_.length, tail_.length);
    SendMessageW(hwnd_, EM_SCROLLCARET, 0, 0);
}

// Drops the oldest lines once the text is longer than keptLength_; 0 means no limit. Cutting to
// three quarters rather than to the limit leaves room for many more lines before the next cut.
void Memo::KeepLength()
{
    if (keptLength_ == 0 || tail_.length < 0 || static_cast<std::size_t>(tail_.length) <= keptLength_) return;
    // the first line break from which at most three quarters are left; the last line stays
    const std::wstring text = Caption();
    // With keptLength_ 1000 and 1200 characters, from is 1200 - 750 = 450. If the next break is at
    // 460, the first 462 characters go and 738 stay.
    const std::size_t from = text.size() - keptLength_ * 3 / 4;
    const std::size_t lastStart = text.size() - (tail_.endsWithBreak ? 2 : 0) - tail_.lastLine.size();
    const std::size_t cut = text.find(L"\r\n", from);
    // When no break follows, or the cut would reach into the last line, the text stays over the
    // limit.
    if (cut == std::wstring::npos || cut + 2 > lastStart) return;
    // Copied because deleting the selection raises EN_CHANGE, which resets tail_.length.
    const TTail tail = tail_;
    SendMessageW(hwnd_, EM_SETSEL, 0, static_cast<LPARAM>(cut + 2));
    SendMessageW(hwnd_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
    Remember(tail.length - static_cast<int>(cut + 2), tail.endsWithBreak, tail.lastLine);
    SendMessageW(hwnd_, EM_SETSEL, tail_.length, tail_.length);
}

// Splits at "\r\n" only. A closing break adds no empty line at the end, but empty lines in between
// are kept: "a\r\n\r\nb\r\n" gives "a", "" and "b".
std::vector<std::wstring> Memo::Lines() const
{
    std::vector<std::wstring> lines;
    std::wstring text = Caption();
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find(L"\r\n", pos);
        if (end == std::wstring::npos) {
            lines.push_back(text.substr(pos));
            break;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

void Memo::SetLines(const std::vector<std::wstring>& lines)
{
    std::wstring text;
    // Every line gets a break, the last one too, so text that is not empty ends with one, as
    // Remember is told below.
    for (const auto& l : lines) text += l + L"\r\n";
    SetWindowTextW(hwnd_, text.c_str());
    Remember(static_cast<int>(text.size()), !text.empty(), lines.empty() ? std::wstring() : lines.back());
}

void Memo::SetScrollBars(bool vertical, bool horizontal)
{
    LONG_PTR s = GetWindowLongPtrW(hwnd_, GWL_STYLE) & ~(WS_VSCROLL | WS_HSCROLL);
    if (vertical) s |= WS_VSCROLL;
    if (horizontal) s |= WS_HSCROLL;
    SetWindowLongPtrW(hwnd_, GWL_STYLE, s);
    // A window works out its frame again only when told that it changed; until then the new scroll
    // bar styles do not show.
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

void Memo::SetWordWrap(bool wrap)
{
    LONG_PTR s = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    SetWindowLongPtrW(hwnd_, GWL_STYLE, wrap ? (s & ~ES_AUTOHSCROLL) : (s | ES_AUTOHSCROLL));
}

// ---- ComboBox ----

ComboBox::ComboBox(WinControl& parent, ComboStyle style) : style_(style)
{
    DWORD s = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_AUTOHSCROLL;
    s |= style == ComboStyle::DropDownList ? CBS_DROPDOWNLIST : style == ComboStyle::Simple ? CBS_SIMPLE : CBS_DROPDOWN;
    CreateHandle(WC_COMBOBOXW, L"", s, 0, &parent);
    color_ = clWindow;
    parentColor_ = false;
    Subclass();
}

// The height given to a combo box window includes its dropped list, so room for the list is added,
// while height_ keeps the height asked for. With height 21, 8 rows and 15 per row, the window gets
// 21 + 120 + 4 = 145. At least one row of at least 13 is counted.
void ComboBox::SetBounds(int left, int top, int width, int height)
{
    height_ = height;
    int itemHeight = ToLogical(static_cast<int>(SendMessageW(hwnd_, CB_GETITEMHEIGHT, 0, 0)));
    Control::SetBounds(left, top, width, height + std::max(dropDownCount_, 1) * std::max(itemHeight, 13) + 4);
}

void ComboBox::Clear()
{
    // While quiet_ is set, HandleCommand swallows the notifications, so changes made by code raise
    // no events.
    quiet_ = true;
    SendMessageW(hwnd_, CB_RESETCONTENT, 0, 0);
    quiet_ = false;
}

void ComboBox::AddItem(const std::wstring& item) { SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str())); }

// An index of -1 appends. Unlike AddItem, the place is taken as given even in a sorted list.
void ComboBox::InsertItem(int index, const std::wstring& item)
{
    SendMessageW(hwnd_, CB_INSERTSTRING, index, reinterpret_cast<LPARAM>(item.c_str()));
}

void ComboBox::DeleteItem(int index) { SendMessageW(hwnd_, CB_DELETESTRING, index, 0); }

int ComboBox::Count() const { return static_cast<int>(SendMessageW(hwnd_, CB_GETCOUNT, 0, 0)); }

std::wstring ComboBox::Item(int index) const
{
    LRESULT n = SendMessageW(hwnd_, CB_GETLBTEXTLEN, index, 0);
    if (n == CB_ERR) return {};
    // The reported length leaves out the closing null that the control writes, so one more
    // character is reserved and then cut off again.
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    SendMessageW(hwnd_, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(n));
    return s;
}

// The control cannot change an item's text, so the item is deleted and inserted again at the same
// index. Deleting the selected item also loses the selection, which is then restored.
void ComboBox::SetItem(int index, const std::wstring& item)
{
    int selected = ItemIndex();
    quiet_ = true;
    DeleteItem(index);
    InsertItem(index, item);
    if (selected == index) SendMessageW(hwnd_, CB_SETCURSEL, index, 0);
    quiet_ = false;
}

std::vector<std::wstring> ComboBox::Items() const
{
    std::vector<std::wstring> items;
    for (int i = 0, n = Count(); i < n; ++i) items.push_back(Item(i));
    return items;
}

void ComboBox::SetItems(const std::vector<std::wstring>& items)
{
    // Emptying the list also clears the edit field, so its text is saved and put back. A
    // DropDownList has no text but its selection and is left with none.
    std::wstring text = Caption();
    Clear();
    for (const auto& i : items) AddItem(i);
    if (style_ != ComboStyle::DropDownList) SetCaption(text);
}

// Compares item by item and exactly, whereas the control's own search ignores case. Of equal
// items, the first is found.
int ComboBox::IndexOf(const std::wstring& item) const
{
    for (int i = 0, n = Count(); i < n; ++i)
        if (Item(i) == item) return i;
    return -1;
}

void ComboBox::SetItemIndex(int index)
{
    quiet_ = true;
    SendMessageW(hwnd_, CB_SETCURSEL, index, 0);
    quiet_ = false;
}

int ComboBox::ItemIndex() const { return static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0)); }

void ComboBox::SetCaption(const std::wstring& text)
{
    quiet_ = true;
    if (style_ == ComboStyle::DropDownList) {
        // Text that is not in the list gives -1, which clears the selection.
        SendMessageW(hwnd_, CB_SETCURSEL, IndexOf(text), 0);
    } else {
        int i = IndexOf(text);
        if (i >= 0)
            SendMessageW(hwnd_, CB_SETCURSEL, i, 0);
        else
            SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        // Written after the selection, because CB_SETCURSEL changes the edit field as well: -1
        // empties it.
        SetWindowTextW(hwnd_, text.c_str());
    }
    quiet_ = false;
}

std::wstring ComboBox::Caption() const
{
    if (style_ == ComboStyle::DropDownList) {
        int i = ItemIndex();
        return i >= 0 ? Item(i) : std::wstring();
    }
    return Control::Caption();
}

void ComboBox::SetSorted(bool sorted)
{
    LONG_PTR s = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    SetWindowLongPtrW(hwnd_, GWL_STYLE, sorted ? (s | CBS_SORT) : (s & ~CBS_SORT));
}

void ComboBox::SetMaxLength(int maxLength) { SendMessageW(hwnd_, CB_LIMITTEXT, maxLength, 0); }

bool ComboBox::HandleCommand(WORD code)
{
    if (quiet_) return true;
    switch (code) {
    // A selection raises OnClick first, then OnSelect; OnChange stands in only when no OnSelect is
    // assigned.
    case CBN_SELCHANGE:
        Fire(OnClick, this);
        if (OnSelect)
            OnSelect(this);
        else
            Fire(OnChange, this);
        return true;
    case CBN_EDITCHANGE:
        Fire(OnChange, this);
        return true;
    case CBN_DROPDOWN:
        Fire(OnDropDown, this);
        return true;
    case CBN_CLOSEUP:
        Fire(OnCloseUp, this);
        return true;
    case CBN_SETFOCUS:
        Fire(OnEnter, this);
        return true;
    case CBN_KILLFOCUS:
        Fire(OnExit, this);
        return true;
    }
    return false;
}

// ---- ListBox ----

ListBox::ListBox(WinControl& parent, bool sorted)
{
    // LBS_NOTIFY is what makes the list report selections and double clicks. LBS_NOINTEGRALHEIGHT
    // keeps the height as set instead of rounding it to whole rows.
    DWORD s = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    if (sorted) s |= LBS_SORT;
    CreateHandle(WC_LISTBOXW, L"", s, WS_EX_CLIENTEDGE, &parent);
    color_ = clWindow;
    parentColor_ = false;
    Subclass();
}

void ListBox::Clear() { SendMessageW(hwnd_, LB_RESETCONTENT, 0, 0); }
void ListBox::AddItem(const std::wstring& item) { SendMessageW(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str())); }
void ListBox::DeleteItem(int index) { SendMessageW(hwnd_, LB_DELETESTRING, index, 0); }
int ListBox::Count() const { return static_cast<int>(SendMessageW(hwnd_, LB_GETCOUNT, 0, 0)); }

std::wstring ListBox::Item(int index) const
{
    LRESULT n = SendMessageW(hwnd_, LB_GETTEXTLEN, index, 0);
    if (n == LB_ERR) return {};
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    SendMessageW(hwnd_, LB_GETTEXT, index, reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<size_t>(n));
    return s;
}

std::vector<std::wstring> ListBox::Items() const
{
    std::vector<std::wstring> items;
    for (int i = 0, n = Count(); i < n; ++i) items.push_back(Item(i));
    return items;
}

void ListBox::SetItems(const std::vector<std::wstring>& items)
{
    Clear();
    for (const auto& i : items) AddItem(i);
}

int ListBox::IndexOf(const std::wstring& item) const
{
    for (int i = 0, n = Count(); i < n; ++i)
        if (Item(i) == item) return i;
    return -1;
}

// The list sends no LBN_SELCHANGE for a selection made by message, so this raises no OnClick. An
// index of -1 clears the selection.
void ListBox::SetItemIndex(int index) { SendMessageW(hwnd_, LB_SETCURSEL, index, 0); }
int ListBox::ItemIndex() const { return static_cast<int>(SendMessageW(hwnd_, LB_GETCURSEL, 0, 0)); }

bool ListBox::HandleCommand(WORD code)
{
    if (code == LBN_SELCHANGE) {
        Fire(OnClick, this);
        return true;
    }
    if (code == LBN_DBLCLK) {
        Fire(OnDblClick, this);
        return true;
    }
    return false;
}

// ---- GroupBox ----

GroupBox::GroupBox(WinControl& parent, const std::wstring& caption)
{
    // A container window painted in ContainerMessage, not the system's group box button.
    // WS_EX_CONTROLPARENT lets Tab move into the controls inside it.
    CreateHandle(ContainerClass(), caption, WS_VISIBLE | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, &parent);
}

void GroupBox::SetCaption(const std::wstring& text)
{
    Control::SetCaption(text);
    Invalidate();
}

bool GroupBox::ContainerMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)
{
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        RECT client;
        GetClientRect(hwnd_, &client);
        HGDIOBJ old = SelectObject(dc, hfont_);
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        RECT frame = client;
        // The frame starts half a text line down, so that its top edge runs through the middle of
        // the caption: a text height of 16 puts it at 8.
        frame.top += tm.tmHeight / 2;
        DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
        std::wstring text = Caption();
        if (!text.empty()) {
            HBRUSH bg = CtlColor(dc);
            SIZE sz{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &sz);
            // Fills a strip reaching two pixels past the caption on each side, which breaks the
            // frame line there before the text is drawn over it.
            RECT tr{ToPhysical(8) - 2, 0, ToPhysical(8) + sz.cx + 2, tm.tmHeight};
            FillRect(dc, &tr, bg);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, IsWindowEnabled(hwnd_) ? ResolveColor(font_.Color) : GetSysColor(COLOR_GRAYTEXT));
            TextOutW(dc, ToPhysical(8), 0, text.c_str(), static_cast<int>(text.size()));
        }
        SelectObject(dc, old);
        EndPaint(hwnd_, &ps);
        result = 0;
        return true;
    }
    // The caption is grey while the box is disabled, so it is painted anew; the message still goes
    // on to the base class.
    if (msg == WM_ENABLE) {
        Invalidate();
    }
    return WinControl::ContainerMessage(msg, wp, lp, result);
}

// ---- RadioGroup ----

RadioGroup::RadioGroup(WinControl& parent, const std::wstring& caption) : GroupBox(parent, caption) {}

RadioGroup::~RadioGroup()
{
    // The group owns its buttons through plain pointers and deletes them before the base class
    // destructors run.
    for (RadioButton* b : buttons_) delete b;
}

// Builds all buttons anew and keeps the selected index if it still fits: with index 4 and three
// new items it becomes -1.
void RadioGroup::SetItems(const std::vector<std::wstring>& items)
{
    for (RadioButton* b : buttons_) delete b;
    buttons_.clear();
    items_ = items;
    for (size_t i = 0; i < items_.size(); ++i) {
        auto* b = new RadioButton(*this, items_[i]);
        int index = static_cast<int>(i);
        b->OnClick = [this, index](Object*) {
            // updating_ tells a user's click from a change the group makes itself, which must not
            // come back through ItemClicked.
            if (!updating_) ItemClicked(index);
        };
        buttons_.push_back(b);
    }
    if (itemIndex_ >= static_cast<int>(items_.size())) itemIndex_ = -1;
    if (itemIndex_ >= 0) {
        updating_ = true;
        buttons_[static_cast<size_t>(itemIndex_)]->SetChecked(true);
        updating_ = false;
    }
    Arrange();
}

void RadioGroup::SetItem(int index, const std::wstring& text)
{
    if (index < 0 || index >= static_cast<int>(items_.size())) return;
    items_[static_cast<size_t>(index)] = text;
    buttons_[static_cast<size_t>(index)]->SetCaption(text);
}

void RadioGroup::SetColumns(int columns)
{
    columns_ = std::max(columns, 1);
    Arrange();
}

// An index out of range counts as -1, no selection, which raises no OnClick. On a user's click the
// button has already marked itself and cleared its siblings, so the SetChecked calls here find
// nothing to do, and only itemIndex_ and the event follow.
void RadioGroup::SetItemIndex(int index)
{
    if (index < -1 || index >= static_cast<int>(items_.size())) index = -1;
    if (index == itemIndex_) return;
    updating_ = true;
    if (itemIndex_ >= 0) buttons_[static_cast<size_t>(itemIndex_)]->SetChecked(false);
    if (index >= 0) buttons_[static_cast<size_t>(index)]->SetChecked(true);
    updating_ = false;
    // Stored before the event, so the handler reads the new index.
    itemIndex_ = index;
    if (index >= 0) Fire(OnClick, this);
}

void RadioGroup::ItemClicked(int index) { SetItemIndex(index); }

RadioButton* RadioGroup::ItemButton(int index)
{
    if (index < 0 || index >= static_cast<int>(buttons_.size())) return nullptr;
    return buttons_[static_cast<size_t>(index)];
}

void RadioGroup::SetBounds(int left, int top, int width, int height)
{
    GroupBox::SetBounds(left, top, width, height);
    Arrange();
}

// Spreads the buttons over the columns, filling each from top to bottom. Five items in two columns
// need (5 + 2 - 1) / 2 = 3 rows: items 0 to 2 go in the first column, 3 and 4 in the second.
void RadioGroup::Arrange()
{
    if (buttons_.empty()) return;
    int count = static_cast<int>(buttons_.size());
    int rows = (count + columns_ - 1) / columns_;
    int top = font_.Height + 4;
    int colWidth = std::max((Width() - 10) / columns_, 1);
    // Rows share the height below the caption but never get lower than the font needs, so in a box
    // too small they run past its bottom edge.
    int rowHeight = std::max((Height() - top - 4) / std::max(rows, 1), font_.Height + 2);
    // With font height 13 and box height 100, top is 17, a row (100 - 17 - 4) / 3 = 26 and a
    // button 19. The button sits 3 lower to be centred in its row, so the first one is at 20.
    int buttonHeight = std::min(rowHeight, font_.Height + 6);
    for (int i = 0; i < count; ++i) {
        int col = i / rows, row = i % rows;
        buttons_[static_cast<size_t>(i)]->SetBounds(8 + col * colWidth,
                                                     top + row * rowHeight + (rowHeight - buttonHeight) / 2,
                                                     colWidth - 4, buttonHeight);
    }
}

// ---- Panel and Bevel ----

Panel::Panel(WinControl& parent)
{
    CreateHandle(ContainerClass(), L"", WS_VISIBLE | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, &parent);
}

void Panel::SetBevel(bool raised)
{
    LONG_PTR ex = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, raised ? (ex | WS_EX_DLGMODALFRAME) : (ex & ~WS_EX_DLGMODALFRAME));
    // The changed border shows only after the frame is worked out again.
    SetWindowPos(hwnd_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
}

Image::Image(WinControl& parent)
{
    CreateHandle(WC_STATICW, L"", WS_VISIBLE | SS_NOTIFY | SS_ICON | SS_REALSIZECONTROL, 0, &parent);
    Subclass();
}

Image::~Image()
{
    if (icon_) DestroyIcon(icon_);
}

// The icon is loaded at the size of the client area, so the bounds should be set before this is
// called; a size of zero takes the resource's own. If loading fails, the present icon stays.
void Image::SetIconResource(int id)
{
    RECT r{};
    GetClientRect(hwnd_, &r);
    HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON,
                                               r.right - r.left, r.bottom - r.top, LR_DEFAULTCOLOR));
    if (!icon) return;
    SendMessageW(hwnd_, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    // The old icon is destroyed only after the window has the new one, so it never draws with a
    // dead handle. The icon is not loaded as shared, so the object has to free it.
    if (icon_) DestroyIcon(icon_);
    icon_ = icon;
}

bool Image::HandleCommand(WORD code)
{
    if (code != STN_CLICKED) return false;
    Fire(OnClick, this);
    return true;
}

Bevel::Bevel(WinControl& parent, bool line)
{
    // Purely decorative: without SS_NOTIFY it reports no clicks.
    CreateHandle(WC_STATICW, L"", WS_VISIBLE | (line ? SS_ETCHEDHORZ : SS_ETCHEDFRAME), 0, &parent);
}

}  // namespace ui
