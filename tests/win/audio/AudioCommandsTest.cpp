// The engine's audio commands carried out through the audio window, the window's binding
// buttons, its place beside the main window and its languages.
#include "tests/win/audio/AudioFixture.h"
#include "mainwindow/IRAllWindows.h"
#include "mainwindow/core/AudioCommand.h"
#include "ui/Dpi.h"

namespace {

const std::wstring kMaster = L"Mixer 0/Master Volume/Master Volume/";
const std::wstring kWave = L"Mixer 0/Master Volume/Wave/";

TEST_F(AudioWindow, VolumeCommandsStepTheLineWithinItsRange)
{
    struct Case {
        int from;
        const wchar_t* command;
        int step;
        int to;
    };
    const Case cases[] = {
        {60000, L"Volume+", 10, 65535}, {5000, L"Volume-", 10, 0}, {30000, L"Volume+", 10, 36553},
        {30000, L"Volume-", 50, 0},     {40000, L"Volume-", 50, 7233}, {65535, L"Volume+", 10, 65535},
    };
    for (const Case& c : cases) {
        mixer->Line(0, 0, 0) = {L"Wave", c.from, c.from};
        FormAudio->AudioStep.SetValue(c.step);
        Execute(kWave + c.command);
        EXPECT_EQ(mixer->Line(0, 0, 0).Left, c.to) << c.from << " " << testing::PrintToString(std::wstring(c.command));
        EXPECT_EQ(mixer->Line(0, 0, 0).Right, c.to) << c.from;
        EXPECT_EQ(FormAudio->TrackBar.Position(), c.to) << c.from;
    }
    // the line shown before is not touched
    EXPECT_EQ(mixer->Line(0, 0, -1).Left, 30000);
    EXPECT_EQ(mixer->Line(0, 0, -1).Right, 20000);
    for (const auto& w : mixer->Writes) EXPECT_EQ(w.Connection, 0);
}

TEST_F(AudioWindow, VolumeCommandsKeepTheBalanceAndMuteTogglesTheMuteAlone)
{
    Execute(kMaster + L"Volume-");  // 30000 / 20000, a step of 6553
    EXPECT_EQ(mixer->Line(0, 0, -1).Left, 23447);
    EXPECT_EQ(mixer->Line(0, 0, -1).Right, 23447 - 10000 * 23447 / 30000);

    const size_t writes = mixer->Writes.size();
    Execute(kMaster + L"Mute");
    EXPECT_EQ(mixer->Line(0, 0, -1).Mute, 1);
    EXPECT_TRUE(FormAudio->CheckBox.Checked());
    Execute(kMaster + L"Mute");
    EXPECT_EQ(mixer->Line(0, 0, -1).Mute, 0);
    ASSERT_EQ(mixer->Writes.size(), writes + 2);
    EXPECT_TRUE(mixer->Writes[writes].IsMute);
    EXPECT_TRUE(mixer->Writes[writes + 1].IsMute);
    EXPECT_EQ(mixer->Line(0, 0, -1).Left, 23447);
}

TEST_F(AudioWindow, BalanceCommandsStepTowardsAnEndAndStopAtTheCentre)
{
    struct Case {
        int left, right;
        const wchar_t* command;
        int balance;  // afterwards, on a bar spanning -30000 .. 30000
    };
    const Case cases[] = {
        {30000, 30000, L"BalanceLeft", -3000},   // right channel down by 10 % of the end
        {30000, 27000, L"BalanceLeft", -6000},
        {2000, 30000, L"BalanceRight", 30000},   // near the right end: exactly to it
        {30000, 29000, L"BalanceRight", 0},      // passes the centre: stops there
        {29000, 30000, L"BalanceLeft", 0},
        {30000, 30000, L"BalanceRight", 3000},
        {30000, 30000, L"Balance", 0},           // not a command
    };
    for (const Case& c : cases) {
        mixer->Line(0, 0, 0) = {L"Wave", c.left, c.right};
        Execute(kWave + c.command);
        const std::string at = std::to_string(c.left) + "/" + std::to_string(c.right) + " " +
                               testing::PrintToString(std::wstring(c.command));
        EXPECT_EQ(FormAudio->TrackBar1.Position(), c.balance) << at;
        const TChannelVolumes expected = ChannelVolumes(30000, c.balance);
        EXPECT_EQ(mixer->Line(0, 0, 0).Left, expected.Left) << at;
        EXPECT_EQ(mixer->Line(0, 0, 0).Right, expected.Right) << at;
    }
}

TEST_F(AudioWindow, ACommandActsOnTheLineItNamesOnly)
{
    // the window shows mixer 1; the command names a connection of mixer 0
    FormAudio->ComboBox3.SetItemIndex(1);
    FormAudio->ComboBox3Change(FormAudio);
    Execute(L"Mixer 0/Master Volume/CD Audio/Volume+");
    EXPECT_EQ(mixer->Line(0, 0, 1).Left, 12000 + 6553);
    EXPECT_EQ(mixer->Line(1, 0, -1).Left, 10000);
    EXPECT_EQ(FormAudio->ComboBox3.ItemIndex(), 0);
    EXPECT_EQ(FormAudio->ComboBox2.Text(), L"CD Audio");

    // a line of another destination, its connection list listed first
    Execute(L"Mixer 0/Recording/Recording/Mute");
    EXPECT_EQ(mixer->Line(0, 1, -1).Mute, -1);  // it has none: nothing is written
    Execute(L"Mixer 0/Recording/Microphone/Mute");
    EXPECT_EQ(mixer->Line(0, 1, 0).Mute, 0);
    Execute(L"Mixer 0/Recording/Microphone/Volume+");
    EXPECT_EQ(mixer->Line(0, 1, 0).Left, -1);

    // names that are not listed: nothing is written, and that list has no selection
    const size_t writes = mixer->Writes.size();
    struct Case {
        const wchar_t* command;
        int mixerItem, destinationItem, connectionItem;
    };
    const Case cases[] = {
        {L"Mixer 7/Master Volume/Wave/Volume+", -1, -2, -2},
        {L"Mixer 0/Master/Wave/Volume+", 0, -1, -2},
        {L"Mixer 0/Master Volume/wave/Volume+", 0, 0, -1},
        {L"Volume+", -1, -2, -2},
    };
    for (const Case& c : cases) {
        FormAudio->ComboBox3.SetItemIndex(0);
        FormAudio->ComboBox3Change(FormAudio);
        Execute(c.command);
        const std::string at = testing::PrintToString(std::wstring(c.command));
        EXPECT_EQ(FormAudio->ComboBox3.ItemIndex(), c.mixerItem) << at;
        if (c.destinationItem != -2) {
            EXPECT_EQ(FormAudio->ComboBox1.ItemIndex(), c.destinationItem) << at;
        }
        if (c.connectionItem != -2) {
            EXPECT_EQ(FormAudio->ComboBox2.ItemIndex(), c.connectionItem) << at;
        }
    }
    EXPECT_EQ(mixer->Writes.size(), writes);
}

// ---- beside the main window ----

class AudioSideWindow : public AudioWindow {
protected:
    void SetUp() override
    {
        AudioWindow::SetUp();
        TConfigTree& tree = Form1->ConfigTree;
        RootNode = tree.AddChild(NoNode, L"New group");
        button = tree.AddChild(RootNode, L"1. VOL+");
        tree.AddChild(RootNode, L"2. MUTE");
        Form1->TreeView.FullExpand();
        tree.Select(button);
        Form1->SetBounds(100, 100, NormalWidth, Form1->Height());
    }
    TNodeId button = NoNode;
};

TEST_F(AudioSideWindow, DocksAtTheRightEdgeAndGivesTheWidthBackWhenItCloses)
{
    for (bool full : {true, false}) {
        Form1->ShowFullWindow.SetChecked(full);
        Form1->SetBounds(100, 100, NormalWidth, Form1->Height());
        Form1->ButtonAudioClick(Form1);
        ASSERT_TRUE(FormAudio->Visible()) << full;
        const int width = full ? NormalWidth : 300;
        EXPECT_EQ(Form1->Width(), width) << full;
        EXPECT_EQ(Form1->ScreenSaverOn.Visible(), full) << full;
        EXPECT_EQ(FormAudio->Left(), 100 + width) << full;
        EXPECT_EQ(FormAudio->Top(), 100 + Form1->Height() / 2 - FormAudio->Height() / 2) << full;
        EXPECT_EQ(Form1->RadioGroup1.ItemIndex(), 1) << full;
        EXPECT_EQ(Form1->CommandName.ItemIndex(), 0) << full;
        EXPECT_TRUE(CaptureArmed);
        // with the audio window showing, "<<" waits for none of the main window's input
        EXPECT_TRUE(Form1->ButtonAdd.Enabled()) << full;

        Form1->ButtonAudioClick(Form1);  // the same button closes it
        EXPECT_FALSE(FormAudio->Visible()) << full;
        EXPECT_EQ(Form1->Width(), NormalWidth) << full;
        EXPECT_TRUE(Form1->ScreenSaverOn.Visible()) << full;
    }

    // near the right edge of the screen the main window moves left so that both fit
    RECT desktop{};
    GetWindowRect(GetDesktopWindow(), &desktop);
    const int right = ui::ToLogical(desktop.right);
    Form1->ShowFullWindow.SetChecked(true);
    Form1->SetBounds(right - 700, 100, NormalWidth, Form1->Height());
    Form1->ButtonAudioClick(Form1);
    EXPECT_EQ(Form1->Left() + Form1->Width() + FormAudio->Width(), right - 1);
    EXPECT_EQ(FormAudio->Left(), Form1->Left() + Form1->Width());
}

TEST_F(AudioSideWindow, BindingButtonsAddTheCommandOfTheShownLine)
{
    Form1->ButtonAudioClick(Form1);
    ChooseLine(0, 1);
    FormAudio->VolUp.Click();
    const TConfigTree& tree = Form1->ConfigTree;
    ASSERT_TRUE(tree.HasChildren(button));
    EXPECT_EQ(tree.Text(tree.FirstChild(button)), L"<AudioCommand>[Mixer 0/Master Volume/Wave/Volume+]");
    EXPECT_EQ(FormAudio->Command(), L"Volume+");

    // a button that has its function takes no second one
    FormAudio->Mute.Click();
    EXPECT_EQ(tree.Children(button).size(), 1u);

    // what was bound is what the engine carries out
    TFunctionRecord func;
    Form1->DecodeNodeText(tree.Text(tree.FirstChild(button)), func);
    ASSERT_EQ(func.Kind, fkAudioCommand);
    Form1->ExecuteFunction(func);
    EXPECT_EQ(mixer->Line(0, 0, 0).Left, 50000 + 6553);
}

TEST_F(AudioSideWindow, ALineWhoseNameCouldNotBeSplitBackIsNotBound)
{
    mixer->Line(0, 0, 0).Name = L"Line In/Mic";
    FormAudio->ComboBox3Change(FormAudio);
    Form1->ButtonAudioClick(Form1);
    ChooseLine(0, 1);
    ASSERT_EQ(FormAudio->ComboBox2.Text(), L"Line In/Mic");
    {
        testbed::BoxAnswerer box(L"Warning", IDOK);
        FormAudio->BalLeft.Click();
        ASSERT_TRUE(box.Wait());
        EXPECT_NE(box.Text.find(L"\"/\""), std::wstring::npos);
    }
    EXPECT_FALSE(Form1->ConfigTree.HasChildren(button));

    // "<<" of the main window, after a button of the audio window bound another line
    ChooseLine(0, 0);
    FormAudio->Mute.Click();
    ASSERT_TRUE(Form1->ConfigTree.HasChildren(button));
    const TNodeId other = Form1->ConfigTree.NextSibling(button);
    Form1->ConfigTree.Select(other);
    ChooseLine(0, 1);
    {
        testbed::BoxAnswerer box(L"Warning", IDOK);
        Form1->ButtonAdd.Click();
        ASSERT_TRUE(box.Wait());
    }
    EXPECT_FALSE(Form1->ConfigTree.HasChildren(other));
}

TEST_F(AudioSideWindow, ShownInPlaceOfAnotherSideWindowItTakesTheCommandOperation)
{
    // The window list shows and the root is selected: closing the list activates the main
    // window, whose tree click chooses the root's operation, "Group key".
    if (!FormAllWindows) FormAllWindows = new TFormAllWindows();
    TConfigTree& tree = Form1->ConfigTree;
    tree.SetText(RootNode, L"[Player][]");
    tree.Select(RootNode);
    Form1->EnableEditorControls(Form1);
    Form1->ShowFullWindow.SetChecked(true);
    Form1->ButtonAllWindowsClick(Form1);
    ASSERT_TRUE(FormAllWindows->Visible());
    Form1->TreeViewClick(Form1);
    ASSERT_EQ(Form1->RadioGroup1.ItemIndex(), 0);
    ASSERT_TRUE(Form1->ButtonAudio.Enabled());
    ASSERT_TRUE(testbed::WaitUntilSettled(Form1->Handle()));

    testbed::ClickCenterOf(Form1->ButtonAudio.Handle());
    ASSERT_TRUE(testbed::PumpUntil([] { return FormAudio->Visible(); }, 5000));
    EXPECT_FALSE(FormAllWindows->Visible());
    EXPECT_EQ(Form1->RadioGroup1.ItemIndex(), 1);
}

TEST_F(AudioSideWindow, TheBindingButtonsWaitForAMixerLine)
{
    const std::vector<ui::Button*> binding = {&FormAudio->VolDown, &FormAudio->VolUp, &FormAudio->Mute, &FormAudio->BalLeft,
                                              &FormAudio->BalRight};
    auto enabled = [&] {
        std::vector<bool> e;
        for (ui::Button* b : binding) e.push_back(b->Enabled());
        return e;
    };
    const std::vector<bool> none(5, false), all(5, true);
    Form1->ButtonAudioClick(Form1);
    ChooseLine(0, 1);
    ASSERT_EQ(enabled(), all);
    FormAudio->VolUp.Click();
    const TConfigTree& tree = Form1->ConfigTree;
    ASSERT_EQ(tree.Children(button).size(), 1u);

    // A command named a mixer that is not listed: no line is chosen, and none is bound.
    Execute(L"Mixer 7/Master Volume/Wave/Volume+");
    ASSERT_EQ(FormAudio->ComboBox3.ItemIndex(), -1);
    EXPECT_EQ(enabled(), none);
    const TNodeId other = tree.NextSibling(button);
    Form1->ConfigTree.Select(other);
    Form1->TreeViewClick(Form1);
    {
        // "<<" of the main window, with the command of the last binding button, asks for one
        testbed::BoxAnswerer box(L"Information", IDOK);
        Form1->ButtonAdd.Click();
        ASSERT_TRUE(box.Wait());
        EXPECT_EQ(box.Text, L"Choose a mixer and its line in the window \"Audio commands\" first.");
    }
    EXPECT_FALSE(tree.HasChildren(other));

    // Choosing the mixer again gives the line back.
    FormAudio->ComboBox3.SetItemIndex(0);
    FormAudio->ComboBox3Change(FormAudio);
    EXPECT_EQ(enabled(), all);

    // No mixer in the system: nothing to bind.
    FormAudio->UseMixer(std::make_unique<TTestMixer>(std::vector<std::vector<TTestDestination>>{}));
    EXPECT_EQ(enabled(), none);
    EXPECT_FALSE(FormAudio->TrackBar.Enabled());
}

TEST_F(AudioSideWindow, TextsFollowTheLanguageSwitch)
{
    Form1->ButtonAudioClick(Form1);
    Form1->Button6Click(Form1);
    ASSERT_EQ(CurrentLanguage, 1);
    EXPECT_EQ(FormAudio->Caption(), L"Звук команди");
    EXPECT_EQ(FormAudio->VolUp.Caption(), L"<<  Звук+");
    EXPECT_EQ(FormAudio->Label1.Caption(), L"Сила на звука:");
    EXPECT_EQ(FormAudio->Mute.Caption(), L"<< Mute");
    Form1->Button6Click(Form1);
    EXPECT_EQ(FormAudio->Caption(), L"Audio commands");
    EXPECT_EQ(FormAudio->BalRight.Caption(), L"<< Right");
    EXPECT_EQ(FormAudio->Label11.Caption(), L"     step: ");
}

}  // namespace
