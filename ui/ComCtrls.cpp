#include "ui/ComCtrls.h"

#include <algorithm>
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

TreeItem TreeView::Insert(TreeItem parent, TreeItem after, const std::wstring& text, LPARAM data)
{
    TVINSERTSTRUCTW ins{};
    ins.hParent = parent ? parent : TVI_ROOT;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM;
    std::wstring t = text;
    ins.item.pszText = t.data();
    ins.item.lParam = data;
    return reinterpret_cast<TreeItem>(SendMessageW(hwnd_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ins)));
}

TreeItem TreeView::AddChild(TreeItem parent, const std::wstring& text, LPARAM data) { return Insert(parent, TVI_LAST, text, data); }
TreeItem TreeView::AddChildFirst(TreeItem parent, const std::wstring& text, LPARAM data) { return Insert(parent, TVI_FIRST, text, data); }
TreeItem TreeView::InsertAfter(TreeItem parent, TreeItem after, const std::wstring& text, LPARAM data)
{
    return Insert(parent, after ? after : TVI_FIRST, text, data);
}

void TreeView::Delete(TreeItem item)
{
    if (item) SendMessageW(hwnd_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
}

void TreeView::Clear() { SendMessageW(hwnd_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)); }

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

void TreeView::FullExpand()
{
    std::vector<TreeItem> stack;
    for (TreeItem i = FirstRoot(); i; i = NextSibling(i)) stack.push_back(i);
    while (!stack.empty()) {
        TreeItem i = stack.back();
        stack.pop_back();
        Expand(i);
        for (TreeItem c = FirstChild(i); c; c = NextSibling(c)) stack.push_back(c);
    }
}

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
    case NM_CLICK: {
        // The control selects a clicked item only after this notification: select it first,
        // so that OnClick sees the item the user clicked.
        DWORD pos = GetMessagePos();
        TVHITTESTINFO hit{};
        hit.pt = {GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
        ScreenToClient(hwnd_, &hit.pt);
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
        if (!info->item.pszText) {
            result = FALSE;
            return true;
        }
        std::wstring text = info->item.pszText;
        bool accept = true;
        if (OnEdited) OnEdited(this, info->item.hItem, text, accept);
        if (accept) SetItemText(info->item.hItem, text);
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
    SetPropW(updown_, L"TamrelControl", static_cast<Control*>(this));
}

SpinEdit::~SpinEdit()
{
    if (updown_) {
        RemovePropW(updown_, L"TamrelControl");
        DestroyWindow(updown_);
    }
}

int SpinEdit::CheckValue(int value) const
{
    if (max_ != min_) value = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
    return value;
}

void SpinEdit::SetValue(int value) { SetCaption(std::to_wstring(CheckValue(value))); }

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
        if (!readOnly_) SetValue(Value() + (nm->iDelta < 0 ? increment_ : -increment_));
        result = 1;  // we keep the value ourselves
        return true;
    }
    return false;
}

LRESULT SpinEdit::ControlProc(UINT msg, WPARAM wp, LPARAM lp, bool& handled)
{
    if (msg == WM_KEYDOWN && (wp == VK_UP || wp == VK_DOWN) && !readOnly_) {
        SetValue(Value() + (wp == VK_UP ? increment_ : -increment_));
        handled = true;
        return 0;
    }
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

void TrackBar::SetRange(int min, int max)
{
    min_ = min;
    max_ = max;
    SendMessageW(hwnd_, TBM_SETRANGEMIN, FALSE, min);
    SendMessageW(hwnd_, TBM_SETRANGEMAX, TRUE, max);
    if (position_ < min_ || position_ > max_) SetPosition(std::clamp(position_, min_, std::max(min_, max_)));
}

void TrackBar::SetPosition(int position)
{
    position = std::clamp(position, min_, std::max(min_, max_));
    if (position == position_) return;
    position_ = position;
    SendMessageW(hwnd_, TBM_SETPOS, TRUE, position);
    Fire(OnChange, this);
}

void TrackBar::SetFrequency(int frequency) { SendMessageW(hwnd_, TBM_SETTICFREQ, frequency, 0); }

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

StringGrid::StringGrid(WinControl& parent)
{
    CreateHandle(WC_LISTVIEWW, L"", WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                 LVS_NOSORTHEADER, WS_EX_CLIENTEDGE, &parent);
    ListView_SetExtendedListViewStyle(hwnd_, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    color_ = clWindow;
    parentColor_ = false;
    Subclass();
    cells_.assign(2, std::vector<std::wstring>(static_cast<size_t>(cols_)));
    Rebuild();
}

void StringGrid::SetColCount(int count)
{
    cols_ = std::max(count, 1);
    for (auto& row : cells_) row.resize(static_cast<size_t>(cols_));
    Rebuild();
}

void StringGrid::SetRowCount(int count)
{
    cells_.resize(static_cast<size_t>(std::max(count, 1)), std::vector<std::wstring>(static_cast<size_t>(cols_)));
    Rebuild();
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
        ListView_SetItemText(hwnd_, row - 1, col, t.data());
    }
}

int StringGrid::Row() const
{
    int i = ListView_GetNextItem(hwnd_, -1, LVNI_SELECTED);
    return i < 0 ? 0 : i + 1;
}

void StringGrid::SetRow(int row)
{
    if (row >= 1 && row < RowCount()) {
        ListView_SetItemState(hwnd_, row - 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(hwnd_, row - 1, FALSE);
    }
}

void StringGrid::Rebuild()
{
    ListView_DeleteAllItems(hwnd_);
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
    for (int r = 1; r < RowCount(); ++r) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = r - 1;
        std::wstring t = cells_[static_cast<size_t>(r)][0];
        item.pszText = t.data();
        ListView_InsertItem(hwnd_, &item);
        for (int c = 1; c < cols_; ++c) {
            std::wstring v = cells_[static_cast<size_t>(r)][static_cast<size_t>(c)];
            ListView_SetItemText(hwnd_, r - 1, c, v.data());
        }
    }
}

bool StringGrid::HandleNotify(NMHDR* header, LRESULT& result)
{
    if (header->code == LVN_ITEMCHANGED) {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(header);
        if ((nm->uChanged & LVIF_STATE) && (nm->uNewState & LVIS_SELECTED)) Fire(OnSelectCell, this);
        result = 0;
        return true;
    }
    if (header->code == NM_CLICK) {
        Fire(OnClick, this);
        return true;
    }
    return false;
}

// ---- PageControl ----

TabSheet::TabSheet(PageControl& owner, const std::wstring& caption) : owner_(owner)
{
    CreateHandle(ContainerClass(), caption, WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, &owner);
}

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

TabSheet& PageControl::AddPage(const std::wstring& caption)
{
    pages_.push_back(std::unique_ptr<TabSheet>(new TabSheet(*this, caption)));
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    std::wstring text = caption;
    item.pszText = text.data();
    int index = static_cast<int>(pages_.size()) - 1;
    SendMessageW(hwnd_, TCM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&item));
    if (ActivePageIndex() < 0) SendMessageW(hwnd_, TCM_SETCURSEL, 0, 0);
    Arrange();
    return *pages_.back();
}

void PageControl::DeletePage(int index)
{
    if (index < 0 || index >= PageCount()) return;
    int active = ActivePageIndex();
    SendMessageW(hwnd_, TCM_DELETEITEM, index, 0);
    pages_.erase(pages_.begin() + index);
    if (active == index && !pages_.empty()) {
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

void PageControl::Arrange()
{
    RECT r{};
    GetClientRect(hwnd_, &r);
    SendMessageW(hwnd_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    int active = ActivePageIndex();
    for (size_t i = 0; i < pages_.size(); ++i) {
        HWND page = pages_[i]->Handle();
        if (static_cast<int>(i) == active) {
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
        result = allow ? FALSE : TRUE;
        return true;
    }
    case TCN_SELCHANGE:
        Arrange();
        Fire(OnChange, this);
        result = 0;
        return true;
    }
    return false;
}

}  // namespace ui
