// The common controls: tree view, spin edit, track bar, progress bar.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/StdCtrls.h"

namespace ui {

using TreeItem = HTREEITEM;

// A tree of text items. Selecting an item (by the user or from code) fires OnChange; a click
// on an item selects it before OnClick fires. An item may show its button before it has
// children (SetHasChildren): OnExpanding fires before an item opens, so that its children can
// be added then.
class TreeView : public Control {
public:
    explicit TreeView(WinControl& parent);
    TreeItem AddChild(TreeItem parent, const std::wstring& text, LPARAM data = 0);
    // The same, the item showing its button when HasChildren is set.
    TreeItem AddChild(TreeItem parent, const std::wstring& text, LPARAM data, bool HasChildren);
    TreeItem AddChildFirst(TreeItem parent, const std::wstring& text, LPARAM data = 0);
    TreeItem InsertAfter(TreeItem parent, TreeItem after, const std::wstring& text, LPARAM data = 0);
    void Delete(TreeItem item);
    void Clear();
    std::wstring ItemText(TreeItem item) const;
    void SetItemText(TreeItem item, const std::wstring& text);
    LPARAM ItemData(TreeItem item) const;
    void SetItemData(TreeItem item, LPARAM data);
    TreeItem Selected() const;
    void Select(TreeItem item);
    TreeItem FirstRoot() const;
    TreeItem Parent(TreeItem item) const;
    TreeItem FirstChild(TreeItem item) const;
    TreeItem NextSibling(TreeItem item) const;
    TreeItem PrevSibling(TreeItem item) const;
    int Level(TreeItem item) const;
    int Count() const;
    void Expand(TreeItem item, bool expand = true);
    void FullExpand();
    // Whether the item shows the button of an item with children (its children may come later).
    void SetHasChildren(TreeItem item, bool has);
    // Off while many items are added: the control then does not lay itself out item by item.
    void SetRedraw(bool redraw);
    void SetHideSelection(bool hide);
    void SetLabelEditing(bool enabled);
    TreeItem ItemAt(int x, int y) const;

    NotifyEvent OnChange;
    // An item is about to open (the user's click or key, or Expand): its children are added now.
    std::function<void(Object* Sender, TreeItem Item)> OnExpanding;
    // A label edit ended; the handler may change Text or set Accept to false.
    std::function<void(Object* Sender, TreeItem Item, std::wstring& Text, bool& Accept)> OnEdited;
    bool HandleNotify(NMHDR* header, LRESULT& result) override;
    bool HandleCommand(WORD) override { return false; }

private:
    // Children: -1 leaves the item's button to the control, 0 or 1 sets it.
    TreeItem Insert(TreeItem parent, TreeItem after, const std::wstring& text, LPARAM data, int children = -1);
    // A message about items (insert, delete), which the control alone handles.
    LRESULT ItemMessage(UINT msg, WPARAM wp, LPARAM lp);
};

// An integer edit with up and down buttons. Setting Value keeps it in MinValue..MaxValue
// (when they differ) and fires OnChange when the text changes.
class SpinEdit : public Edit {
public:
    explicit SpinEdit(WinControl& parent);
    ~SpinEdit() override;
    void SetValue(int value);
    int Value() const;
    void SetMinValue(int v) { min_ = v; }
    void SetMaxValue(int v) { max_ = v; }
    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    void SetIncrement(int v) { increment_ = v; }
    int CheckValue(int value) const;
    void SetBounds(int left, int top, int width, int height) override;
    void SetVisible(bool visible) override;
    void SetEnabled(bool enabled) override;
    bool HandleNotify(NMHDR* header, LRESULT& result) override;

protected:
    LRESULT ControlProc(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

private:
    // The value one increment up (Direction 1) or down (-1), held at the ends of int.
    int Stepped(int Direction) const;

    HWND updown_ = nullptr;
    int min_ = 0, max_ = 0, increment_ = 1;
};

class TrackBar : public Control {
public:
    explicit TrackBar(WinControl& parent, bool vertical = false);
    void SetRange(int min, int max);
    int Min() const { return min_; }
    int Max() const { return max_; }
    // Fires OnChange when the position changes.
    void SetPosition(int position);
    int Position() const { return position_; }
    void SetFrequency(int frequency);
    // How far an arrow key (line) and Page Up/Down or a click beside the thumb (page) move it.
    void SetLineSize(int size);
    void SetPageSize(int size);
    NotifyEvent OnChange;
    bool HandleCommand(WORD code) override;

private:
    int min_ = 0, max_ = 10, position_ = 0;
};

class ProgressBar : public Control {
public:
    explicit ProgressBar(WinControl& parent);
    void SetRange(int min, int max);
    void SetPosition(int position);
    int Position() const { return position_; }

private:
    int position_ = 0;
};

class GridEditor;

// A grid of text cells; row 0 is the fixed header row. Cells are kept by the grid and shown in
// a report list. The current cell is the selected row's cell in the current column (a click
// or Left/Right chooses it); it is drawn highlighted.
// With editing on, an edit opens over the current cell when a character is typed (the edit
// starts with it), on F2 or Enter, or on a click into the cell that is already current. The
// edit's keys reach the grid's OnKeyDown/OnKeyPress/OnKeyUp first. Enter or leaving the edit
// keeps its text (through OnSetEditText), Escape drops it. OnExit fires when the focus leaves
// the grid and its edit both.
class StringGrid : public Control {
public:
    explicit StringGrid(WinControl& parent);
    ~StringGrid() override;
    void SetColCount(int count);
    int ColCount() const { return cols_; }
    // Rows are added or removed at the end; the others and the selected row stay.
    void SetRowCount(int count);
    int RowCount() const { return static_cast<int>(cells_.size()); }
    void SetDefaultColWidth(int width);
    void SetDefaultRowHeight(int height) { rowHeight_ = height; }
    std::wstring Cell(int col, int row) const;
    void SetCell(int col, int row, const std::wstring& text);
    // The rows below the header become Rows (each cut or padded to the columns), all shown at
    // once; the header stays.
    void SetRows(std::vector<std::vector<std::wstring>> Rows);
    // The selected row (1.. for the rows below the header), 0 when none is selected.
    int Row() const;
    void SetRow(int row);
    int Col() const { return col_; }
    void SetCol(int col);
    void SetEditing(bool editing) { editing_ = editing; }
    bool Editing() const { return editing_; }
    // Opens the edit over the current cell with Text (the cell's own text when none is given).
    void ShowEditor();
    void ShowEditor(const std::wstring& text);
    // Closes the edit; Keep stores its text in the cell first.
    void HideEditor(bool keep);
    bool EditorShowing() const;
    // The edit over the current cell, nullptr before editing was first used.
    Edit* InplaceEditor() const;
    // Whether a cell may be edited in place now (all of them when unassigned).
    std::function<void(Object* Sender, int Col, int Row, bool& CanEdit)> OnCanEdit;
    // A cell's edit is about to be kept with Text; the handler may change it.
    std::function<void(Object* Sender, int Col, int Row, std::wstring& Text)> OnSetEditText;
    NotifyEvent OnSelectCell;
    bool HandleNotify(NMHDR* header, LRESULT& result) override;

protected:
    LRESULT ControlProc(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

private:
    friend class GridEditor;
    void Rebuild();
    // The list shows RowCount() - 1 rows (the header is its columns').
    void ShowRowCount();
    void RedrawRow(int row);
    // The cell under a point of the grid's client area: false when there is none.
    bool CellAt(POINT p, int& col, int& row) const;
    void EditorLeft(HWND to);
    WinControl& parentControl_;
    int cols_ = 5;
    int col_ = 0;
    int colWidth_ = 64;
    int rowHeight_ = 18;
    bool editing_ = false;
    int pressRow_ = 0, pressCol_ = 0;
    int editCol_ = 0, editRow_ = 0;
    std::unique_ptr<GridEditor> editor_;
    std::vector<std::vector<std::wstring>> cells_;
};

class PageControl;

// One page of a page control: a container for the controls of the page, shown while its tab
// is the active one. Its caption is the tab's text.
class TabSheet : public WinControl {
public:
    void SetCaption(const std::wstring& text) override;
    PageControl& Pages() const { return owner_; }
    // Its place among the pages.
    int PageIndex() const;

private:
    friend class PageControl;
    explicit TabSheet(PageControl& owner, const std::wstring& caption);
    PageControl& owner_;
};

// Tabs with a page each. Choosing a tab (the user) asks OnChanging, which may refuse, then
// shows the page and fires OnChange; setting the active page from code fires nothing.
class PageControl : public WinControl {
public:
    explicit PageControl(WinControl& parent);
    ~PageControl() override;
    // A new last page, owned by the page control.
    TabSheet& AddPage(const std::wstring& caption);
    // Frees a page; the next page (or the one before it) becomes active when it was.
    void DeletePage(int index);
    // Frees every page, the last first.
    void Clear();
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TabSheet& Page(int index) const { return *pages_.at(static_cast<size_t>(index)); }
    int IndexOf(const TabSheet* page) const;

    // -1 when there is no page.
    int ActivePageIndex() const;
    TabSheet* ActivePage() const;
    void SetActivePageIndex(int index);
    void SetActivePage(TabSheet* page) { SetActivePageIndex(IndexOf(page)); }

    NotifyEvent OnChange;
    std::function<void(Object* Sender, bool& AllowChange)> OnChanging;

    void SetBounds(int left, int top, int width, int height) override;
    bool HandleNotify(NMHDR* header, LRESULT& result) override;

private:
    friend class TabSheet;
    void SetTabText(int index, const std::wstring& text);
    // Places the pages in the display area and shows the active one only.
    void Arrange();
    std::vector<std::unique_ptr<TabSheet>> pages_;
};

}  // namespace ui
