/*
 * Wraps the common controls of Windows as controls of the class library: a tree, a number edit
 * with arrows, a track bar, a progress bar, a text grid on a list view and a tabbed page control.
 * Calls from the program become messages to the control, and its notifications arrive in
 * HandleNotify or HandleCommand, which update the state and fire the events. Some state lives here
 * beside the control and has to stay in step with it: the grid's cells_, of which the list stores
 * only the header row, and pages_, whose order matches the tabs.
 */
#include "ui/ComCtrls.h"

#include <algorithm>
#include <climits>
#include <cwchar>

#include <windowsx.h>

#include "ui/Dpi.h"

namespace ui {

// ---- TreeView ----

TreeView::TreeView(WinControl& parent)
{
    CreateHandle(WC_TREEVIEWW, L"", WS_VISIBLE | WS_TABSTOP | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                 WS_EX_CLIENTEDGE, &parent);
    color_ = clWindow;
    parentColor_ = false;
    Subclass();
}

// Adds an item and returns its handle, or null when the control refuses it. A null parent means
// the top level. With children below 0 the control works out the expand button from the real child
// items; 0 or 1 states it outright, so that an item can show a button before its children exist
// and OnExpanding can add them.
TreeItem TreeView::Insert(TreeItem parent, TreeItem after, const std::wstring& text, LPARAM data, int children)
{
    TVINSERTSTRUCTW ins{};
    ins.hParent = parent ? parent : TVI_ROOT;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM | (children >= 0 ? TVIF_CHILDREN : 0);
    // The structure wants a writable pointer, so a local copy of the text is passed; the control
    // makes its own copy during the call.
    std::wstring t = text;
    ins.item.pszText = t.data();
    ins.item.lParam = data;
    ins.item.cChildren = children > 0 ? 1 : 0;
    return reinterpret_cast<TreeItem>(ItemMessage(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
}

LRESULT TreeView::ItemMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    // Straight to the control's own procedure: the subclass has no part in items, and under Wine
    // each message through it costs several calls to the server (about 0.15 ms), which made a
    // node of 20,000 children take three seconds to show.
    static const WNDPROC own = reinterpret_cast<WNDPROC>(GetClassLongPtrW(hwnd_, GCLP_WNDPROC));
    return own ? CallWindowProcW(own, hwnd_, msg, wp, lp) : SendMessageW(hwnd_, msg, wp, lp);
}

TreeItem TreeView::AddChild(TreeItem parent, const std::wstring& text, LPARAM data) { return Insert(parent, TVI_LAST, text, data); }
TreeItem TreeView::AddChild(TreeItem parent, const std::wstring& text, LPARAM data, bool HasChildren)
{
    return Insert(parent, TVI_LAST, text, data, HasChildren ? 1 : 0);
}
TreeItem TreeView::AddChildFirst(TreeItem parent, const std::wstring& text, LPARAM data) { return Insert(parent, TVI_FIRST, text, data); }
TreeItem TreeView::InsertAfter(TreeItem parent, TreeItem after, const std::wstring& text, LPARAM data)
{
    // A null item to insert after means the first place under the parent.
    return Insert(parent, after ? after : TVI_FIRST, text, data);
}

void TreeView::Delete(TreeItem item)
{
    if (item) ItemMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
}

void TreeView::Clear() { SendMessageW(hwnd_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)); }

// Reads the text with a growing buffer, as the control cuts a long text without saying so. A text
// that fills the buffer to the last place may have been cut and is read again: 511 characters fill
// the first buffer of 512, so the next try uses 2048. The growth ends at 131072, whose result is
// returned even if it is full. A null item or a failed read gives an empty text.
std::wstring TreeView::ItemText(TreeItem item) const
{
    if (!item) return {};
    for (size_t size = 512;; size *= 4) {
        std::wstring buf(size, L'\0');
        TVITEMW it{};
        it.mask = TVIF_TEXT;
        it.hItem = item;
        it.pszText = buf.data();
        it.cchTextMax = static_cast<int>(size);
        if (!SendMessageW(hwnd_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it))) return {};
        size_t len = wcsnlen(buf.data(), size);
        if (len < size - 1 || size >= 65536) {
            buf.resize(len);
            return buf;
        }
    }
}

void TreeView::SetItemText(TreeItem item, const std::wstring& text)
{
    TVITEMW it{};
    it.mask = TVIF_TEXT;
    it.hItem = item;
    std::wstring t = text;
    it.pszText = t.data();
    SendMessageW(hwnd_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
}

// A null item or a failed read gives 0, which looks the same as a stored 0.
LPARAM TreeView::ItemData(TreeItem item) const
{
    TVITEMW it{};
    it.mask = TVIF_PARAM;
    it.hItem = item;
    if (!item || !SendMessageW(hwnd_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&it))) return 0;
    return it.lParam;
}

void TreeView::SetItemData(TreeItem item, LPARAM data)
{
    TVITEMW it{};
    it.mask = TVIF_PARAM;
    it.hItem = item;
    it.lParam = data;
    SendMessageW(hwnd_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
}

TreeItem TreeView::Selected() const { return TreeView_GetSelection(hwnd_); }
void TreeView::Select(TreeItem item) { TreeView_SelectItem(hwnd_, item); }
TreeItem TreeView::FirstRoot() const { return TreeView_GetRoot(hwnd_); }
TreeItem TreeView::Parent(TreeItem item) const { return item ? TreeView_GetParent(hwnd_, item) : nullptr; }
TreeItem TreeView::FirstChild(TreeItem item) const { return TreeView_GetChild(hwnd_, item); }
TreeItem TreeView::NextSibling(TreeItem item) const { return item ? TreeView_GetNextSibling(hwnd_, item) : nullptr; }
TreeItem TreeView::PrevSibling(TreeItem item) const { return item ? TreeView_GetPrevSibling(hwnd_, item) : nullptr; }

// Counts the steps up to the top: a root item is at level 0, its child at 1, and a null item gives
// -1.
int TreeView::Level(TreeItem item) const
{
    int level = -1;
    for (TreeItem i = item; i; i = Parent(i)) ++level;
    return level;
}

int TreeView::Count() const { return static_cast<int>(TreeView_GetCount(hwnd_)); }

void TreeView::Expand(TreeItem item, bool expand)
{
    if (item) TreeView_Expand(hwnd_, item, expand ? TVE_EXPAND : TVE_COLLAPSE);
}

// Opens the whole tree with a stack of its own instead of recursion, so a deep tree does not use
// up the call stack.
void TreeView::FullExpand()
{
    std::vector<TreeItem> stack;
    for (TreeItem i = FirstRoot(); i; i = NextSibling(i)) stack.push_back(i);
    while (!stack.empty()) {
        TreeItem i = stack.back();
        stack.pop_back();
        // Expanding comes before the children are read: the first expansion of an item sends the
        // expanding notification, and OnExpanding may add the children that the next loop then
        // finds.
        Expand(i);
        for (TreeItem c = FirstChild(i); c; c = NextSibling(c)) stack.push_back(c);
    }
}

// Sets only whether the item shows an expand button; no child is added or removed.
void TreeView::SetHasChildren(TreeItem item, bool has)
{
    if (!item) return;
    TVITEMW it{};
    it.mask = TVIF_CHILDREN;
    it.hItem = item;
    it.cChildren = has ? 1 : 0;
    SendMessageW(hwnd_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&it));
}

// Turn it off around a large number of changes and on again afterwards. The calls do not nest: the
// first one with true resumes the drawing.
void TreeView::SetRedraw(bool redraw)
{
    SendMessageW(hwnd_, WM_SETREDRAW, redraw ? TRUE : FALSE, 0);
    // Nothing was painted while drawing was off, so the whole control has to be drawn anew.
    if (redraw) InvalidateRect(hwnd_, nullptr, TRUE);
}

// The style means the opposite of the parameter: it keeps the selection visible while the tree
// lacks the focus, so hiding removes it.
void TreeView::SetHideSelection(bool hide)
{
    LONG_PTR s = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    SetWindowLongPtrW(hwnd_, GWL_STYLE, hide ? (s & ~TVS_SHOWSELALWAYS) : (s | TVS_SHOWSELALWAYS));
}

void TreeView::SetLabelEditing(bool enabled)
{
    LONG_PTR s = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    SetWindowLongPtrW(hwnd_, GWL_STYLE, enabled ? (s | TVS_EDITLABELS) : (s & ~TVS_EDITLABELS));
}

// Takes a point in 96-DPI units of the client area. The hit flags are not looked at, so a point
// beside an item's label can give that item too; null means no item is there.
TreeItem TreeView::ItemAt(int x, int y) const
{
    TVHITTESTINFO hit{};
    hit.pt = {ToPhysical(x), ToPhysical(y)};
    return TreeView_HitTest(hwnd_, &hit);
}

bool TreeView::HandleNotify(NMHDR* header, LRESULT& result)
{
    switch (header->code) {
    case TVN_SELCHANGEDW:
    case TVN_SELCHANGEDA:
        Fire(OnChange, this);
        return true;
    case TVN_ITEMEXPANDINGW: {
        const auto* info = reinterpret_cast<NMTREEVIEWW*>(header);
        // Collapsing sends the same notification, so the action is tested before OnExpanding is
        // called.
        if ((info->action & TVE_EXPAND) && OnExpanding) OnExpanding(this, info->itemNew.hItem);
        result = FALSE;  // it opens
        return true;
    }
    case NM_CLICK: {
        // The control selects a clicked item only after this notification: select it first,
        // so that OnClick sees the item the user clicked.
        DWORD pos = GetMessagePos();
        TVHITTESTINFO hit{};
        // The message position is in screen pixels and can be negative on a monitor left of or
        // above the primary one, which is why the signed macros are used.
        hit.pt = {GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
        ScreenToClient(hwnd_, &hit.pt);
        // Only a hit on the item itself selects; a click on the expand button must leave the
        // selection alone. Selecting here fires OnChange before OnClick.
        if (TreeItem item = TreeView_HitTest(hwnd_, &hit); item && (hit.flags & TVHT_ONITEM) && item != Selected())
            Select(item);
        Fire(OnClick, this);
        result = 0;
        return true;
    }
    case NM_DBLCLK:
        Fire(OnDblClick, this);
        result = 0;
        return true;
    case TVN_ENDLABELEDITW: {
        auto* info = reinterpret_cast<NMTVDISPINFOW*>(header);
        // A null text means that the user cancelled the edit; the old label stays and OnEdited is
        // not called.
        if (!info->item.pszText) {
            result = FALSE;
            return true;
        }
        std::wstring text = info->item.pszText;
        bool accept = true;
        if (OnEdited) OnEdited(this, info->item.hItem, text, accept);
        if (accept) SetItemText(info->item.hItem, text);
        // The accepted text is already stored by SetItemText. FALSE keeps the control from putting
        // the typed text over one that OnEdited changed.
        result = FALSE;
        return true;
    }
    }
    return false;
}

// ---- SpinEdit ----

SpinEdit::SpinEdit(WinControl& parent) : Edit(parent, L"0")
{
    updown_ = CreateWindowExW(0, UPDOWN_CLASSW, L"", WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS, 0, 0, 0, 0,
                              parent.ClientParentHandle(), nullptr, GetModuleHandleW(nullptr), nullptr);
    // The pointer is converted to Control* before it is stored as an untyped one, so that it must
    // be read back as exactly that type.
    SetPropW(updown_, L"TamrelControl", static_cast<Control*>(this));
}

SpinEdit::~SpinEdit()
{
    if (updown_) {
        // The property goes first, so that the window does not refer to this object while it is
        // being destroyed.
        RemovePropW(updown_, L"TamrelControl");
        DestroyWindow(updown_);
    }
}

// Equal limits mean no limit at all, so with 0 and 0 each value passes. The limits may be given in
// either order, as std::clamp needs the lower one first: with 10 and 1, a value of 50 becomes 10.
int SpinEdit::CheckValue(int value) const
{
    if (max_ != min_) value = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
    return value;
}

void SpinEdit::SetValue(int value) { SetCaption(std::to_wstring(CheckValue(value))); }

int SpinEdit::Stepped(int direction) const
{
    // computed wide: a step past the ends of int stops there instead of wrapping around
    const long long next = static_cast<long long>(Value()) + static_cast<long long>(direction) * increment_;
    return static_cast<int>(std::clamp<long long>(next, INT_MIN, INT_MAX));
}

// Reads the number from the text each time, as the edit holds the only copy of the value. Leading
// spaces are skipped, but the rest must be a number to its end: " 12" gives 12, while "12a", an
// empty text or a number out of range gives min_. std::stol reports bad input by throwing, which
// the catch turns into min_ as well.
int SpinEdit::Value() const
{
    std::wstring t = Caption();
    size_t start = t.find_first_not_of(L' ');
    if (start == std::wstring::npos) return min_;
    try {
        size_t used = 0;
        long v = std::stol(t.substr(start), &used, 10);
        if (start + used != t.size() || v < INT32_MIN || v > INT32_MAX) return min_;
        return static_cast<int>(v);
    } catch (...) {
        return min_;
    }
}

// Splits the width between the edit and its arrows. The arrows take 17 units, or a third of a
// narrow control: a width of 90 gives 73 and 17, a width of 30 gives 20 and 10.
void SpinEdit::SetBounds(int left, int top, int width, int height)
{
    int button = std::min(17, std::max(width / 3, 0));
    Edit::SetBounds(left, top, width - button, height);
    if (updown_)
        SetWindowPos(updown_, nullptr, ToPhysical(left + width - button), ToPhysical(top), ToPhysical(button),
                     ToPhysical(height), SWP_NOZORDER | SWP_NOACTIVATE);
}

void SpinEdit::SetVisible(bool visible)
{
    Edit::SetVisible(visible);
    if (updown_) ShowWindow(updown_, visible ? SW_SHOWNA : SW_HIDE);
}

void SpinEdit::SetEnabled(bool enabled)
{
    Edit::SetEnabled(enabled);
    if (updown_) EnableWindow(updown_, enabled);
}

bool SpinEdit::HandleNotify(NMHDR* header, LRESULT& result)
{
    if (header->hwndFrom == updown_ && header->code == UDN_DELTAPOS) {
        auto* nm = reinterpret_cast<NMUPDOWN*>(header);
        // No range is set on the up-down, and its default one runs downwards from 100 to 0. The
        // upper arrow therefore reports a negative delta, which has to raise the value here.
        if (!readOnly_) SetValue(Stepped(nm->iDelta < 0 ? 1 : -1));
        result = 1;  // we keep the value ourselves
        return true;
    }
    return false;
}

LRESULT SpinEdit::ControlProc(UINT msg, WPARAM wp, LPARAM lp, bool& handled)
{
    if (msg == WM_KEYDOWN && (wp == VK_UP || wp == VK_DOWN) && !readOnly_) {
        SetValue(Stepped(wp == VK_UP ? 1 : -1));
        handled = true;
        return 0;
    }
    // Typing is not limited while it goes on, since a half-typed number may be out of range.
    // Leaving the control brings it in: with limits 1 and 10, a typed 50 becomes 10.
    if (msg == WM_KILLFOCUS) {
        int v = Value();
        if (CheckValue(v) != v) SetValue(v);
    }
    return Edit::ControlProc(msg, wp, lp, handled);
}

// ---- TrackBar ----

TrackBar::TrackBar(WinControl& parent, bool vertical)
{
    CreateHandle(TRACKBAR_CLASSW, L"", WS_VISIBLE | WS_TABSTOP | TBS_AUTOTICKS | (vertical ? TBS_VERT : TBS_HORZ), 0, &parent);
    Subclass();
    SetRange(0, 10);
}

// Moves a position that the new range leaves out to the nearest end, which fires OnChange: at
// position 8, a range of 0 to 5 gives 5. The first message does not redraw, so the control is
// drawn once with both ends set.
void TrackBar::SetRange(int min, int max)
{
    min_ = min;
    max_ = max;
    SendMessageW(hwnd_, TBM_SETRANGEMIN, FALSE, min);
    SendMessageW(hwnd_, TBM_SETRANGEMAX, TRUE, max);
    if (position_ < min_ || position_ > max_) SetPosition(std::clamp(position_, min_, std::max(min_, max_)));
}

// Each change of position goes through here, from the program or from the user. An unchanged
// position returns early, so OnChange fires once per real change. The upper limit is never taken
// below min_, as std::clamp requires ordered limits.
void TrackBar::SetPosition(int position)
{
    position = std::clamp(position, min_, std::max(min_, max_));
    if (position == position_) return;
    position_ = position;
    SendMessageW(hwnd_, TBM_SETPOS, TRUE, position);
    Fire(OnChange, this);
}

// The tick frequency has an effect because the constructor gives the control automatic ticks.
void TrackBar::SetFrequency(int frequency) { SendMessageW(hwnd_, TBM_SETTICFREQ, frequency, 0); }

void TrackBar::SetLineSize(int size) { SendMessageW(hwnd_, TBM_SETLINESIZE, 0, size); }

void TrackBar::SetPageSize(int size) { SendMessageW(hwnd_, TBM_SETPAGESIZE, 0, size); }

// The control has already moved when this arrives, so its position is read back and passed to
// SetPosition, which fires OnChange if it differs from the one stored.
bool TrackBar::HandleCommand(WORD code)
{
    if ((code & 0xF000) != 0xF000) return false;
    SetPosition(static_cast<int>(SendMessageW(hwnd_, TBM_GETPOS, 0, 0)));
    return true;
}

// ---- ProgressBar ----

ProgressBar::ProgressBar(WinControl& parent)
{
    CreateHandle(PROGRESS_CLASSW, L"", WS_VISIBLE, 0, &parent);
}

void ProgressBar::SetRange(int min, int max) { SendMessageW(hwnd_, PBM_SETRANGE32, min, max); }

void ProgressBar::SetPosition(int position)
{
    position_ = position;
    SendMessageW(hwnd_, PBM_SETPOS, position, 0);
}

// ---- StringGrid ----

// The edit over a grid's cell: its keys go to the grid's key events first; Enter keeps the
// text, Escape drops it, and losing the focus keeps it.
class GridEditor : public Edit {
public:
    // The edit starts hidden and outside the tab order; StringGrid::ShowEditor places and shows it
    // when a cell is edited.
    GridEditor(WinControl& parent, StringGrid& grid) : Edit(parent), grid_(grid)
    {
        SetVisible(false);
        SetTabStop(false);
    }

protected:
    LRESULT ControlProc(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override
    {
        switch (msg) {
        case WM_GETDLGCODE: {
            // Enter and Escape end the edit; Tab still moves on
            handled = true;
            const MSG* m = reinterpret_cast<const MSG*>(lp);
            const bool ends = m && m->message == WM_KEYDOWN && (m->wParam == VK_RETURN || m->wParam == VK_ESCAPE);
            // Without this flag the dialog handling would take Enter for the default button and
            // Escape for cancel before the edit saw them.
            return CallDefault(msg, wp, lp) | (ends ? DLGC_WANTALLKEYS : 0);
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            const bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
            const KeyEvent& event = down ? grid_.OnKeyDown : grid_.OnKeyUp;
            WORD key = static_cast<WORD>(wp);
            if (event) event(&grid_, key, CurrentShiftState());
            // A handler swallows the key by setting it to 0.
            if (key == 0) {
                handled = true;
                return 0;
            }
            if (down && (key == VK_RETURN || key == VK_ESCAPE)) {
                // Enter stores the text and Escape leaves the cell as it was. The focus then goes
                // back to the grid, so that the arrow keys move between cells again.
                grid_.HideEditor(key == VK_RETURN);
                grid_.SetFocus();
                handled = true;
                return 0;
            }
            // The handler put another key in place of the pressed one, so the default handling is
            // run here with the new key. An unchanged key leaves handled alone and takes the
            // normal way.
            if (key != wp) {
                handled = true;
                return CallDefault(msg, key, lp);
            }
            return 0;
        }
        case WM_CHAR: {
            wchar_t ch = static_cast<wchar_t>(wp);
            if (ch == L'\r' || ch == 27) {  // handled as keys
                handled = true;
                return 0;
            }
            if (grid_.OnKeyPress) grid_.OnKeyPress(&grid_, ch);
            if (ch == 0) {
                handled = true;
                return 0;
            }
            if (ch != static_cast<wchar_t>(wp)) {
                handled = true;
                return CallDefault(msg, ch, lp);
            }
            return 0;
        }
        case WM_KILLFOCUS:
            grid_.EditorLeft(reinterpret_cast<HWND>(wp));
            return 0;
        }
        return Edit::ControlProc(msg, wp, lp, handled);
    }

private:
    StringGrid& grid_;
};

// Row 0 of cells_ is the header and lives in the list's column titles; grid row r is list item r -
// 1. The grid starts with the header and one empty row. The parent is remembered because the cell
// editor becomes its child, a sibling of the list.
StringGrid::StringGrid(WinControl& parent) : parentControl_(parent)
{
    // A virtual list: the grid keeps the cells and the list asks for the rows it draws, so that
    // a grid of any size is filled at once (one item count, no item per row in the control).
    CreateHandle(WC_LISTVIEWW, L"", WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_REPORT | LVS_SINGLESEL |
                 LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | LVS_OWNERDATA, WS_EX_CLIENTEDGE, &parent);
    ListView_SetExtendedListViewStyle(hwnd_, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    color_ = clWindow;
    parentColor_ = false;
    Subclass();
    cells_.assign(2, std::vector<std::wstring>(static_cast<size_t>(cols_)));
    Rebuild();
}

StringGrid::~StringGrid() = default;

// Keeps at least one column. Each row is cut or filled to the new count before Rebuild, which
// reads the header texts by column. Going from 5 columns to 3 discards the texts of the last two
// and moves a current column of 4 to 2.
void StringGrid::SetColCount(int count)
{
    cols_ = std::max(count, 1);
    col_ = std::min(col_, cols_ - 1);
    for (auto& row : cells_) row.resize(static_cast<size_t>(cols_));
    Rebuild();
}

// The count includes the header, so 1 leaves an empty list and 5 shows four items. New rows are
// filled with empty texts.
void StringGrid::SetRowCount(int count)
{
    count = std::max(count, 1);
    if (count == RowCount()) return;
    // The editor's row is about to vanish, so its text is dropped rather than stored.
    if (EditorShowing() && editRow_ >= count) HideEditor(false);
    cells_.resize(static_cast<size_t>(count), std::vector<std::wstring>(static_cast<size_t>(cols_)));
    ShowRowCount();
}

void StringGrid::ShowRowCount()
{
    ListView_SetItemCountEx(hwnd_, RowCount() - 1, LVSICF_NOSCROLL);
    // The list holds no texts of its own, so an unchanged item count would not tell it that the
    // contents differ.
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void StringGrid::SetDefaultColWidth(int width)
{
    colWidth_ = width;
    Rebuild();
}

std::wstring StringGrid::Cell(int col, int row) const
{
    if (row < 0 || row >= RowCount() || col < 0 || col >= cols_) return {};
    return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

// Stores the text and ignores a cell outside the grid. A header text must also be set in the
// list's column, whereas a cell below it only needs its row drawn again, as the list then asks for
// the text.
void StringGrid::SetCell(int col, int row, const std::wstring& text)
{
    if (row < 0 || row >= RowCount() || col < 0 || col >= cols_) return;
    cells_[static_cast<size_t>(row)][static_cast<size_t>(col)] = text;
    std::wstring t = text;
    if (row == 0) {
        LVCOLUMNW c{};
        c.mask = LVCF_TEXT;
        c.pszText = t.data();
        ListView_SetColumn(hwnd_, col, &c);
    } else {
        RedrawRow(row);
    }
}

// Replaces the rows below the header in one go. Rows is taken by value so that its texts can be
// moved, not copied. Each row is cut or filled to cols_ entries, which the indexing in Cell relies
// on.
void StringGrid::SetRows(std::vector<std::vector<std::wstring>> Rows)
{
    // An open editor belongs to a row that is being replaced, so its text is not kept.
    if (EditorShowing()) HideEditor(false);
    cells_.resize(1);
    cells_.reserve(Rows.size() + 1);
    for (std::vector<std::wstring>& row : Rows) {
        row.resize(static_cast<size_t>(cols_));
        cells_.push_back(std::move(row));
    }
    ShowRowCount();
}

// The current row is the list's selected item, with no copy kept here. 0, the header's number,
// means that none is selected, so callers test for 1 or more before they edit.
int StringGrid::Row() const
{
    int i = ListView_GetNextItem(hwnd_, -1, LVNI_SELECTED);
    return i < 0 ? 0 : i + 1;
}

// Ignores the header and rows outside the grid. The new selection makes the list send
// LVN_ITEMCHANGED, through which OnSelectCell fires.
void StringGrid::SetRow(int row)
{
    if (row >= 1 && row < RowCount()) {
        ListView_SetItemState(hwnd_, row - 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(hwnd_, row - 1, FALSE);
    }
}

// The current column exists only in col_, as the list selects whole rows. The row therefore has to
// be redrawn to move the highlight, and an open editor stores its text first.
void StringGrid::SetCol(int col)
{
    if (col < 0 || col >= cols_ || col == col_) return;
    if (EditorShowing()) HideEditor(true);
    col_ = col;
    RedrawRow(Row());
}

void StringGrid::RedrawRow(int row)
{
    if (row >= 1) ListView_RedrawItems(hwnd_, row - 1, row - 1);
}

// Turns a point in client pixels into a cell; false means that no row is there and the outputs
// should not be used.
bool StringGrid::CellAt(POINT p, int& col, int& row) const
{
    LVHITTESTINFO hit{};
    hit.pt = p;
    if (ListView_SubItemHitTest(hwnd_, &hit) < 0 || hit.iItem < 0) return false;
    row = hit.iItem + 1;
    col = hit.iSubItem;
    if (col < 0 || col >= cols_) {
        // some list views report the first column for a point beyond the last one
        RECT r{};
        col = 0;
        for (int c = cols_ - 1; c >= 0; --c)
            if (ListView_GetSubItemRect(hwnd_, hit.iItem, c, LVIR_BOUNDS, &r) && p.x >= r.left) {
                col = c;
                break;
            }
    }
    return true;
}

Edit* StringGrid::InplaceEditor() const { return editor_.get(); }

bool StringGrid::EditorShowing() const { return editor_ && IsWindowVisible(editor_->Handle()); }

void StringGrid::ShowEditor() { ShowEditor(Cell(col_, Row())); }

// Opens the editor over the current cell with the given text, if editing is on, a row is selected
// and OnCanEdit does not refuse. The editor is created at first use and then kept for later cells.
void StringGrid::ShowEditor(const std::wstring& text)
{
    const int row = Row();
    if (!editing_ || row < 1) return;
    bool canEdit = true;
    if (OnCanEdit) OnCanEdit(this, col_, row, canEdit);
    if (!canEdit) return;
    if (!editor_) editor_ = std::make_unique<GridEditor>(parentControl_, *this);
    // The row is scrolled into view before it is measured, since scrolling changes its rectangle.
    ListView_EnsureVisible(hwnd_, row - 1, FALSE);
    RECT cell{};
    if (col_ == 0) {
        // the first column's bounds are the whole row's
        ListView_GetSubItemRect(hwnd_, row - 1, 0, LVIR_LABEL, &cell);
    } else {
        ListView_GetSubItemRect(hwnd_, row - 1, col_, LVIR_BOUNDS, &cell);
    }
    // The editor is a child of the grid's parent, so the rectangle is converted from list to
    // parent coordinates; the 2 stands for its two corner points.
    MapWindowPoints(hwnd_, GetParent(hwnd_), reinterpret_cast<POINT*>(&cell), 2);
    // HideEditor stores the text in this cell, even if the current cell has moved on by then.
    editCol_ = col_;
    editRow_ = row;
    SetWindowTextW(editor_->Handle(), text.c_str());
    // The edit is slightly larger than the cell: one from y 20 to 37 gets an edit from 19 to 39.
    SetWindowPos(editor_->Handle(), HWND_TOP, cell.left, cell.top - 1, cell.right - cell.left + 1,
                 cell.bottom - cell.top + 3, SWP_SHOWWINDOW);
    editor_->SetFocus();
    const int length = static_cast<int>(text.size());
    // a typed first character continues; a cell opened for editing is selected whole
    if (text == Cell(col_, row))
        editor_->SetSelection(0, length);
    else
        editor_->SetSelection(length, 0);
}

// Closes the editor and, with keep, stores its text in the cell where it was opened. Does nothing
// if the editor is not showing, so it may be called again after the edit has been closed.
void StringGrid::HideEditor(bool keep)
{
    if (!EditorShowing()) return;
    std::wstring text = editor_->Text();
    ShowWindow(editor_->Handle(), SW_HIDE);
    if (!keep) return;
    // Runs even for an unchanged text, and before the cell is changed, so the handler can still
    // read the old text with Cell. The comparison below comes afterwards, so a text that the
    // handler stored itself is not set twice.
    if (OnSetEditText) OnSetEditText(this, editCol_, editRow_, text);
    if (text != Cell(editCol_, editRow_)) SetCell(editCol_, editRow_, text);
}

// Receives the window that gets the focus. Going back to the list is still inside the grid; any
// other target, including null, counts as leaving it and fires OnExit.
void StringGrid::EditorLeft(HWND to)
{
    HideEditor(true);
    if (to != hwnd_) Fire(OnExit, this);
}

// Recreates the list's columns from cells_[0] and colWidth_, so widths the user dragged are reset.
// The header row must already have cols_ entries.
void StringGrid::Rebuild()
{
    ListView_DeleteAllItems(hwnd_);
    // Column 0 is deleted until that fails, as the remaining columns move down each time.
    while (ListView_DeleteColumn(hwnd_, 0)) {
    }
    for (int c = 0; c < cols_; ++c) {
        LVCOLUMNW col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.cx = ToPhysical(colWidth_);
        std::wstring t = cells_[0][static_cast<size_t>(c)];
        col.pszText = t.data();
        ListView_InsertColumn(hwnd_, c, &col);
    }
    ShowRowCount();
}

LRESULT StringGrid::ControlProc(UINT msg, WPARAM wp, LPARAM lp, bool& handled)
{
    switch (msg) {
    case WM_KILLFOCUS:
        // Moving the focus between the list and its own editor does not count as leaving or
        // entering the grid, so the base handling is passed over in both directions.
        if (editor_ && reinterpret_cast<HWND>(wp) == editor_->Handle()) return 0;
        break;
    case WM_SETFOCUS:
        if (editor_ && reinterpret_cast<HWND>(wp) == editor_->Handle()) return 0;
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (EditorShowing()) HideEditor(true);
        // Remembers the current cell before the list reacts to the press. The click handling
        // compares it with the clicked cell: a click on the current cell opens the editor, while
        // one on another cell only moves there.
        pressRow_ = Row();
        pressCol_ = col_;
        break;
    case WM_GETDLGCODE:
        // keys for the cells, Enter included; Tab still moves on
        handled = true;
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (lp && reinterpret_cast<MSG*>(lp)->wParam == VK_RETURN ? DLGC_WANTALLKEYS : 0);
    default:
        break;
    }
    LRESULT result = Control::ControlProc(msg, wp, lp, handled);
    // The base class comes first; a key it reports as handled does not move the cell or open the
    // editor.
    if (handled) return result;
    if (msg == WM_KEYDOWN) {
        if (wp == VK_LEFT || wp == VK_RIGHT) {
            // SetCol ignores a step past either edge. The key still counts as handled, so the list
            // does not scroll sideways with it.
            SetCol(col_ + (wp == VK_LEFT ? -1 : 1));
            handled = true;
            return 0;
        }
        if (editing_ && (wp == VK_F2 || wp == VK_RETURN) && Row() >= 1) {
            ShowEditor();
            handled = true;
            return 0;
        }
    }
    // Codes below 32 are control characters such as Tab, Enter and Escape. A printable one opens
    // the editor with itself as the text and so replaces the old content: typing 5 over "120"
    // starts with "5".
    if (msg == WM_CHAR && editing_ && wp >= 32 && Row() >= 1) {
        ShowEditor(std::wstring(1, static_cast<wchar_t>(wp)));
        handled = true;
        return 0;
    }
    return result;
}

bool StringGrid::HandleNotify(NMHDR* header, LRESULT& result)
{
    if (header->code == LVN_GETDISPINFOW) {
        // the text of a cell the list draws or is asked for, cut to the buffer it gives
        LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(header)->item;
        if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
            const std::wstring& text = Cell(item.iSubItem, item.iItem + 1);
            // One place is kept for the closing zero: a buffer of 260 takes up to 259 characters.
            const size_t length = std::min(text.size(), static_cast<size_t>(item.cchTextMax - 1));
            std::copy_n(text.data(), length, item.pszText);
            item.pszText[length] = L'\0';
        }
        result = 0;
        return true;
    }
    if (header->code == LVN_ODFINDITEMW) {
        result = -1;  // typing in the grid edits a cell; it finds no row
        return true;
    }
    if (header->code == LVN_ITEMCHANGED) {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(header);
        // The row that loses the selection reports a change too, but without the selected flag in
        // its new state, so it fires nothing. A move to another column changes no list state and
        // does not come through here.
        if ((nm->uChanged & LVIF_STATE) && (nm->uNewState & LVIS_SELECTED)) Fire(OnSelectCell, this);
        result = 0;
        return true;
    }
    if (header->code == NM_CLICK || header->code == NM_DBLCLK) {
        const DWORD pos = GetMessagePos();
        POINT p{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
        ScreenToClient(hwnd_, &p);
        int col = 0, row = 0;
        if (CellAt(p, col, row)) {
            if (row != Row()) SetRow(row);
            if (col != col_) {
                // Set directly, as the button press has already closed an open editor.
                col_ = col;
                RedrawRow(row);
            }
            if (header->code == NM_CLICK && editing_ && row == pressRow_ && col == pressCol_) ShowEditor();
        }
        // Fires after the current cell has moved, so that the handler sees the clicked one. A
        // click outside the rows fires as well, with the current cell unchanged.
        Fire(header->code == NM_CLICK ? OnClick : OnDblClick, this);
        return true;
    }
    if (header->code == NM_CUSTOMDRAW) {
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
        switch (cd->nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            // Each stage has to ask for the next finer one: the whole list, then each row, then
            // each cell. Colours are chosen only at the cell stage.
            result = CDRF_NOTIFYITEMDRAW;
            return true;
        case CDDS_ITEMPREPAINT:
            result = CDRF_NOTIFYSUBITEMDRAW;
            return true;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
            const bool current = static_cast<int>(cd->nmcd.dwItemSpec) + 1 == Row();
            // the row's selection is drawn as the current cell only
            cd->nmcd.uItemState &= ~static_cast<UINT>(CDIS_SELECTED | CDIS_FOCUS);
            if (current && cd->iSubItem == col_) {
                cd->clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
                cd->clrTextBk = GetSysColor(COLOR_HIGHLIGHT);
            } else {
                // Both colours are set for the ordinary cells too, as the highlight of the current
                // cell would otherwise carry over to the next one drawn.
                cd->clrText = GetSysColor(COLOR_WINDOWTEXT);
                cd->clrTextBk = current ? RGB(225, 235, 250) : GetSysColor(COLOR_WINDOW);
            }
            result = CDRF_NEWFONT;
            return true;
        }
        default:
            result = CDRF_DODEFAULT;
            return true;
        }
    }
    return false;
}

// ---- PageControl ----

TabSheet::TabSheet(PageControl& owner, const std::wstring& caption) : owner_(owner)
{
    CreateHandle(ContainerClass(), caption, WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, &owner);
}

// The tab draws its own copy of the caption, so both are changed. A page that is not in pages_ has
// index -1, which SetTabText ignores.
void TabSheet::SetCaption(const std::wstring& text)
{
    Control::SetCaption(text);
    owner_.SetTabText(PageIndex(), text);
}

int TabSheet::PageIndex() const { return owner_.IndexOf(this); }

PageControl::PageControl(WinControl& parent)
{
    CreateHandle(WC_TABCONTROLW, L"", WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT,
                 &parent);
    Subclass();
}

PageControl::~PageControl()
{
    // the pages go first, while the tab control they live in still exists
    while (!pages_.empty()) pages_.pop_back();
}

// Adds the page and its tab at the end, at the same index in both lists. The returned reference
// stays valid when more pages are added, as pages_ holds pointers, and ends with DeletePage or
// Clear.
TabSheet& PageControl::AddPage(const std::wstring& caption)
{
    pages_.push_back(std::unique_ptr<TabSheet>(new TabSheet(*this, caption)));
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    std::wstring text = caption;
    item.pszText = text.data();
    int index = static_cast<int>(pages_.size()) - 1;
    SendMessageW(hwnd_, TCM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&item));
    // Selecting a tab from code sends no change notification, so Arrange is called directly and
    // OnChange does not fire.
    if (ActivePageIndex() < 0) SendMessageW(hwnd_, TCM_SETCURSEL, 0, 0);
    Arrange();
    return *pages_.back();
}

void PageControl::DeletePage(int index)
{
    if (index < 0 || index >= PageCount()) return;
    // Read before the tab is deleted, since the control's selection may be different afterwards.
    int active = ActivePageIndex();
    SendMessageW(hwnd_, TCM_DELETEITEM, index, 0);
    pages_.erase(pages_.begin() + index);
    if (active == index && !pages_.empty()) {
        // The page that moved into the place becomes active, or the new last one: of three pages,
        // deleting an active page 2 selects page 1, deleting an active page 0 selects the former
        // page 1.
        SendMessageW(hwnd_, TCM_SETCURSEL, std::min(index, PageCount() - 1), 0);
    }
    Arrange();
}

void PageControl::Clear()
{
    while (!pages_.empty()) DeletePage(PageCount() - 1);
}

int PageControl::IndexOf(const TabSheet* page) const
{
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i].get() == page) return static_cast<int>(i);
    return -1;
}

// Gives -1 when no tab is selected or the control's index has no page in pages_, so that other
// methods can index with the result.
int PageControl::ActivePageIndex() const
{
    int index = static_cast<int>(SendMessageW(hwnd_, TCM_GETCURSEL, 0, 0));
    return index >= 0 && index < PageCount() ? index : -1;
}

TabSheet* PageControl::ActivePage() const
{
    int index = ActivePageIndex();
    return index < 0 ? nullptr : pages_[static_cast<size_t>(index)].get();
}

// A switch from code: it ignores a bad or already active index, does not ask OnChanging and does
// not fire OnChange.
void PageControl::SetActivePageIndex(int index)
{
    if (index < 0 || index >= PageCount() || index == ActivePageIndex()) return;
    SendMessageW(hwnd_, TCM_SETCURSEL, index, 0);
    Arrange();
}

void PageControl::SetTabText(int index, const std::wstring& text)
{
    if (index < 0) return;
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    std::wstring copy = text;
    item.pszText = copy.data();
    SendMessageW(hwnd_, TCM_SETITEMW, index, reinterpret_cast<LPARAM>(&item));
    Arrange();  // a longer text may need another row of tabs
}

void PageControl::SetBounds(int left, int top, int width, int height)
{
    Control::SetBounds(left, top, width, height);
    Arrange();
}

// Fits the active page into the area below the tabs and hides the others, which get their size
// only when they become active. It has to run after each change of size, tabs or selection. With
// no active page, all are hidden.
void PageControl::Arrange()
{
    RECT r{};
    GetClientRect(hwnd_, &r);
    SendMessageW(hwnd_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    int active = ActivePageIndex();
    for (size_t i = 0; i < pages_.size(); ++i) {
        HWND page = pages_[i]->Handle();
        if (static_cast<int>(i) == active) {
            // A control smaller than its row of tabs leaves a negative area, which is taken as 0.
            SetWindowPos(page, HWND_TOP, r.left, r.top, std::max<LONG>(r.right - r.left, 0),
                         std::max<LONG>(r.bottom - r.top, 0), SWP_NOACTIVATE | SWP_SHOWWINDOW);
        } else {
            ShowWindow(page, SW_HIDE);
        }
    }
}

bool PageControl::HandleNotify(NMHDR* header, LRESULT& result)
{
    switch (header->code) {
    case TCN_SELCHANGING: {
        bool allow = true;
        if (OnChanging) OnChanging(this, allow);
        // The result has the opposite sense: TRUE tells the control to stay on the current tab.
        result = allow ? FALSE : TRUE;
        return true;
    }
    case TCN_SELCHANGE:
        // The new page is shown before OnChange runs, so the handler finds it in place.
        Arrange();
        Fire(OnChange, this);
        result = 0;
        return true;
    }
    return false;
}

}  // namespace ui
