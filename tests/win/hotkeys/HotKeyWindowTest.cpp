// The hot-key window through real input: pages made, edited, closed and opened again, their
// files, the page names it refuses, and the hot-key capture into the grid.
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/KV_File.h"
#include "mainwindow/IRKeys.h"
#include "mainwindow/IRNewTabSheet.h"
#include "tests/win/configtree/MainWindowFixture.h"
#include "tests/win/support/KeyInput.h"

namespace {

void Type(const std::string& lowerCaseLetters)
{
    for (char ch : lowerCaseLetters) Press(static_cast<WORD>(std::toupper(static_cast<unsigned char>(ch))));
}

std::wstring KeysFolder() { return ProgramFolder() + L"Keys"; }

std::wstring PagePath(const std::wstring& page) { return KeysFolder() + L"\\" + page + L".kcn"; }

void WritePage(const std::wstring& page, const std::string& bytes)
{
    CreateDirectoryW(KeysFolder().c_str(), nullptr);
    std::ofstream(std::filesystem::path(PagePath(page)), std::ios::binary) << bytes;
}

// Answers the page-name dialogs on a thread of its own: each name in turn is typed into the
// dialog's edit and "Yes" pressed; an empty name presses "Cancel". Error boxes between them
// are answered with OK and their texts kept.
class NameDialogAnswerer {
public:
    explicit NameDialogAnswerer(std::vector<std::wstring> names) : names_(std::move(names))
    {
        thread_ = std::thread([this] { Run(); });
    }
    ~NameDialogAnswerer() { Join(); }
    void Join()
    {
        if (thread_.joinable()) thread_.join();
    }
    std::vector<std::wstring> Errors;
    std::atomic<int> Answered{0};

private:
    void Run()
    {
        for (const std::wstring& name : names_) {
            HWND dialog = nullptr;  // the dialog exists hidden between its showings
            for (int i = 0; i < 1000 && !dialog; ++i) {
                dialog = FindWindowW(nullptr, L"New");
                if (!dialog || !IsWindowVisible(dialog)) {
                    dialog = nullptr;
                    Sleep(10);
                }
            }
            if (!dialog) return;
            HWND edit = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
            SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
            // Enter presses "Yes", Escape "Cancel", once the dialog's activation gave them
            // their texts and the focus is in the edit
            for (int i = 0; i < 500 && (!testbed::ChildByText(dialog, L"Yes") || GetForegroundWindow() != dialog); ++i)
                Sleep(10);
            // a key that reached the dialog before its focus settled is pressed again
            for (int tries = 0; tries < 5 && IsWindowVisible(dialog); ++tries) {
                Press(name.empty() ? VK_ESCAPE : VK_RETURN);
                for (int i = 0; i < 100 && IsWindowVisible(dialog); ++i) Sleep(10);
            }
            ++Answered;
            if (&name != &names_.back()) {
                HWND box = nullptr;
                for (int i = 0; i < 100 && !box; ++i) {
                    box = FindWindowW(L"#32770", L"Error");
                    if (!box) Sleep(10);
                }
                if (box) {
                    HWND text = GetDlgItem(box, 0xFFFF);
                    Errors.push_back(text ? testbed::WindowText(text) : L"");
                    PostMessageW(box, WM_COMMAND, IDOK, 0);
                    for (int i = 0; i < 500 && IsWindow(box); ++i) Sleep(10);
                }
            }
        }
    }
    std::vector<std::wstring> names_;
    std::thread thread_;
};

class HotKeyWindow : public MainWindow {
public:
    void SetUp() override
    {
        MainWindow::SetUp();
        std::filesystem::remove_all(std::filesystem::path(KeysFolder()));
        testbed::RegDeleteTree(HKEY_CURRENT_USER, L"Software\\Quillon");
        FillTree({{0, L"[Notepad][]"}, {1, L"1. POWER"}});
        Form1->EnableEditorControls(Form1);
        KeyCaptureToggle = false;
        ModifierReleased = 1;
        FormNewTab = new TFormNewTab();
        FormKeys = new TFormKeys();
    }
    void TearDown() override
    {
        if (FormKeys && FormKeys->Visible()) FormKeys->Close();
        delete FormKeys;
        FormKeys = nullptr;
        delete FormNewTab;
        FormNewTab = nullptr;
        std::filesystem::remove_all(std::filesystem::path(KeysFolder()));
        MainWindow::TearDown();
    }

    // The window as a new start of the program has it: created again, then shown by the main
    // window's button.
    static void Reopen()
    {
        delete FormKeys;
        FormKeys = new TFormKeys();
        Form1->ButtonKeys.Click();
        ASSERT_TRUE(testbed::PumpUntil([] { return FormKeys->Visible() && !FormKeys->CurrentPage().empty(); }));
    }

    static POINT CellPoint(int col, int row)
    {
        HWND grid = FormKeys->Keys.Handle();
        RECT r{};
        ListView_GetSubItemRect(grid, row - 1, col, LVIR_BOUNDS, &r);
        if (col == 0) {
            RECT second{};
            ListView_GetSubItemRect(grid, row - 1, 1, LVIR_BOUNDS, &second);
            r.right = second.left;
        }
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(grid, &p);
        return p;
    }
    static void ClickCell(int col, int row)
    {
        const POINT p = CellPoint(col, row);
        testbed::ClickAt(p.x, p.y);
        ASSERT_TRUE(testbed::PumpUntil([&] { return FormKeys->Keys.Row() == row && FormKeys->Keys.Col() == col; }));
    }
    static bool CellIs(int col, int row, const std::wstring& text)
    {
        return testbed::PumpUntil([&] { return FormKeys->Keys.Cell(col, row) == text; });
    }
    static bool FileIs(const std::wstring& page, const std::string& bytes)
    {
        return testbed::PumpUntil([&] { return testbed::FileBytes(PagePath(page)) == bytes; });
    }
    static void CloseByFrame()
    {
        PostMessageW(FormKeys->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        ASSERT_TRUE(testbed::PumpUntil([] { return !FormKeys->Visible(); }));
    }
};

TEST_F(HotKeyWindow, APageMadeAndEditedSurvivesClosingByTheFrame)
{
    {
        NameDialogAnswerer names({L"Tools"});
        Form1->ButtonKeys.Click();
        ASSERT_TRUE(testbed::PumpUntil([&] { return FormKeys->CurrentPage() == L"Tools"; }));
    }
    // docked at the main window's right edge, at its top
    EXPECT_EQ(FormKeys->Left(), Form1->Left() + Form1->Width());
    EXPECT_EQ(FormKeys->Top(), Form1->Top());
    EXPECT_TRUE(FileIs(L"Tools", ""));  // the new page has its file at once

    SetForegroundWindow(FormKeys->Handle());
    ClickCell(TFormKeys::CommandCol, 1);
    Type("copy");
    ASSERT_TRUE(testbed::PumpUntil([] { return FormKeys->Keys.EditorShowing(); }));
    FormKeys->HotKeysEnable.SetChecked(true);
    ClickCell(TFormKeys::HotKeyCol, 1);  // leaving the command cell keeps it
    EXPECT_TRUE(CellIs(TFormKeys::CommandCol, 1, L"copy"));
    Keys({{VK_CONTROL, true}, {'C', true}, {'C', false}, {VK_CONTROL, false}});
    EXPECT_TRUE(CellIs(TFormKeys::HotKeyCol, 1, L"^{c}"));
    EXPECT_EQ(FormKeys->Keys.RowCount(), 3);  // a filled last row gets an empty one after it

    CloseByFrame();
    EXPECT_TRUE(FileIs(L"Tools", "copy,^{c}\r\n"));
    EXPECT_EQ(testbed::RegGetDword(HKEY_CURRENT_USER, L"Software\\Quillon", L"HotKeysEnabled_Keys"), 1u);
    EXPECT_EQ(Form1->Width(), NormalWidth);

    Reopen();
    EXPECT_EQ(FormKeys->CurrentPage(), L"Tools");
    EXPECT_EQ(FormKeys->Keys.Cell(TFormKeys::CommandCol, 1), L"copy");
    EXPECT_EQ(FormKeys->Keys.Cell(TFormKeys::HotKeyCol, 1), L"^{c}");
    EXPECT_TRUE(FormKeys->HotKeysEnable.Checked());
    // the main window's button closes it again
    Form1->ButtonKeys.Click();
    EXPECT_TRUE(testbed::PumpUntil([] { return !FormKeys->Visible(); }));
}

TEST_F(HotKeyWindow, OpeningWritesNothingAndAnEditKeepsLinesWithoutAComma)
{
    // "Копирай" in Windows-1251, a line without a comma, a hot key holding a comma
    const std::string page = "\xCA\xEE\xEF\xE8\xF0\xE0\xE9,^{c}\r\nnote without comma\r\nlist,a,b\r\n";
    WritePage(L"Mine", page);
    Reopen();
    EXPECT_EQ(FormKeys->Keys.Cell(TFormKeys::CommandCol, 1), L"Копирай");
    EXPECT_EQ(FormKeys->Keys.Cell(TFormKeys::CommandCol, 2), L"note without comma");
    EXPECT_EQ(FormKeys->Keys.Cell(TFormKeys::HotKeyCol, 3), L"a,b");
    EXPECT_FALSE(FormKeys->PageChanged());
    CloseByFrame();
    EXPECT_EQ(testbed::FileBytes(PagePath(L"Mine")), page);

    // an edit writes the page whole; the line without a comma stays, as a command
    Reopen();
    SetForegroundWindow(FormKeys->Handle());
    ClickCell(TFormKeys::CommandCol, 4);
    Type("x");
    ASSERT_TRUE(testbed::PumpUntil([] { return FormKeys->Keys.EditorShowing() && FormKeys->Keys.InplaceEditor()->Text() == L"x"; }));
    Form1->ButtonKeys.Click();  // closed by the main window's button
    ASSERT_TRUE(testbed::PumpUntil([] { return !FormKeys->Visible(); }));
    EXPECT_TRUE(FileIs(L"Mine", "\xCA\xEE\xEF\xE8\xF0\xE0\xE9,^{c}\r\nnote without comma,\r\nlist,a,b\r\nx,\r\n"))
        << testbed::FileBytes(PagePath(L"Mine"));
}

TEST_F(HotKeyWindow, APastedCommaDoesNotSplitTheCommand)
{
    WritePage(L"Mine", "");
    Reopen();
    SetForegroundWindow(FormKeys->Handle());
    ASSERT_TRUE(SetClipboardText(L"open,save"));
    ClickCell(TFormKeys::CommandCol, 1);
    Press(VK_F2);
    ASSERT_TRUE(testbed::PumpUntil([] { return FormKeys->Keys.EditorShowing(); }));
    Keys({{VK_CONTROL, true}, {'V', true}, {'V', false}, {VK_CONTROL, false}});
    ASSERT_TRUE(testbed::PumpUntil([] { return FormKeys->Keys.InplaceEditor()->Text() == L"open,save"; }));
    Press(VK_RETURN);
    EXPECT_TRUE(CellIs(TFormKeys::CommandCol, 1, L"open;save"));
    // a typed comma is not taken at all
    ClickCell(TFormKeys::CommandCol, 2);
    Type("a");
    Keys({{VK_OEM_COMMA, true}, {VK_OEM_COMMA, false}});
    Type("b");
    Press(VK_RETURN);
    EXPECT_TRUE(CellIs(TFormKeys::CommandCol, 2, L"ab"));
    FormKeys->Button1.Click();
    ASSERT_TRUE(testbed::PumpUntil([] { return !FormKeys->Visible(); }));
    EXPECT_TRUE(FileIs(L"Mine", "open;save,\r\nab,\r\n"));
}

TEST_F(HotKeyWindow, PageNamesThatAreNoPlainFileNameOrTakenAreRefused)
{
    WritePage(L"Tools", "");
    Reopen();
    {
        NameDialogAnswerer names({L"..\\x", L"COM1", L"tools", L"TOOLS ", L""});
        FormKeys->Button3.Click();
        names.Join();
        ASSERT_EQ(names.Errors.size(), 4u);
        EXPECT_NE(names.Errors[0].find(L"file"), std::wstring::npos);
        EXPECT_NE(names.Errors[1].find(L"file"), std::wstring::npos);
        EXPECT_EQ(names.Errors[2], L"This name already exists! Enter new name.");
        EXPECT_NE(names.Errors[3].find(L"file"), std::wstring::npos);  // a trailing blank
    }
    EXPECT_EQ(FormKeys->PageControl1.PageCount(), 1);
    EXPECT_EQ(testbed::FileBytes(ProgramFolder() + L"x.kcn"), "<missing>");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(KeysFolder())),
                            std::filesystem::directory_iterator()),
              1);

    // a page removed: its file goes, and with no page left a name is asked; no name closes it
    {
        testbed::BoxAnswerer confirm(L"Confirmation", IDOK);
        NameDialogAnswerer names({L""});
        FormKeys->Button4.Click();
        EXPECT_TRUE(confirm.Wait());
        EXPECT_EQ(confirm.Text, L"Delete \"Tools\"?");
    }
    EXPECT_EQ(testbed::FileBytes(PagePath(L"Tools")), "<missing>");
    EXPECT_TRUE(testbed::PumpUntil([] { return !FormKeys->Visible(); }));
}

TEST_F(HotKeyWindow, HotKeysAreCapturedIntoTheCellWhole)
{
    WritePage(L"Mine", "");
    Reopen();
    FormKeys->HotKeysEnable.SetChecked(true);
    SetForegroundWindow(FormKeys->Handle());
    ClickCell(TFormKeys::HotKeyCol, 1);
    Press(VK_CONTROL);  // Control alone, into an empty cell: "^"
    EXPECT_TRUE(CellIs(TFormKeys::HotKeyCol, 1, L"^"));
    Keys({{VK_CONTROL, true}, {VK_F2, true}, {VK_F2, false}, {VK_CONTROL, false}});
    EXPECT_TRUE(CellIs(TFormKeys::HotKeyCol, 1, L"^{[f2]}"));
    Press(VK_CONTROL);  // nothing into a filled cell
    Press('Z');
    EXPECT_TRUE(CellIs(TFormKeys::HotKeyCol, 1, L"z"));
    EXPECT_FALSE(FormKeys->Keys.EditorShowing());

    // the row goes to the main window's key string, and "<<" makes it the button's function
    Form1->ConfigTree.Select(Node(L"1. POWER"));
    Form1->TreeViewClick(Form1);
    ClickCell(TFormKeys::CommandCol, 1);  // two cells apart: two clicks, no double click
    ClickCell(TFormKeys::HotKeyCol, 1);
    EXPECT_TRUE(testbed::PumpUntil([] { return Form1->KeyName.Text() == L"z"; }));
    EXPECT_FALSE(FormKeys->Keys.EditorShowing());  // the hot key is captured, not typed
    FormKeys->ButtonAdd.Click();
    EXPECT_TRUE(Form1->ConfigTree.HasChildren(Node(L"1. POWER")));
    // ">>" takes the function away again, and a double click on a row binds its hot key
    FormKeys->Button5.Click();
    EXPECT_FALSE(Form1->ConfigTree.HasChildren(Node(L"1. POWER")));
    FormKeys->Keys.SetCell(TFormKeys::HotKeyCol, 2, L"y");
    const POINT p = CellPoint(TFormKeys::HotKeyCol, 2);
    testbed::ClickAt(p.x, p.y);
    testbed::ClickAt(p.x, p.y);
    EXPECT_TRUE(testbed::PumpUntil([] { return Form1->ConfigTree.HasChildren(Node(L"1. POWER")); }));
    EXPECT_EQ(Form1->ConfigTree.Text(Form1->ConfigTree.FirstChild(Node(L"1. POWER"))), L"<SendKey>[y]");
    EXPECT_FALSE(FormKeys->PageChanged());  // showing a row's hot key is no edit
}

}  // namespace
