// Saving, loading and deleting configurations through the main window's buttons and the two
// dialogs, and the configuration loaded at start.
#include "common/KV_File.h"
#include "mainwindow/config_files.h"
#include "tests/win/configfiles/ConfigFixture.h"

namespace {

const std::wstring kRoot = L"[Untitled - Notepad][]";

void FillConfiguration()
{
    MainWindow::FillTree({{0, kRoot},
                          {1, L"1. POWER [ТВ]"},
                          {2, L"<Command>[Run/Close Application]"},
                          {1, L"2. MUTE"},
                          {2, L"Lock Up"},
                          {1, L"3. VOL+"},
                          {2, L"<SendKey>[^{s}[return]]"}});
}

// Load "name" through the load dialog (its line picked, then "Load").
void LoadThroughDialog(const std::wstring& name)
{
    WhenShown dialog(L"Load configuration", [&](HWND) {
        HWND list = FormLoadConfig->ConfigName.Handle();
        const LRESULT line = SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name.c_str()));
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(line), 0);
        PostClick(FormLoadConfig->Button1.Handle());
    });
    Form1->ButtonLoad.Click();
    ASSERT_TRUE(dialog.Wait());
}

// Save as "name" through the save dialog (the name typed, then "Save").
void SaveThroughDialog(const std::wstring& name)
{
    WhenShown dialog(L"Save Configuration", [&](HWND) {
        SetTextOf(SaveConfig->Edit1.Handle(), name);
        PostClick(SaveConfig->Button1.Handle());
    });
    Form1->ButtonSave.Click();
    ASSERT_TRUE(dialog.Wait());
}

// Loading the configuration of that name is refused with the error box for its file.
void LoadIsReported(const std::wstring& name)
{
    testbed::BoxAnswerer box(L"Error", IDOK);
    LoadThroughDialog(name);
    ASSERT_TRUE(box.Wait());
    EXPECT_EQ(box.Text.rfind(L"Error in file: " + name + L".vuz", 0), 0u) << box.Text;
}

TEST_F(ConfigFiles, SaveProposesAFilteredNameRefusesUnusableOnesAndWritesTheWholeFile)
{
    FillConfiguration();
    const std::string expected = WriteConfigText(Form1->ConfigTree, Type).value();
    std::wstring proposed;
    testbed::BoxAnswerer refusal(L"Error", IDOK);
    WhenShown dialog(L"Save Configuration", [&](HWND) {
        HWND edit = SaveConfig->Edit1.Handle();
        proposed = TextOf(edit);
        SetTextOf(edit, L"..\\evil");  // pasted: the typing filter never saw it
        PostClick(SaveConfig->Button1.Handle());
        refusal.Wait();
        SetTextOf(edit, L"");
        PostChars(edit, L"T.V/1 [x]");  // typed: the refused characters are dropped
        PostClick(SaveConfig->Button1.Handle());
    });
    Form1->ButtonSave.Click();
    ASSERT_TRUE(dialog.Wait());
    EXPECT_EQ(proposed, L"ACME  RC-5-Untitled - Notepad");
    EXPECT_NE(refusal.Text.find(L"\"..\\evil\""), std::wstring::npos) << refusal.Text;
    EXPECT_FALSE(Exists(Path(L"..\\evil.vuz")));

    EXPECT_EQ(Bytes(Path(L"TV1 x.vuz")), expected);
    EXPECT_TRUE(OtherFiles().empty());  // no temporary file is left behind
    EXPECT_EQ(Form1->Caption(), L"Tamrel  [TV1 x]");
    EXPECT_EQ(testbed::RegGetString(HKEY_CURRENT_USER, L"Software\\Quillon\\VORazuru", L"FileName"), Path(L"TV1 x.vuz"));
    EXPECT_TRUE(CaptureArmed);
}

TEST_F(ConfigFiles, DeviceNamesAreRefusedAndCancelChangesNothing)
{
    FillConfiguration();
    Form1->SetCaption(L"Tamrel");
    std::vector<std::wstring> refused;
    WhenShown dialog(L"Save Configuration", [&](HWND) {
        for (const wchar_t* name : {L"NUL", L"com1", L"  "}) {
            testbed::BoxAnswerer box(L"Error", IDOK);
            SetTextOf(SaveConfig->Edit1.Handle(), name);
            PostClick(SaveConfig->Button1.Handle());
            if (box.Wait()) refused.push_back(name);
            WaitBoxGone(L"Error");
        }
        PostClick(SaveConfig->Button2.Handle());
    });
    Form1->ButtonSave.Click();
    ASSERT_TRUE(dialog.Wait());
    EXPECT_EQ(refused, (std::vector<std::wstring>{L"NUL", L"com1", L"  "}));
    EXPECT_EQ(Form1->Caption(), L"Tamrel");  // a cancelled save names no configuration
    EXPECT_TRUE(SaveConfigPath.empty());
    EXPECT_TRUE(CaptureArmed);
}

TEST_F(ConfigFiles, ADeclinedOverwriteKeepsTheFileAndTheCaption)
{
    FillConfiguration();
    Write(Path(L"Kept.vuz"), "[Old][]\r\n<Remoute Control Type> - ACME  RC-5\r\n");
    Form1->SetCaption(L"Tamrel");
    testbed::BoxAnswerer question(L"Warning", IDCANCEL);
    ASSERT_NO_FATAL_FAILURE(SaveThroughDialog(L"Kept"));
    ASSERT_TRUE(question.Wait());
    EXPECT_EQ(question.Text, L"File exists!\r\nOverwrite?");
    EXPECT_EQ(Bytes(Path(L"Kept.vuz")), "[Old][]\r\n<Remoute Control Type> - ACME  RC-5\r\n");
    EXPECT_EQ(Form1->Caption(), L"Tamrel");
}

// A full disk, a folder the user may not write in or a file another program holds: the save
// says so, and the configuration already on disk stays as it was.
TEST_F(ConfigFiles, ASaveThatCannotBeWrittenIsReportedAndKeepsTheOldFile)
{
    FillConfiguration();
    const std::string old = "[Old][]\r\n<Remoute Control Type> - ACME  RC-5\r\n";
    for (const TWriteStep step : {TWriteStep::TempFile, TWriteStep::Write, TWriteStep::Replace}) {
        SCOPED_TRACE(static_cast<int>(step));
        Write(Path(L"Kept.vuz"), old);
        testbed::BoxAnswerer question(L"Warning", IDOK);
        testbed::BoxAnswerer failure(L"Error", IDOK);
        WhenShown dialog(L"Save Configuration", [&](HWND) {
            SetTextOf(SaveConfig->Edit1.Handle(), L"Kept");
            PostClick(SaveConfig->Button1.Handle());
        });
        FailFileWritesAt(step);
        Form1->ButtonSave.Click();
        FailFileWritesAt(TWriteStep::None);
        ASSERT_TRUE(dialog.Wait());
        ASSERT_TRUE(question.Wait());
        ASSERT_TRUE(failure.Wait());
        EXPECT_NE(failure.Text.find(L"Kept"), std::wstring::npos) << failure.Text;
        EXPECT_EQ(Bytes(Path(L"Kept.vuz")), old);
    }
}

// Windows-1251 has no "é" nor "Ü": the file would hold "?" and the group key would find no
// window after a reload. The save is refused before its dialog, naming the node and the
// character, in both languages, and the file already there stays.
TEST_F(ConfigFiles, ASaveOfACharacterTheFileCannotHoldIsRefusedAndKeepsTheOldFile)
{
    const std::wstring group = L"1. POWER - [Group Key][Caf\u00E9 - \u00DCbersicht][C:\\Apps\\caf\u00E9.exe]";
    FillTree({{0, kRoot}, {1, group}, {2, L"1. POWER"}, {1, L"2. MUTE"}});
    const std::string old = "[Old][]\r\n<Remoute Control Type> - ACME  RC-5\r\n";
    Write(Path(L"Kept.vuz"), old);
    struct Case {
        std::uint8_t language;
        const wchar_t* caption;
        std::wstring text;
    };
    const Case cases[] = {
        {0, L"Error",
         L"This node cannot be saved: the character \"\u00E9\" (U+00E9) is not in the code page of configuration files "
         L"(Windows-1251).\r\nThe file was not written.\r\n\r\n" + group},
        {1, L"\u0413\u0440\u0435\u0448\u043A\u0430",
         L"\u0422\u043E\u0437\u0438 \u0440\u0435\u0434 \u043D\u0435 \u043C\u043E\u0436\u0435 \u0434\u0430 \u0431\u044A\u0434\u0435 "
         L"\u0437\u0430\u043F\u0438\u0441\u0430\u043D: \u0441\u0438\u043C\u0432\u043E\u043B\u044A\u0442 \"\u00E9\" (U+00E9)"},
    };
    for (const Case& c : cases) {
        CurrentLanguage = c.language;
        testbed::BoxAnswerer box(c.caption, IDOK);
        WhenShown dialog(CurrentLanguage == 0 ? L"Save Configuration" : L"\u0417\u0430\u043F\u0438\u0441 \u043D\u0430 \u043A\u043E\u043D\u0444\u0438\u0433\u0443\u0440\u0430\u0446\u0438\u044F\u0442\u0430", [&](HWND) {
            SetTextOf(SaveConfig->Edit1.Handle(), L"Kept");
            PostClick(SaveConfig->Button1.Handle());
        });
        Form1->ButtonSave.Click();
        ASSERT_TRUE(box.Wait());
        EXPECT_EQ(box.Text.substr(0, c.text.size()), c.text);
        EXPECT_FALSE(dialog.Done());  // no name is asked
        EXPECT_EQ(Bytes(Path(L"Kept.vuz")), old);
        EXPECT_TRUE(OtherFiles().empty());
        EXPECT_TRUE(CaptureArmed);
        WaitBoxGone(c.caption);
    }
    CurrentLanguage = 0;
}

// A remote file whose model holds a TAB (another program wrote it): the file's last line would
// name a remote type that reads back split. The save is refused before its dialog with that
// cause, not as a failed write, and the file already there stays.
TEST_F(ConfigFiles, ARemoteTypeTheLastLineCannotCarryIsRefusedWithItsCause)
{
    auto record = TRoadFixture().Record();
    SetText(record->Producer, L"ACME");
    SetText(record->Model, L"RC\t9");
    const std::wstring remote = Path(L"acme-tab.IRD");
    ASSERT_TRUE(TMain::WriteRemoteFile(remote, *record));
    Form1->RmtCtrl.Clear();
    std::wstring found;
    Form1->ScanRemoteFiles(L"", found);
    const int index = Form1->RmtCtrl.IndexOf(L"ACME  RC\t9");
    ASSERT_GE(index, 0);
    Form1->RmtCtrl.SetItemIndex(index);
    Form1->RmtCtrlChange(Form1);
    std::filesystem::remove(std::filesystem::path(remote));
    ASSERT_EQ(Form1->RmtCtrl.Text(), L"ACME  RC\t9");
    FillConfiguration();
    const std::string old = "[Old][]\r\n<Remoute Control Type> - ACME  RC-5\r\n";
    Write(Path(L"Kept.vuz"), old);

    testbed::BoxAnswerer box(L"Error", IDOK);
    WhenShown dialog(L"Save Configuration", [&](HWND) {
        SetTextOf(SaveConfig->Edit1.Handle(), L"Kept");
        PostClick(SaveConfig->Button1.Handle());
    });
    Form1->ButtonSave.Click();
    ASSERT_TRUE(box.Wait());
    EXPECT_EQ(box.Text, L"The remote control type cannot be saved with the configuration: its name holds a tab or a line break, "
                        L"which the file's last line cannot carry.\r\nThe file was not written.\r\n\r\n\"ACME  RC\t9\"");
    EXPECT_FALSE(dialog.Done());  // no name is asked
    EXPECT_EQ(Bytes(Path(L"Kept.vuz")), old);
    EXPECT_TRUE(CaptureArmed);
}

TEST_F(ConfigFiles, SaveIsRefusedWithoutAWindowForTheConfiguration)
{
    testbed::BoxAnswerer box(L"Error", IDOK);
    Form1->ButtonSave.Click();  // the bare tree: its root is "New group"
    ASSERT_TRUE(box.Wait());
    EXPECT_EQ(box.Text, L"'New group' is not valid application !");
    EXPECT_TRUE(CaptureArmed);
}


TEST_F(ConfigFiles, LoadReadsTheTreeAndSavingItAgainKeepsOneTypeLine)
{
    FillConfiguration();
    const auto rows = Rows();
    const std::string bytes = WriteConfigText(Form1->ConfigTree, Type).value();
    Write(Path(L"Player.vuz"), bytes);
    Form1->RmtCtrlChange(Form1);  // the bare tree again

    LoadThroughDialog(L"Player");
    auto expected = rows;
    expected.emplace_back(0, L"<Remoute Control Type> - ACME  RC-5");
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(Form1->Caption(), L"Tamrel  [Player]");
    EXPECT_EQ(ConfigFileName, Path(L"Player.vuz"));
    EXPECT_EQ(Form1->WinNameCombo.Text(), L"Untitled - Notepad");  // the root is shown
    EXPECT_TRUE(Form1->CommandName.Enabled());
    EXPECT_TRUE(CaptureArmed);

    // saved again under another name: the type line stays the only one
    ASSERT_NO_FATAL_FAILURE(SaveThroughDialog(L"Copy"));
    EXPECT_EQ(Bytes(Path(L"Copy.vuz")), bytes);
}

TEST_F(ConfigFiles, AFileOfAnUnknownRemoteIsReportedAndKept)
{
    FillConfiguration();
    const auto rows = Rows();
    const std::string bytes = "[Other][]\r\n\t1. X\r\n<Remoute Control Type> - GONE  RC\r\n";
    Write(Path(L"Gone.vuz"), bytes);
    ASSERT_NO_FATAL_FAILURE(LoadIsReported(L"Gone"));
    EXPECT_EQ(Bytes(Path(L"Gone.vuz")), bytes);
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(Form1->RmtCtrl.Text(), Type);
    EXPECT_TRUE(CaptureArmed);
}

// The configuration in use, replaced behind the program's back: by garbage, which loading again
// reports and leaves alone, the tree in memory unchanged; then by a folder, over which a save
// says it cannot write.
TEST_F(ConfigFiles, TheFileInUseReplacedByGarbageOrAFolderIsReportedAndKept)
{
    FillConfiguration();
    Write(Path(L"Player.vuz"), WriteConfigText(Form1->ConfigTree, Type).value());
    LoadThroughDialog(L"Player");
    const auto rows = Rows();

    const std::string garbage("\xff\x00\x98garbage\r\n\t\t\tdeep\r\n\x01", 22);
    Write(Path(L"Player.vuz"), garbage);
    ASSERT_NO_FATAL_FAILURE(LoadIsReported(L"Player"));
    EXPECT_EQ(Bytes(Path(L"Player.vuz")), garbage);
    EXPECT_EQ(Rows(), rows);

    std::filesystem::remove(Path(L"Player.vuz"));
    std::filesystem::create_directory(Path(L"Player.vuz"));
    {
        testbed::BoxAnswerer failure(L"Error", IDOK);
        ASSERT_NO_FATAL_FAILURE(SaveThroughDialog(L"Player"));
        ASSERT_TRUE(failure.Wait());
        EXPECT_NE(failure.Text.find(L"Player"), std::wstring::npos) << failure.Text;
    }
    EXPECT_TRUE(std::filesystem::is_directory(Path(L"Player.vuz")));
    EXPECT_EQ(Rows(), rows);
    std::filesystem::remove(Path(L"Player.vuz"));
}

TEST_F(ConfigFiles, ADamagedLineIsReportedAndSavingOverThatFileAsksFirst)
{
    const std::string bytes = "[Notepad][]\r\n\t1. POWER\r\n\t\t\t<Command>[MouseUp]\r\n\t2. MUTE\r\n"
                              "<Remoute Control Type> - ACME  RC-5\r\n";
    Write(Path(L"Cut.vuz"), bytes);
    testbed::BoxAnswerer lineBox(L"Error", IDOK);
    LoadThroughDialog(L"Cut");
    ASSERT_TRUE(lineBox.Wait());
    EXPECT_NE(lineBox.Text.find(L"line 3"), std::wstring::npos) << lineBox.Text;
    EXPECT_EQ(Rows(), (std::vector<std::pair<int, std::wstring>>{{0, L"[Notepad][]"}, {1, L"1. POWER"}}));

    testbed::BoxAnswerer question(L"Warning", IDCANCEL);
    ASSERT_NO_FATAL_FAILURE(SaveThroughDialog(L"Cut"));
    ASSERT_TRUE(question.Wait());
    EXPECT_NE(question.Text.find(L"only in part"), std::wstring::npos) << question.Text;
    EXPECT_EQ(Bytes(Path(L"Cut.vuz")), bytes);
}

// An empty line (the list of a folder without configurations, or no line picked) loads as a
// missing file: the dialog closes and the caption names no configuration.
TEST_F(ConfigFiles, LoadingAnEmptyLineClosesTheDialogAndNamesNoConfiguration)
{
    FillConfiguration();
    const auto rows = Rows();
    Form1->SetCaption(L"Tamrel  [Player]");
    CurrentConfigName = L"Player";
    int lines = -1;
    std::wstring line = L"?";
    bool stayed = false;
    WhenShown dialog(L"Load configuration", [&](HWND window) {
        HWND list = FormLoadConfig->ConfigName.Handle();
        lines = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
        SendMessageW(list, LB_SETCURSEL, 0, 0);
        wchar_t text[64] = {};
        SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
        line = text;
        PostClick(FormLoadConfig->Button1.Handle());
        for (const DWORD end = GetTickCount() + 5000; IsWindowVisible(window) && GetTickCount() < end;) Sleep(10);
        // a dialog that stayed open is cancelled, so that the test goes on to say so
        stayed = IsWindowVisible(window) != FALSE;
        if (stayed) PostClick(FormLoadConfig->Button2.Handle());
    });
    Form1->ButtonLoad.Click();
    ASSERT_TRUE(dialog.Wait());
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(line, L"");
    EXPECT_FALSE(stayed);
    EXPECT_EQ(Form1->Caption(), L"Tamrel");
    EXPECT_TRUE(CurrentConfigName.empty());
    EXPECT_EQ(Rows(), rows);  // the tree stays
    EXPECT_TRUE(CaptureArmed);
}

TEST_F(ConfigFiles, DeleteAsksAndRemovesOnlyThatFile)
{
    FillConfiguration();
    const auto rows = Rows();
    Write(Path(L"One.vuz"), "[A][]\r\n<Remoute Control Type> - ACME  RC-5\r\n");
    Write(Path(L"Two.vuz"), "[B][]\r\n<Remoute Control Type> - ACME  RC-5\r\n");
    testbed::BoxAnswerer confirm(L"Confirmation", IDOK);
    WhenShown dialog(L"Load configuration", [&](HWND) {
        HWND list = FormLoadConfig->ConfigName.Handle();
        SendMessageW(list, LB_SETCURSEL, SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(L"One")), 0);
        PostClick(FormLoadConfig->ButtonDelete.Handle());
    });
    Form1->ButtonLoad.Click();
    ASSERT_TRUE(dialog.Wait());
    ASSERT_TRUE(confirm.Wait());
    EXPECT_EQ(confirm.Text, L"Delete One?");
    EXPECT_FALSE(Exists(Path(L"One.vuz")));
    EXPECT_TRUE(Exists(Path(L"Two.vuz")));
    EXPECT_EQ(Rows(), rows);
}

// The lines of a list box of a dialog that shows.
std::vector<std::wstring> ListLines(HWND list)
{
    std::vector<std::wstring> lines;
    const int n = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        wchar_t text[300] = {};
        SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        lines.push_back(text);
    }
    return lines;
}

TEST_F(ConfigFiles, TheDialogsListOnlyFilesAndNoFolderNamedLikeAConfiguration)
{
    Write(Path(L"One.vuz"), "[A][]\r\n<Remoute Control Type> - ACME  RC-5\r\n");
    std::filesystem::create_directory(std::filesystem::path(Path(L"Folder.vuz")));
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        std::vector<std::wstring> loadLines, saveLines;
        {
            WhenShown dialog(L"Load configuration", [&](HWND) {
                loadLines = ListLines(FormLoadConfig->ConfigName.Handle());
                PostClick(FormLoadConfig->Button2.Handle());
            });
            Form1->ButtonLoad.Click();
            ASSERT_TRUE(dialog.Wait());
        }
        FillConfiguration();
        {
            WhenShown dialog(L"Save Configuration", [&](HWND) {
                saveLines = ListLines(SaveConfig->ConfigName.Handle());
                PostClick(SaveConfig->Button2.Handle());
            });
            Form1->ButtonSave.Click();
            ASSERT_TRUE(dialog.Wait());
        }
        EXPECT_EQ(loadLines, std::vector<std::wstring>{L"One"});
        EXPECT_EQ(saveLines, std::vector<std::wstring>{L"One"});
    }
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(Path(L"Folder.vuz"))));
    std::filesystem::remove(std::filesystem::path(Path(L"Folder.vuz")));
}

// A file that begins with a byte-order mark is refused with the encoding the mark names, every
// time it is loaded; a Windows-1251 file that begins with the same bytes as a UTF-16 mark is
// read as Windows-1251, as every file without a mark is. An empty file says it is empty.
TEST_F(ConfigFiles, AFileWithAByteOrderMarkOrNothingInItIsRefusedWithWhyAndKept)
{
    FillConfiguration();
    const auto rows = Rows();
    const std::string type = "<Remoute Control Type> - ACME  RC-5\r\n";
    auto encoded = [](const std::wstring& encoding) {
        return L"The file is written in " + encoding + L" (it begins with the byte-order mark of " + encoding +
               L"); a configuration file is text in Windows-1251.";
    };
    std::string utf16;
    for (char ch : "[A][]\r\n<Remoute Control Type> - ACME  RC-5\r\n") {
        if (ch) utf16 += std::string{ch, '\0'};
    }
    const struct {
        const wchar_t* name;
        std::string bytes;
        std::wstring why;
    } cases[] = {
        {L"Utf8", "\xEF\xBB\xBF[\xD0\x9D\xD0\xBE\xD1\x82][]\r\n" + type, encoded(L"UTF-8")},
        {L"Utf16", "\xFF\xFE" + utf16, encoded(L"UTF-16 LE")},
        {L"Empty", "", L"The file is empty."},
        {L"Blank", "\r\n\t\r\n  \r\n", L"The file is empty."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::filesystem::path(c.name).string());
        Write(Path(std::wstring(c.name) + L".vuz"), c.bytes);
        for (int time = 1; time <= 2; ++time) {
            testbed::BoxAnswerer box(L"Error", IDOK);
            LoadThroughDialog(c.name);
            ASSERT_TRUE(box.Wait());
            EXPECT_EQ(box.Text, L"Error in file: " + std::wstring(c.name) + L".vuz \r\n\r\n" + c.why +
                                    L"\r\nThe file was not loaded and is kept.");
            EXPECT_EQ(Rows(), rows);
            EXPECT_EQ(Bytes(Path(std::wstring(c.name) + L".vuz")), c.bytes);
        }
    }
    // "яю" in Windows-1251: a root of that window title
    Write(Path(L"Cyr.vuz"), "\xFF\xFE[][]\r\n" + type);
    LoadThroughDialog(L"Cyr");
    EXPECT_EQ(Rows(), (std::vector<std::pair<int, std::wstring>>{{0, L"яю[][]"}, {0, L"<Remoute Control Type> - ACME  RC-5"}}));
}

// "FileName" at start names no configuration file of the remote folder: refused as before, and
// now said once, with the name and why; a name that reaches a file of the folder through ".."
// loads that file by its full path.
TEST_F(ConfigFiles, AtStartOnlyAConfigurationOfTheRemoteFolderIsLoadedAndARefusalSaysWhy)
{
    const std::string bytes = "[Notepad][]\r\n\t1. POWER\r\n<Remoute Control Type> - ACME  RC-5\r\n";
    const std::wstring outside = Path(L"..\\outside-test.vuz");
    Write(outside, "[Other][]\r\n<Remoute Control Type> - NOT THERE\r\n");
    Write(Path(L"Start.vuz"), bytes);
    const auto bare = Rows();
    const std::wstring notThere = L"It does not lie in the folder VIZidUvir beside the program, where the configurations are.";
    const std::wstring badName = L"It is no name of a configuration file (\"name.vuz\") that the folder can hold.";
    const std::wstring longName = Path(std::wstring(300, L'a') + L".vuz");
    const struct {
        std::wstring fileName;
        std::wstring why;  // empty: either reason (a device name, as the system takes it)
    } cases[] = {
        {outside, notThere},
        {L"C:\\windows\\win.ini", notThere},
        {L"\\\\server\\share\\VIZidUvir\\Start.vuz", notThere},
        {longName, badName},
        {Path(L"Start.txt"), badName},
        {Path(L"COM1.vuz"), L""},
    };
    const wchar_t* key = L"\\Software\\Quillon\\VORazuru";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::filesystem::path(c.fileName.substr(0, 80)).string());
        testbed::RegSetString(HKEY_CURRENT_USER, key, L"FileName", c.fileName);
        testbed::BoxesAnswered boxes(L"Error", IDOK);
        Form1->LoadSettings(1);  // at start
        Form1->LoadSettings(4);  // again after the receiver was found
        const std::vector<std::wstring> texts = boxes.Stop();
        ASSERT_EQ(texts.size(), 1u) << "said once";
        const std::wstring shown = c.fileName.size() > 260 ? c.fileName.substr(0, 260) + L"..." : c.fileName;
        const std::wstring head = L"The configuration named in the settings could not be loaded:\r\n" + shown + L"\r\n\r\n";
        EXPECT_EQ(texts[0].rfind(head, 0), 0u) << texts[0];
        if (!c.why.empty()) {
            EXPECT_EQ(texts[0], head + c.why + L"\r\nTamrel starts without it.");
        }
        EXPECT_EQ(Rows(), bare);
        EXPECT_EQ(Form1->Caption(), L"Tamrel");
    }
    EXPECT_TRUE(Exists(outside));
    std::filesystem::remove(std::filesystem::path(outside));

    testbed::RegSetString(HKEY_CURRENT_USER, key, L"FileName", Path(L"..\\VIZidUvir\\Start.vuz"));
    Form1->LoadSettings(4);
    EXPECT_EQ(Rows(), (std::vector<std::pair<int, std::wstring>>{
                          {0, L"[Notepad][]"}, {1, L"1. POWER"}, {0, L"<Remoute Control Type> - ACME  RC-5"}}));
    EXPECT_EQ(Form1->Caption(), L"Tamrel  [Start]");
    EXPECT_EQ(ConfigFileName, Path(L"Start.vuz")) << "by its full path";
}

// A configuration refused at start is reported once: "FileName" no longer names it, so the
// receiver's reload of the same start and every later start begin without it; the file stays.
TEST_F(ConfigFiles, AConfigurationRefusedAtStartIsReportedOnceAndKept)
{
    const std::string bytes = "[Other][]\r\n\t1. X\r\n<Remoute Control Type> - GONE  RC\r\n";
    Write(Path(L"Gone.vuz"), bytes);
    testbed::RegSetString(HKEY_CURRENT_USER, L"\\Software\\Quillon\\VORazuru", L"FileName", Path(L"Gone.vuz"));
    const auto bare = Rows();
    {
        testbed::BoxAnswerer box(L"Error", IDOK);
        Form1->LoadSettings(4);  // "FileName" read and its configuration loaded, as at start
        ASSERT_TRUE(box.Wait());
        EXPECT_EQ(box.Text.rfind(L"Error in file: Gone.vuz", 0), 0u) << box.Text;
    }
    EXPECT_EQ(testbed::RegGetString(HKEY_CURRENT_USER, L"\\Software\\Quillon\\VORazuru", L"FileName"), L"");
    EXPECT_TRUE(ConfigFileName.empty());
    EXPECT_EQ(Bytes(Path(L"Gone.vuz")), bytes);
    EXPECT_EQ(Rows(), bare);
    // the reload after a receiver answered, and a later start: nothing more to report (a box
    // would show inside the call, which returns only once it was answered)
    testbed::BoxesAnswered later(L"Error", IDOK);
    Form1->LoadSettings(4);
    Form1->LoadSettings(4);
    EXPECT_TRUE(later.Stop().empty());
    EXPECT_TRUE(ConfigFileName.empty());
    EXPECT_EQ(Rows(), bare);
}

// A configuration of some 100,000 nodes, loaded through the load dialog and then as at start: the root
// holds a chain of group keys five deep and ten groups of 5,000 buttons (49,996 in all). Its first and
// last lines are there, a node at the end of the chain is clicked, its function removed and
// another added through the editor, and the remote's keys run through the chain to it.
TEST_F(ConfigFiles, ALargeConfigurationLoadsAndItsDeepNodesWork)
{
    constexpr int depth = 5, flat = 49996, block = 5000, blocks = (flat + block - 1) / block;
    std::string bytes = "[Notepad][]\r\n";
    // each group opened by the next of the remote's buttons in turn
    const char* buttons[] = {"1. POWER", "2. MUTE", "3. VOL+"};
    for (int level = 1; level <= depth; ++level)
        bytes += std::string(static_cast<std::size_t>(level), '\t') + buttons[(level - 1) % 3] + " - [Group Key][Level " +
                 std::to_string(level) + "][]\r\n";
    bytes += std::string(depth + 1, '\t') + buttons[depth % 3] + "\r\n" + std::string(depth + 2, '\t') + "<SendKey>[^{d}]\r\n";
    for (int i = 1; i <= flat; ++i) {
        if (i % block == 1) bytes += "\t3. VOL+ - [Group Key][Block " + std::to_string(i / block + 1) + "][]\r\n";
        bytes += "\t\t2. MUTE\r\n\t\t\t<SendKey>[" + std::to_string(i) + "]\r\n";
    }
    bytes += "<Remoute Control Type> - ACME  RC-5\r\n";
    Write(Path(L"Large.vuz"), bytes);
    const int nodes = 1 + depth + 2 + blocks + 2 * flat + 1;

    for (const bool atStart : {false, true}) {
        SCOPED_TRACE(atStart ? "at start" : "through the dialog");
        FillConfiguration();
        if (atStart) {
            testbed::RegSetString(HKEY_CURRENT_USER, L"\\Software\\Quillon\\VORazuru", L"FileName", Path(L"Large.vuz"));
            Form1->LoadSettings(4);
        } else {
            LoadThroughDialog(L"Large");
        }
        TConfigTree& tree = Form1->ConfigTree;
        ASSERT_EQ(tree.Count(), nodes);
        EXPECT_EQ(Form1->Caption(), L"Tamrel  [Large]");
        EXPECT_EQ(tree.Text(tree.FirstNode()), L"[Notepad][]");
        EXPECT_EQ(tree.Text(tree.NodeAt(nodes - 2)), L"<SendKey>[49996]");
        EXPECT_EQ(tree.Text(tree.NodeAt(nodes - 1)), L"<Remoute Control Type> - ACME  RC-5");
        const TNodeId root = tree.FirstNode();
        ASSERT_EQ(tree.Children(root).size(), 1u + blocks);
        EXPECT_EQ(Form1->TreeView.ItemText(Form1->ItemOfNode(tree.Children(root).back())), L"3. VOL+ - [Group Key][Block 10][]");
        EXPECT_EQ(tree.Children(tree.Children(root).back()).size(), static_cast<std::size_t>(flat - (blocks - 1) * block));

        // the button at the end of the chain, clicked: its function goes and another comes
        TNodeId button = root;
        for (int level = 0; level <= depth; ++level) button = tree.FirstChild(button);
        ASSERT_EQ(tree.Text(button), L"3. VOL+");
        const POINT p = NodePoint(button);
        SetForegroundWindow(Form1->Handle());
        // the first pass clicked the same place: this click is one of its own, no double click
        testbed::PumpFor(GetDoubleClickTime() + 100);
        testbed::ClickAt(p.x, p.y);
        ASSERT_TRUE(testbed::PumpUntil([&] { return tree.Selected() == button; }));
        EXPECT_EQ(Form1->TreeView.Selected(), Form1->ItemOfNode(button));
        Form1->ButtonRemove.Click();
        EXPECT_FALSE(tree.HasChildren(button));
        Form1->CommandName.SetItemIndex(3);
        Form1->CommandName.OnChange(&Form1->CommandName);
        ASSERT_TRUE(Form1->ButtonAdd.Enabled());
        Form1->ButtonAdd.Click();
        ASSERT_EQ(tree.Children(button).size(), 1u);
        EXPECT_EQ(tree.Text(tree.FirstChild(button)), L"<Command>[Run/Close Application]");
        EXPECT_EQ(Form1->TreeView.ItemText(Form1->ItemOfNode(tree.FirstChild(button))), L"<Command>[Run/Close Application]");

        // the remote's buttons, pressed through the chain, reach it
        const wchar_t* names[] = {L"POWER", L"MUTE", L"VOL+"};
        GroupContext = {};
        TFunctionRecord func;
        std::wstring hint;
        for (int level = 1; level <= depth; ++level) {
            func = {};
            Form1->ResolveFunction((level - 1) % 3 + 1, names[(level - 1) % 3], hint, func);
            ASSERT_EQ(GroupContext.GroupLevel, level);
        }
        func = {};
        Form1->ResolveFunction(depth % 3 + 1, names[depth % 3], hint, func);
        EXPECT_EQ(func.Kind, fkCommand);
        EXPECT_EQ(func.WindowTitle, L"Level 5");
        GroupContext = {};
        EXPECT_EQ(Bytes(Path(L"Large.vuz")), bytes);  // nothing is written before a save
    }
}

// A configuration larger than the program loads is refused before it is read, saying so with
// the limit, in the dialog and at start, in either language; the file stays, the tree too.
TEST_F(ConfigFiles, AConfigurationOverTheSizeLimitIsRefusedWithTheLimit)
{
    std::string huge = "[Notepad][]\r\n";
    huge.append(MaxConfigBytes + 1 - huge.size() - 2, '\t');
    huge += "\r\n";
    ASSERT_EQ(huge.size(), MaxConfigBytes + 1);
    Write(Path(L"Huge.vuz"), huge);
    // more buttons under the root than a configuration may hold
    std::string wide = "[Notepad][]\r\n";
    for (std::size_t i = 0; i <= MaxChildNodes; ++i) wide += "\t1. A - []\r\n";
    wide += "<Remoute Control Type> - ACME  RC-5\r\n";
    Write(Path(L"Wide.vuz"), wide);
    const struct {
        const wchar_t* name;
        uint8_t language;
        bool atStart;
        std::wstring text;
    } cases[] = {
        {L"Huge", 0, false, L"The file Huge.vuz is too large: a configuration file holds at most 16 MB.\r\nThe file was not loaded and is kept."},
        {L"Huge", 1, true, L"Файлът Huge.vuz е твърде голям: конфигурационният файл може да бъде най-много 16 МБ.\r\nФайлът не е зареден и е запазен."},
        {L"Huge", 0, true, L"The file Huge.vuz is too large: a configuration file holds at most 16 MB.\r\nThe file was not loaded and is kept."},
        {L"Wide", 0, false, L"The file Wide.vuz is too large: it holds 10001 nodes under one node, and a configuration holds at most 10000.\r\nThe file was not loaded and is kept."},
        {L"Wide", 1, true, L"Файлът Wide.vuz е твърде голям: съдържа 10001 възела под един възел, а конфигурацията може да съдържа най-много 10000.\r\nФайлът не е зареден и е запазен."},
    };
    FillConfiguration();
    const auto rows = Rows();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(std::wstring(c.name)) << int(c.language)
                                        << (c.atStart ? " at start" : " through the dialog"));
        CurrentLanguage = c.language;
        testbed::BoxAnswerer box(c.language == 0 ? L"Error" : L"Грешка", IDOK);
        if (c.atStart) {
            testbed::RegSetString(HKEY_CURRENT_USER, L"\\Software\\Quillon\\VORazuru", L"FileName", Path(std::wstring(c.name) + L".vuz"));
            Form1->LoadSettings(4);
        } else {
            LoadThroughDialog(c.name);
        }
        ASSERT_TRUE(box.Wait());
        EXPECT_EQ(box.Text, c.text);
        WaitBoxGone(c.language == 0 ? L"Error" : L"Грешка");
        EXPECT_EQ(Rows(), rows);
    }
    EXPECT_EQ(Bytes(Path(L"Huge.vuz")), huge);
    EXPECT_EQ(Bytes(Path(L"Wide.vuz")), wide);
    CurrentLanguage = 0;
}

TEST_F(ConfigFiles, DialogsSpeakBulgarian)
{
    CurrentLanguage = 1;
    FillConfiguration();
    std::wstring label, save;
    WhenShown dialog(L"Запис на конфигурацията", [&](HWND) {
        label = TextOf(SaveConfig->Label1.Handle());
        save = TextOf(SaveConfig->Button1.Handle());
        PostClick(SaveConfig->Button2.Handle());
    });
    Form1->ButtonSave.Click();
    ASSERT_TRUE(dialog.Wait());
    EXPECT_EQ(label, L"Запиши като:");
    EXPECT_EQ(save, L"Запис");
    std::wstring del;
    WhenShown load(L"Зареждане на конфигурация", [&](HWND) {
        del = TextOf(FormLoadConfig->ButtonDelete.Handle());
        PostClick(FormLoadConfig->Button2.Handle());
    });
    Form1->ButtonLoad.Click();
    ASSERT_TRUE(load.Wait());
    EXPECT_EQ(del, L"Изтрий");
    CurrentLanguage = 0;
}

}  // namespace
