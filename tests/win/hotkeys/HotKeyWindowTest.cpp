// The hot-key window through real input: pages made, edited, closed and opened again, their
// files, the page names it refuses, and the hot-key capture into the grid.
#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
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

// Answers every error box on a thread of its own, keeping their texts, and cancels the page-name
// dialog if it shows: a test sees what one action of the user brought up.
class Boxes {
public:
    Boxes() : thread_([this] { Run(); }) {}
    ~Boxes() { Stop(); }
    // Pumps until a box came and went, then until nothing more is queued (a save posted for
    // later would bring its own box meanwhile). The texts of every box, in order.
    std::vector<std::wstring> AfterAction()
    {
        testbed::PumpUntil([&] { return answered_ >= 1 && !Showing(); });
        testbed::WaitUntilIdle();
        testbed::PumpUntil([&] { return !Showing(); });
        Stop();
        return texts_;
    }
    int NamesAsked() const { return namesAsked_; }

private:
    static HWND Showing()
    {
        for (HWND h = FindWindowExW(nullptr, nullptr, L"#32770", L"Error"); h; h = FindWindowExW(nullptr, h, L"#32770", L"Error"))
            if (IsWindowVisible(h)) return h;
        return nullptr;
    }
    static void WaitGone(HWND window)
    {
        for (int i = 0; i < 500 && IsWindow(window) && IsWindowVisible(window); ++i) Sleep(10);
    }
    void Run()
    {
        while (!stop_) {
            HWND named = FindWindowW(nullptr, L"New");
            if (named && IsWindowVisible(named)) {
                ++namesAsked_;
                PostMessageW(named, WM_CLOSE, 0, 0);
                WaitGone(named);
            }
            HWND box = Showing();
            if (!box) {
                Sleep(10);
                continue;
            }
            Sleep(100);  // the owner's adjustment first
            HWND text = GetDlgItem(box, 0xFFFF);
            texts_.push_back(text ? testbed::WindowText(text) : L"");
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            WaitGone(box);
            ++answered_;
        }
    }
    void Stop()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    std::atomic<bool> stop_{false};
    std::atomic<int> answered_{0};
    std::atomic<int> namesAsked_{0};
    std::vector<std::wstring> texts_;  // read once the thread has ended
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
    static void ClickTab(int index)
    {
        RECT r{};
        TabCtrl_GetItemRect(FormKeys->PageControl1.Handle(), index, &r);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(FormKeys->PageControl1.Handle(), &p);
        testbed::ClickAt(p.x, p.y);
    }
    static void Show()
    {
        if (!FormKeys->Visible()) Form1->ButtonKeys.Click();
        ASSERT_TRUE(testbed::PumpUntil([] { return FormKeys->Visible(); }));
    }
    // Text pasted with Control+V into an empty cell's editor, which stays open.
    static void PasteIntoCell(int col, int row, const std::wstring& text)
    {
        ASSERT_TRUE(SetClipboardText(text));
        ClickCell(col, row);
        Press(VK_F2);
        ASSERT_TRUE(testbed::PumpUntil([] { return FormKeys->Keys.EditorShowing(); }));
        Keys({{VK_CONTROL, true}, {'V', true}, {'V', false}, {VK_CONTROL, false}});
        ASSERT_TRUE(testbed::PumpUntil([&] { return FormKeys->Keys.InplaceEditor()->Text() == text; }));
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
    ASSERT_NO_FATAL_FAILURE(PasteIntoCell(TFormKeys::CommandCol, 1, L"open,save"));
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

// A key string as long as the key-string editor makes it (one capture may pass its 220
// characters): copied into the Hot Key cell by "Sens with "Send key(s)" field", it stays whole
// in the cell, through its editor and in the page file, to its last named key.
TEST_F(HotKeyWindow, ALongKeyStringIsKeptWholeInTheCellAndItsPage)
{
    const std::wstring keys = std::wstring(218, L'a') + L"^{&{!{[f12]}}}";
    ASSERT_EQ(keys.size(), 232u);
    const std::wstring function = L"<SendKey>[" + keys + L"]";
    FillTree({{0, L"[Notepad][]"}, {1, L"1. POWER"}, {2, function}});
    WritePage(L"Mine", "");
    Reopen();
    FormKeys->Form1Connect.SetChecked(true);
    SetForegroundWindow(FormKeys->Handle());
    ClickCell(TFormKeys::HotKeyCol, 1);
    // the function's node clicked in the tree (near the start of its text, which runs past the
    // tree's edge): its key string goes into the main window's field, and from there into the cell
    HWND view = Form1->TreeView.Handle();
    HTREEITEM item = Form1->ItemOfNode(Node(function));
    TreeView_EnsureVisible(view, item);
    RECT r{};
    TreeView_GetItemRect(view, item, &r, TRUE);
    POINT node{r.left + 12, (r.top + r.bottom) / 2};
    ClientToScreen(view, &node);
    testbed::ClickAt(node.x, node.y);
    ASSERT_TRUE(testbed::PumpUntil([&] { return Form1->KeyName.Text() == keys; }));
    EXPECT_TRUE(CellIs(TFormKeys::HotKeyCol, 1, keys));

    // the cell's editor opened and left again
    SetForegroundWindow(FormKeys->Handle());
    ClickCell(TFormKeys::HotKeyCol, 1);
    Press(VK_F2);
    ASSERT_TRUE(testbed::PumpUntil([] { return FormKeys->Keys.EditorShowing(); }));
    EXPECT_EQ(FormKeys->Keys.InplaceEditor()->Text(), keys);
    Press(VK_RETURN);
    ASSERT_TRUE(testbed::PumpUntil([] { return !FormKeys->Keys.EditorShowing(); }));
    EXPECT_TRUE(CellIs(TFormKeys::HotKeyCol, 1, keys));

    FormKeys->Button1.Click();
    ASSERT_TRUE(testbed::PumpUntil([] { return !FormKeys->Visible(); }));
    EXPECT_TRUE(FileIs(L"Mine", "," + std::string(keys.begin(), keys.end()) + "\r\n")) << testbed::FileBytes(PagePath(L"Mine"));
    Reopen();
    EXPECT_EQ(FormKeys->Keys.Cell(TFormKeys::HotKeyCol, 1), keys);
}

// A page of 10,000 rows opens whole at once; its last row is reached, edited and saved like any
// other, and the page opens again with the edit, every row kept.
TEST_F(HotKeyWindow, ALargePageOpensWholeAndItsLastRowTakesAnEdit)
{
    constexpr int rows = 10000;
    std::string bytes;
    for (int i = 1; i <= rows; ++i) bytes += "Command " + std::to_string(i) + ",^{" + std::string(1, static_cast<char>('a' + i % 26)) + "}\r\n";
    WritePage(L"Large", bytes);
    std::string expected = bytes;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        Reopen();
        ASSERT_EQ(FormKeys->CurrentPage(), L"Large");
        ASSERT_EQ(FormKeys->Keys.RowCount(), rows + 2);  // the header and an empty row to fill
        HWND grid = FormKeys->Keys.Handle();
        EXPECT_EQ(ListView_GetItemCount(grid), rows + 1) << "the grid shows every row";
        EXPECT_EQ(FormKeys->Keys.Cell(TFormKeys::CommandCol, 1), L"Command 1");
        const std::wstring last = attempt == 1 ? L"Command 10000" : L"Command 10000x";
        EXPECT_EQ(FormKeys->Keys.Cell(TFormKeys::CommandCol, rows), last);
        // the list draws the cell's text from the grid
        wchar_t shown[64] = {};
        ListView_GetItemText(grid, rows - 1, TFormKeys::CommandCol, shown, 64);
        EXPECT_EQ(std::wstring(shown), last);

        ListView_EnsureVisible(grid, rows - 1, FALSE);
        ASSERT_TRUE(testbed::WaitUntilIdle());
        SetForegroundWindow(FormKeys->Handle());
        ClickCell(TFormKeys::CommandCol, rows);
        Press(VK_F2);
        ASSERT_TRUE(testbed::PumpUntil([] { return FormKeys->Keys.EditorShowing(); }));
        Press(VK_END);
        Type("x");
        Press(VK_RETURN);
        ASSERT_TRUE(CellIs(TFormKeys::CommandCol, rows, last + L"x"));
        FormKeys->Button1.Click();
        const std::string edited = "Command 10000" + std::string(static_cast<std::size_t>(attempt), 'x') + ",^{q}\r\n";
        expected.replace(expected.rfind("Command 10000"), std::string::npos, edited);
        EXPECT_TRUE(testbed::PumpUntil([&] {
            std::ifstream in(std::filesystem::path(PagePath(L"Large")), std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {}) == expected;
        }));
    }
}

// A page larger than a page may be is refused before it is read, with the limit, each time it
// is opened; it takes no edit and stays on disk as it was.
TEST_F(HotKeyWindow, APageOverTheSizeLimitIsRefusedWithTheLimitAndKept)
{
    const std::string bytes(4 * 1024 * 1024 + 1, 'a');
    WritePage(L"Big", bytes);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        Boxes boxes;
        Reopen();
        EXPECT_EQ(boxes.AfterAction(), std::vector<std::wstring>{L"The page is too large: a page holds at most 4 MB.\r\n" + PagePath(L"Big")});
        EXPECT_TRUE(FormKeys->PageUnreadable());
        EXPECT_EQ(FormKeys->Keys.RowCount(), 2);
        FormKeys->Button1.Click();
        std::ifstream in(std::filesystem::path(PagePath(L"Big")), std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == bytes) << "the page on disk changed";
    }
}

// A full disk, a folder the user may not write in, a file another program holds: whichever step
// of the write fails, on whichever way the page is left, the user is told, the file on disk
// stays as it was, and the edit stays in the grid, still to be saved.
TEST_F(HotKeyWindow, ASaveThatFailsIsReportedAndKeepsTheOldFileAndTheEdit)
{
    const std::string old = "copy,^{c}\r\npaste,^{v}\r\n";
    WritePage(L"Mine", old);
    WritePage(L"Other", "");
    Reopen();
    ASSERT_EQ(FormKeys->CurrentPage(), L"Mine");

    struct Way {
        const char* name;
        std::function<void()> leave;
        bool hides;
    };
    const Way ways[] = {
        {"the other page's tab", [] { ClickTab(1); }, false},
        {"Close", [] { FormKeys->Button1.Click(); }, true},
        {"the frame", [] { PostMessageW(FormKeys->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }, true},
        {"the main window's button", [] { Form1->ButtonKeys.Click(); }, true},
        {"a new page", [] { FormKeys->Button3.Click(); }, false},
        {"the main window taking the focus", [] { SetForegroundWindow(Form1->Handle()); }, false},
    };
    const TWriteStep steps[] = {TWriteStep::TempFile, TWriteStep::Create, TWriteStep::Write,
                                TWriteStep::Flush,    TWriteStep::Close,  TWriteStep::Replace};
    FormKeys->HotKeysEnable.SetChecked(true);
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Way& way = ways[i % std::size(ways)];
        SCOPED_TRACE(std::string(way.name) + ", step " + std::to_string(static_cast<int>(steps[i])));
        Show();
        SetForegroundWindow(FormKeys->Handle());
        // the edits alternate: a command typed (the cell editor has the focus) and a hot key
        // captured (the grid has it)
        const char letter = static_cast<char>('a' + i);
        const int col = i % 2 == 0 ? TFormKeys::CommandCol : TFormKeys::HotKeyCol;
        ClickCell(col, 2);
        Type(std::string(1, letter));
        const std::wstring text(1, static_cast<wchar_t>(letter));
        if (col == TFormKeys::CommandCol)
            ASSERT_TRUE(testbed::PumpUntil([&] { return FormKeys->Keys.EditorShowing() && FormKeys->Keys.InplaceEditor()->Text() == text; }));
        else
            ASSERT_TRUE(CellIs(col, 2, text));

        Boxes boxes;
        FailFileWritesAt(steps[i]);
        way.leave();
        const std::vector<std::wstring> texts = boxes.AfterAction();
        FailFileWritesAt(TWriteStep::None);
        // one message, however many steps of the program tried to save
        EXPECT_EQ(texts, std::vector<std::wstring>{L"The page could not be saved:\r\n" + PagePath(L"Mine")});
        EXPECT_EQ(boxes.NamesAsked(), 0);
        EXPECT_EQ(testbed::FileBytes(PagePath(L"Mine")), old);
        EXPECT_EQ(FormKeys->Visible(), !way.hides);
        EXPECT_EQ(FormKeys->CurrentPage(), L"Mine");
        EXPECT_EQ(FormKeys->PageControl1.ActivePageIndex(), 0);
        EXPECT_EQ(FormKeys->Keys.Cell(col, 2), text);
        EXPECT_TRUE(FormKeys->PageChanged());
    }
    // the next save that works writes the last edit
    Show();
    FormKeys->Button1.Click();
    EXPECT_TRUE(FileIs(L"Mine", "copy,^{c}\r\ne,f\r\n")) << testbed::FileBytes(PagePath(L"Mine"));
    EXPECT_FALSE(FormKeys->PageChanged());
}

// Windows-1251 has no "é": a cell holding one would come back from the file as another
// character. The page is not written, the message names the row and the character, and the
// edit stays in the grid to be mended.
TEST_F(HotKeyWindow, ACharacterThePageFileCannotHoldIsRefusedAndTheOldFileStays)
{
    const std::string old = "copy,^{c}\r\n";
    WritePage(L"Mine", old);
    Reopen();
    SetForegroundWindow(FormKeys->Handle());
    ASSERT_NO_FATAL_FAILURE(PasteIntoCell(TFormKeys::CommandCol, 2, L"Caf\u00E9"));
    {
        Boxes boxes;
        FormKeys->Button1.Click();
        EXPECT_EQ(boxes.AfterAction(),
                  std::vector<std::wstring>{L"Row 2 of the page cannot be saved: the character \"\u00E9\" (U+00E9) is not in the "
                                            L"code page of hot-key pages (Windows-1251).\r\nThe page was not saved."});
    }
    EXPECT_EQ(testbed::FileBytes(PagePath(L"Mine")), old);
    EXPECT_EQ(FormKeys->Keys.Cell(TFormKeys::CommandCol, 2), L"Caf\u00E9");
    EXPECT_TRUE(FormKeys->PageChanged());

    // mended, it is written
    Show();
    SetForegroundWindow(FormKeys->Handle());
    ClickCell(TFormKeys::CommandCol, 2);
    Press(VK_F2);
    ASSERT_TRUE(testbed::PumpUntil([] { return FormKeys->Keys.EditorShowing(); }));
    SendMessageW(FormKeys->Keys.InplaceEditor()->Handle(), EM_SETSEL, 0, -1);
    Type("cafe");
    Press(VK_RETURN);
    EXPECT_TRUE(CellIs(TFormKeys::CommandCol, 2, L"cafe"));
    FormKeys->Button1.Click();
    EXPECT_TRUE(FileIs(L"Mine", "copy,^{c}\r\ncafe,\r\n")) << testbed::FileBytes(PagePath(L"Mine"));
}

// Page files replaced behind the window's back: garbage, or a folder of the page's name, is
// reported when its page is read, shows as an empty page that takes no edit, and stays on disk
// as it was; over a folder that replaced the page shown, a save says it cannot write.
TEST_F(HotKeyWindow, APageReplacedByGarbageOrAFolderIsReportedAndKept)
{
    WritePage(L"Mine", "copy,^{c}\r\n");
    WritePage(L"Other", "paste,^{v}\r\n");
    Reopen();
    ASSERT_EQ(FormKeys->CurrentPage(), L"Mine");
    FormKeys->HotKeysEnable.SetChecked(true);

    const std::string garbage("\xff\x00\x98garbage\r\n,x\r\n\x01", 18);
    WritePage(L"Other", garbage);
    const std::filesystem::path other(PagePath(L"Other"));
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder" : "garbage");
        if (folder) {
            std::filesystem::remove(other);
            std::filesystem::create_directory(other);
        }
        {
            Boxes boxes;
            SetForegroundWindow(FormKeys->Handle());
            ClickTab(1);
            const std::wstring why = folder ? L"A folder has the name of the page." : L"The page holds NUL bytes: it is no text file.";
            EXPECT_EQ(boxes.AfterAction(), std::vector<std::wstring>{why + L"\r\n" + PagePath(L"Other")});
        }
        EXPECT_EQ(FormKeys->CurrentPage(), L"Other");
        EXPECT_TRUE(FormKeys->PageUnreadable());
        EXPECT_EQ(FormKeys->Keys.RowCount(), 2);
        // neither typing nor the hot-key capture edits it
        ClickCell(TFormKeys::CommandCol, 1);
        Type("z");
        ClickCell(TFormKeys::HotKeyCol, 1);
        Press('Q');
        EXPECT_TRUE(testbed::WaitUntilIdle());
        EXPECT_FALSE(FormKeys->Keys.EditorShowing());
        EXPECT_EQ(FormKeys->Keys.Cell(TFormKeys::CommandCol, 1), L"");
        EXPECT_EQ(FormKeys->Keys.Cell(TFormKeys::HotKeyCol, 1), L"");
        EXPECT_FALSE(FormKeys->PageChanged());
        // leaving it and closing write nothing over it
        ClickTab(0);
        ASSERT_TRUE(testbed::PumpUntil([] { return FormKeys->CurrentPage() == L"Mine"; }));
        EXPECT_FALSE(FormKeys->PageUnreadable());
        FormKeys->Button1.Click();
        if (folder)
            EXPECT_TRUE(std::filesystem::is_directory(other));
        else
            EXPECT_EQ(testbed::FileBytes(PagePath(L"Other")), garbage);
        Show();
    }

    // the page shown, edited, and its file replaced by a folder: the save cannot write
    const std::filesystem::path mine(PagePath(L"Mine"));
    SetForegroundWindow(FormKeys->Handle());
    ClickCell(TFormKeys::CommandCol, 1);
    Type("x");
    ASSERT_TRUE(testbed::PumpUntil([] { return FormKeys->Keys.EditorShowing(); }));
    std::filesystem::remove(mine);
    std::filesystem::create_directory(mine);
    {
        Boxes boxes;
        FormKeys->Button1.Click();
        EXPECT_EQ(boxes.AfterAction(), std::vector<std::wstring>{L"The page could not be saved:\r\n" + PagePath(L"Mine")});
    }
    EXPECT_TRUE(std::filesystem::is_directory(mine));
    EXPECT_TRUE(FormKeys->PageChanged());
    std::filesystem::remove(mine);
    std::filesystem::remove(other);
}

}  // namespace
