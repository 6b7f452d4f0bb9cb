// Remote files in the remote folder: read at the scan and on a choice of remote type (damaged
// files reported, kept and left out), written whole through a temporary file, and the record of
// a remote just learned.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "common/KV_File.h"
#include "mainwindow/IROptions.h"
#include "mainwindow/IRUnit.h"
#include "receiver/NewRmtCtrl.h"
#include "receiver/UnitSave.h"
#include "receiver/core/RemoteData.h"
#include "tests/win/support/ProgramStateTest.h"
#include "tests/win/support/Bed.h"
#include "tests/win/support/WinTest.h"
#include "ui/Application.h"
#include "ui/Timer.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A sound record: producer, model, buttons with one sample each.
std::unique_ptr<TRemoteData> Record(const wchar_t* producer, const wchar_t* model,
                                    std::initializer_list<const wchar_t*> samples = {L"01100110", L"01101001"})
{
    // make_unique value-initialises the record, so whatever a test does not set starts from the
    // same state in each record made here, and two calls with the same arguments give equal bytes.
    auto d = std::make_unique<TRemoteData>();
    d->Version = RemoteDataVersion;
    SetText(d->Producer, producer);
    SetText(d->Model, model);
    // Buttons are filled from index 1 upwards; entry 0 is left as it was created.
    int i = 1;
    for (const wchar_t* s : samples) {
        d->Buttons[i].Number = i;
        SetText(d->Buttons[i].Name, L"B" + std::to_wstring(i));
        SetText(d->Buttons[i].Codes[0], s);
        ++i;
    }
    // The count is one more than the number of buttons: with the two default samples i ends at 3,
    // so ButtonCount is 3 for buttons 1 and 2. LockCount follows the same rule, and 1 means no
    // lock button.
    d->ButtonCount = i;
    d->LockCount = 1;
    // Fits the default samples, which have eight digits. A test that passes samples of another
    // length has to set this itself.
    d->CodeLength = 8;
    d->KeyDelay = 40;
    d->ReceiverT = 60;
    return d;
}

// Tests compare records through these bytes, the form in which a record stands in a file, and not
// member by member.
Bytes BytesOf(const TRemoteData& d) { return RemoteRecordBytes(d); }

void WriteBytes(const fs::path& path, const Bytes& bytes)
{
    // trunc drops the old content, so a file can be spoilt or repaired under the same name. An
    // empty vector leaves a file of zero bytes, which the first damaged case relies on.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadBytes(const fs::path& path)
{
    // A file that cannot be opened gives an empty vector and no error, so a comparison with a real
    // record's bytes then fails as it should.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::set<std::wstring> FolderNames(const fs::path& folder)
{
    // The set makes the comparison independent of the order in which the directory is walked.
    // Folders are listed too, so a temporary file or a stray folder would both show up as an extra
    // name.
    std::set<std::wstring> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().wstring());
    return names;
}

// Runs the scan, the choice and the write inside the test process, on the program's own global
// forms and variables. Those globals outlive a single test, so SetUp has to bring back each one
// that a test of this fixture may have changed and that the next one depends on.
class RemoteFiles : public ProgramStateTest {
protected:
    void SetUp() override
    {
        ProgramStateTest::SetUp();
        testbed::EnsureApplication();
        CurrentLanguage = 0;
        // The forms are created by the first test that needs them and then kept, which is why the
        // list and the variables below are reset by hand.
        if (!Form1) Form1 = new TForm1();
        if (!Main) Main = new TMain();
        if (!FormSave) FormSave = new TFormSave();
        // The folder is asked of the program itself, so the files written here are the ones its
        // scan reads. The fatal check leaves SetUp before remove_all could be given an empty path.
        folder = fs::path(TMain::GetRemoteFolder());
        ASSERT_FALSE(folder.empty());
        fs::remove_all(folder);
        fs::create_directories(folder);
        Form1->RmtCtrl.Clear();
        LastRemoteFile.clear();
        ReceiverPresent = false;
    }
    void TearDown() override { fs::remove_all(folder); }

    // The remote types the scan lists.
    std::vector<std::wstring> Scan()
    {
        // Emptied first, so that the items returned come from this scan alone.
        Form1->RmtCtrl.Clear();
        std::wstring name;
        Form1->ScanRemoteFiles(L"", name);
        return Form1->RmtCtrl.Items();
    }

    void Choose(const std::wstring& type)
    {
        // A type missing from the list fails the text check, and the change handler is then not
        // called. The fatal assertion returns from Choose alone; the test that called it runs on.
        Form1->RmtCtrl.SetItemIndex(Form1->RmtCtrl.IndexOf(type));
        ASSERT_EQ(Form1->RmtCtrl.Text(), type);
        Form1->RmtCtrlChange(nullptr);
    }

    fs::path folder;
};

// Two sound files stand beside one damaged file per case, so each case shows both that the damage
// is noticed and that it does not cost the other remotes their place in the list.
TEST_F(RemoteFiles, ADamagedFileIsReportedKeptAndLeftOutAndTheOthersAreStillListed)
{
    struct Case {
        const wchar_t* name;
        // A function and not the bytes themselves, so a case builds its record when its turn
        // comes.
        std::function<Bytes()> bytes;
    };
    // Turns a change to a sound record into a maker of damaged bytes. The result has the full
    // length and one wrong spot, so what is tested is the check of the values, not of the size.
    // spoil is captured by copy because the parameter is gone by the time the inner lambda runs.
    auto damaged = [](std::function<void(TRemoteData&)> spoil) {
        return [spoil] {
            auto d = Record(L"Gamma", L"Three");
            spoil(*d);
            return BytesOf(*d);
        };
    };
    // The first two cases are too short to be a record; the others have a sound length and a
    // count, text length or number outside its range.
    const Case cases[] = {
        {L"Empty.IRD", [] { return Bytes(); }},
        {L"Short.IRD", [] { return Bytes(1000, 0x31); }},
        {L"NoEntries.IRD", damaged([](TRemoteData& d) { d.ButtonCount = 0; })},
        {L"TooManyButtons.IRD", damaged([](TRemoteData& d) { d.ButtonCount = 150; })},
        {L"TooManyLocks.IRD", damaged([](TRemoteData& d) { d.LockCount = 100; })},
        {L"NameLength.IRD", damaged([](TRemoteData& d) { d.Buttons[1].Name.Length = 200; })},
        {L"ProducerLength.IRD", damaged([](TRemoteData& d) { d.Producer.Length = 65; })},
        {L"LockNumber.IRD",
         damaged([](TRemoteData& d) {
             // A count of 3 takes in entries 1 and 2, by the same rule as for buttons. Without it
             // the number 50 would lie outside the counted entries.
             d.LockCount = 3;
             d.LockButtons[1].Number = 1;
             d.LockButtons[2].Number = 50;
         })},
        {L"NegativeNumber.IRD", damaged([](TRemoteData& d) { d.Buttons[2].Number = -1; })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fs::path(c.name).string());
        // Built anew for each case: a damaged file left from the case before would be a second
        // candidate for the report and would spoil the check of the text.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The producer is written in lower case on purpose: the list shows it in capitals,
        // followed by two blanks and the model as it stands, so "alpha" and "One" give "ALPHA
        // One".
        WriteBytes(folder / L"Alpha_One.IRD", BytesOf(*Record(L"alpha", L"One")));
        WriteBytes(folder / L"Beta_Two.IRD", BytesOf(*Record(L"Beta", L"Two")));
        // Kept for the comparison after the scan, which must find the same bytes in the file.
        const Bytes bad = c.bytes();
        WriteBytes(folder / c.name, bad);

        // The answerer has to exist before the scan, because the box is shown from within Scan and
        // holds it up until someone presses OK. Wait afterwards tells whether the box came. The
        // same order is kept wherever a box is expected.
        testbed::BoxAnswerer box(L"Error", IDOK);
        const auto types = Scan();
        ASSERT_TRUE(box.Wait()) << "the damaged file is reported";
        EXPECT_EQ(box.Text, L"Error in file: " + std::wstring(c.name) + L" \r\n\r\nRestart Tamrel !");
        EXPECT_EQ(types, (std::vector<std::wstring>{L"ALPHA  One", L"BETA  Two"}));
        // After a scan the first type of the list is the one selected.
        EXPECT_EQ(Form1->RmtCtrl.Text(), L"ALPHA  One");
        EXPECT_TRUE(fs::exists(folder / c.name)) << "the file is kept";
        EXPECT_EQ(ReadBytes(folder / c.name), bad) << "and left as it was";
    }
}

// The damage is remembered between scans, and a file that has changed since is judged afresh.
TEST_F(RemoteFiles, ADamagedFileIsReportedOnceUntilItChanges)
{
    WriteBytes(folder / L"Alpha_One.IRD", BytesOf(*Record(L"Alpha", L"One")));
    WriteBytes(folder / L"Bad.IRD", Bytes(10, 0));
    {
        testbed::BoxAnswerer box(L"Error", IDOK);
        Scan();
        ASSERT_TRUE(box.Wait());
    }
    {
        // Here the wanted result is that Wait returns false. Both ways of reading the folder are
        // tried, the scan and the choice, since a choice scans again.
        testbed::BoxAnswerer none(L"Error", IDOK, 1500);
        Scan();
        Choose(L"ALPHA  One");
        EXPECT_FALSE(none.Wait()) << "the same damage is not reported at every scan";
    }
    // repaired: listed like the others
    WriteBytes(folder / L"Bad.IRD", BytesOf(*Record(L"Delta", L"Four")));
    // The repaired file is still called Bad.IRD but is listed as "DELTA  Four": the type comes
    // from the record inside, not from the file name.
    EXPECT_EQ(Scan(), (std::vector<std::wstring>{L"ALPHA  One", L"DELTA  Four"}));
}

// Another remote type chosen while the scan reports a damaged file: the box's closing activates
// the main window, which shows the old configuration's root on the way no more. The new remote's
// tree begins as "New group", with no window and no program chosen.
TEST_F(RemoteFiles, ARemoteTypeChosenWhileADamagedFileIsReportedBeginsANewGroup)
{
    WriteBytes(folder / L"Alpha_One.IRD", BytesOf(*Record(L"Alpha", L"One")));
    WriteBytes(folder / L"Beta_Two.IRD", BytesOf(*Record(L"Beta", L"Two")));
    Scan();
    TConfigTree& tree = Form1->ConfigTree;
    tree.Clear();
    // A root that carries a window title and a program, so that there is something of the old
    // configuration that could wrongly survive the choice.
    const TNodeId root = tree.AddChild(NoNode, RootNodeText(L"Alpha Main", L"C:\\Alpha\\Alpha.exe"));
    tree.AddChild(root, L"1. B1");
    tree.Select(root);
    Form1->Show();
    // The window must really be on the screen, since the case depends on its being activated again
    // when the box closes.
    ASSERT_TRUE(testbed::WaitUntilSettled(Form1->Handle()));
    // Clicking the root copies its title into the combo box and its path into ApplicationPath. The
    // two checks after it make sure that the empty values expected at the end are a change.
    Form1->TreeViewClick(nullptr);
    ASSERT_EQ(Form1->WinNameCombo.Text(), L"Alpha Main");
    ASSERT_EQ(ApplicationPath, L"C:\\Alpha\\Alpha.exe");

    // Written after the scan, so the choice below is the first to meet it and the box appears in
    // the middle of that choice.
    WriteBytes(folder / L"Spoilt.IRD", Bytes(55, 0));
    testbed::BoxAnswerer box(L"Error", IDOK);
    Choose(L"BETA  Two");
    EXPECT_TRUE(box.Wait()) << "the damaged file is reported";
    testbed::PumpFor(300);  // what the box's closing brought
    EXPECT_EQ(tree.Text(tree.NodeAt(0)), L"New group");
    EXPECT_EQ(Form1->WinNameCombo.Text(), L"none");
    EXPECT_EQ(Form1->RunApplication.Caption(), L"Application");
    EXPECT_EQ(ApplicationPath, L"") << "a title typed for the new tree gets no program of the old one";
    // The form is shared with the tests that follow, so it is not left on the screen.
    Form1->Hide();
}

// Two rules of the scan: a file that cannot be opened at the moment is passed over without a
// report, and records are not read by way of the global RemoteData, where an unfinished scan could
// be seen.
TEST_F(RemoteFiles, TheScanLeavesTheCurrentRemoteAloneAndAFileHeldElsewhereIsNotDamaged)
{
    WriteBytes(folder / L"Alpha_One.IRD", BytesOf(*Record(L"Alpha", L"One")));
    WriteBytes(folder / L"Held_Three.IRD", BytesOf(*Record(L"Held", L"Three")));
    // A share mode of 0 refuses every other attempt to open the file while this handle is open,
    // even from the same process.
    HANDLE held = CreateFileW((folder / L"Held_Three.IRD").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    {
        testbed::BoxAnswerer none(L"Error", IDOK, 1500);
        EXPECT_EQ(Scan(), (std::vector<std::wstring>{L"ALPHA  One"}));
        EXPECT_FALSE(none.Wait()) << "a file that cannot be opened now is not damaged";
    }
    CloseHandle(held);
    EXPECT_EQ(Scan(), (std::vector<std::wstring>{L"ALPHA  One", L"HELD  Three"})) << "listed once it is free";

    // what a press handled by the damage box's own message loop would be decoded against
    ClearRemoteData(RemoteData);
    // No file in the folder holds this type, so any record the scan put into RemoteData would be
    // noticed.
    SetText(RemoteData.Producer, L"Zeta");
    SetText(RemoteData.Model, L"Six");
    WriteBytes(folder / L"Broken.IRD", Bytes(12, 0));
    std::wstring currentWhileBoxShows;
    ui::Timer look;
    // Scan does not return while the box is up, so the look at RemoteData has to come from a
    // timer, whose ticks are delivered by the box's own message loop.
    look.SetInterval(20);
    look.SetOnTimer([&](ui::Object*) {
        // The first look that finds the box is kept and later ticks change nothing. #32770 is the
        // window class of Windows dialogs, message boxes included.
        if (currentWhileBoxShows.empty() && testbed::FindTopWindow(L"Error", L"#32770"))
            currentWhileBoxShows = RemoteTypeOf(RemoteData);
    });
    look.SetEnabled(true);
    {
        testbed::BoxAnswerer box(L"Error", IDOK);
        Scan();
        ASSERT_TRUE(box.Wait());
        EXPECT_EQ(box.Text, L"Error in file: Broken.IRD \r\n\r\nRestart Tamrel !");
    }
    look.SetEnabled(false);
    // An empty string here would mean that the timer never met the box.
    EXPECT_EQ(currentWhileBoxShows, L"ZETA  Six") << "the box shows while the current remote is the one it was";
}

TEST_F(RemoteFiles, AFileLongerThanOneRecordIsReadByItsFirstRecord)
{
    const auto gamma = Record(L"Gamma", L"Three");
    // The file is two whole records and one odd byte, so its length is not even a multiple of the
    // record size. "DELTA  Four" must not appear in the list.
    Bytes bytes = BytesOf(*gamma);
    const Bytes second = BytesOf(*Record(L"Delta", L"Four"));
    bytes.insert(bytes.end(), second.begin(), second.end());
    bytes.push_back(0x55);
    WriteBytes(folder / L"Gamma_Three.IRD", bytes);
    {
        testbed::BoxAnswerer none(L"Error", IDOK, 1500);
        EXPECT_EQ(Scan(), std::vector<std::wstring>{L"GAMMA  Three"});
        EXPECT_FALSE(none.Wait()) << "not damaged";
    }
    Choose(L"GAMMA  Three");
    EXPECT_EQ(RemoteFileName, (folder / L"Gamma_Three.IRD").wstring());
    // Compared as record bytes, so nothing of the second record may have reached the current
    // remote.
    EXPECT_EQ(RemoteRecordBytes(RemoteData), BytesOf(*gamma));
    EXPECT_EQ(ReadBytes(folder / L"Gamma_Three.IRD"), bytes) << "reading leaves the file as it was";
}

// The choice reads the folder again; while it reports a damaged file found then, another
// program takes the chosen file for itself, so that it cannot be read a second time.
TEST_F(RemoteFiles, AChosenFileThatCannotBeReadAgainGivesNoRemoteAndNoFileName)
{
    const fs::path alpha = folder / L"Alpha_One.IRD";
    WriteBytes(alpha, BytesOf(*Record(L"Alpha", L"One")));
    ASSERT_EQ(Scan(), std::vector<std::wstring>{L"ALPHA  One"});
    // Added after the scan, so that the choice has something to report and stops at a box between
    // finding the chosen file and reading it.
    WriteBytes(folder / L"Spoilt.IRD", Bytes(77, 0));
    HANDLE held = INVALID_HANDLE_VALUE;
    ui::Timer take;
    take.SetInterval(20);
    // Does the work of a BoxAnswerer by hand because the order matters: the chosen file has to be
    // taken while the box is still open, and OK is sent only after that.
    take.SetOnTimer([&](ui::Object*) {
        if (HWND box = testbed::FindTopWindow(L"Error", L"#32770")) {
            // Switched off before anything else, so a further tick cannot try to open the file
            // again and overwrite the handle.
            take.SetEnabled(false);
            held = CreateFileW(alpha.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
    });
    take.SetEnabled(true);
    // A visible leftover: if the failed read simply left RemoteData alone, the comparison with an
    // all-zero record would fail.
    SetText(RemoteData.Producer, L"Before");
    Choose(L"ALPHA  One");
    // Needed for the case where no box came and the timer is still running.
    take.SetEnabled(false);
    ASSERT_NE(held, INVALID_HANDLE_VALUE) << "the damaged file was reported and the chosen one taken";
    EXPECT_EQ(RemoteFileName, L"") << "no file is named beside a record that was not read from it";
    auto zero = std::make_unique<TRemoteData>();
    EXPECT_EQ(std::memcmp(&RemoteData, zero.get(), sizeof RemoteData), 0);
    CloseHandle(held);

    // With the handle closed the same choice succeeds, so the failure before left nothing behind
    // that blocks the file.
    Choose(L"ALPHA  One");
    EXPECT_EQ(RemoteFileName, alpha.wstring());
    EXPECT_EQ(RemoteRecordBytes(RemoteData), BytesOf(*Record(L"Alpha", L"One")));
}

// The offer needs both a version other than the current one and a receiver that is present; it is
// made in the language chosen in the program.
TEST_F(RemoteFiles, AnOldRemoteChosenWithAReceiverIsOfferedForCorrectionInTheWordsOfTheChoice)
{
    auto old = Record(L"Old", L"Remote");
    old->Version = 1500;
    WriteBytes(folder / L"Old_Remote.IRD", BytesOf(*old));
    Scan();
    // Set after the scan, so that the choice is what brings up the question.
    ReceiverPresent = true;
    ReceiverMode = rmNormal;
    const struct {
        uint8_t language;
        const wchar_t* caption;
        const wchar_t* text;
    } cases[] = {
        {0, L"Warning", L"\"OLD  Remote\": Old data found! Correcting data?"},
        {1, L"Внимание", L"Данните за ДУ \"OLD  Remote\" не са пълни!\r\nЖелаете ли да се извърши корекция на данните?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        CurrentLanguage = c.language;
        // Answered with No, so the receiver mode must stay as it was and the same remote can be
        // chosen again for the second language.
        testbed::BoxAnswerer box(c.caption, IDNO);
        Choose(L"OLD  Remote");
        ASSERT_TRUE(box.Wait());
        EXPECT_EQ(box.Text, c.text);
        EXPECT_EQ(box.Buttons.size(), 2u);
        EXPECT_EQ(ReceiverMode, rmNormal);
    }
    // Put back as soon as the loop is done, as both are globals that other tests read.
    ReceiverPresent = false;
    CurrentLanguage = 0;
}

TEST_F(RemoteFiles, TheChosenRemoteTypeBecomesTheCurrentRemote)
{
    // The second sample holds a 2. The default samples have the digits 0 and 1 alone and give
    // MultiLevelRemote 0, as the old remote shows further down.
    auto alpha = Record(L"Alpha", L"One", {L"01100110", L"01201021"});
    alpha->KeyDelay = 45;
    auto old = Record(L"Old", L"Remote");
    old->Version = 1500;
    // Values that differ from the 32 and 1 expected after the choice, so the test shows that they
    // are replaced and not merely read.
    old->ReceiverT = 90;
    old->KeyDelay = 200;
    WriteBytes(folder / L"Alpha_One.IRD", BytesOf(*alpha));
    // The producer differs in case alone, and as producers are shown in capitals both files come
    // out as "ALPHA  One".
    WriteBytes(folder / L"alpha_One_copy.IRD", BytesOf(*Record(L"ALPHA", L"One")));
    WriteBytes(folder / L"Old_Remote.IRD", BytesOf(*old));
    // Ten bytes are no record, but the file does not end in .IRD and so must not appear in the
    // list.
    WriteBytes(folder / L"NotARemote.txt", Bytes(10, 0));
    EXPECT_EQ(Scan(), (std::vector<std::wstring>{L"ALPHA  One", L"OLD  Remote"})) << "a type is listed once";

    // With the copy gone, a single file answers to the type and the expected file name is certain.
    fs::remove(folder / L"alpha_One_copy.IRD");
    Choose(L"ALPHA  One");
    EXPECT_EQ(RemoteFileName, (folder / L"Alpha_One.IRD").wstring());
    EXPECT_EQ(RemoteRecordBytes(RemoteData), BytesOf(*alpha));
    EXPECT_EQ(MultiLevelRemote, 1) << "a sample holds the digit 2";
    // Both samples have eight digits, so the shortest and the longest code are equal.
    EXPECT_EQ(MinCodeLength, 8);
    EXPECT_EQ(MaxCodeLength, 8);
    EXPECT_EQ(Main->TimeKey.Interval(), 45u) << "the key lock-out takes the remote's time between two keys";
    std::vector<std::wstring> texts;
    // Walks the whole tree in order; the check that follows asks for the node's text and not for
    // its place.
    for (TNodeId n = Form1->ConfigTree.FirstNode(); n != NoNode; n = Form1->ConfigTree.NextNode(n))
        texts.push_back(Form1->ConfigTree.Text(n));
    EXPECT_NE(std::find(texts.begin(), texts.end(), L"2. B2"), texts.end()) << "the tree of the chosen remote";

    Choose(L"OLD  Remote");
    EXPECT_EQ(RemoteFileName, (folder / L"Old_Remote.IRD").wstring());
    EXPECT_EQ(RemoteData.Version, 1500);
    EXPECT_EQ(RemoteData.ReceiverT, 32) << "values of another version are not meaningful";
    EXPECT_EQ(RemoteData.KeyDelay, 1);
    EXPECT_EQ(MultiLevelRemote, 0);
    // The timer follows the replaced value 1, not the 200 that stands in the file.
    EXPECT_EQ(Main->TimeKey.Interval(), 1u);

    // a type whose file went away: no remote
    fs::remove(folder / L"Old_Remote.IRD");
    // The type is still in the list from the last scan, so it can be selected although its file is
    // gone; the handler finds that out when it reads the folder.
    Choose(L"OLD  Remote");
    EXPECT_EQ(RemoteFileName, L"");
    auto zero = std::make_unique<TRemoteData>();
    EXPECT_EQ(std::memcmp(&RemoteData, zero.get(), sizeof RemoteData), 0);
}

TEST_F(RemoteFiles, AWriteReplacesTheFileWholeAndLeavesNoTemporaryFile)
{
    const fs::path path = folder / L"Alpha_One.IRD";
    // The file to be replaced holds 300000 bytes that are no record. Afterwards content and size
    // must be those of the new record alone.
    WriteBytes(path, Bytes(300000, 0xEE));
    auto d = Record(L"Alpha", L"One");
    ASSERT_TRUE(TMain::WriteRemoteFile(path.wstring(), *d));
    EXPECT_EQ(ReadBytes(path), BytesOf(*d));
    EXPECT_EQ(fs::file_size(path), RemoteDataSize);
    EXPECT_EQ(FolderNames(folder), std::set<std::wstring>{L"Alpha_One.IRD"});
    EXPECT_EQ(LastRemoteFile, path.wstring());
}

// Two targets that cannot be written: one in a folder that does not exist, one whose name is
// already taken by a folder. Neither may touch the remote that lies beside them.
TEST_F(RemoteFiles, AFailedWriteIsReportedAndChangesNothing)
{
    const fs::path kept = folder / L"Kept.IRD";
    const Bytes old = BytesOf(*Record(L"Old", L"Kept"));
    WriteBytes(kept, old);
    fs::create_directory(folder / L"Folder.IRD");
    struct Case {
        fs::path target;
        const wchar_t* name;
    } cases[] = {
        {folder / L"Missing" / L"A_B.IRD", L"A_B.IRD"},
        {folder / L"Folder.IRD", L"Folder.IRD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.string());
        // Set to a known path, so that a failed write that changed or cleared it would be noticed.
        LastRemoteFile = kept.wstring();
        testbed::BoxAnswerer box(L"Error", IDOK);
        EXPECT_FALSE(TMain::WriteRemoteFile(c.target.wstring(), *Record(L"New", L"One")));
        ASSERT_TRUE(box.Wait());
        // The message gives the bare file name, even when the path leads through a missing folder.
        EXPECT_EQ(box.Text, L"The file " + std::wstring(c.name) + L" could not be written!");
        EXPECT_EQ(LastRemoteFile, kept.wstring()) << "only a written file is the last one written";
        EXPECT_EQ(FolderNames(folder), (std::set<std::wstring>{L"Folder.IRD", L"Kept.IRD"})) << "no temporary file left";
        EXPECT_EQ(ReadBytes(kept), old);
    }

    // The same failure in the other language, caption included. SetUp puts the language back to 0
    // before the next test of this fixture.
    CurrentLanguage = 1;
    testbed::BoxAnswerer box(L"Грешка", IDOK);
    EXPECT_FALSE(TMain::WriteRemoteFile((folder / L"Folder.IRD").wstring(), *Record(L"New", L"One")));
    ASSERT_TRUE(box.Wait());
    EXPECT_EQ(box.Text, L"Файлът Folder.IRD не може да бъде записан!");
}

// The remote file to be replaced cannot be: it is read-only, or another program holds it open
// without sharing. The write says so and the old remote stays whole, with no temporary file.
TEST_F(RemoteFiles, AFileThatCannotBeReplacedIsReportedAndKept)
{
    const fs::path kept = folder / L"Kept.IRD";
    const Bytes old = BytesOf(*Record(L"Old", L"Kept"));
    // Two different obstacles with the same expected outcome. The file is written afresh at the
    // start of each round, which needs the handle and the attribute of the round before to be
    // gone.
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only" : "held open");
        WriteBytes(kept, old);
        HANDLE held = INVALID_HANDLE_VALUE;
        if (readOnly)
            ASSERT_TRUE(SetFileAttributesW(kept.c_str(), FILE_ATTRIBUTE_READONLY));
        else
            held = CreateFileW(kept.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_TRUE(readOnly || held != INVALID_HANDLE_VALUE);
        LastRemoteFile.clear();
        testbed::BoxAnswerer box(L"Error", IDOK);
        EXPECT_FALSE(TMain::WriteRemoteFile(kept.wstring(), *Record(L"New", L"One")));
        ASSERT_TRUE(box.Wait());
        EXPECT_EQ(box.Text, L"The file Kept.IRD could not be written!");
        // Both obstacles are lifted before the checks: the handle shares nothing, so ReadBytes
        // could not open the file while it is held, and a read-only file would stop the next
        // round's WriteBytes.
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        SetFileAttributesW(kept.c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_TRUE(LastRemoteFile.empty());
        EXPECT_EQ(ReadBytes(kept), old);
        EXPECT_EQ(FolderNames(folder), std::set<std::wstring>{L"Kept.IRD"}) << "no temporary file left";
    }
}

// A full disk or a folder the user may not write in, at any step of the write.
TEST_F(RemoteFiles, AWriteThatFailsAtAnyStepIsReportedAndKeepsTheOldRemote)
{
    const fs::path kept = folder / L"Kept.IRD";
    const Bytes old = BytesOf(*Record(L"Old", L"Kept"));
    // The steps in which a write can break off, from the temporary file's creation to the moment
    // it takes the old file's place.
    for (const TWriteStep step : {TWriteStep::TempFile, TWriteStep::Create, TWriteStep::Write, TWriteStep::Flush,
                                  TWriteStep::Close, TWriteStep::Replace}) {
        SCOPED_TRACE(static_cast<int>(step));
        WriteBytes(kept, old);
        LastRemoteFile.clear();
        testbed::BoxAnswerer box(L"Error", IDOK);
        FailFileWritesAt(step);
        // The result is stored and checked later. A fatal assertion between the two
        // FailFileWritesAt calls would leave the test and keep the failure switched on for the
        // tests after it.
        const bool written = TMain::WriteRemoteFile(kept.wstring(), *Record(L"New", L"One"));
        FailFileWritesAt(TWriteStep::None);
        EXPECT_FALSE(written);
        ASSERT_TRUE(box.Wait());
        EXPECT_EQ(box.Text, L"The file Kept.IRD could not be written!");
        EXPECT_TRUE(LastRemoteFile.empty());
        EXPECT_EQ(ReadBytes(kept), old);
        EXPECT_EQ(FolderNames(folder), std::set<std::wstring>{L"Kept.IRD"}) << "no temporary file left";
    }
}

// Follows a key time from the options dialog to the three places that must agree: the lock-out
// timer, the current remote and the file on disk.
TEST_F(RemoteFiles, ANewKeyTimeInTheOptionsIsWrittenIntoTheRemoteFileWithAReceiver)
{
    if (!FormOptions) FormOptions = new TFormOptions();
    SetEnvironmentVariableW(L"TAMREL_CPU_MHZ", L"1000");
    // Removes settings stored by earlier runs, so that they cannot influence the dialog.
    testbed::RegDeleteTree(HKEY_CURRENT_USER, L"\\Software\\Quillon\\VORazuru");
    const fs::path path = folder / L"Alpha_One.IRD";
    WriteBytes(path, BytesOf(*Record(L"Alpha", L"One")));
    Scan();
    Choose(L"ALPHA  One");
    ASSERT_EQ(Main->TimeKey.Interval(), 40u);
    ReceiverPresent = true;
    // One pass through the dialog. BitBtn2Click returns only when the dialog has closed, so the
    // entries are made from a timer that ticks while the dialog is open.
    auto run = [&](int keyTime, bool ok) {
        ui::Timer once;
        once.SetInterval(50);
        once.SetOnTimer([&](ui::Object*) {
            // One tick is enough; a second would act on a dialog that is already closing.
            once.SetEnabled(false);
            EXPECT_FALSE(CaptureArmed) << "no remote input while the dialog runs";
            EXPECT_EQ(FormOptions->KeyTime.Value(), static_cast<int>(Main->TimeKey.Interval()))
                << "the dialog shows the key time of the remote in use";
            FormOptions->KeyTime.SetValue(keyTime);
            if (ok)
                FormOptions->Button1.Click();
            else
                FormOptions->Close();
        });
        once.SetEnabled(true);
        Form1->BitBtn2Click(nullptr);
        // Remote input, switched off while the dialog was open, is on again whichever way it was
        // closed.
        EXPECT_TRUE(CaptureArmed);
    };
    // Enters 120 but closes the window without OK, so timer and file must both still say 40. The
    // second pass then also shows that the dialog opens with 40 and not with the discarded 120.
    run(120, false);
    EXPECT_EQ(Main->TimeKey.Interval(), 40u) << "closed without OK: nothing changes";
    auto stored = std::make_unique<TRemoteData>();
    ASSERT_EQ(ReadRemoteRecord(ReadBytes(path), *stored), TRecordError::reNone);
    EXPECT_EQ(stored->KeyDelay, 40);

    run(120, true);
    EXPECT_EQ(Main->TimeKey.Interval(), 120u);
    EXPECT_EQ(RemoteData.KeyDelay, 120);
    // Read back from disk, since a change in memory alone would be lost with the next choice of
    // the remote.
    ASSERT_EQ(ReadRemoteRecord(ReadBytes(path), *stored), TRecordError::reNone);
    EXPECT_EQ(stored->KeyDelay, 120) << "the remote file holds the new time";
    EXPECT_EQ(FolderNames(folder), std::set<std::wstring>{L"Alpha_One.IRD"});
    ReceiverPresent = false;
}

// Puts the main window and the save dialog into the state they have after a remote has been
// learned, so that SaveLearnedRemote can be called without any hardware.
class SavingLearnedRemote : public RemoteFiles {
protected:
    void SetUp() override
    {
        // Must come first, because it creates Main and FormSave, which the lines below fill.
        RemoteFiles::SetUp();
        Main->InitGrids();
        // The first two samples share 11010, but the third ends after 1101, so 1101 is all that
        // the three have in common and is the code prefix expected in the saved record.
        Grid(Main->SG, {{L"1", L"POWER", L"11010011"}, {L"2", L"VOL+", L"11010100"}, {L"3", L"ВКЛ", L"1101"}});
        Grid(Main->SGError, {});
        SetKeyTime(40);
        ClearRemoteData(RemoteData);
        // These values have no place in the grids or the dialog; finding them in the file shows
        // that they are taken over from RemoteData.
        RemoteData.HeaderPulse = 123456;
        RemoteData.Levels[0] = 777;
        FormSave->RemCtrlType.SetText(L"Alpha");
        FormSave->RemCtrlModel.SetText(L"Beta-1");
    }

    // Rows below the header: number, name, one sample repeated in the five columns.
    static void Grid(ui::StringGrid& grid, std::vector<std::vector<std::wstring>> rows)
    {
        // Two more rows than data: the header and an empty row at the end. Three buttons give five
        // rows, with data in rows 1 to 3 and row 4 empty.
        grid.SetRowCount(static_cast<int>(rows.size()) + 2);
        for (size_t r = 0; r < rows.size(); ++r) {
            grid.SetCell(0, static_cast<int>(r) + 1, rows[r][0]);
            grid.SetCell(1, static_cast<int>(r) + 1, rows[r][1]);
            for (int k = 2; k < 7; ++k) grid.SetCell(k, static_cast<int>(r) + 1, rows[r][2]);
        }
        // Cells may still hold text from an earlier fill. When three buttons are replaced by one,
        // row 2 held VOL+ and has to be emptied here.
        for (int c = 0; c < 7; ++c) grid.SetCell(c, static_cast<int>(rows.size()) + 1, L"");
    }

    std::unique_ptr<TRemoteData> Saved()
    {
        // Reads the file again at every call, so the result is what is on disk now. The file name
        // is made of producer and model with an underscore between them. EXPECT is used because a
        // fatal assertion cannot stand in a function that returns a value.
        auto d = std::make_unique<TRemoteData>();
        EXPECT_EQ(ReadRemoteRecord(ReadBytes(folder / L"Alpha_Beta-1.IRD"), *d), TRecordError::reNone);
        return d;
    }
};

TEST_F(SavingLearnedRemote, SavingWritesTheAssembledRecordAndAsksBeforeOverwriting)
{
    TRepeatCode repeat{};
    repeat.HasRepeatCode = 1;
    repeat.PulseCount = 2;
    // The arguments are found again in the file: 8 as CodeLength, the repeat code as it is, 60 as
    // ReceiverT. The key time 40 comes from the setting made in SetUp.
    ASSERT_TRUE(Main->SaveLearnedRemote(8, repeat, 60));
    const fs::path path = folder / L"Alpha_Beta-1.IRD";
    EXPECT_EQ(fs::file_size(path), RemoteDataSize);
    EXPECT_EQ(LastRemoteFile, path.wstring());
    auto d = Saved();
    // Three buttons give 4 and no lock button gives 1, one more than the number of entries in both
    // cases.
    EXPECT_EQ(d->ButtonCount, 4);
    EXPECT_EQ(d->LockCount, 1);
    EXPECT_EQ(GetText(d->Buttons[3].Name), L"ВКЛ");
    EXPECT_EQ(GetText(d->CodePrefix), L"1101");
    EXPECT_EQ(d->KeyDelay, 40);
    EXPECT_EQ(d->ReceiverT, 60);
    EXPECT_EQ(d->CodeLength, 8);
    EXPECT_EQ(d->HeaderPulse, 123456);
    EXPECT_EQ(d->Levels[0], 777);
    EXPECT_EQ(d->RepeatCode.PulseCount, 2);
    EXPECT_EQ(d->UsesReceiver, 0);

    // the same names again: Cancel keeps the old file
    Grid(Main->SG, {{L"1", L"MUTE", L"0000"}});
    // Cleared, so that a path found here after Cancel could only come from a write that should not
    // have happened.
    LastRemoteFile.clear();
    {
        testbed::BoxAnswerer cancel(L"Confirmation", IDCANCEL);
        EXPECT_FALSE(Main->SaveLearnedRemote(8, repeat, 60));
        ASSERT_TRUE(cancel.Wait());
        EXPECT_EQ(cancel.Text, L"File Alpha_Beta-1.IRD exists!\r\nOverwrite?");
    }
    EXPECT_EQ(Saved()->ButtonCount, 4);
    EXPECT_EQ(LastRemoteFile, L"");
    {
        testbed::BoxAnswerer ok(L"Confirmation", IDOK);
        EXPECT_TRUE(Main->SaveLearnedRemote(8, repeat, 60));
        ASSERT_TRUE(ok.Wait());
    }
    // One button now, so the count is 2. The old record with its 4 has been replaced and not added
    // to.
    EXPECT_EQ(Saved()->ButtonCount, 2);
    EXPECT_EQ(GetText(Saved()->Buttons[1].Name), L"MUTE");
    EXPECT_EQ(FolderNames(folder), std::set<std::wstring>{L"Alpha_Beta-1.IRD"});
}

// Blanks in front are dropped both from the stored producer and from the file name, as Saved finds
// the file under its usual name.
TEST_F(SavingLearnedRemote, AProducerThatBeginsWithBlanksIsSavedWithoutThemAndListed)
{
    FormSave->RemCtrlType.SetText(L"  Alpha");
    ASSERT_TRUE(Main->SaveLearnedRemote(8, TRepeatCode{}, 60));
    EXPECT_EQ(GetText(Saved()->Producer), L"Alpha");
    EXPECT_EQ(Scan(), std::vector<std::wstring>{L"ALPHA  Beta-1"});

    // nothing but blanks: said so, nothing written
    FormSave->RemCtrlType.SetText(L"   ");
    // Cleared because the successful save above has set it.
    LastRemoteFile.clear();
    testbed::BoxAnswerer box(L"Error", IDOK);
    EXPECT_FALSE(Main->SaveLearnedRemote(8, TRepeatCode{}, 60));
    ASSERT_TRUE(box.Wait());
    EXPECT_EQ(box.Text, L"The producer needs a character other than a blank.");
    // The one file is that of the first save; the refused one added nothing.
    EXPECT_EQ(FolderNames(folder), std::set<std::wstring>{L"Alpha_Beta-1.IRD"});
    EXPECT_EQ(LastRemoteFile, L"");
}

TEST_F(SavingLearnedRemote, NamesThatWouldLeaveTheRemoteFolderAreRefused)
{
    // A way up to the parent folder, a forward slash, a drive or stream colon and a control
    // character. Producer and model become part of the file name, so none of these may pass.
    for (const wchar_t* producer : {L"..\\Elsewhere", L"A/B", L"C:x", L"Tab\tbed"}) {
        FormSave->RemCtrlType.SetText(producer);
        testbed::BoxAnswerer box(L"Error", IDOK);
        EXPECT_FALSE(Main->SaveLearnedRemote(8, TRepeatCode{}, 60));
        ASSERT_TRUE(box.Wait());
        EXPECT_NE(box.Text.find(L"may not hold"), std::wstring::npos);
    }
    EXPECT_TRUE(FolderNames(folder).empty());
    // The folder being empty is not enough: "..\\Elsewhere" joined with the model would put the
    // file beside the remote folder, not in it.
    EXPECT_FALSE(fs::exists(folder.parent_path() / L"Elsewhere_Beta-1.IRD"));
    EXPECT_EQ(LastRemoteFile, L"");
}

// A producer or model that the record's code page cannot hold would be stored with a "?" in
// place of the character, and read back as another remote type: refused, nothing written.
TEST_F(SavingLearnedRemote, AProducerOrModelTheRemoteFileCannotHoldIsRefused)
{
    struct Case {
        const wchar_t* producer;
        const wchar_t* model;
        const wchar_t* message;
    };
    // One case for each of the two fields; the message names the field, the character and its code
    // point, so the user knows what to change.
    const Case cases[] = {
        {L"Café", L"Beta-1", L"The character \"é\" (U+00E9) of the producer cannot be stored: a remote file holds only the characters of the code page Windows-1251."},
        {L"Alpha", L"Ω-2", L"The character \"Ω\" (U+03A9) of the model cannot be stored: a remote file holds only the characters of the code page Windows-1251."},
    };
    for (const Case& c : cases) {
        FormSave->RemCtrlType.SetText(c.producer);
        FormSave->RemCtrlModel.SetText(c.model);
        testbed::BoxAnswerer box(L"Error", IDOK);
        EXPECT_FALSE(Main->SaveLearnedRemote(8, TRepeatCode{}, 60));
        ASSERT_TRUE(box.Wait());
        EXPECT_EQ(box.Text, c.message);
    }
    EXPECT_TRUE(FolderNames(folder).empty());
    EXPECT_EQ(LastRemoteFile, L"");
    // Cyrillic is the code page's own
    FormSave->RemCtrlType.SetText(L"Алфа");
    // Shows that the refusal is about the code page and not about letters outside ASCII, and that
    // such names are used for the file as well.
    FormSave->RemCtrlModel.SetText(L"Бета");
    ASSERT_TRUE(Main->SaveLearnedRemote(8, TRepeatCode{}, 60));
    EXPECT_EQ(FolderNames(folder), std::set<std::wstring>{L"Алфа_Бета.IRD"});
}

// ---- Tamrel started with remote files in its folder ----

class RemoteFilesAtStart : public ::testing::Test {
protected:
    // Prepares a start of the real program as a process of its own, which reads its folder, the
    // registry and its ports at start. All of that has to be in place before a test launches it.
    void SetUp() override
    {
        folder = fs::path(testbed::BinDir() + L"\\VIZidUvir");
        // The program's own remote folder: what a user learned there (or the start command's
        // demo) waits aside and comes back after the test.
        kept = folder;
        kept += L".kept-by-test";
        // A folder already set aside is left by a run that was broken off and holds the user's
        // files, while what lies in the normal place is then test data. So nothing is moved in
        // that case, and the test data is deleted.
        if (fs::exists(folder) && !fs::exists(kept)) fs::rename(folder, kept);
        fs::remove_all(folder);
        fs::create_directories(folder);
        testbed::RegDeleteTree(HKEY_CURRENT_USER, L"\\Software\\Quillon");
        testbed::ResetPorts();
        // Held by the fixture so that the port behind COM1 exists as long as the program runs;
        // TearDown undoes the link before the pair is destroyed.
        com1 = std::make_unique<testbed::PtyPair>();
        testbed::LinkComPort(1, com1->PortPath());
    }
    void TearDown() override
    {
        // Has to go before the rename, which cannot put a folder in the place of one that still
        // holds files.
        fs::remove_all(folder);
        if (fs::exists(kept)) fs::rename(kept, folder);
        testbed::ResetPorts();
    }

    // Reads the list of another process through window messages. Windows carries the text of these
    // standard combo box messages across the process border, so a local buffer will do.
    static std::vector<std::wstring> ComboItems(HWND main)
    {
        // The callback is a plain function pointer and so its lambda may capture nothing; the
        // window found is handed back through this struct, whose address travels as the LPARAM.
        struct Ctx {
            HWND combo = nullptr;
        } ctx;
        EnumChildWindows(
            main,
            [](HWND h, LPARAM lp) -> BOOL {
                wchar_t cls[32] = {};
                GetClassNameW(h, cls, 32);
                // the remote types: the first drop-down list of the window
                if (lstrcmpiW(cls, L"ComboBox") == 0 && (GetWindowLongW(h, GWL_STYLE) & 3) == CBS_DROPDOWNLIST) {
                    reinterpret_cast<Ctx*>(lp)->combo = h;
                    // Ends the enumeration, so a later list cannot replace the first one found.
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&ctx));
        std::vector<std::wstring> items;
        // Without such a list the result is empty, and the caller's comparison fails instead of a
        // message going to a null window.
        if (!ctx.combo) return items;
        const int n = static_cast<int>(SendMessageW(ctx.combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            wchar_t text[256] = {};
            SendMessageW(ctx.combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            items.push_back(text);
        }
        return items;
    }

    fs::path folder;
    fs::path kept;
    std::unique_ptr<testbed::PtyPair> com1;
};

TEST_F(RemoteFilesAtStart, ADamagedFileIsReportedAndTheProgramGoesOnWithTheOthers)
{
    WriteBytes(folder / L"Alpha_One.IRD", BytesOf(*Record(L"alpha", L"One")));
    const Bytes bad(5000, 0x30);
    WriteBytes(folder / L"Broken.IRD", bad);
    // Set up before the process starts, since the box appears during the start and would hold the
    // program up.
    testbed::BoxAnswerer box(L"Error", IDOK);
    testbed::Process tamrel(testbed::TamrelExe());
    ASSERT_TRUE(box.Wait());
    EXPECT_EQ(box.Text, L"Error in file: Broken.IRD \r\n\r\nRestart Tamrel !");
    // Looked for after the box has been answered, because the program must get past the report
    // before it can show its main window.
    HWND main = tamrel.WaitWindow(L"Tamrel", L"TamrelWindow", testbed::kTamrelStartMs);
    ASSERT_TRUE(main);
    ASSERT_TRUE(testbed::PumpUntil([&] { return IsWindowVisible(main) != 0; }, 10000)) << "the program goes on";
    EXPECT_EQ(ComboItems(main), std::vector<std::wstring>{L"ALPHA  One"});
    EXPECT_EQ(ReadBytes(folder / L"Broken.IRD"), bad) << "the damaged file is kept";
    PostMessageW(main, WM_CLOSE, 0, 0);
    // An exit code of 0 after an ordinary close shows that the damaged file did not disturb the
    // program's end either.
    EXPECT_EQ(tamrel.WaitExit(10000), 0u);
}

}  // namespace
