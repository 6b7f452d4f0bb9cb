// The standard controls.
//
// Event rules: setting Checked of a check box or radio button, ItemIndex of a radio group or
// Text of an edit fires its event when the value changes; setting a combo box's ItemIndex or
// Text from code fires nothing.
#pragma once
#include <string>
#include <vector>

#include "ui/Control.h"

namespace ui {

enum class Alignment { Left, Right, Center };

class Label : public Control {
public:
    explicit Label(WinControl& parent, const std::wstring& caption = L"");
    void SetCaption(const std::wstring& text) override;
    void SetAutoSize(bool autoSize);
    void SetWordWrap(bool wrap);
    void SetAlignment(Alignment alignment);
    void SetTransparent(bool transparent) { transparent_ = transparent; Invalidate(); }
    // Makes the label exactly as large as its text.
    void AdjustSize();
    bool HandleCommand(WORD code) override;
    HBRUSH CtlColor(HDC dc) override;

private:
    bool autoSize_ = true;
    bool wordWrap_ = false;
    bool transparent_ = false;
};

// A label that reads as a link: blue, underlined, a hand pointer. A click runs OnClick when
// it is assigned, otherwise opens Url.
class LinkLabel : public Label {
public:
    explicit LinkLabel(WinControl& parent, const std::wstring& caption = L"", const std::wstring& url = L"");
    void SetUrl(const std::wstring& url) { url_ = url; }
    const std::wstring& Url() const { return url_; }
    // Opens Url with the program the system has for it (a web address, "mailto:", a file);
    // false when there is no Url or the system could not open it.
    bool Open() const;
    bool HandleCommand(WORD code) override;

private:
    std::wstring url_;
};

class Button : public Control {
public:
    explicit Button(WinControl& parent, const std::wstring& caption = L"");
    // Presses the button as a click does: OnClick, and the button's modal result goes to its form.
    void Click();
    int ModalResult = 0;
    void SetDefault(bool isDefault);
    bool HandleCommand(WORD code) override;
};

class CheckBox : public Control {
public:
    explicit CheckBox(WinControl& parent, const std::wstring& caption = L"");
    void SetChecked(bool checked);
    bool Checked() const { return checked_; }
    bool HandleCommand(WORD code) override;
    HBRUSH CtlColor(HDC dc) override;

private:
    bool checked_ = false;
};

class RadioButton : public Control {
public:
    explicit RadioButton(WinControl& parent, const std::wstring& caption = L"");
    // Checking a radio button clears the others of the same parent and fires OnClick.
    void SetChecked(bool checked);
    bool Checked() const { return checked_; }
    bool HandleCommand(WORD code) override;
    HBRUSH CtlColor(HDC dc) override;

private:
    bool checked_ = false;
};

class Edit : public Control {
public:
    explicit Edit(WinControl& parent, const std::wstring& text = L"", bool multiLine = false);
    void SetCaption(const std::wstring& text) override;
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return readOnly_; }
    void SetMaxLength(int maxLength);
    int MaxLength() const { return maxLength_; }
    void SelectAll();
    void SetSelection(int start, int length);
    int SelStart() const;
    int SelLength() const;
    void SetPasswordChar(wchar_t ch);
    // Whether the selection is hidden while the edit has no focus (the default); the window is
    // made anew when it changes, so set it before the edit is used.
    void SetHideSelection(bool hide);
    void SetNumbersOnly(bool numbers);
    NotifyEvent OnChange;
    bool HandleCommand(WORD code) override;

protected:
    bool readOnly_ = false;
    int maxLength_ = 0;
};

class Memo : public Edit {
public:
    explicit Memo(WinControl& parent);
    // The lines of the memo.
    void Clear();
    // Appends a line (after a line break when the text does not end with one); the text
    // already there is not rewritten and the caret moves to the end.
    void AddLine(const std::wstring& line);
    std::vector<std::wstring> Lines() const;
    int LineCount() const { return static_cast<int>(Lines().size()); }
    void SetLines(const std::vector<std::wstring>& lines);
    // The last of Lines() (empty when there is none), and a new text for it (a first line when
    // there is none). Both cost the same however long the text is, as long as the memo is
    // written through its own members.
    std::wstring LastLine() const;
    bool HasText() const;
    void SetLastLine(const std::wstring& line);
    // A log that keeps its newest lines: once the text passes Chars characters, whole lines go
    // from the top until a quarter of it is free again (0, the default: the text is kept whole).
    void SetKeptLength(std::size_t chars) { keptLength_ = chars; }
    void SetCaption(const std::wstring& text) override;
    bool HandleCommand(WORD code) override;
    void SetScrollBars(bool vertical, bool horizontal);
    void SetWordWrap(bool wrap);

private:
    // The text's length and its last line as the memo last wrote them; after a change made
    // past them (a text of another length, in a memo that is not read-only) they are read again.
    struct TTail {
        int length = -1;
        bool endsWithBreak = false;
        std::wstring lastLine;
    };
    TTail Tail() const;
    void Remember(int length, bool endsWithBreak, const std::wstring& lastLine) const;
    void KeepLength();
    mutable TTail tail_;
    std::size_t keptLength_ = 0;
};

enum class ComboStyle { DropDown, DropDownList, Simple };

class ComboBox : public Control {
public:
    explicit ComboBox(WinControl& parent, ComboStyle style = ComboStyle::DropDown);
    void Clear();
    void AddItem(const std::wstring& item);
    void InsertItem(int index, const std::wstring& item);
    void DeleteItem(int index);
    int Count() const;
    std::wstring Item(int index) const;
    void SetItem(int index, const std::wstring& item);
    std::vector<std::wstring> Items() const;
    void SetItems(const std::vector<std::wstring>& items);
    int IndexOf(const std::wstring& item) const;
    // Neither fires an event.
    void SetItemIndex(int index);
    int ItemIndex() const;
    void SetCaption(const std::wstring& text) override;
    std::wstring Caption() const override;
    void SetDropDownCount(int count) { dropDownCount_ = count; }
    void SetSorted(bool sorted);
    void SetMaxLength(int maxLength);
    // User actions: OnChange on a text change or a choice, OnClick on a choice.
    NotifyEvent OnChange;
    NotifyEvent OnSelect;
    NotifyEvent OnDropDown;
    NotifyEvent OnCloseUp;
    bool HandleCommand(WORD code) override;
    void SetBounds(int left, int top, int width, int height) override;

private:
    ComboStyle style_;
    int dropDownCount_ = 8;
    int height_ = 21;
    bool quiet_ = false;
};

class ListBox : public Control {
public:
    explicit ListBox(WinControl& parent, bool sorted = false);
    void Clear();
    void AddItem(const std::wstring& item);
    void DeleteItem(int index);
    int Count() const;
    std::wstring Item(int index) const;
    std::vector<std::wstring> Items() const;
    void SetItems(const std::vector<std::wstring>& items);
    int IndexOf(const std::wstring& item) const;
    void SetItemIndex(int index);
    int ItemIndex() const;
    bool HandleCommand(WORD code) override;
};

// A frame with a caption that holds other controls.
class GroupBox : public WinControl {
public:
    explicit GroupBox(WinControl& parent, const std::wstring& caption = L"");
    void SetCaption(const std::wstring& text) override;

protected:
    bool ContainerMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    HWND frame_ = nullptr;
};

// A group of radio buttons, one per item, in columns.
class RadioGroup : public GroupBox {
public:
    explicit RadioGroup(WinControl& parent, const std::wstring& caption = L"");
    ~RadioGroup() override;
    void SetItems(const std::vector<std::wstring>& items);
    const std::vector<std::wstring>& Items() const { return items_; }
    void SetItem(int index, const std::wstring& text);
    void SetColumns(int columns);
    int Columns() const { return columns_; }
    // Fires OnClick when the index changes to an item.
    void SetItemIndex(int index);
    int ItemIndex() const { return itemIndex_; }
    // The button of an item (to enable or disable one), or nullptr.
    RadioButton* ItemButton(int index);
    void SetBounds(int left, int top, int width, int height) override;

protected:
    // The user picked an item: the group's click, then the index changes.
    virtual void ItemClicked(int index);
    void Arrange();

private:
    std::vector<std::wstring> items_;
    std::vector<RadioButton*> buttons_;
    int columns_ = 1;
    int itemIndex_ = -1;
    bool updating_ = false;
};

class Panel : public WinControl {
public:
    explicit Panel(WinControl& parent);
    void SetBevel(bool raised);
};

// A picture: an icon drawn stretched to the control's bounds; OnClick on a click.
class Image : public Control {
public:
    explicit Image(WinControl& parent);
    ~Image() override;
    // Shows the program's icon resource Id (the icon is loaded at the control's size).
    void SetIconResource(int id);
    bool HandleCommand(WORD code) override;

private:
    HICON icon_ = nullptr;
};

// A line or frame drawn for layout only.
class Bevel : public Control {
public:
    explicit Bevel(WinControl& parent, bool line = true);
};

}  // namespace ui
