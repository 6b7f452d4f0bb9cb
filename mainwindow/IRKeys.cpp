// The hot-key window and the main window's button that shows it beside the main window.
#include "mainwindow/IRKeys.h"

#include <windows.h>

#include <algorithm>

#include "common/KV_File.h"
#include "common/KV_Func.h"
#include "common/core/ProgramNames.h"
#include "common/core/Texts.h"
#include "mainwindow/ConfigTexts.h"
#include "mainwindow/IRNewTabSheet.h"
#include "mainwindow/IRUnit.h"
#include "common/core/HelpTopics.h"
#include "mainwindow/core/KeyCapture.h"
#include "ui/Registry.h"

TFormKeys* FormKeys = nullptr;

namespace {

constexpr int KeysClientWidth = 271;
constexpr int KeysClientHeight = 548;
constexpr int KeysColWidth = 109;
// Posted by the first activation: the pages load once the activation is over, since loading
// may ask a page name in a modal dialog, and a dialog run inside the activation gets no input.
constexpr UINT WM_LOADPAGES = WM_USER + 1100;
// Posted when the grid loses the focus: the page is saved once the message that moved the focus
// is handled. A click on a tab or a button moves the focus first and then saves itself, and a
// hidden window loses the focus too: an edit whose save failed is not tried again from here, so
// that one action brings one message.
constexpr UINT WM_SAVEAFTEREXIT = WM_USER + 1101;
// A page is a short list typed by hand: a larger file is not a page.
constexpr std::size_t MaxPageBytes = 4 * 1024 * 1024;

uint8_t Lang() { return CurrentLanguage == 1 ? 1 : 0; }

// A page's file as the window reads it: its entries, or why it is no page (a missing file is an
// empty page). A NUL byte is in no text file, and a cell could not hold it: such a file is no
// page, and the rest of its line would be lost if it were written back.
struct TPageRead {
    std::vector<THotKeyEntry> Entries;
    std::optional<TText> Fault;  // why the page could not be read; nothing when it was
};

TPageRead ReadPageFile(const std::wstring& File)
{
    TPageRead page;
    TFileBytes read = ReadFileChecked(File, MaxPageBytes);
    switch (read.Status) {
    case TFileRead::Missing:
        break;
    case TFileRead::Ok:
        if (read.Bytes.find('\0') == std::string::npos)
            page.Entries = ReadHotKeyPage(read.Bytes);
        else
            page.Fault = TText{L"The page holds NUL bytes: it is no text file.", L"Страницата съдържа нулеви байтове: тя не е текстов файл."};
        break;
    case TFileRead::Folder:
        page.Fault = TText{L"A folder has the name of the page.", L"Папка носи името на страницата."};
        break;
    case TFileRead::TooLarge: {
        const TText limit = MegabytesText(MaxPageBytes);
        page.Fault = TText{L"The page is too large: a page holds at most " + limit.En + L".",
                           L"Страницата е твърде голяма: една страница може да бъде най-много " + limit.Bg + L"."};
        break;
    }
    case TFileRead::Unreadable:
        page.Fault = TText{L"The page could not be read:", L"Страницата не може да бъде прочетена:"};
        break;
    }
    return page;
}

TModifiers HeldModifiers(UINT Shift)
{
    return {(Shift & ui::ssShift) != 0, (Shift & ui::ssCtrl) != 0, (Shift & ui::ssAlt) != 0};
}

}  // namespace

TFormKeys::TFormKeys()
{
    SetCaption(L"Keys");
    SetBorderStyle(ui::BorderStyle::Dialog);
    SetClientSize(KeysClientWidth, KeysClientHeight);
    SetPosition(ui::Position::Designed);
    InstallAdjustMsgBoxHandler(*this, CurrentLanguage);
    SetHelp(HelpTopicKeys, HelpFileName);
    Layout();

    Keys.SetColCount(2);
    Keys.SetDefaultColWidth(KeysColWidth);
    Keys.SetEditing(true);
    ClearGrid();
    Timer1.SetEnabled(false);
    Timer1.SetInterval(100);
    Timer1.SetOnTimer([this](ui::Object* s) { Timer1Timer(s); });

    OnShow = [this](ui::Object*) { ApplyLanguage(); };
    SetMessageHandler(WM_SAVEAFTEREXIT, [this](ui::Message&) {
        if (!saveFailed_) SaveChangedPage();
        return true;
    });
    SetMessageHandler(WM_LOADPAGES, [this](ui::Message&) {
        loadPosted_ = false;
        LoadPagesOnce();
        return true;
    });
    OnActivate = [this](ui::Object* s) { FormActivate(s); };
    OnClose = [this](ui::Object* s, ui::CloseAction& a) { FormClose(s, a); };
    // a page whose edit could not be written is not left
    PageControl1.OnChanging = [this](ui::Object*, bool& allow) { allow = SaveChangedPage(); };
    PageControl1.OnChange = [this](ui::Object* s) { PageControl1Change(s); };
    Keys.OnClick = [this](ui::Object* s) { KeysClick(s); };
    Keys.OnDblClick = [this](ui::Object* s) { KeysDblClick(s); };
    Keys.OnExit = [this](ui::Object* s) { KeysExit(s); };
    Keys.OnKeyDown = [this](ui::Object* s, WORD& k, UINT sh) { KeysKeyDown(s, k, sh); };
    Keys.OnKeyUp = [this](ui::Object* s, WORD& k, UINT sh) { KeysKeyUp(s, k, sh); };
    Keys.OnKeyPress = [this](ui::Object* s, wchar_t& k) { KeysKeyPress(s, k); };
    // with capture on, the hot key column takes keys, not typing
    Keys.OnCanEdit = [this](ui::Object*, int c, int, bool& can) {
        can = !unreadable_ && !(c == HotKeyCol && HotKeysEnable.Checked());
    };
    Keys.OnSetEditText = [this](ui::Object* s, int c, int r, std::wstring& t) { KeysSetEditText(s, c, r, t); };
    Button1.OnClick = [this](ui::Object* s) { Button1Click(s); };
    Button3.OnClick = [this](ui::Object* s) { Button3Click(s); };
    Button4.OnClick = [this](ui::Object* s) { Button4Click(s); };
    ButtonAdd.OnClick = [this](ui::Object* s) { ButtonAddClick(s); };
    Button5.OnClick = [this](ui::Object* s) { Button5Click(s); };
    ButtonHelp.OnClick = [this](ui::Object* s) { ButtonHelpClick(s); };
}

void TFormKeys::Layout()
{
    PageControl1.SetBounds(4, 4, 263, 428);
    // the grid lies over the page control's display area: one grid shows the active page
    Keys.SetBounds(8, 30, 255, 398);
    Keys.BringToFront();
    HotKeysEnable.SetBounds(8, 440, 255, 17);
    Form1Connect.SetBounds(8, 460, 255, 17);
    Button3.SetBounds(8, 484, 80, 25);
    Button4.SetBounds(95, 484, 80, 25);
    ButtonHelp.SetBounds(183, 484, 80, 25);
    ButtonAdd.SetBounds(8, 516, 40, 25);
    Button5.SetBounds(52, 516, 40, 25);
    Button1.SetBounds(183, 516, 80, 25);
}

// ---- pages and files ----

void TFormKeys::ClearGrid()
{
    Keys.HideEditor(false);
    Keys.SetRowCount(2);
    for (int row = 1; row < Keys.RowCount(); ++row)
        for (int col = 0; col < Keys.ColCount(); ++col) Keys.SetCell(col, row, L"");
    Keys.SetCell(CommandCol, 0, InLanguage({L"Command", L"Команда"}, Lang()));
    Keys.SetCell(HotKeyCol, 0, InLanguage({L"Hot Key", L"Бърз клавиш"}, Lang()));
}

std::wstring TFormKeys::GetKeysFolder() { return ProgramFolder() + KeysFolderName; }

std::wstring TFormKeys::PageFileName(const std::wstring& Page)
{
    return GetKeysFolder() + L"\\" + Page + std::wstring(HotKeyPageExt);
}

std::vector<THotKeyEntry> TFormKeys::Entries() const
{
    std::vector<THotKeyEntry> entries;
    for (int row = 1; row < Keys.RowCount(); ++row)
        entries.push_back({Keys.Cell(CommandCol, row), Keys.Cell(HotKeyCol, row)});
    return entries;
}

bool TFormKeys::SavePage()
{
    if (CurrentKeysPage.empty() || unreadable_) return true;
    Keys.HideEditor(true);
    const std::wstring folder = GetKeysFolder();
    CreateDirectoryW(folder.c_str(), nullptr);  // an existing folder is no error
    const std::wstring file = PageFileName(CurrentKeysPage);
    const std::vector<THotKeyEntry> entries = Entries();
    // a cell with a character the file cannot hold is not written at all: it would come back
    // as another character
    const std::optional<TUnstorableEntry> unstorable = UnstorableHotKeyEntry(entries);
    const std::optional<std::string> bytes = WriteHotKeyPage(entries);
    const bool written = !unstorable && bytes && WriteFileWhole(file, *bytes);
    // set before the message shows: its loop handles the save posted when the grid lost the
    // focus to it
    saveFailed_ = !written;
    if (written) {
        changed_ = false;
        return true;
    }
    const std::wstring text =
        unstorable ? UnstorablePageRowText(unstorable->Index + 1, unstorable->Char, Lang())
                   : InLanguage({L"The page could not be saved:", L"Страницата не може да бъде записана:"}, Lang()) + L"\r\n" + file;
    ShowMessageBox(Handle(), CurrentLanguage, text, mkError, MB_OK);
    return false;
}

bool TFormKeys::SaveChangedPage()
{
    Keys.HideEditor(true);
    return !changed_ || SavePage();
}

void TFormKeys::LoadPage()
{
    ClearGrid();
    changed_ = false;
    saveFailed_ = false;
    const std::wstring file = PageFileName(CurrentKeysPage);
    TPageRead read = ReadPageFile(file);
    unreadable_ = read.Fault.has_value();
    // the rows and the empty row for a new entry, given to the grid at once
    std::vector<std::vector<std::wstring>> rows;
    rows.reserve(read.Entries.size() + 1);
    for (THotKeyEntry& entry : read.Entries) rows.push_back({std::move(entry.Command), std::move(entry.HotKey)});
    rows.emplace_back();
    Keys.SetRows(std::move(rows));
    Keys.SetRow(KeysGridRow >= 1 && KeysGridRow < Keys.RowCount() ? KeysGridRow : 1);
    Keys.SetCol(CommandCol);
    KeysGridRow = Keys.Row();
    if (read.Fault) ShowMessageBox(Handle(), CurrentLanguage, InLanguage(*read.Fault, Lang()) + L"\r\n" + file, mkError, MB_OK);
}

void TFormKeys::AddPage(const std::wstring& Name)
{
    SaveChangedPage();
    ui::TabSheet& page = PageControl1.AddPage(Name);
    CurrentKeysPage = Name;
    PageControl1.SetActivePage(&page);
    KeysGridRow = 0;
    LoadPage();
}

std::vector<std::wstring> TFormKeys::PageNames() const
{
    std::vector<std::wstring> names;
    for (int i = 0; i < PageControl1.PageCount(); ++i) names.push_back(PageControl1.Page(i).Caption());
    return names;
}

bool TFormKeys::LoadPages()
{
    SaveChangedPage();
    ClearGrid();
    PageControl1.Clear();
    CurrentKeysPage.clear();
    std::vector<std::wstring> files;
    ListFileNames(GetKeysFolder() + L"\\*" + std::wstring(HotKeyPageExt), 63, files);
    for (const std::wstring& file : files) {
        if (file.empty()) return NewPage();  // nothing matched
        const std::wstring name = RemoveFileExt(file);
        // a name this program could not have written (a folder named so, a device) is left alone
        if (CheckPageName(name, PageNames()) != TPageNameError::None) continue;
        PageControl1.AddPage(name);
    }
    if (PageControl1.PageCount() == 0) return NewPage();
    // only the page shown is read: a file that cannot be is reported when its page is chosen
    PageControl1.SetActivePageIndex(0);
    CurrentKeysPage = PageControl1.Page(0).Caption();
    KeysGridRow = 0;
    LoadPage();
    return true;
}

bool TFormKeys::NewPage()
{
    // the page shown keeps an edit it could not write: it stays shown
    if (!FormNewTab || !SaveChangedPage()) return false;
    for (;;) {
        const std::optional<std::wstring> asked = FormNewTab->AskPageName(Left() + 10, Top() + 10);
        if (!asked) return false;
        const std::wstring& name = *asked;
        const TPageNameError error = CheckPageName(name, PageNames());
        if (error == TPageNameError::Empty) return false;
        if (error == TPageNameError::Duplicate) {
            ShowMessageBox(Handle(), CurrentLanguage,
                           InLanguage({L"This name already exists! Enter new name.", L"Това име вече се използва! Въведете ново име."}, Lang()),
                           mkError, MB_OK);
            continue;
        }
        if (error == TPageNameError::NotAFileName) {
            ShowMessageBox(Handle(), CurrentLanguage,
                           InLanguage({L"This name cannot be the name of a file! Enter new name.",
                                       L"Това име не може да бъде име на файл! Въведете ново име."}, Lang()),
                           mkError, MB_OK);
            continue;
        }
        AddPage(name);
        // a new page gets its file at once, so that it is there at the next start
        return SavePage();
    }
}

void TFormKeys::PageControl1Change(ui::Object*)
{
    SaveChangedPage();
    const ui::TabSheet* page = PageControl1.ActivePage();
    if (!page) return;
    CurrentKeysPage = page->Caption();
    KeysGridRow = 0;
    LoadPage();
}

void TFormKeys::Button3Click(ui::Object*) { NewPage(); }

void TFormKeys::Button4Click(ui::Object*)
{
    const ui::TabSheet* page = PageControl1.ActivePage();
    if (!page || CurrentKeysPage.empty()) return;
    const std::wstring text = InLanguage({L"Delete ", L"Изтриване на "}, Lang()) + L"\"" + page->Caption() + L"\"?";
    if (ShowMessageBox(Handle(), CurrentLanguage, text, mkConfirmation, MB_OKCANCEL) != IDOK) return;
    const std::wstring file = PageFileName(CurrentKeysPage);
    if (!DeleteFileW(file.c_str()) && GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) {
        ShowMessageBox(Handle(), CurrentLanguage,
                       InLanguage({L"The page could not be deleted:", L"Страницата не може да бъде изтрита:"}, Lang()) +
                           L"\r\n" + file,
                       mkError, MB_OK);
        return;
    }
    changed_ = false;
    CurrentKeysPage.clear();
    PageControl1.DeletePage(PageControl1.ActivePageIndex());
    if (!LoadPages()) Timer1.SetEnabled(true);
}

// ---- window life ----

void TFormKeys::FormActivate(ui::Object*)
{
    // the window closes itself when no page was named: it does not ask again meanwhile
    if (!CurrentKeysPage.empty() || loadPosted_ || Timer1.Enabled()) return;
    loadPosted_ = PostMessageW(Handle(), WM_LOADPAGES, 0, 0) != FALSE;
}

void TFormKeys::LoadPagesOnce()
{
    if (!CurrentKeysPage.empty() || !Visible() || Timer1.Enabled()) return;
    if (!settingsRead_) {
        settingsRead_ = true;
        ui::Registry reg;
        const bool open = reg.OpenKey(SettingsKey, true);
        HotKeysEnable.SetChecked(open && reg.ReadBool(L"HotKeysEnabled_Keys").value_or(false));
        Form1Connect.SetChecked(open && reg.ReadBool(L"SensWhitSendKeys").value_or(false));
    }
    ApplyLanguage();
    if (!LoadPages()) Timer1.SetEnabled(true);
}

void TFormKeys::Timer1Timer(ui::Object*)
{
    Timer1.SetEnabled(false);
    Close();
}

void TFormKeys::Button1Click(ui::Object*) { Close(); }

void TFormKeys::FormClose(ui::Object*, ui::CloseAction&)
{
    // every way of closing keeps an edit: this button, the frame, the main window's button,
    // another side window, the program's end
    SaveChangedPage();
    {
        ui::Registry reg;
        if (reg.OpenKey(SettingsKey, true)) {
            reg.WriteBool(L"HotKeysEnabled_Keys", HotKeysEnable.Checked());
            reg.WriteBool(L"SensWhitSendKeys", Form1Connect.Checked());
        }
    }
    if (Form1) Form1->SideWindowClosed();
}

void TFormKeys::ButtonHelpClick(ui::Object*) { ShowHelp(); }

void TFormKeys::ApplyLanguage()
{
    const uint8_t lang = Lang();
    const std::pair<ui::Control*, TText> texts[] = {
        {this, {L"Keys", L"Клавишни комбинации"}},
        {&Button4, {L"Remove", L"Изтрий"}},
        {&Button3, {L"Add", L"Добави"}},
        {&Button1, {L"Close", L"Затвори"}},
        {&ButtonHelp, {L"Help", L"Помощ"}},
        {&HotKeysEnable, {L"Hot Keys enabled", L"Разрешени клавишни комбинации"}},
        {&Form1Connect, {L"Sens with \"Send key(s)\" field", L"Свързан с поле \"Клавиш\""}},
    };
    for (const auto& [control, text] : texts) control->SetCaption(InLanguage(text, lang));
    Keys.SetCell(CommandCol, 0, InLanguage({L"Command", L"Команда"}, lang));
    Keys.SetCell(HotKeyCol, 0, InLanguage({L"Hot Key", L"Бърз клавиш"}, lang));
    Form1Connect.SetHint(lang == 1 ? L"ВНИМАНИЕ: При включване на тази функция\r\n"
                                     L"всяка промяна в поле \"Клавиш\" се отразява\r\n"
                                     L"и в текущото поле на \"Клавишни комбинации\""
                                   : L"");
    Form1Connect.SetShowHint(lang == 1);
}

// ---- the grid ----

void TFormKeys::KeepEmptyLastRow()
{
    const int row = Keys.Row();
    if (row < 1) return;
    const bool filled = !Keys.Cell(CommandCol, row).empty() || !RowHotKey(row).empty();
    const int last = Keys.RowCount() - 1;
    if (filled && row == last) Keys.SetRowCount(Keys.RowCount() + 1);
    // an emptied row before the last one: the last one goes
    if (!filled && row == last - 1 && Keys.Cell(CommandCol, last).empty() && RowHotKey(last).empty())
        Keys.SetRowCount(Keys.RowCount() - 1);
}

void TFormKeys::SetCellEdited(int Col, int Row, const std::wstring& Text)
{
    if (Row < 1 || unreadable_ || Keys.Cell(Col, Row) == Text) return;
    Keys.SetCell(Col, Row, Text);
    changed_ = true;
    saveFailed_ = false;
    KeepEmptyLastRow();
}

void TFormKeys::KeysSetEditText(ui::Object*, int Col, int Row, std::wstring& Text)
{
    // a comma (typed or pasted) would split the command when the page is read again; a hot key
    // is kept whole, however long (the tree refuses one too long for a node where it is bound)
    if (Col == CommandCol) Text = KeptCommandText(Text);
    if (Text != Keys.Cell(Col, Row)) {
        changed_ = true;
        saveFailed_ = false;
    }
    Keys.SetCell(Col, Row, Text);
    KeepEmptyLastRow();
}

void TFormKeys::KeysExit(ui::Object*)
{
    KeysGridRow = Keys.Row();
    if (changed_) PostMessageW(Handle(), WM_SAVEAFTEREXIT, 0, 0);
}

void TFormKeys::UseHotKey(int Row)
{
    if (!Form1) return;
    // copying the row's own hot key back into it is no edit
    const bool changed = changed_, failed = saveFailed_;
    Form1->ShowKeyString(RowHotKey(Row));
    changed_ = changed;
    saveFailed_ = failed;
}

void TFormKeys::KeysClick(ui::Object*)
{
    const int row = Keys.Row();
    if (row < 1) return;
    KeysGridRow = row;
    UseHotKey(row);
}

void TFormKeys::KeysDblClick(ui::Object*)
{
    const int row = Keys.Row();
    if (row < 1 || !Form1) return;
    KeysGridRow = row;
    Keys.HideEditor(true);
    UseHotKey(row);
    Form1->BindEditedFunction();
    Keys.SetFocus();
}

void TFormKeys::ButtonAddClick(ui::Object*)
{
    if (!Form1) return;
    Keys.HideEditor(true);
    Form1->ChooseKeysOperation();
    UseHotKey(Keys.Row() >= 1 ? Keys.Row() : KeysGridRow);
    Form1->BindEditedFunction();
}

void TFormKeys::Button5Click(ui::Object*)
{
    if (Form1) Form1->RemoveSelectedFunction();
}

void TFormKeys::KeyStringChanged(const std::wstring& KeyString)
{
    if (!Visible() || !Form1Connect.Checked() || KeyString.empty()) return;
    const int row = Keys.Row();
    if (row < 1) return;
    SetCellEdited(HotKeyCol, row, KeyString);
}

void TFormKeys::KeysKeyPress(ui::Object*, wchar_t& Key)
{
    if (Keys.Col() == HotKeyCol && HotKeysEnable.Checked()) {
        Key = 0;  // captured as keys
        return;
    }
    if (Key == L',' && Keys.Col() == CommandCol) {
        Key = 0;
        return;
    }
    KeepEmptyLastRow();
}

void TFormKeys::KeysKeyDown(ui::Object*, WORD& Key, UINT Shift)
{
    KeepEmptyLastRow();
    const int row = Keys.Row();
    if (Keys.Col() != HotKeyCol || Key == VK_SHIFT || !HotKeysEnable.Checked() || row < 1) return;
    // Hot-key capture: the pressed key with its modifiers replaces the cell.
    const WORD key = Key;
    Key = 0;
    if (Keys.EditorShowing()) Keys.HideEditor(false);
    ModifierReleased = 0;
    if (key == 255) return;
    const std::wstring cell = RowHotKey(row);
    const auto opened = std::count(cell.begin(), cell.end(), L'[');
    const auto closed = std::count(cell.begin(), cell.end(), L']');
    if (key == 219 && ((!cell.empty() && cell.back() == L'[') || opened > closed)) return;
    if (key == 221 && ((!cell.empty() && (cell.back() == L']' || cell.back() == L'[')) || opened <= closed)) return;
    if (key == VK_MENU || key == VK_CONTROL) return;  // written on release when pressed alone
    if (KeyCaptureToggle) {
        KeyCaptureToggle = false;  // a held key repeats: every second repetition is written
        return;
    }
    KeyCaptureToggle = true;
    const std::optional<TCapturedKey> name = CapturedKeyName(static_cast<std::uint8_t>(key));
    if (!name) return;
    SetCellEdited(HotKeyCol, row, ComposeKey(*name, HeldModifiers(Shift)).Written);
}

void TFormKeys::KeysKeyUp(ui::Object*, WORD& Key, UINT Shift)
{
    KeepEmptyLastRow();
    const int row = Keys.Row();
    if (Keys.Col() != HotKeyCol || Key == VK_SHIFT || !HotKeysEnable.Checked() || row < 1) return;
    const WORD key = Key;
    if ((key == VK_CONTROL || key == VK_MENU) && !RowHotKey(row).empty()) return;
    if (ModifierReleased) return;
    ModifierReleased = 1;
    Key = 0;
    if (!KeyCaptureToggle) {
        const TComposed composed = ComposeRelease(static_cast<std::uint8_t>(key), HeldModifiers(Shift));
        if (!composed.Written.empty()) SetCellEdited(HotKeyCol, row, RowHotKey(row) + composed.Written);
    }
    KeyCaptureToggle = false;
}

// ---- the main window's button ----

void TForm1::ButtonKeysClick(ui::Object*)
{
    if (!FormKeys) return;
    if (FormKeys->Visible()) {
        FormKeys->Close();
        return;
    }
    CaptureArmed = false;
    DockSideWindow(*FormKeys, true);
    CaptureArmed = true;
    UpdateAddRemoveButtons(this);
}
