// The target program of a configuration: "Application" learning a program's window titles,
// "Skins" keeping those that stay through a skin change, "Run Application", the window list
// beside the main window, and keys reaching the window of a picked program.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/win/target/TargetFixture.h"
#include "ui/Dpi.h"
#include "ui/Timer.h"

namespace {

using targettest::BoxRecorder;
using targettest::ShownBox;
using targettest::Target;
using targettest::TargetProgram;

using Titles = std::vector<std::wstring>;

Titles Sorted(Titles t)
{
    std::sort(t.begin(), t.end());
    return t;
}

bool Contains(const Titles& list, const std::wstring& t) { return std::find(list.begin(), list.end(), t) != list.end(); }

TEST_F(Target, ApplicationLearnsTheStartedProgramsTitlesAndClosesOnlyItsWindow)
{
    // Another program is in front when the picked one starts: its window must be left alone.
    testbed::ProbeWindow bystander(L"Bystander Notes");
    SetForegroundWindow(bystander.Handle());
    // The picked program's second window comes up late, after its title was taken.
    TargetProgram player(L"Player", {L"--title", L"Player Main", L"--second", L"Player Tools", L"--second-after", L"3500",
                                     L"--activate"});
    BoxRecorder boxes;
    Form1->ConfigTree.Select(Form1->ConfigTree.NodeAt(0));
    PickInOpenDialog(player.Path());
    Form1->RunApplicationClick(nullptr);

    EXPECT_EQ(boxes.Texts(), Titles{});
    EXPECT_EQ(Form1->WinNameCombo.Text(), L"Player Main");
    EXPECT_EQ(Sorted(Form1->WinNameCombo.Items()), (Titles{L"Player Main", L"Player Tools"}));
    EXPECT_EQ(RootText(), L"[Player Main][" + player.Path() + L"]");
    EXPECT_EQ(ApplicationPath, player.Path());
    EXPECT_EQ(Form1->RunApplication.Caption(), L"Player.exe");
    EXPECT_TRUE(Form1->ButtonSkins.Enabled()) << "two titles to choose from";
    EXPECT_TRUE(CaptureArmed);
    // The program was asked to close as its close box does, never told to quit.
    EXPECT_TRUE(player.log.WaitForLine(L"EXIT"));
    EXPECT_EQ(player.Count(L"CLOSE"), 1);
    EXPECT_EQ(player.Count(L"QUIT"), 0);
    EXPECT_TRUE(bystander.LinesStartingWith(L"CLOSE").empty());
    EXPECT_TRUE(bystander.LinesStartingWith(L"QUIT").empty());
    EXPECT_TRUE(IsWindow(bystander.Handle()));
}

TEST_F(Target, ApplicationTakesOnlyTheStartedProgramsWindowAndSaysWhenItHasNoneToTake)
{
    struct Case {
        const char* what;
        std::wstring name;
        std::vector<std::wstring> args;
        bool broken;              // the file is no program
        std::wstring window;      // the combo's text afterwards
        std::wstring root;        // the root's text afterwards ("" for "[window][path]")
        std::wstring box;         // the caption and the start of the box shown ("" for none)
        int closes;               // WM_CLOSE the program's windows got
    };
    const Case cases[] = {
        {"a program that does not come to the front still gives its own title", L"Quiet", {L"--title", L"Quiet Player"},
         false, L"Quiet Player", L"", L"", 1},
        {"a file that does not start is reported and nothing is closed", L"Broken", {}, true, L"none", L"New group",
         L"Error: The program could not be started:", 0},
        {"a program that shows no window", L"Hidden", {L"--no-window"}, false, L"", L"New group",
         L"Warning: Window name not found!", 0},
        {"a title that a node cannot hold is not taken, and said", L"Bracket", {L"--title", L"Player [2]", L"--activate"},
         false, L"", L"New group", L"Warning: \"Player [2]\"", 1},
        {"of a longer title the first 255 characters are taken", L"Long", {L"--title", std::wstring(250, L'x') + L"12345678", L"--activate"},
         false, std::wstring(250, L'x') + L"12345", L"", L"", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProgramState();
        SetShortTimes();
        FillTree({{0, L"New group"}, {1, L"1. POWER"}});
        Form1->WinNameCombo.Clear();
        Form1->WinNameCombo.SetText(L"none");
        Form1->RunApplication.SetCaption(L"Application");
        testbed::ProbeWindow bystander(L"Bystander Notes");
        SetForegroundWindow(bystander.Handle());
        TargetProgram program(c.name, c.args);
        const std::wstring path = c.broken ? TargetProgram::Broken(c.name) : program.Path();
        BoxRecorder boxes;
        Form1->ConfigTree.Select(Form1->ConfigTree.NodeAt(0));
        PickInOpenDialog(path);
        Form1->RunApplicationClick(nullptr);

        const Titles shown = boxes.Texts();
        if (c.box.empty()) {
            EXPECT_EQ(shown, Titles{});
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].rfind(c.box, 0), 0u) << testing::PrintToString(shown[0]);
        }
        EXPECT_EQ(Form1->WinNameCombo.Text(), c.window);
        EXPECT_EQ(RootText(), c.root.empty() ? L"[" + c.window + L"][" + path + L"]" : c.root);
        if (c.broken) {
            EXPECT_EQ(ApplicationPath, L"");
            EXPECT_EQ(Form1->RunApplication.Caption(), L"Application");
        }
        if (c.closes > 0) {
            EXPECT_TRUE(program.log.WaitForLine(L"CLOSE"));
        }
        EXPECT_EQ(program.Count(L"CLOSE"), c.closes);
        EXPECT_EQ(program.Count(L"QUIT"), 0);
        bystander.WaitQuiet(200);
        EXPECT_TRUE(bystander.LinesStartingWith(L"CLOSE").empty());
        EXPECT_TRUE(bystander.LinesStartingWith(L"QUIT").empty());
        EXPECT_TRUE(CaptureArmed);
    }
}

TEST_F(Target, ACancelledChoiceChangesNothing)
{
    Form1->WinNameCombo.SetItems({L"Kept A", L"Kept B"});
    Form1->WinNameCombo.SetText(L"Kept A");
    AnswerOpenDialog(L"");
    BoxRecorder boxes;
    Form1->RunApplicationClick(nullptr);
    EXPECT_EQ(boxes.Texts(), Titles{});
    EXPECT_EQ(Form1->WinNameCombo.Items(), (Titles{L"Kept A", L"Kept B"}));
    EXPECT_EQ(Form1->WinNameCombo.Text(), L"Kept A");
    EXPECT_EQ(RootText(), L"New group");
    EXPECT_TRUE(CaptureArmed);
}

// With a button selected, "Application" picks the program of a group key for it: "<<" with
// "Group key" then writes that program's title and path. Neither the user's look at another
// window nor the window list opened and closed in between undoes the choice; the root keeps
// its own program. Twice, for two buttons and two programs.
TEST_F(Target, AGroupKeyTakesTheProgramPickedWithItsButtonSelected)
{
    const std::wstring alpha = L"C:\\Programs\\Alpha.exe";
    FillTree({{0, RootNodeText(L"Alpha Main", alpha)}, {1, L"1. POWER"}, {1, L"2. OK"}});
    TConfigTree& tree = Form1->ConfigTree;
    ASSERT_TRUE(ClickNode(tree.NodeAt(0)));
    ASSERT_EQ(ApplicationPath, alpha);
    testbed::ProbeWindow bystander(L"Bystander Notes");
    TargetProgram beta(L"Beta", {L"--title", L"Beta Main", L"--activate"});
    TargetProgram gamma(L"Gamma", {L"--title", L"Gamma Main", L"--activate"});
    BoxRecorder boxes;
    struct Step {
        const wchar_t* button;
        TargetProgram& program;
        const wchar_t* title;
        const wchar_t* file;
    };
    // the second button first: a group brings its own "1. POWER" only after the top one
    for (const Step& s : {Step{L"2. OK", beta, L"Beta Main", L"Beta.exe"}, Step{L"1. POWER", gamma, L"Gamma Main", L"Gamma.exe"}}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(s.button)));
        const TNodeId node = Node(s.button);
        ASSERT_TRUE(ClickNode(node));
        ASSERT_TRUE(ApplicationWith(s.program));
        EXPECT_EQ(tree.Selected(), node);
        EXPECT_EQ(Form1->RunApplication.Caption(), s.file);
        EXPECT_EQ(Form1->WinNameCombo.Text(), s.title);
        EXPECT_EQ(ApplicationPath, s.program.Path());
        EXPECT_EQ(Form1->RadioGroup1.ItemIndex(), 0);

        // another window in front and the main window again, the window list shown and closed
        SetForegroundWindow(bystander.Handle());
        EXPECT_TRUE(testbed::PumpUntil([&] { return GetForegroundWindow() == bystander.Handle(); }));
        SetForegroundWindow(Form1->Handle());
        EXPECT_TRUE(testbed::PumpUntil([&] { return GetForegroundWindow() == Form1->Handle(); }));
        ASSERT_TRUE(testbed::WaitUntilSettled(Form1->Handle()));
        testbed::ClickCenterOf(Form1->ButtonAllWindows.Handle());
        ASSERT_TRUE(testbed::PumpUntil([] { return FormAllWindows->Visible(); }));
        ASSERT_TRUE(testbed::WaitUntilSettled(FormAllWindows->Handle()));
        testbed::ClickCenterOf(FormAllWindows->Button1.Handle());
        ASSERT_TRUE(testbed::PumpUntil([] { return !FormAllWindows->Visible(); }));
        ASSERT_TRUE(testbed::WaitUntilSettled(Form1->Handle()));
        EXPECT_EQ(Form1->WinNameCombo.Text(), s.title);
        EXPECT_EQ(ApplicationPath, s.program.Path());

        ASSERT_TRUE(Form1->ButtonAdd.Enabled());
        testbed::ClickCenterOf(Form1->ButtonAdd.Handle());
        const std::wstring group = GroupKeyText(s.button, s.title, s.program.Path());
        EXPECT_TRUE(testbed::PumpUntil([&] { return tree.Text(node) == group; })) << testing::PrintToString(tree.Text(node));
        EXPECT_EQ(RootText(), RootNodeText(L"Alpha Main", alpha));
    }
    EXPECT_EQ(boxes.Texts(), Titles{});
    EXPECT_TRUE(CaptureArmed);
}

class Skins : public Target {
public:
    void SetUp() override
    {
        Target::SetUp();
        skinFile = targettest::TempFolder(L"Skinned") + L"\\skin.txt";
        DeleteFileW(skinFile.c_str());
        program = std::make_unique<TargetProgram>(
            L"Skinned", std::vector<std::wstring>{L"--title", L"Skin Blue", L"--second", L"Skinned Tools", L"--retitle",
                                                  L"Skin Red", L"--remember", skinFile, L"--activate"});
        // "Application" chose the program and offered its two titles.
        ApplicationPath = program->Path();
        Form1->RunApplication.SetCaption(L"Skinned.exe");
        Form1->WinNameCombo.SetItems({L"Skin Blue", L"Skinned Tools"});
        Form1->WinNameCombo.SetText(L"Skin Blue");
        Form1->ConfigTree.Select(Form1->ConfigTree.NodeAt(0));
        Form1->WinNameComboChange(nullptr);
    }
    void TearDown() override
    {
        program.reset();
        Target::TearDown();
    }
    // The window the first start shows.
    HWND FirstWindow() const
    {
        const std::vector<HWND> ready = program->Windows(L"READY");
        return ready.empty() ? nullptr : ready[0];
    }

    std::wstring skinFile;
    std::unique_ptr<TargetProgram> program;
};

TEST_F(Skins, TwoPressesKeepTheTitlesThatStayThroughASkinChange)
{
    BoxRecorder boxes;
    Form1->ButtonSkinsClick(nullptr);
    EXPECT_EQ(boxes.Texts(), Titles{L"Information: Change application skin\r\nand after that locked application"});
    EXPECT_EQ(SkinsPhase, 1);
    EXPECT_EQ(Form1->ButtonSkins.Caption(), L"Complete !");
    EXPECT_TRUE(Contains(SkinsFirstTitles, L"Skin Blue") && Contains(SkinsFirstTitles, L"Skinned Tools"));

    // The user changes the skin (the title follows) and is asked to close the program; they do.
    HWND first = FirstWindow();
    ASSERT_TRUE(first);
    PostMessageW(first, WM_COMMAND, 4242, 0);
    ASSERT_TRUE(program->log.WaitForLine(L"RETITLE"));
    boxes.Answer = [first](const ShownBox&) {
        PostMessageW(first, WM_CLOSE, 0, 0);
        for (int i = 0; i < 200 && IsWindow(first); ++i) Sleep(20);
        return IDOK;
    };
    Form1->ButtonSkinsClick(nullptr);

    const Titles shown = boxes.Texts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], L"Warning: Please, close application: Skinned.exe");
    EXPECT_EQ(SkinsPhase, 0);
    EXPECT_EQ(Form1->ButtonSkins.Caption(), L"Skins");
    EXPECT_TRUE(SkinsFirstTitles.empty());
    // "Skin Blue" did not come back and "Skin Red" was not offered: the tools window stays.
    EXPECT_EQ(Form1->WinNameCombo.Items(), Titles{L"Skinned Tools"});
    EXPECT_EQ(Form1->WinNameCombo.Text(), L"Skinned Tools");
    EXPECT_EQ(RootText(), L"[Skinned Tools][" + program->Path() + L"]");
    // The second start was closed again, by WM_CLOSE alone.
    EXPECT_TRUE(program->log.WaitForLine(L"EXIT"));
    testbed::PumpUntil([&] { return program->Count(L"CLOSE") == 2; }, 5000);
    EXPECT_EQ(program->Count(L"READY"), 2);
    EXPECT_EQ(program->Count(L"CLOSE"), 2);
    EXPECT_EQ(program->Count(L"QUIT"), 0);
    EXPECT_TRUE(CaptureArmed);
}

// "Application" with another program while "Skins" waits for its second press: the procedure of
// the first program ends, the configuration moves to the new program, and the next press starts
// the new program, not the first one again.
TEST_F(Skins, ApplicationWithAnotherProgramBetweenThePressesMovesTheConfigurationAndEndsTheProcedure)
{
    BoxRecorder boxes;
    Form1->ButtonSkinsClick(nullptr);
    ASSERT_EQ(SkinsPhase, 1);
    const HWND first = FirstWindow();
    ASSERT_TRUE(first);
    TargetProgram other(L"Other", {L"--title", L"Other Main", L"--activate"});
    SetForegroundWindow(Form1->Handle());
    ASSERT_TRUE(ApplicationWith(other));

    EXPECT_EQ(SkinsPhase, 0);
    EXPECT_EQ(Form1->ButtonSkins.Caption(), L"Skins");
    EXPECT_TRUE(SkinsFirstTitles.empty());
    EXPECT_EQ(RootText(), L"[Other Main][" + other.Path() + L"]");
    EXPECT_EQ(ApplicationPath, other.Path());
    EXPECT_EQ(Form1->RunApplication.Caption(), L"Other.exe");
    EXPECT_TRUE(IsWindow(first)) << "the user's program is left as it is";

    // the next press is the first one of the new program
    ASSERT_TRUE(Form1->ButtonSkins.Enabled());
    ASSERT_TRUE(testbed::WaitUntilSettled(Form1->Handle()));
    testbed::ClickCenterOf(Form1->ButtonSkins.Handle());
    ASSERT_TRUE(testbed::PumpUntil([&] { return SkinsPhase == 1 && boxes.Boxes().size() == 2; }, 20000));
    EXPECT_EQ(other.Count(L"READY"), 2);
    EXPECT_EQ(program->Count(L"READY"), 1);
    EXPECT_TRUE(CaptureArmed);
}

// While the second start waits, another configuration comes in (as loading one does) and its
// root is shown: the procedure ends there. Its start is closed again, and neither the combo nor
// the root get the first program's titles beside the other program's path.
TEST_F(Skins, AProgramChangeDuringTheSecondStartEndsTheProcedureThere)
{
    BoxRecorder boxes;
    Form1->ButtonSkinsClick(nullptr);
    ASSERT_EQ(SkinsPhase, 1);
    const HWND first = FirstWindow();
    ASSERT_TRUE(first);
    PostMessageW(first, WM_CLOSE, 0, 0);
    ASSERT_TRUE(testbed::PumpUntil([&] { return !IsWindow(first); }));
    const std::wstring other = L"C:\\Other\\Other.exe";
    TConfigTree& tree = Form1->ConfigTree;
    ui::Timer change;
    change.SetInterval(50);
    change.SetOnTimer([&](ui::Object*) {
        if (program->Count(L"READY") < 2) return;
        change.SetEnabled(false);
        tree.SetText(tree.NodeAt(0), RootNodeText(L"Other Window", other));
        tree.Select(tree.NodeAt(0));
        Form1->TreeViewClick(nullptr);
    });
    change.SetEnabled(true);
    Form1->ButtonSkinsClick(nullptr);
    change.SetEnabled(false);

    EXPECT_EQ(program->Count(L"READY"), 2);
    EXPECT_EQ(SkinsPhase, 0);
    EXPECT_EQ(Form1->ButtonSkins.Caption(), L"Skins");
    EXPECT_EQ(ApplicationPath, other);
    EXPECT_EQ(Form1->WinNameCombo.Text(), L"Other Window");
    EXPECT_EQ(RootText(), RootNodeText(L"Other Window", other));
    EXPECT_TRUE(testbed::PumpUntil([&] { return program->Count(L"CLOSE") == 2; }, 5000)) << "the second start is closed";
    EXPECT_EQ(program->Count(L"QUIT"), 0);
    EXPECT_FALSE(IsIconic(Form1->Handle()));
    EXPECT_EQ(boxes.Texts().size(), 1u);
    EXPECT_TRUE(CaptureArmed);
}

TEST_F(Skins, TheWaitForTheProgramToCloseOffersCancelAndLeavesItOpen)
{
    BoxRecorder boxes;
    Form1->ButtonSkinsClick(nullptr);
    ASSERT_EQ(SkinsPhase, 1);
    HWND first = FirstWindow();
    boxes.Answer = [](const ShownBox& box) { return box.Text.rfind(L"Please, close", 0) == 0 ? IDCANCEL : IDOK; };
    Form1->ButtonSkinsClick(nullptr);

    EXPECT_EQ(boxes.Texts().size(), 2u);
    EXPECT_EQ(SkinsPhase, 0);
    EXPECT_EQ(Form1->ButtonSkins.Caption(), L"Skins");
    EXPECT_EQ(Form1->WinNameCombo.Items(), (Titles{L"Skin Blue", L"Skinned Tools"}));
    EXPECT_TRUE(IsWindow(first)) << "the user's program is left as it is";
    EXPECT_EQ(program->Count(L"READY"), 1);
    EXPECT_EQ(program->Count(L"CLOSE"), 0);
    EXPECT_TRUE(CaptureArmed);
}

TEST_F(Skins, APressWithNoProgramToStartSaysSoAndEndsTheProcedure)
{
    BoxRecorder boxes;
    Form1->ButtonSkinsClick(nullptr);
    ASSERT_EQ(SkinsPhase, 1);
    // Between the presses the user takes a title from the window list: it has no program, and
    // the procedure of the program before it ends.
    Form1->UseWindowTitle(L"Listed Window");
    EXPECT_EQ(SkinsPhase, 0);
    EXPECT_EQ(Form1->ButtonSkins.Caption(), L"Skins");
    EXPECT_FALSE(Form1->ButtonSkins.Enabled());
    // pressed with no program all the same, it says so
    Form1->ButtonSkinsClick(nullptr);

    const Titles shown = boxes.Texts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], L"Warning: No program is chosen: choose it with \"Application\" first.");
    EXPECT_EQ(SkinsPhase, 0);
    EXPECT_EQ(Form1->ButtonSkins.Caption(), L"Skins");
    EXPECT_FALSE(Form1->ButtonSkins.Enabled());
    EXPECT_EQ(program->Count(L"READY"), 1) << "nothing was started";
    EXPECT_EQ(Form1->WinNameCombo.Items(), Titles{L"Listed Window"});
    EXPECT_TRUE(CaptureArmed);
}

// The procedure belongs to the program of its first press. A click on a node of that program
// keeps it pending; a click on a group key of another program ends it and leaves the first
// program open as the user has it, so that no second press can wait for one program and then
// start and close another.
TEST_F(Skins, AClickOnAGroupKeyOfAnotherProgramBetweenThePressesEndsTheProcedure)
{
    const std::wstring other = L"C:\\Other\\Other.exe";
    const std::wstring groupKey = GroupKeyText(L"2. OK", L"Other Window", other);
    Form1->ConfigTree.SetText(Node(L"2. OK"), groupKey);
    BoxRecorder boxes;
    ASSERT_TRUE(testbed::WaitUntilSettled(Form1->Handle()));
    testbed::ClickCenterOf(Form1->ButtonSkins.Handle());
    ASSERT_TRUE(testbed::PumpUntil([&] { return SkinsPhase == 1 && boxes.Boxes().size() == 1; }, 20000));
    const HWND first = FirstWindow();
    ASSERT_TRUE(first);
    // the user comes back to the main window, which the program's window may cover
    SetForegroundWindow(Form1->Handle());
    ASSERT_TRUE(testbed::WaitUntilSettled(Form1->Handle()));

    ASSERT_TRUE(ClickNode(Node(L"1. POWER")));
    EXPECT_EQ(ApplicationPath, program->Path());
    EXPECT_EQ(SkinsPhase, 1) << "a node of the same program";
    EXPECT_EQ(Form1->ButtonSkins.Caption(), L"Complete !");

    ASSERT_TRUE(ClickNode(Node(groupKey)));
    ASSERT_TRUE(testbed::PumpUntil([&] { return ApplicationPath == other; }));
    EXPECT_EQ(SkinsPhase, 0);
    EXPECT_EQ(Form1->ButtonSkins.Caption(), L"Skins");
    EXPECT_TRUE(SkinsFirstTitles.empty());
    EXPECT_TRUE(IsWindow(first)) << "the user's program is left as it is";
    EXPECT_EQ(boxes.Texts().size(), 1u);
    EXPECT_EQ(program->Count(L"READY"), 1);
    EXPECT_EQ(program->Count(L"CLOSE"), 0);
    EXPECT_TRUE(CaptureArmed);
}

TEST_F(Target, SkinsWaitsForAProgramToStart)
{
    // Titles typed by hand name no program: however many, "Skins" has nothing to start.
    Form1->ConfigTree.Select(Form1->ConfigTree.NodeAt(0));
    for (const std::wstring typed : {L"Typed One", L"Typed Two"}) {
        Form1->WinNameCombo.SetText(typed);
        Form1->WinNameComboChange(nullptr);
        Form1->WinNameComboExit(nullptr);
    }
    ASSERT_EQ(Form1->WinNameCombo.Count(), 2);
    EXPECT_FALSE(Form1->ButtonSkins.Enabled());
    Form1->FormActivate(nullptr);
    EXPECT_FALSE(Form1->ButtonSkins.Enabled());

    // With a program chosen the same titles enable it.
    ApplicationPath = L"C:\\Programs\\player.exe";
    Form1->WinNameComboChange(nullptr);
    EXPECT_TRUE(Form1->ButtonSkins.Enabled());
    Form1->FormActivate(nullptr);
    EXPECT_TRUE(Form1->ButtonSkins.Enabled());
}

// The user's whole way through "Skins" with the mouse, for a program that offered one title and
// makes its main window anew when its skin changes.
TEST_F(Target, SkinsOfAOneTitleProgramCanBeFinishedAndWaitsForTheRemadeWindow)
{
    TargetProgram solo(L"Solo", {L"--title", L"Solo Blue", L"--retitle", L"Solo Red", L"--recreate", L"--activate"});
    BoxRecorder boxes;
    Form1->ConfigTree.Select(Form1->ConfigTree.NodeAt(0));
    PickInOpenDialog(solo.Path());
    Form1->RunApplicationClick(nullptr);
    ASSERT_EQ(Form1->WinNameCombo.Items(), Titles{L"Solo Blue"});
    ASSERT_TRUE(solo.log.WaitForLine(L"EXIT"));
    ASSERT_TRUE(Form1->ButtonSkins.Enabled()) << "a program was picked";
    ASSERT_TRUE(testbed::WaitUntilSettled(Form1->Handle()));

    // Remote input stays off while a press waits and asks, whatever activates the main window.
    bool pressing = false, armedMeanwhile = false;
    ui::Timer sample;
    sample.SetInterval(30);
    sample.SetOnTimer([&](ui::Object*) { armedMeanwhile = armedMeanwhile || (pressing && CaptureArmed); });
    sample.SetEnabled(true);
    auto innerClick = Form1->ButtonSkins.OnClick;
    Form1->ButtonSkins.OnClick = [&](ui::Object* sender) {
        pressing = true;
        innerClick(sender);
        pressing = false;
    };

    // The first press starts it and explains; the box's closing activates the main window.
    testbed::ClickCenterOf(Form1->ButtonSkins.Handle());
    ASSERT_TRUE(testbed::PumpUntil([&] { return SkinsPhase == 1 && boxes.Boxes().size() == 1; }, 20000));
    EXPECT_EQ(boxes.Texts()[0], L"Information: Change application skin\r\nand after that locked application");
    EXPECT_EQ(Form1->ButtonSkins.Caption(), L"Complete !");
    EXPECT_TRUE(Form1->ButtonSkins.Enabled());

    // The user changes the skin: the program shows a new main window. They press "Complete !"
    // before closing it, are asked to, and do.
    const std::vector<HWND> first = solo.Windows(L"READY");
    ASSERT_EQ(first.size(), 2u);
    PostMessageW(first[1], WM_COMMAND, 4242, 0);
    ASSERT_TRUE(solo.log.WaitForLine(L"REMADE"));
    const HWND remade = solo.Windows(L"REMADE").at(0);
    boxes.Answer = [remade](const ShownBox& box) {
        if (box.Text.rfind(L"Please, close", 0) == 0) {
            PostMessageW(remade, WM_CLOSE, 0, 0);
            for (int i = 0; i < 200 && IsWindow(remade); ++i) Sleep(20);
        }
        return IDOK;
    };
    ASSERT_TRUE(testbed::WaitUntilSettled(Form1->Handle()));
    testbed::ClickCenterOf(Form1->ButtonSkins.Handle());
    ASSERT_TRUE(testbed::PumpUntil([&] { return SkinsPhase == 0; }, 30000)) << "the second press was made";
    EXPECT_FALSE(armedMeanwhile);

    const Titles shown = boxes.Texts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], L"Warning: Please, close application: Solo.exe");
    // The title came back with the second start, which was closed again.
    EXPECT_EQ(Form1->WinNameCombo.Items(), Titles{L"Solo Blue"});
    EXPECT_EQ(Form1->WinNameCombo.Text(), L"Solo Blue");
    EXPECT_EQ(RootText(), L"[Solo Blue][" + solo.Path() + L"]");
    EXPECT_EQ(Form1->ButtonSkins.Caption(), L"Skins");
    EXPECT_TRUE(testbed::PumpUntil(
        [&] {
            const Titles lines = solo.log.Lines();
            return std::count(lines.begin(), lines.end(), L"EXIT") == 3;
        },
        10000))
        << "each start ended";
    EXPECT_EQ(solo.Count(L"READY"), 3);
    EXPECT_EQ(solo.Count(L"QUIT"), 0);
}

TEST_F(Target, RunApplicationStartsTheChosenProgramAndReportsOneThatDoesNotStart)
{
    TargetProgram program(L"Runner", {L"--title", L"Runner Main"});
    ApplicationPath = program.Path();
    Form1->BitBtn1Click(nullptr);
    EXPECT_TRUE(program.log.WaitForLine(L"READY"));

    BoxRecorder boxes;
    ApplicationPath = TargetProgram::Broken(L"NoRunner");
    Form1->BitBtn1Click(nullptr);
    testbed::PumpUntil([&] { return !boxes.Boxes().empty(); }, 5000);
    const Titles shown = boxes.Texts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find(ApplicationPath), std::wstring::npos);
}

TEST_F(Target, ATypedTitleThatTheRootCannotHoldIsNotTakenAndTheUserIsTold)
{
    Form1->ConfigTree.Select(Form1->ConfigTree.NodeAt(0));
    BoxRecorder boxes;
    for (const std::wstring typed : {L"Player [2]", L"Player"}) {
        Form1->WinNameCombo.SetText(typed);
        Form1->WinNameComboChange(nullptr);  // as each typed character does
        Form1->WinNameComboExit(nullptr);
    }
    const Titles shown = boxes.Texts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind(L"Warning: \"Player [2]\"", 0), 0u);
    EXPECT_EQ(Form1->WinNameCombo.Items(), Titles{L"Player"});
    EXPECT_EQ(RootText(), L"[Player][]");
}

// Windows-1251, the configuration file's code page, has no "é": a program path or a window
// title holding one would be stored as another. Each is refused where it is taken (the program
// picked, the title it shows, a title of the window list), naming it and the character, and
// the root stays as it was.
TEST_F(Target, APathOrTitleTheConfigurationFileCannotHoldIsRefusedWhereItIsTaken)
{
    const std::wstring why = L"\r\n\r\nThe character \"\u00E9\" (U+00E9) cannot be stored: a configuration file holds only the "
                             L"characters of the code page Windows-1251.";
    const std::wstring title = L"Caf\u00E9 - \u00DCbersicht";
    TConfigTree& tree = Form1->ConfigTree;
    {
        SCOPED_TRACE("the window list");
        testbed::ProbeWindow listed(title);
        tree.Select(tree.NodeAt(0));
        Form1->ButtonAllWindowsClick(nullptr);
        ASSERT_TRUE(FormAllWindows->Visible());
        ui::ListBox& list = FormAllWindows->AllWindows;
        ASSERT_TRUE(Contains(list.Items(), title));
        list.SetItemIndex(list.IndexOf(title));
        FormAllWindows->AllWindowsClick(nullptr);
        BoxRecorder boxes;
        FormAllWindows->Button2Click(nullptr);
        EXPECT_EQ(boxes.Texts(), Titles{L"Error: \"" + title + L"\"" + why});
        EXPECT_EQ(RootText(), L"New group");
        FormAllWindows->Close();
    }
    {
        SCOPED_TRACE("the program picked");
        TargetProgram cafe(L"Caf\u00E9", {L"--title", L"Cafe", L"--activate"});
        BoxRecorder boxes;
        tree.Select(tree.NodeAt(0));
        PickInOpenDialog(cafe.Path());
        Form1->RunApplicationClick(nullptr);
        EXPECT_EQ(boxes.Texts(), Titles{L"Error: \"" + cafe.Path() + L"\"" + why});
        EXPECT_EQ(RootText(), L"New group");
        EXPECT_EQ(cafe.Count(L"READY"), 0) << "not started";
        EXPECT_TRUE(CaptureArmed);
    }
    {
        SCOPED_TRACE("the title the program shows");
        TargetProgram program(L"Plain", {L"--title", title, L"--activate"});
        BoxRecorder boxes;
        tree.Select(tree.NodeAt(0));
        PickInOpenDialog(program.Path());
        Form1->RunApplicationClick(nullptr);
        EXPECT_EQ(boxes.Texts(), Titles{L"Warning: \"" + title + L"\"" + why});
        EXPECT_EQ(Form1->WinNameCombo.Text(), L"");
        EXPECT_EQ(RootText(), L"New group");
        EXPECT_TRUE(program.log.WaitForLine(L"CLOSE"));
        EXPECT_TRUE(CaptureArmed);
    }
}

// ---- the window list ----

TEST_F(Target, TheWindowListHandsATitleToTheRootOrToANewGroupKey)
{
    testbed::ProbeWindow listed(L"Listed Window", L"--hidden \"Hidden Window\"");
    testbed::ProbeWindow bracket(L"Bracket [x] Window");
    TConfigTree& tree = Form1->ConfigTree;
    const TNodeId root = tree.NodeAt(0);
    tree.Select(root);
    Form1->ButtonAllWindowsClick(nullptr);
    ASSERT_TRUE(FormAllWindows->Visible());
    ui::ListBox& list = FormAllWindows->AllWindows;
    EXPECT_TRUE(Contains(list.Items(), L"Listed Window"));
    EXPECT_FALSE(Contains(list.Items(), L"Hidden Window"));
    EXPECT_EQ(list.ItemIndex(), 0);
    FormAllWindows->Button5Click(nullptr);
    EXPECT_TRUE(Contains(list.Items(), L"Hidden Window"));
    FormAllWindows->FormShow(nullptr);  // "Visible windows" again
    EXPECT_FALSE(Contains(list.Items(), L"Hidden Window"));

    auto choose = [&](const std::wstring& title) {
        list.SetItemIndex(list.IndexOf(title));
        FormAllWindows->AllWindowsClick(nullptr);
        EXPECT_EQ(list.Hint(), title);
    };
    BoxRecorder boxes;
    // The root still "New group": taken without a question, and a title has no program.
    ApplicationPath = L"C:\\old.exe";
    Form1->RunApplication.SetCaption(L"old.exe");
    choose(L"Listed Window");
    FormAllWindows->Button2Click(nullptr);
    EXPECT_EQ(boxes.Texts(), Titles{});
    EXPECT_EQ(RootText(), L"[Listed Window][]");
    EXPECT_EQ(Form1->WinNameCombo.Items(), Titles{L"Listed Window"});
    EXPECT_EQ(Form1->RunApplication.Caption(), L"Application");
    EXPECT_EQ(ApplicationPath, L"");

    // A root with a window asks first: Cancel keeps it, OK replaces it.
    FormAllWindows->Button5Click(nullptr);
    choose(L"Hidden Window");
    boxes.Answer = [](const ShownBox&) { return IDCANCEL; };
    FormAllWindows->Button2Click(nullptr);
    EXPECT_EQ(RootText(), L"[Listed Window][]");
    boxes.Answer = nullptr;
    FormAllWindows->Button2Click(nullptr);
    EXPECT_EQ(RootText(), L"[Hidden Window][]");
    EXPECT_EQ(boxes.Texts(), (Titles{L"Confirmation: Changing name of basic window?", L"Confirmation: Changing name of basic window?"}));

    // A title with a bracket would shift the root's fields: refused, with a message.
    choose(L"Bracket [x] Window");
    FormAllWindows->Button2Click(nullptr);
    const Titles shown = boxes.Texts();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[3].rfind(L"Error: \"Bracket [x] Window\"", 0), 0u);
    EXPECT_EQ(RootText(), L"[Hidden Window][]");

    // A button selected: the title becomes its group key, and ">>" takes the group away again.
    const TNodeId power = Node(L"1. POWER");
    tree.Select(power);
    Form1->TreeViewClick(nullptr);
    choose(L"Listed Window");
    FormAllWindows->Button2Click(nullptr);
    EXPECT_EQ(tree.Text(power), L"1. POWER - [Group Key][Listed Window][]");
    EXPECT_TRUE(tree.HasChildren(power));
    EXPECT_EQ(RootText(), L"[Hidden Window][]");
    Form1->TreeViewClick(nullptr);
    FormAllWindows->Button4Click(nullptr);
    EXPECT_EQ(tree.Text(power), L"1. POWER");
    EXPECT_FALSE(tree.HasChildren(power));
    EXPECT_EQ(boxes.Texts().size(), 4u);
}

TEST_F(Target, TheWindowListDocksBesideTheMainWindowAndTheButtonToggles)
{
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    const int right = ui::ToLogical(desktop.right);
    const int list = FormAllWindows->Width();
    struct Case {
        const char* what;
        bool fullWindow;
        int left;
        int width;          // the main window's beside the list
        int expectedLeft;   // the main window's
    };
    const Case cases[] = {
        {"room enough: the main window narrows and stays", false, 20, 300, 20},
        {"shown whole the main window keeps its width", true, 20, NormalWidth, 20},
        {"near the right edge the main window moves left", false, right - 350, 300, right - (300 + list + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Form1->ShowFullWindow.SetChecked(c.fullWindow);
        Form1->SetBounds(c.left, 40, Form1->Width(), Form1->Height());
        Form1->ButtonAllWindowsClick(nullptr);
        ASSERT_TRUE(FormAllWindows->Visible());
        EXPECT_EQ(Form1->Width(), c.width);
        EXPECT_EQ(Form1->Left(), c.expectedLeft);
        EXPECT_EQ(Form1->ScreenSaverOn.Visible(), c.fullWindow);
        EXPECT_EQ(FormAllWindows->Left(), Form1->Left() + Form1->Width());
        EXPECT_EQ(FormAllWindows->Top(), Form1->Top() + Form1->Height() / 2 - FormAllWindows->Height() / 2);
        Form1->ButtonAllWindowsClick(nullptr);  // the button closes it again
        EXPECT_FALSE(FormAllWindows->Visible());
        EXPECT_EQ(Form1->Width(), NormalWidth);
        Form1->ScreenSaverOn.SetVisible(true);
        Form1->ScreenSaverOff.SetVisible(true);
    }
}

// ---- end to end ----

TEST_F(Target, KeysOfAButtonReachTheWindowOfAPickedProgramByTheChosenTitle)
{
    SetText(RemoteData.Buttons[2].Codes[0], L"2000");
    RemoteData.Version = RemoteDataVersion;
    TargetProgram typist(L"Typist", {L"--title", L"Typist Main", L"--second", L"Typist Tools", L"--activate"});
    BoxRecorder boxes;
    // Pick the program: its titles are learned.
    Form1->ConfigTree.Select(Form1->ConfigTree.NodeAt(0));
    PickInOpenDialog(typist.Path());
    Form1->RunApplicationClick(nullptr);
    ASSERT_EQ(Sorted(Form1->WinNameCombo.Items()), (Titles{L"Typist Main", L"Typist Tools"}));
    // Choose one of them as the configuration's window.
    Form1->WinNameCombo.SetItemIndex(Form1->WinNameCombo.IndexOf(L"Typist Tools"));
    Form1->WinNameComboChange(nullptr);
    Form1->WinNameCombo.SetItemIndex(Form1->WinNameCombo.IndexOf(L"Typist Main"));
    Form1->WinNameComboChange(nullptr);
    EXPECT_EQ(RootText(), L"[Typist Main][" + typist.Path() + L"]");
    // Bind keys to a button.
    const TNodeId ok = Node(L"2. OK");
    Form1->ConfigTree.Select(ok);
    Form1->TreeViewClick(nullptr);
    Form1->RadioGroup1.SetItemIndex(2);
    Form1->KeyName.SetText(L"ok");
    Form1->ButtonAddClick(nullptr);
    ASSERT_TRUE(Form1->ConfigTree.HasChildren(ok));
    // Start the program and press the button.
    Form1->BitBtn1Click(nullptr);
    ASSERT_TRUE(testbed::PumpUntil([&] { return typist.Count(L"READY") == 2 && FindWindowW(nullptr, L"Typist Main"); }, testbed::kProgramStartMs));
    const std::size_t before = typist.log.Lines().size();
    Form1->IRCodeReceived(L"2000", false);
    ASSERT_TRUE(testbed::PumpUntil([&] { return typist.log.KeyTrace().find(L"CHAR 107") != std::wstring::npos; }, 5000));
    const Titles lines = typist.log.Lines();
    std::wstring chars;
    for (std::size_t i = before; i < lines.size(); ++i)
        if (lines[i].rfind(L"CHAR ", 0) == 0) chars += lines[i] + L" ";
    EXPECT_EQ(chars, L"CHAR 111 CHAR 107 ");
    EXPECT_EQ(boxes.Texts(), Titles{});
}

}  // namespace
