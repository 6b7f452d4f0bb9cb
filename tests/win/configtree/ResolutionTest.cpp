// A recognised button resolved in the main window's configuration, and the test run of a node
// from the tree (double click or Enter).
#include "tests/win/configtree/MainWindowFixture.h"
#include "ui/Application.h"

namespace {

const std::wstring kRoot = L"[Notepad][C:\\Windows\\notepad.exe]";
const std::wstring kGroup = L"3. TV - [Group Key][TV][C:\\tv.exe]";

void FillConfiguration()
{
    MainWindow::FillTree({{0, kRoot},
                          {1, L"1. POWER"},
                          {2, L"<Command>[MouseUp]"},
                          {1, L"2. MUTE"},
                          {1, kGroup},
                          {2, L"1. POWER"},
                          {3, L"<SendKey>[^{s}[Return]]"},
                          {2, L"2. MUTE"},
                          {2, L"3. TV"},
                          {3, L"<Command>[Close Group]"}});
}

TFunctionRecord Record(std::wstring window, std::wstring path, TFunctionKind kind, std::wstring parameter)
{
    return {std::move(window), std::move(path), kind, std::move(parameter)};
}

// What the editor shows, to see that the engine leaves it alone.
std::vector<std::wstring> EditorState()
{
    return {Form1->WinNameCombo.Text(), Form1->RunApplication.Caption(), ApplicationPath,
            std::to_wstring(Form1->RadioGroup1.ItemIndex()), Form1->CommandName.Text(), Form1->KeyName.Text(),
            std::to_wstring(Form1->MessName.ItemIndex()), std::to_wstring(Form1->ButtonAdd.Enabled())};
}

TEST_F(MainWindow, ResolutionFollowsTheGroupContextAndLeavesTheEditorAlone)
{
    FillConfiguration();
    // the editor shows a node inside the group
    Form1->ConfigTree.Select(Node(L"<SendKey>[^{s}[Return]]"));
    Form1->TreeViewClick(Form1);
    ASSERT_EQ(Form1->WinNameCombo.Text(), L"TV");
    const std::vector<std::wstring> editor = EditorState();
    const TNodeId selected = Form1->ConfigTree.Selected();

    auto press = [](int index, const wchar_t* name, std::wstring& hint) {
        TFunctionRecord func;
        Form1->ResolveFunction(index, name, hint, func);
        return func;
    };
    std::wstring hint = L"before";
    // outside any group the target is the root's, whatever the editor shows
    EXPECT_EQ(press(1, L"POWER", hint), Record(L"Notepad", L"C:\\Windows\\notepad.exe", fkCommand, L"MouseUp"));
    EXPECT_EQ(hint, L"1. POWER");
    hint = L"before";
    EXPECT_EQ(press(2, L"MUTE", hint).Kind, fkNone);
    EXPECT_EQ(hint, L"before");  // a button without a function leaves the hint as it was

    EXPECT_EQ(press(3, L"TV", hint), Record(L"Notepad", L"C:\\Windows\\notepad.exe", fkGroupKey, L""));
    EXPECT_EQ(hint, L"On[F]\r[TV]\r3. TV");
    EXPECT_EQ(GroupContext.GroupLevel, 1);
    EXPECT_EQ(press(1, L"POWER", hint), Record(L"TV", L"C:\\tv.exe", fkSendKeys, L"^{s}[Return]"));
    EXPECT_EQ(hint, L"[F1]\r[TV]\r1. POWER");

    EXPECT_EQ(EditorState(), editor);
    EXPECT_EQ(Form1->ConfigTree.Selected(), selected);

    // another configuration leaves the context as it was: the group's node is gone, so no
    // button is found any more
    SetRemote({L"POWER", L"MUTE", L"TV"}, {});
    Form1->WinNameCombo.SetText(L"none");
    Form1->BuildConfigTree(Form1);
    EXPECT_EQ(GroupContext.GroupLevel, 1);
    hint = L"before";
    EXPECT_EQ(press(3, L"TV", hint).Kind, fkNone);
    EXPECT_EQ(hint, L"before");
}

// ">>" on the group the remote is in takes the remote back to the groups around it that the
// tree still holds, the root at last; a group that the context is not in changes nothing.
TEST_F(MainWindow, RemovingTheGroupTheRemoteIsInTakesItBackToTheGroupsAroundIt)
{
    const std::wstring inner = L"2. MUTE - [Group Key][Inner][]";
    FillTree({{0, kRoot},
              {1, L"1. POWER"},
              {2, L"<Command>[MouseUp]"},
              {1, L"2. MUTE - [Group Key][Other][]"},
              {2, L"2. MUTE"},
              {3, L"<Command>[Close Group]"},
              {1, kGroup},
              {2, L"1. POWER"},
              {3, L"<SendKey>[t]"},
              {2, inner},
              {3, L"1. POWER"},
              {4, L"<SendKey>[i]"},
              {3, L"2. MUTE"},
              {4, L"<Command>[Close Group]"},
              {2, L"3. TV"},
              {3, L"<Command>[Close Group]"}});
    SetRemote({L"POWER", L"MUTE", L"TV"}, {});
    auto press = [](int index, const wchar_t* name) {
        std::wstring hint;
        TFunctionRecord func;
        Form1->ResolveFunction(index, name, hint, func);
        return func;
    };
    auto remove = [](const std::wstring& text) {
        Form1->ConfigTree.Select(Node(text));
        Form1->TreeViewClick(Form1);
        ASSERT_TRUE(Form1->ButtonRemove.Enabled());
        Form1->ButtonRemove.Click();
        ASSERT_EQ(Form1->ConfigTree.Text(Form1->ConfigTree.Selected()), TextWithoutGroup(text));
    };
    GroupContext = {};
    ASSERT_EQ(press(3, L"TV").Kind, fkGroupKey);
    ASSERT_EQ(press(2, L"MUTE").Kind, fkGroupKey);
    ASSERT_EQ(GroupContext.GroupLevel, 2);
    ASSERT_EQ(press(1, L"POWER"), Record(L"Inner", L"", fkSendKeys, L"i"));

    remove(L"2. MUTE - [Group Key][Other][]");
    EXPECT_EQ(GroupContext.GroupLevel, 2) << "another group";
    remove(inner);
    EXPECT_EQ(GroupContext.GroupLevel, 1);
    EXPECT_EQ(press(1, L"POWER"), Record(L"TV", L"C:\\tv.exe", fkSendKeys, L"t"));
    remove(kGroup);
    EXPECT_EQ(GroupContext.GroupLevel, 0);
    EXPECT_EQ(press(1, L"POWER"), Record(L"Notepad", L"C:\\Windows\\notepad.exe", fkCommand, L"MouseUp"));
}

TEST_F(MainWindow, LongGroupTextsEnterAndLeave)
{
    const std::wstring window(300, L'w');
    const std::wstring group = L"1. POWER - [Group Key][" + window + L"][]";
    FillTree({{0, kRoot}, {1, group}, {2, L"1. POWER"}, {3, L"<Command>[Close Group]"}, {2, L"2. MUTE"},
              {1, L"2. MUTE"}});
    std::wstring hint;
    TFunctionRecord func;
    Form1->ResolveFunction(1, L"POWER", hint, func);
    EXPECT_EQ(GroupContext.GroupLevel, 1);
    EXPECT_EQ(GroupContext.GroupNames[1], group);
    Form1->ResolveFunction(1, L"POWER", hint, func);
    EXPECT_EQ(GroupContext.GroupLevel, 0);
    EXPECT_EQ(func, Record(window, L"", fkGroupKey, L""));
    EXPECT_EQ(hint, L"Off[F]\r1. POWER");
}

class TestRun : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        ShowWindow(ui::Application.Handle(), SW_SHOWNOACTIVATE);  // as the message loop shows it
        FillConfiguration();
        CaptureArmed = true;
        Form1->OnTestRunExecute = [this](const TFunctionRecord& func) {
            runs.push_back(func);
            armedDuringRun = armedDuringRun || CaptureArmed;
            shownDuringRun = shownDuringRun || Form1->Visible() || IsWindowVisible(ui::Application.Handle());
        };
    }

    bool Shown() const { return Form1->Visible() && IsWindowVisible(ui::Application.Handle()); }

    std::vector<TFunctionRecord> runs;
    bool armedDuringRun = false;
    bool shownDuringRun = false;
};

// The target is the one of the group context the engine is in (here none: the root's), not
// the one of the group the node sits in.
TEST_F(TestRun, DoubleClickOnAFunctionNodeRunsItUnderTheCurrentContext)
{
    DoubleClickAt(NodePoint(Node(L"<SendKey>[^{s}[Return]]")));
    ASSERT_TRUE(testbed::PumpUntil([&] { return !runs.empty() && Shown(); }));
    EXPECT_EQ(runs, (std::vector<TFunctionRecord>{Record(L"Notepad", L"C:\\Windows\\notepad.exe", fkSendKeys,
                                                         L"^{s}[Return]")}));
    // remote input was off and both windows hidden while it ran; all is back afterwards
    EXPECT_FALSE(armedDuringRun);
    EXPECT_FALSE(shownDuringRun);
    EXPECT_TRUE(CaptureArmed);
    EXPECT_EQ(Form1->ConfigTree.Selected(), Node(L"<SendKey>[^{s}[Return]]"));
    // the editor shows the node that ran (key names in lower case), the record keeps its text
    EXPECT_EQ(Form1->KeyName.Text(), L"^{s}[return]");
}

TEST_F(TestRun, EnterOnAButtonRunsTheFunctionOfItsFirstChild)
{
    Form1->ConfigTree.Select(Node(L"1. POWER"));
    SetForegroundWindow(Form1->Handle());
    Form1->TreeView.SetFocus();
    ASSERT_TRUE(testbed::PumpUntil([] { return Form1->TreeView.Focused(); }));
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = VK_RETURN;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
    ASSERT_TRUE(testbed::PumpUntil([&] { return !runs.empty() && Shown(); }));
    EXPECT_EQ(runs, (std::vector<TFunctionRecord>{Record(L"Notepad", L"C:\\Windows\\notepad.exe", fkCommand,
                                                         L"MouseUp")}));
    EXPECT_FALSE(armedDuringRun);
    EXPECT_TRUE(CaptureArmed);
}

TEST_F(TestRun, GroupKeyRunTwiceEntersAndLeavesItsGroup)
{
    const POINT group = NodePoint(Node(kGroup));
    DoubleClickAt(group);
    ASSERT_TRUE(testbed::PumpUntil([&] { return runs.size() == 1 && Shown(); }));
    EXPECT_EQ(GroupContext.GroupLevel, 1);
    EXPECT_EQ(runs[0], Record(L"Notepad", L"C:\\Windows\\notepad.exe", fkGroupKey, L"TV"));

    testbed::PumpFor(600);  // no double click out of the next two clicks
    DoubleClickAt(group);
    ASSERT_TRUE(testbed::PumpUntil([&] { return runs.size() == 2 && Shown(); }));
    EXPECT_EQ(GroupContext.GroupLevel, 0);
    EXPECT_EQ(runs[1].Kind, fkGroupKey);
}

TEST_F(TestRun, NothingRunsWithoutTheDoubleClickOption)
{
    Form1->CheckBox2.SetChecked(false);
    DoubleClickAt(NodePoint(Node(L"<Command>[MouseUp]")));
    testbed::PumpFor(300);
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(Shown());

    // with the option and no node selected the windows only blink
    Form1->CheckBox2.SetChecked(true);
    Form1->ConfigTree.Select(NoNode);
    Form1->TreeViewDblClick(Form1);
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(CaptureArmed);
}

}  // namespace
