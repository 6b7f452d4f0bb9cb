// Learning a remote with the simple receiver, its bursts fed through the port's line-change
// seam: the signal-length test, the hold test, training three buttons with a lock-up pair,
// saving, and the saved remote recognising a press; the user's key time; a window closed
// during the pause before training.
#include <algorithm>
#include <cstring>

#include "tests/win/capture/CaptureForms.h"
#include "tests/win/support/LearnFixture.h"
#include "tests/win/support/Probe.h"

namespace {

using learntest::RemovedAtEnd;

const std::wstring kOne = L"10110010";
const std::wstring kTwo = L"01101100";
const std::wstring kThree = L"11100011";

class SimpleLearning : public ::testing::Test {
protected:
    void SetUp() override
    {
        forms.Start();
        if (HasFatalFailure()) return;
        ProgramOptions.KeysDelay = 150;
        SaveProgramOptions();
        Main->Timer1.SetInterval(80);
        learntest::OpenLearnWindow();
    }
    void TearDown() override
    {
        learntest::CloseLearnWindow();
        forms.Stop();
    }

    // One press of a button: a burst of four frames once capture is armed again.
    void Press(const std::wstring& code)
    {
        ASSERT_TRUE(testbed::PumpUntil([] { return CaptureArmed; }, 5000)) << "capture stays disarmed";
        const std::size_t n = forms.bursts.size();
        forms.Feed(EdgeStamps(remote.Burst(code, 4), start));
        start += 10000000000LL;
        ASSERT_TRUE(forms.WaitBursts(n + 1));
    }

    bool MemoHas(const std::wstring& line) const
    {
        for (const std::wstring& l : Main->Memo1.Lines())
            if (l == line) return true;
        return false;
    }

    // Start Learn, five presses, ten presses of the hold test.
    void LearnTheSignal()
    {
        Main->ButtonStartLearnClick(&Main->ButtonStartLearn);
        for (int i = 0; i < 5; ++i) ASSERT_NO_FATAL_FAILURE(Press(kOne));
        for (int i = 0; i < 10; ++i) ASSERT_NO_FATAL_FAILURE(Press(kOne));
    }

    // Five presses, then the name and "Remember".
    void Train(std::initializer_list<std::wstring> presses, const std::wstring& name)
    {
        for (const std::wstring& code : presses) ASSERT_NO_FATAL_FAILURE(Press(code));
        Main->ButtonName.SetText(name);
        Main->ButtonOkClick(&Main->ButtonOk);
    }

    const TSyntheticRemote remote = TwoLevelRemote();
    CaptureForms forms;
    std::int64_t start = 1000;
};

TEST_F(SimpleLearning, ThreeButtonsWithALockUpPairAreLearnedSavedAndRecognised)
{
    Main->ButtonStartLearnClick(&Main->ButtonStartLearn);
    EXPECT_EQ(ReceiverMode, rmLengthTest);
    EXPECT_EQ(Main->ButtonStartLearn.Caption(), L"Save data");
    EXPECT_FALSE(Main->ButtonStartLearn.Enabled());
    // the lock-out runs at 1 ms; the user's key time is neither changed nor stored over
    EXPECT_EQ(Main->TimeKey.Interval(), 1u);
    EXPECT_EQ(ProgramOptions.KeysDelay, 150);
    EXPECT_EQ(testbed::RegGetDword(HKEY_CURRENT_USER, ConfigKey, L"KeysDelay"), 150u);

    const std::wstring body = remote.BodyDigits(kOne);
    for (int i = 1; i <= 5; ++i) {
        ASSERT_NO_FATAL_FAILURE(Press(kOne));
        EXPECT_TRUE(MemoHas(L"№" + std::to_wstring(i) + L" -> " + body + L" ....Ok"));
    }
    EXPECT_EQ(NominalLength, static_cast<int32_t>(body.size()));
    EXPECT_EQ(RemoteData.HeaderPulse, remote.Header);
    EXPECT_EQ(RemoteData.FrameGap, remote.Gap);
    EXPECT_EQ(ReceiverMode, rmHoldTest);
    EXPECT_TRUE(MemoHas(L"*****Begin of test: HOLD BUTTON*****"));

    // a remote that repeats its whole frames while held
    for (int i = 0; i < 10; ++i) ASSERT_NO_FATAL_FAILURE(Press(kOne));
    EXPECT_TRUE(MemoHas(L"№10 at 10 -> " + body + L" ...Ok"));
    EXPECT_TRUE(MemoHas(L"This is a remote with no special repeat code."));
    ASSERT_TRUE(testbed::PumpUntil([] { return ReceiverMode == rmTraining && CaptureArmed; }, 5000));
    EXPECT_TRUE(MemoHas(L"***** BEGINNING OF TRAINING*****"));

    ASSERT_NO_FATAL_FAILURE(Train({kOne, kOne, kOne, kOne, kOne}, L"one"));
    ASSERT_NO_FATAL_FAILURE(Train({kTwo, kTwo, kTwo, kTwo, kTwo}, L"Two"));
    // the third button's second sample equals the first button's: a lock-up pair
    for (const std::wstring& code : {kThree, kOne, kThree, kThree}) ASSERT_NO_FATAL_FAILURE(Press(code));
    EXPECT_FALSE(Main->Timer3.Enabled());
    ASSERT_NO_FATAL_FAILURE(Press(kThree));
    EXPECT_TRUE(Main->Timer3.Enabled());  // the name prompt blinks
    EXPECT_TRUE(Main->Label3.Visible());
    EXPECT_EQ(Main->Edit1.Text(), remote.BodyDigits(kThree));
    EXPECT_EQ(Main->Edit2.Text(), body);
    EXPECT_EQ(Main->Edit3.Text(), L"");
    Main->ButtonName.SetText(L"two");
    {
        testbed::BoxAnswerer box(L"Error", IDOK);
        Main->ButtonOkClick(&Main->ButtonOk);
        ASSERT_TRUE(box.Wait());
        EXPECT_EQ(box.Text, L"Button name \"TWO\" exists!\r\nChange the button name!");
    }
    EXPECT_EQ(Main->SG.RowCount(), 4);  // refused: the samples wait for another name
    EXPECT_EQ(Main->Edit2.Text(), body);
    Main->ButtonName.SetText(L"three");
    Main->ButtonOkClick(&Main->ButtonOk);

    ASSERT_EQ(Main->SG.RowCount(), 5);
    EXPECT_EQ(Main->SG.Cell(1, 2), L"TWO");
    EXPECT_EQ(Main->SG.Cell(1, 3), L"THREE");
    EXPECT_EQ(Main->SG.Cell(6, 3), remote.BodyDigits(kThree));  // an empty slot takes the first sample
    ASSERT_EQ(Main->SGError.RowCount(), 4);
    EXPECT_EQ(Main->SGError.Cell(1, 1), L"ONE");
    EXPECT_EQ(Main->SGError.Cell(1, 2), L"THREE");
    EXPECT_TRUE(Main->ButtonStartLearn.Enabled());

    // "Save data": the dialog's Save
    const std::wstring file = TMain::GetRemoteFolder() + L"\\Learn_Simple.IRD";
    const RemovedAtEnd removed{file};
    learntest::SaveDialogAnswer answer;
    answer.Arm(L"Learn", L"Simple");
    Main->ButtonStartLearnClick(&Main->ButtonStartLearn);
    EXPECT_TRUE(RemoteSaved);
    EXPECT_TRUE(MemoHas(L"*****END*****"));
    EXPECT_EQ(Main->ButtonStartLearn.Caption(), L"Start Learn");

    const std::vector<std::uint8_t> bytes = learntest::WholeFile(file);
    auto saved = std::make_unique<TRemoteData>();
    ASSERT_EQ(ReadRemoteRecord(bytes, *saved), TRecordError::reNone);
    EXPECT_EQ(saved->ButtonCount, 4);
    EXPECT_EQ(GetText(saved->Buttons[1].Name), L"ONE");
    EXPECT_EQ(GetText(saved->Buttons[3].Name), L"THREE");
    EXPECT_EQ(saved->LockCount, 3);
    EXPECT_EQ(saved->LockButtons[1].Number, 1);
    EXPECT_EQ(saved->LockButtons[2].Number, 3);
    EXPECT_EQ(saved->CodeLength, static_cast<int32_t>(body.size()));
    EXPECT_EQ(saved->HeaderPulse, remote.Header);
    EXPECT_EQ(saved->RepeatCode.HasRepeatCode, 0);
    EXPECT_EQ(saved->UsesReceiver, 0);

    // the saved remote in use: a press of the second button decodes to its sample
    Main->Close();
    std::memcpy(&RemoteData, saved.get(), sizeof RemoteData);
    MultiLevelRemote = TMain::CheckRemoteData(RemoteData) ? 1 : 0;
    ReceiverMode = rmNormal;
    CaptureArmed = true;
    ASSERT_NO_FATAL_FAILURE(Press(kTwo));
    EXPECT_EQ(forms.bursts.back().Code, GetText(saved->Buttons[2].Codes[0]));
    EXPECT_EQ(ProgramOptions.KeysDelay, 150);
    EXPECT_EQ(Main->TimeKey.Interval(), 150u);
}

TEST_F(SimpleLearning, ClosingInThePauseBeforeTrainingEndsTheLearningAndGivesTheKeyTimeBack)
{
    Main->ButtonStartLearnClick(&Main->ButtonStartLearn);
    for (int i = 0; i < 5; ++i) ASSERT_NO_FATAL_FAILURE(Press(kOne));
    for (int i = 0; i < 9; ++i) ASSERT_NO_FATAL_FAILURE(Press(kOne));
    // the tenth sample ends the hold test; the window closes in the pause that follows
    ui::Timer close;
    close.SetInterval(100);
    close.SetOnTimer([&](ui::Object*) {
        close.SetEnabled(false);
        Main->Close();
    });
    forms.inside = [&](const TBurstResult&) { close.SetEnabled(true); };
    ASSERT_NO_FATAL_FAILURE(Press(kOne));
    forms.inside = nullptr;
    ASSERT_TRUE(testbed::PumpUntil([&] { return MemoHas(L"!!! RELEASE THE BUTTON !!!") && !Main->Visible(); }, 3000));
    testbed::PumpFor(1500);
    EXPECT_EQ(ReceiverMode, rmNormal);
    EXPECT_FALSE(MemoHas(L"***** BEGINNING OF TRAINING*****"));
    EXPECT_EQ(Main->TimeKey.Interval(), 150u);
    EXPECT_EQ(ProgramOptions.KeysDelay, 150);

    // a new learning starts with an empty ring of hold samples
    Main->Show();
    Main->PrepareLearning(nullptr);
    EXPECT_EQ(HoldSamples.Index, 0);
    EXPECT_EQ(HoldSamples.Samples[3].PulseCount, 0);
}

TEST_F(SimpleLearning, NewLearnsARemoteThatIsThenOfferedChosenAndRecognised)
{
    Main->Close();
    const std::wstring file = TMain::GetRemoteFolder() + L"\\Learn_New.IRD";
    const RemovedAtEnd removed{file};
    learntest::SaveDialogAnswer answer;
    // The learning runs inside the window's modal loop, started by "New".
    bool learned = false;
    ui::Timer drive;
    drive.SetInterval(50);
    drive.SetOnTimer([&](ui::Object*) {
        if (!Main->Visible()) return;
        drive.SetEnabled(false);
        EXPECT_FALSE(Form1->TrayIcon1.Active());
        EXPECT_FALSE(Form1->Enabled());
        ASSERT_NO_FATAL_FAILURE(LearnTheSignal());
        ASSERT_TRUE(testbed::PumpUntil([] { return ReceiverMode == rmTraining && CaptureArmed; }, 5000));
        ASSERT_NO_FATAL_FAILURE(Train({kOne, kOne, kOne, kOne, kOne}, L"one"));
        ASSERT_NO_FATAL_FAILURE(Train({kTwo, kTwo, kTwo, kTwo, kTwo}, L"two"));
        ASSERT_NO_FATAL_FAILURE(Train({kThree, kOne, kThree, kThree, kThree}, L"three"));
        answer.Arm(L"Learn", L"New");
        Main->ButtonStartLearnClick(&Main->ButtonStartLearn);
        learned = RemoteSaved;
        Main->Close();
    });
    drive.SetEnabled(true);
    Form1->NewRmtCtrlClick(&Form1->NewRmtCtrl);
    ASSERT_TRUE(learned);
    EXPECT_FALSE(Main->Visible());
    EXPECT_TRUE(Form1->TrayIcon1.Active());
    EXPECT_TRUE(Form1->Enabled());
    EXPECT_TRUE(CaptureArmed);
    EXPECT_EQ(ProgramOptions.KeysDelay, 150);

    // the saved remote is offered as a type; chosen, a press of its second button is recognised
    const std::vector<std::wstring> types = Form1->RmtCtrl.Items();
    ASSERT_NE(std::find(types.begin(), types.end(), L"LEARN  New"), types.end());
    Form1->RmtCtrl.SetText(L"LEARN  New");
    Form1->RmtCtrlChange(&Form1->RmtCtrl);
    EXPECT_EQ(RemoteFileName, file);
    EXPECT_EQ(GetText(RemoteData.Buttons[2].Name), L"TWO");
    ReceiverMode = rmNormal;
    CaptureArmed = true;
    Main->OnBurstDecoded = nullptr;  // the burst reaches the main window's recognition
    Form2->Label1.SetCaption(L"");
    const std::vector<std::int64_t> stamps = EdgeStamps(remote.Burst(kTwo, 4), start);
    for (std::int64_t s : stamps) Main->AfComPort.FeedLineChange(s, MS_RLSD_ON);
    ASSERT_TRUE(testbed::PumpUntil([] { return Form2->Label1.Caption() == L"2.TWO: No command applyed"; }, 5000))
        << std::string(Form2->Label1.Caption().begin(), Form2->Label1.Caption().end());

    // with a configuration that binds keys to that button, its press types them
    testbed::ProbeWindow probe(TRoadFixture::Window);
    ASSERT_TRUE(probe.Handle());
    learntest::BindRoadKeys(2, L"TWO");
    start += 10000000000LL;
    for (std::int64_t s : EdgeStamps(remote.Burst(kTwo, 4), start)) Main->AfComPort.FeedLineChange(s, MS_RLSD_ON);
    ASSERT_TRUE(probe.WaitForLine(L"KEYUP 13"));
    probe.WaitQuiet();
    EXPECT_EQ(probe.KeyTrace(), TRoadFixture::KeysTrace);
}

}  // namespace
