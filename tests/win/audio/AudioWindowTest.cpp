// The audio commands window over the test mixer: its lists, reading a line into the bars,
// writing the bars and the mute box back, notifications and the two steps in the registry.
#include "tests/win/audio/AudioFixture.h"
#include "ui/Registry.h"

namespace {

// SetUp has just installed the StandardMixers, so the first expectations describe the window as
// UseMixer leaves it, with mixer 0, its first destination and that destination's own line
// selected. The bar shows 30000 because the louder channel of 30000/20000 is the volume.
TEST_F(AudioWindow, ListsMixersTheirDestinationsAndConnections)
{
    EXPECT_EQ(MixerPresent, 1);
    EXPECT_EQ(FormAudio->ComboBox3.Items(), (std::vector<std::wstring>{L"Mixer 0", L"Mixer 1"}));
    EXPECT_EQ(FormAudio->ComboBox3.ItemIndex(), 0);
    EXPECT_EQ(FormAudio->ComboBox1.Items(), (std::vector<std::wstring>{L"Master Volume", L"Recording"}));
    // the destination itself first, then its connections
    EXPECT_EQ(FormAudio->ComboBox2.Items(), (std::vector<std::wstring>{L"Master Volume", L"Wave", L"CD Audio"}));
    EXPECT_EQ(FormAudio->ComboBox2.ItemIndex(), 0);
    EXPECT_EQ(FormAudio->TrackBar.Position(), 30000);

    // The change handler is called explicitly after the index is set, in the same two steps as
    // ChooseLine.
    FormAudio->ComboBox1.SetItemIndex(1);
    FormAudio->ComboBox1Change(FormAudio);
    EXPECT_EQ(FormAudio->ComboBox2.Items(), (std::vector<std::wstring>{L"Recording", L"Microphone"}));

    // Choosing another mixer must refill both lower lists and read the new first line. Speakers
    // has 10000 on both channels, hence the bar position checked below.
    FormAudio->ComboBox3.SetItemIndex(1);
    FormAudio->ComboBox3Change(FormAudio);
    EXPECT_EQ(mixer->MixerId(), 1);
    EXPECT_EQ(FormAudio->ComboBox1.Items(), (std::vector<std::wstring>{L"Speakers"}));
    EXPECT_EQ(FormAudio->ComboBox2.Items(), (std::vector<std::wstring>{L"Speakers", L"Line In"}));
    EXPECT_EQ(FormAudio->TrackBar.Position(), 10000);
    EXPECT_TRUE(mixer->Writes.empty());  // reading writes nothing back
}

// Volume is the louder channel and balance is right minus left, so 30000/20000 gives 30000 and
// -10000. The balance bar spans minus volume to plus volume.
TEST_F(AudioWindow, ReadingALineShowsItsVolumeBalanceAndMute)
{
    struct Case {
        const char* what;
        TTestLine line;
        int volume, balance, balanceMax;
        const wchar_t *leftEnd, *rightEnd;
        bool volumeOn, balanceOn, muteOn, muted;
    };
    // The line initialisers run name, left, right, mute, stereo, volume disabled, mute disabled.
    // In the third case the channels differ by 200, less than 1 % of 30000 (300), so the balance
    // reads 0. With volume 0 the bar spans 65535 each way while its end labels show 0.
    const Case cases[] = {
        {"left louder", {L"", 30000, 20000, 0}, 30000, -10000, 30000, L"-30000", L"30000", true, true, true, false},
        {"right louder, muted", {L"", 20000, 30000, 1}, 30000, 10000, 30000, L"-30000", L"30000", true, true, true, true},
        {"within 1 % of the centre", {L"", 30000, 29800, 0}, 30000, 0, 30000, L"-30000", L"30000", true, true, true, false},
        {"silent", {L"", 0, 0, 0}, 0, 0, 65535, L"0", L"0", true, true, true, false},
        {"mono", {L"", 12000, 12000, 0, false}, 12000, 0, 12000, L"-12000", L"12000", true, false, true, false},
        {"no mute control", {L"", 30000, 30000, -1}, 30000, 0, 30000, L"-30000", L"30000", true, true, false, false},
        {"volume disabled", {L"", 30000, 30000, 0, true, true}, 30000, 0, 30000, L"-30000", L"30000", false, false, true, false},
        {"no volume control", {L"", -1, -1, 0}, 0, 0, 65535, L"0", L"0", false, false, true, false},
    };
    // Each line is read after a louder and after a quieter line: what the balance bar spanned
    // before never shows in the balance.
    for (const Case& c : cases) {
        for (int before : {65535, 5000}) {
            // Wave serves as the line read beforehand. It leaves the balance bar spanning 65535 or
            // 5000, so a balance such as -10000 would be clipped if it were set before the new
            // range.
            mixer->Line(0, 0, 0) = {L"Wave", before, before};
            TTestLine line = c.line;
            line.Name = L"CD Audio";
            mixer->Line(0, 0, 1) = line;
            // Item 0 of ComboBox2 is the destination itself, so item 1 is connection 0 (Wave) and
            // item 2 is connection 1 (CD Audio).
            ChooseLine(0, 1);
            ChooseLine(0, 2);
            const std::string at = std::string(c.what) + " after " + std::to_string(before);
            EXPECT_EQ(FormAudio->TrackBar.Position(), c.volume) << at;
            EXPECT_EQ(FormAudio->Label6.Caption(), std::to_wstring(c.volume)) << at;
            EXPECT_EQ(FormAudio->TrackBar1.Position(), c.balance) << at;
            EXPECT_EQ(FormAudio->TrackBar1.Max(), c.balanceMax) << at;
            EXPECT_EQ(FormAudio->TrackBar1.Min(), -c.balanceMax) << at;
            EXPECT_EQ(FormAudio->Label10.Caption(), c.leftEnd) << at;
            EXPECT_EQ(FormAudio->Label9.Caption(), c.rightEnd) << at;
            // The right end label keeps its right edge at 205 however wide its caption is.
            EXPECT_EQ(FormAudio->Label9.Left() + FormAudio->Label9.Width(), 205) << at;
            EXPECT_EQ(FormAudio->TrackBar.Enabled(), c.volumeOn) << at;
            EXPECT_EQ(FormAudio->VolUp.Enabled(), c.volumeOn) << at;
            EXPECT_EQ(FormAudio->TrackBar1.Enabled(), c.balanceOn) << at;
            EXPECT_EQ(FormAudio->BalLeft.Enabled(), c.balanceOn) << at;
            EXPECT_EQ(FormAudio->BalRight.Enabled(), c.balanceOn) << at;
            EXPECT_EQ(FormAudio->CheckBox.Enabled(), c.muteOn) << at;
            EXPECT_EQ(FormAudio->Mute.Enabled(), c.muteOn) << at;
            // Without a mute control the box is only required to be disabled; its tick is left
            // unchecked by the test.
            if (c.muteOn) {
                EXPECT_EQ(FormAudio->CheckBox.Checked(), c.muted) << at;
            }
        }
    }
    EXPECT_TRUE(mixer->Writes.empty());
}

// Halving the volume from 30000 to 15000 halves the balance from -10000 to -5000, which gives left
// 15000 and right 10000.
TEST_F(AudioWindow, MovingTheVolumeKeepsTheBalanceInProportion)
{
    ASSERT_EQ(FormAudio->TrackBar1.Position(), -10000);  // Master Volume: 30000 / 20000
    FormAudio->TrackBar.SetPosition(15000);
    // Exactly one write also shows that moving the balance bar and its range along with the volume
    // does not write a second time.
    ASSERT_EQ(mixer->Writes.size(), 1u);
    EXPECT_EQ(mixer->Writes[0].Left, 15000);
    EXPECT_EQ(mixer->Writes[0].Right, 10000);
    EXPECT_EQ(mixer->Writes[0].Connection, -1);
    EXPECT_EQ(FormAudio->TrackBar1.Position(), -5000);
    EXPECT_EQ(FormAudio->Label8.Caption(), L"-5000");
    EXPECT_EQ(FormAudio->Label6.Caption(), L"15000");
    EXPECT_EQ(FormAudio->Label10.Caption(), L"-15000");
    EXPECT_EQ(LeftVolume, 15000);
    EXPECT_EQ(RightVolume, 10000);

    // down to 0 and up again: the balance is lost on the way, as the channels are both 0
    FormAudio->TrackBar.SetPosition(0);
    EXPECT_EQ(FormAudio->TrackBar1.Max(), 65535);
    EXPECT_EQ(FormAudio->Label9.Caption(), L"0");
    // With the balance at 0 after the silence, both channels get the full 20000 instead of the
    // earlier 3:2 ratio.
    FormAudio->TrackBar.SetPosition(20000);
    EXPECT_EQ(mixer->Writes.back().Left, 20000);
    EXPECT_EQ(mixer->Writes.back().Right, 20000);
}

TEST_F(AudioWindow, TheBalanceBarLowersTheOtherChannel)
{
    // A positive balance lowers the left channel: 30000 - 8000 = 22000, while the right one rises
    // from 20000 to the full volume. At -30000, the end of the range, the right channel reaches 0.
    FormAudio->TrackBar1.SetPosition(8000);
    ASSERT_EQ(mixer->Writes.size(), 1u);
    EXPECT_EQ(mixer->Writes[0].Left, 22000);
    EXPECT_EQ(mixer->Writes[0].Right, 30000);
    EXPECT_EQ(FormAudio->Label8.Caption(), L"8000");
    FormAudio->TrackBar1.SetPosition(-30000);
    EXPECT_EQ(mixer->Line(0, 0, -1).Left, 30000);
    EXPECT_EQ(mixer->Line(0, 0, -1).Right, 0);
    EXPECT_EQ(FormAudio->TrackBar.Position(), 30000);  // the volume stays
}

TEST_F(AudioWindow, MuteWritesTheMuteControlAloneAndKeepsTheBalance)
{
    FormAudio->CheckBox.SetChecked(true);
    ASSERT_EQ(mixer->Writes.size(), 1u);
    EXPECT_TRUE(mixer->Writes[0].IsMute);
    // This refers to the mixer's own line, so the checks after the second click see the new mute
    // value without fetching it again.
    const TTestLine& line = mixer->Line(0, 0, -1);
    EXPECT_EQ(line.Mute, 1);
    EXPECT_EQ(line.Left, 30000);
    EXPECT_EQ(line.Right, 20000);
    EXPECT_EQ(FormAudio->TrackBar1.Position(), -10000);
    FormAudio->CheckBox.SetChecked(false);
    EXPECT_EQ(line.Mute, 0);
    EXPECT_EQ(mixer->Writes.size(), 2u);
}

TEST_F(AudioWindow, ShowsWhatTheMixerTookAndWhatOthersChanged)
{
    // its own writes are read back
    mixer->Quantum = 1000;
    // The mixer records the requested 20500 but keeps 20500 / 1000 * 1000 = 20000, and the bar has
    // to follow the kept value.
    FormAudio->TrackBar.SetPosition(20500);
    EXPECT_EQ(mixer->Writes.back().Left, 20500);
    EXPECT_EQ(FormAudio->TrackBar.Position(), 20000);
    EXPECT_EQ(FormAudio->Label6.Caption(), L"20000");

    // another program's change arrives as a notification and writes nothing back
    const size_t writes = mixer->Writes.size();
    // The notification runs inside this call, so the results can be checked at once. The right
    // channel is now the louder: volume 44000, balance 44000 - 40000 = 4000.
    mixer->ChangeFromOutside(0, -1, 40000, 44000);
    EXPECT_EQ(FormAudio->TrackBar.Position(), 44000);
    EXPECT_EQ(FormAudio->TrackBar1.Position(), 4000);
    EXPECT_EQ(FormAudio->Label8.Caption(), L"4000");
    EXPECT_EQ(FormAudio->Label9.Caption(), L"44000");
    EXPECT_EQ(mixer->Writes.size(), writes);
}

TEST_F(AudioWindow, StepsComeFromTheRegistryWithinTheirRangeAndAreSavedWithTheSettings)
{
    struct Case {
        int volume;  // -1: missing
        int balance;
        int expectedVolume, expectedBalance;
    };
    // Steps are held within 1 to 50 and a missing one becomes 10: 80 gives 50, while 0 and -7 give
    // 1.
    const Case cases[] = {{80, -1, 50, 10}, {-1, 25, 10, 25}, {0, 1, 1, 1}, {50, -7, 50, 1}};
    for (const Case& c : cases) {
        // The key is emptied for each case; otherwise a value from the case before would stand in
        // for one meant to be missing.
        testbed::RegDeleteTree(HKEY_CURRENT_USER, ConfigKey);
        ui::Registry reg;
        ASSERT_TRUE(reg.OpenKey(ConfigKey, true));
        if (c.volume != -1) reg.WriteInteger(L"VolumeStep", c.volume);
        if (c.balance != -1) reg.WriteInteger(L"BalanceStep", c.balance);
        FormAudio->FormCreate(FormAudio);
        EXPECT_EQ(FormAudio->AudioStep.Value(), c.expectedVolume) << c.volume;
        EXPECT_EQ(FormAudio->BalStep.Value(), c.expectedBalance) << c.balance;
    }
    // a value of another type is a missing one
    testbed::RegSetString(HKEY_CURRENT_USER, ConfigKey, L"VolumeStep", L"20");
    // The last case left the volume step at 50, so 10 here proves that the default was applied and
    // not the old value kept.
    FormAudio->FormCreate(FormAudio);
    EXPECT_EQ(FormAudio->AudioStep.Value(), 10);

    FormAudio->AudioStep.SetValue(35);
    FormAudio->BalStep.SetValue(4);
    // The main window saves the steps although they are edited in the audio window.
    Form1->SaveSettings();
    EXPECT_EQ(testbed::RegGetDword(HKEY_CURRENT_USER, ConfigKey, L"VolumeStep"), 35u);
    EXPECT_EQ(testbed::RegGetDword(HKEY_CURRENT_USER, ConfigKey, L"BalanceStep"), 4u);
    testbed::RegDeleteTree(HKEY_CURRENT_USER, ConfigKey);
}

TEST_F(AudioWindow, WithoutAMixerTheWindowSaysSoOnceAndDoesNothing)
{
    auto none = std::make_unique<TTestMixer>(std::vector<std::vector<TTestDestination>>{});
    // UseMixer takes ownership, so a plain pointer is kept for looking at the writes. The
    // fixture's own pointer still refers to the mixer that was replaced.
    TTestMixer* empty = none.get();
    FormAudio->UseMixer(std::move(none));
    EXPECT_EQ(MixerPresent, 0);
    EXPECT_EQ(FormAudio->ComboBox3.Count(), 0);
    EXPECT_EQ(FormAudio->ComboBox1.Count(), 0);

    // The answerer must exist before Show, which brings up the message box.
    testbed::BoxAnswerer box(L"Error", IDOK);
    FormAudio->Show();
    ASSERT_TRUE(box.Wait());
    EXPECT_EQ(box.Text, L"No mixer present in the system !");
    // the box's closing activates the window again: no second box
    testbed::BoxAnswerer again(L"Error", IDOK, 1500);
    FormAudio->FormActivate(FormAudio);
    EXPECT_FALSE(again.Wait());

    // The bar, the mute box and a command are the three ways to change a line, and each must do
    // nothing here.
    FormAudio->TrackBar.SetPosition(1000);
    FormAudio->CheckBox.SetChecked(true);
    Execute(L"Mixer 0/Master Volume/Master Volume/Volume+");
    EXPECT_TRUE(empty->Writes.empty());
    FormAudio->Close();
}

}  // namespace
