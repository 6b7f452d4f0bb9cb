// The audio window and the audio commands on the system's own mixers: under the test bed these
// are Wine's mixers over a null ALSA device ("Out: default", "In: default", each with a
// "Master Volume" line whose volume and mute are real but whose channels are one value). Each
// result is read back through the Windows mixer interface in this process, as Wine gives
// every process an audio session of its own.
#include <gtest/gtest.h>
#include <windows.h>
#include <mmsystem.h>

#include <vector>

#include "mainwindow/IRAudio.h"
#include "mainwindow/IRUnit.h"
#include "receiver/NewRmtCtrl.h"
#include "receiver/core/RemoteData.h"
#include "tests/win/support/WinTest.h"

namespace {

// The value of a control of the first mixer's "Master Volume" line, straight from winmm.
class TRawMaster {
public:
    TRawMaster()
    {
        if (mixerOpen(&mixer_, 0, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR) return;
        MIXERLINEW line{};
        line.cbStruct = sizeof line;
        line.dwDestination = 0;
        if (mixerGetLineInfoW(Obj(), &line, MIXER_GETLINEINFOF_DESTINATION) != MMSYSERR_NOERROR) return;
        Name = line.szName;
        volume_ = Control(line.dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME);
        mute_ = Control(line.dwLineID, MIXERCONTROL_CONTROLTYPE_MUTE);
    }
    ~TRawMaster()
    {
        if (mixer_) mixerClose(mixer_);
    }
    bool Ready() const { return volume_ != kNone && mute_ != kNone; }
    DWORD Volume() const { return Get(volume_); }
    DWORD Mute() const { return Get(mute_); }
    void SetVolume(DWORD v) const { Set(volume_, v); }
    void SetMute(DWORD v) const { Set(mute_, v); }
    std::wstring Name;

private:
    static constexpr DWORD kNone = 0xFFFFFFFF;
    HMIXEROBJ Obj() const { return reinterpret_cast<HMIXEROBJ>(mixer_); }
    DWORD Control(DWORD lineId, DWORD type) const
    {
        MIXERCONTROLW control{};
        control.cbStruct = sizeof control;
        MIXERLINECONTROLSW query{};
        query.cbStruct = sizeof query;
        query.dwLineID = lineId;
        query.dwControlType = type;
        query.cControls = 1;
        query.cbmxctrl = sizeof control;
        query.pamxctrl = &control;
        if (mixerGetLineControlsW(Obj(), &query, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) !=
            MMSYSERR_NOERROR)
            return kNone;
        return control.dwControlID;
    }
    MIXERCONTROLDETAILS Details(DWORD id, DWORD* value) const
    {
        MIXERCONTROLDETAILS d{};
        d.cbStruct = sizeof d;
        d.dwControlID = id;
        d.cChannels = 1;
        d.cbDetails = sizeof(DWORD);
        d.paDetails = value;
        return d;
    }
    DWORD Get(DWORD id) const
    {
        DWORD value = kNone;
        MIXERCONTROLDETAILS d = Details(id, &value);
        mixerGetControlDetailsW(Obj(), &d, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE);
        return value;
    }
    void Set(DWORD id, DWORD value) const
    {
        MIXERCONTROLDETAILS d = Details(id, &value);
        mixerSetControlDetails(Obj(), &d, MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE);
    }
    HMIXER mixer_ = nullptr;
    DWORD volume_ = kNone, mute_ = kNone;
};

class SystemMixer : public ::testing::Test {
protected:
    void SetUp() override
    {
        testbed::EnsureApplication();
        CurrentLanguage = 0;
        ASSERT_TRUE(raw.Ready()) << "no mixer: the test needs Wine's ALSA driver and a null default device";
        raw.SetVolume(30000);
        raw.SetMute(0);
        if (!Form1) Form1 = new TForm1();
        if (!FormAudio) {
            FormAudio = new TFormAudio();
            FormAudio->FormCreate(FormAudio);  // the system's mixer, as at the program's start
        }
        FormAudio->ComboBox3.SetItemIndex(0);
        FormAudio->ComboBox3Change(FormAudio);
    }
    TRawMaster raw;
};

TEST_F(SystemMixer, TheWindowShowsAndSetsTheMasterLine)
{
    EXPECT_EQ(MixerPresent, 1);
    EXPECT_EQ(FormAudio->ComboBox3.Items(), (std::vector<std::wstring>{L"Mixer 0", L"Mixer 1"}));
    EXPECT_EQ(FormAudio->ComboBox1.Items(), std::vector<std::wstring>{raw.Name});
    ASSERT_GE(FormAudio->ComboBox2.Count(), 1);
    EXPECT_EQ(FormAudio->ComboBox2.Item(0), raw.Name);
    EXPECT_EQ(FormAudio->TrackBar.Position(), 30000);
    EXPECT_TRUE(FormAudio->TrackBar.Enabled());
    // one value for both channels: no balance
    EXPECT_FALSE(FormAudio->TrackBar1.Enabled());
    EXPECT_FALSE(FormAudio->BalLeft.Enabled());
    EXPECT_TRUE(FormAudio->CheckBox.Enabled());
    EXPECT_FALSE(FormAudio->CheckBox.Checked());

    FormAudio->TrackBar.SetPosition(20000);
    EXPECT_EQ(raw.Volume(), 20000u);
    FormAudio->CheckBox.SetChecked(true);
    EXPECT_EQ(raw.Mute(), 1u);
    EXPECT_EQ(raw.Volume(), 20000u);
    FormAudio->CheckBox.SetChecked(false);
    EXPECT_EQ(raw.Mute(), 0u);

    // a change made past the window shows when the line is read again
    raw.SetVolume(45000);
    FormAudio->ComboBox2Change(FormAudio);
    EXPECT_EQ(FormAudio->TrackBar.Position(), 45000);
}

TEST_F(SystemMixer, PressingVolumeUpAndMuteOnTheRemoteSetsTheSystemMixer)
{
    ClearRemoteData(RemoteData);
    RemoteData.Version = RemoteDataVersion;
    RemoteData.ButtonCount = 3;
    RemoteData.Buttons[1].Number = 1;
    SetText(RemoteData.Buttons[1].Name, L"VOL+");
    SetText(RemoteData.Buttons[1].Codes[0], L"2000");
    RemoteData.Buttons[2].Number = 2;
    SetText(RemoteData.Buttons[2].Name, L"MUTE");
    SetText(RemoteData.Buttons[2].Codes[0], L"3000");
    TConfigTree& tree = Form1->ConfigTree;
    tree.Clear();
    RootNode = tree.AddChild(NoNode, L"New group");
    const std::wstring line = L"Mixer 0/" + raw.Name + L"/" + raw.Name + L"/";
    tree.AddChild(tree.AddChild(RootNode, ButtonLabel(1, L"VOL+")), L"<AudioCommand>[" + line + L"Volume+]");
    tree.AddChild(tree.AddChild(RootNode, ButtonLabel(2, L"MUTE")), L"<AudioCommand>[" + line + L"Mute]");
    FormAudio->AudioStep.SetValue(10);

    Form1->IRCodeReceived(L"2000", false);
    EXPECT_EQ(raw.Volume(), 30000u + 6553u);
    Form1->IRCodeReceived(L"2000", false);
    EXPECT_EQ(raw.Volume(), 30000u + 2 * 6553u);
    Form1->IRCodeReceived(L"3000", false);
    EXPECT_EQ(raw.Mute(), 1u);
    EXPECT_EQ(raw.Volume(), 30000u + 2 * 6553u);
    Form1->IRCodeReceived(L"3000", false);
    EXPECT_EQ(raw.Mute(), 0u);
}

}  // namespace
