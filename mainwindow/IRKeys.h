// The hot-key window: named pages of commands with their hot keys, one ".kcn" file each in the
// program's "Keys" folder, shown one page at a time in a grid beside the main window.
#pragma once
#include <string>
#include <vector>

#include "mainwindow/core/HotKeyPage.h"
#include "ui/ComCtrls.h"
#include "ui/Form.h"
#include "ui/StdCtrls.h"
#include "ui/Timer.h"

class TFormKeys : public ui::Form {
public:
    TFormKeys();

    // Grid columns.
    static constexpr int CommandCol = 0;
    static constexpr int HotKeyCol = 1;

    // The window's texts in the current language.
    void ApplyLanguage();
    // Every cell empty, two rows, the column titles.
    void ClearGrid();
    // The program's folder followed by "Keys".
    static std::wstring GetKeysFolder();
    static std::wstring PageFileName(const std::wstring& Page);
    // Writes the grid to the current page's file (temporary file, then replace); false, after
    // telling the user, when it cannot be written.
    bool SavePage();
    // Writes the current page when it was edited since it was loaded or last written; false,
    // after telling the user, when that edit could not be written (it stays in the grid).
    bool SaveChangedPage();
    // Fills the grid from the current page's file: a missing file is an empty page; a file that
    // cannot be read or holds what no page holds is reported and left alone: its page shows
    // empty, takes no edit and is never written over.
    void LoadPage();
    void AddPage(const std::wstring& Name);
    // All pages from the page files, the first one shown; false when there are none and the
    // user gave no name for a new one.
    bool LoadPages();
    // Asks a name and adds a page of that name, asking again while the name cannot be used.
    bool NewPage();
    // The grid's entries in row order.
    std::vector<THotKeyEntry> Entries() const;
    const std::wstring& CurrentPage() const { return CurrentKeysPage; }
    bool PageChanged() const { return changed_; }
    // The current page's file could not be read: the page is kept from edits and saves.
    bool PageUnreadable() const { return unreadable_; }
    // The main window's key string changed: copied into the current row's hot key while the
    // window shows and is connected to that field.
    void KeyStringChanged(const std::wstring& Keys);

    void FormActivate(ui::Object* Sender);
    // The first showing (and the one after the last page was removed): the check boxes from
    // the registry, and the pages.
    void LoadPagesOnce();
    void FormClose(ui::Object* Sender, ui::CloseAction& Action);
    void PageControl1Change(ui::Object* Sender);
    void KeysClick(ui::Object* Sender);
    void KeysDblClick(ui::Object* Sender);
    void KeysExit(ui::Object* Sender);
    void KeysKeyDown(ui::Object* Sender, WORD& Key, UINT Shift);
    void KeysKeyUp(ui::Object* Sender, WORD& Key, UINT Shift);
    void KeysKeyPress(ui::Object* Sender, wchar_t& Key);
    void KeysSetEditText(ui::Object* Sender, int Col, int Row, std::wstring& Text);
    void Button1Click(ui::Object* Sender);
    void Button3Click(ui::Object* Sender);
    void Button4Click(ui::Object* Sender);
    void ButtonAddClick(ui::Object* Sender);
    void Button5Click(ui::Object* Sender);
    void ButtonHelpClick(ui::Object* Sender);
    void Timer1Timer(ui::Object* Sender);

    // ---- components ----
    ui::PageControl PageControl1{*this};
    ui::StringGrid Keys{*this};
    ui::CheckBox HotKeysEnable{*this, L"Hot Keys enabled"};
    ui::CheckBox Form1Connect{*this, L"Sens with \"Send key(s)\" field"};
    ui::Button Button3{*this, L"Add"};
    ui::Button Button4{*this, L"Remove"};
    ui::Button ButtonHelp{*this, L"Help"};
    ui::Button ButtonAdd{*this, L"<<"};
    ui::Button Button5{*this, L">>"};
    ui::Button Button1{*this, L"Close"};
    ui::Timer Timer1;

private:
    void Layout();
    std::vector<std::wstring> PageNames() const;
    // The last row stays the empty row for a new entry: a filled last row gets one after it, an
    // empty row before the last one takes the last one's place.
    void KeepEmptyLastRow();
    void SetCellEdited(int Col, int Row, const std::wstring& Text);
    std::wstring RowHotKey(int Row) const { return Keys.Cell(HotKeyCol, Row); }
    void UseHotKey(int Row);

    std::wstring CurrentKeysPage;  // the page shown; empty until the pages are loaded
    int KeysGridRow = 0;           // the grid row to go back to when a page is loaded
    bool changed_ = false;         // the page was edited since it was loaded or written
    bool unreadable_ = false;      // the page's file could not be read
    bool saveFailed_ = false;      // the last save failed and the page was not edited since
    bool settingsRead_ = false;
    bool loadPosted_ = false;
};

extern TFormKeys* FormKeys;
