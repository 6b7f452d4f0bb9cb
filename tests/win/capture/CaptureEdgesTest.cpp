// Stamped line changes fed through the port's seam into the IR Learn window: the modem-status
// gate, the glitch filter, the restart at "ImpulseNumber", bursts that overlap their
// processing, decoding of a remote's burst into the code the main window receives, the repeat
// flag, the routing by receiver mode, the learning start and the port change.
#include "tests/win/capture/CaptureForms.h"

namespace {

class Capturing : public ::testing::Test {
protected:
    void SetUp() override { forms.Start(); }
    void TearDown() override { forms.Stop(); }
    CaptureForms forms;
};

const std::wstring kTwoLevelCode = L"10110010";

}  // namespace

TEST_F(Capturing, LineChangesBecomeDurations)
{
    forms.Feed({1000}, 0);  // no modem line set (or none readable): nothing changes
    EXPECT_FALSE(Capture.EdgePhase);
    EXPECT_FALSE(Main->Timer1.Enabled());

    forms.Feed({10000});  // the first change only takes a stamp and starts the burst timer
    EXPECT_EQ(Capture.PulseCount, 0);
    EXPECT_TRUE(Capture.EdgePhase);
    EXPECT_TRUE(Main->Timer1.Enabled());
    forms.Feed({15000});
    EXPECT_EQ(Capture.PulseCount, 1);
    EXPECT_EQ(Capture.Pulses[0], 5000);
    forms.Feed({16000});  // exactly 1000 ticks: dropped, its entry is taken by the next duration
    EXPECT_EQ(Capture.PulseCount, 1);
    forms.Feed({17001});  // 1001 ticks count
    EXPECT_EQ(Capture.PulseCount, 2);
    EXPECT_EQ(Capture.Pulses[1], 1001);

    forms.Feed({20000}, 0);
    EXPECT_FALSE(Capture.EdgePhase);
    EXPECT_EQ(Capture.PulseCount, 2);
    forms.Feed({(1LL << 40) + 20000}, MS_DSR_ON);  // any line set lets the change through; 64-bit ticks
    EXPECT_EQ(Capture.PulseCount, 3);
    EXPECT_EQ(Capture.Pulses[2], (1LL << 40) + 20000 - 17001);

    ASSERT_TRUE(forms.WaitBursts(1));
    EXPECT_EQ(forms.burstPulses[0], 3);
    EXPECT_EQ(forms.bursts[0].Step, TBurstStep::bsIRCodeReceived);
    EXPECT_EQ(forms.bursts[0].Code, L"");  // no remote: an empty code, handed on all the same
    EXPECT_EQ(Capture.PulseCount, 0);
    EXPECT_TRUE(CaptureArmed);
    EXPECT_FALSE(Main->Timer1.Enabled());
}

TEST_F(Capturing, TheReceiverDataPathTakesEveryDurationAndEndsItsBurstAlike)
{
    ProgramOptions.ImpulseNumber = 100;
    for (std::int64_t stamp : {100, 600, 1600}) Main->TakeDataArrival(stamp);
    EXPECT_EQ(Capture.PulseCount, 2);
    EXPECT_EQ(Capture.Pulses[1], 1000);
    EXPECT_TRUE(Main->Timer1.Enabled());
    for (int i = 1; i <= 98; ++i) Main->TakeDataArrival(1600 + 50 * i);  // the count restarts at 100
    EXPECT_EQ(Capture.PulseCount, 0);
    EXPECT_FALSE(Capture.EdgePhase);
    Main->TakeDataArrival(20000);
    Main->TakeDataArrival(20050);
    ASSERT_TRUE(forms.WaitBursts(1));
    EXPECT_EQ(forms.burstPulses[0], 1);
    EXPECT_FALSE(Main->Timer1.Enabled());
}

TEST_F(Capturing, CountRestartsAtImpulseNumberWithinTheBurst)
{
    const TSyntheticRemote remote = TwoLevelRemote();
    CaptureForms::UseRemote(remote, kTwoLevelCode, false);
    ProgramOptions.ImpulseNumber = 100;
    std::vector<std::int64_t> noise;
    for (int i = 0; i <= 100; ++i) noise.push_back(10000 + 2000 * i);
    forms.Feed(noise);  // the 100th duration makes the count start again from 0
    EXPECT_EQ(Capture.PulseCount, 0);
    EXPECT_FALSE(Capture.EdgePhase);
    EXPECT_EQ(Capture.Pulses[99], 2000);
    EXPECT_TRUE(Main->Timer1.Enabled());

    const std::vector<std::int64_t> durations = remote.Burst(kTwoLevelCode, 4);
    ASSERT_LT(durations.size(), 100u);
    forms.Feed(EdgeStamps(durations, noise.back() + 700000));
    ASSERT_TRUE(forms.WaitBursts(1));
    EXPECT_EQ(forms.burstPulses[0], static_cast<int32_t>(durations.size()));  // those after the restart only
    EXPECT_EQ(forms.bursts[0].Code, remote.BodyDigits(kTwoLevelCode));
}

TEST_F(Capturing, AnOddNumberOfChangesMakesTheSilenceTheNextFirstDuration)
{
    forms.Feed({10000, 14000, 20000});
    ASSERT_TRUE(forms.WaitBursts(1));
    EXPECT_EQ(forms.burstPulses[0], 2);
    forms.Feed({920000});
    EXPECT_EQ(Capture.PulseCount, 1);
    EXPECT_EQ(Capture.Pulses[0], 900000);
}

TEST_F(Capturing, ABurstThatArrivesWhileTheLastOneIsProcessed)
{
    const TSyntheticRemote remote = TwoLevelRemote();
    CaptureForms::UseRemote(remote, kTwoLevelCode, false);
    const std::vector<std::int64_t> durations = remote.Burst(kTwoLevelCode, 4);
    const std::wstring body = remote.BodyDigits(kTwoLevelCode);

    // rearm: the step arms capture again before processing ends (SkipNextEdge restarts the buffer)
    for (bool rearm : {false, true}) {
        SCOPED_TRACE(rearm ? "armed again inside" : "disarmed inside");
        forms.bursts.clear();
        forms.burstPulses.clear();
        int32_t countInside = -1;
        bool timerInside = false;
        bool once = false;
        forms.inside = [&](const TBurstResult&) {
            if (once) return;
            once = true;
            EXPECT_FALSE(CaptureArmed);
            EXPECT_TRUE(Capture.SkipNextEdge);
            CaptureArmed = rearm;
            forms.Feed(EdgeStamps(durations, 5000000000LL));  // delivered inside the processing
            countInside = Capture.PulseCount;
            timerInside = Main->Timer1.Enabled();
            // armed again, the first change only restarted the buffer; disarmed, nothing changed
            EXPECT_EQ(Capture.SkipNextEdge, !rearm);
        };
        forms.Feed(EdgeStamps(durations, 1000));
        ASSERT_TRUE(forms.WaitBursts(1));
        if (rearm) {
            // the first change restarted the buffer, the second only took a stamp
            EXPECT_EQ(countInside, static_cast<int32_t>(durations.size()) - 1);
        } else {
            EXPECT_EQ(countInside, static_cast<int32_t>(durations.size()));  // the processed burst, untouched
        }
        EXPECT_EQ(timerInside, rearm);
        EXPECT_EQ(forms.bursts[0].Code, body);
        EXPECT_EQ(Capture.PulseCount, 0);
        EXPECT_FALSE(Capture.SkipNextEdge);
        EXPECT_TRUE(CaptureArmed);

        testbed::PumpFor(600);  // a burst timer left running finds nothing to process
        EXPECT_EQ(forms.bursts.size(), 1u);
        EXPECT_FALSE(Main->Timer1.Enabled());

        forms.Feed(EdgeStamps(durations, 9000000000LL));  // the next press decodes as usual
        ASSERT_TRUE(forms.WaitBursts(2));
        EXPECT_EQ(forms.bursts[1].Code, body);
    }
}

TEST_F(Capturing, TheReArmTimerKeepsCaptureOffUntilItFires)
{
    // a learning step starts the re-arm timer (the main window's recognition re-arms by itself)
    ReceiverMode = rmLengthTest;
    forms.inside = [&](const TBurstResult&) { Main->Timer2.SetEnabled(true); };
    forms.Feed({10000, 20000});
    ASSERT_TRUE(forms.WaitBursts(1));
    EXPECT_FALSE(CaptureArmed);
    forms.Feed({30000, 40000});  // lost: capture is off
    EXPECT_EQ(Capture.PulseCount, 0);
    ASSERT_TRUE(testbed::PumpUntil([] { return CaptureArmed; }, 3000));
    EXPECT_FALSE(Main->Timer2.Enabled());
}

TEST_F(Capturing, ARemoteButtonReachesTheMainWindowAsItsCode)
{
    struct Case {
        const char* what;
        TSyntheticRemote remote;
        std::wstring code;
        bool multiLevel;
    };
    TSyntheticRemote jittery = TwoLevelRemote();
    jittery.JitterPercent = 12;
    const Case cases[] = {
        {"two levels", TwoLevelRemote(), kTwoLevelCode, false},
        {"two levels with jitter", jittery, L"0110100111010001", false},
        {"three levels", ThreeLevelRemote(), L"2201201102", true},
    };
    std::int64_t start = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CaptureForms::UseRemote(c.remote, c.code, c.multiLevel);
        const std::size_t n = forms.bursts.size();
        forms.Feed(EdgeStamps(c.remote.Burst(c.code, 4), start));
        start += 10000000000LL;
        ASSERT_TRUE(forms.WaitBursts(n + 1));
        EXPECT_EQ(forms.bursts[n].Step, TBurstStep::bsIRCodeReceived);
        EXPECT_EQ(forms.bursts[n].Code, c.remote.BodyDigits(c.code));
        EXPECT_FALSE(forms.bursts[n].IsRepeat);
        EXPECT_EQ(MultiLevelRemote, c.multiLevel ? 1 : 0);
    }
}

TEST_F(Capturing, TheRepeatFlag)
{
    const TSyntheticRemote remote = TwoLevelRemote();
    CaptureForms::UseRemote(remote, kTwoLevelCode, false);
    // the remote's special repeat code: a header, a long space and a short mark
    const std::vector<std::int64_t> repeat = {remote.Header, 12000, 3000};
    RemoteData.RepeatCode.HasRepeatCode = 1;
    RemoteData.RepeatCode.PulseCount = 2;
    std::copy(repeat.begin(), repeat.end(), RemoteData.RepeatCode.Pulses);

    struct Case {
        const char* what;
        std::vector<std::int64_t> durations;
        bool isRepeat;
        int32_t lastButtonAfter;
    };
    std::vector<std::int64_t> close = {remote.Header * 11 / 10, 12000 * 9 / 10, 3000 * 12 / 10};
    const Case cases[] = {
        {"the repeat code", repeat, true, 5},
        {"within 30 %", close, true, 5},
        {"a key press of 20 pulses or more", remote.Burst(kTwoLevelCode, 4), false, -1},
        {"something else", {9000, 9000, 9000}, false, 5},
    };
    std::int64_t start = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LastButton = 5;
        const std::size_t n = forms.bursts.size();
        forms.Feed(EdgeStamps(c.durations, start));
        start += 10000000000LL;
        ASSERT_TRUE(forms.WaitBursts(n + 1));
        EXPECT_EQ(forms.bursts[n].IsRepeat, c.isRepeat);
        EXPECT_EQ(LastButton, c.lastButtonAfter);
    }
}

// The learning steps only log what they receive until learning is built: the log shows which
// step got the code.
TEST_F(Capturing, BurstsGoToTheStepOfTheReceiverMode)
{
    const TSyntheticRemote remote = TwoLevelRemote();
    const std::wstring body = remote.BodyDigits(kTwoLevelCode);
    struct Case {
        TReceiverMode mode;
        TBurstStep step;
        const wchar_t* logged;  // the step's log line before the code, nullptr for none
        const wchar_t* after;   // ... and after it
    };
    const Case cases[] = {
        {rmTraining, TBurstStep::bsTrainButtonStep, L"№1 -> ", L" ...Ok"},
        {rmLengthTest, TBurstStep::bsSignalLengthStep, L"№3 -> ", L" ....Ok"},
        {rmHoldTest, TBurstStep::bsHoldTestStep, L"№3 at 10 -> ", L" ...Ok"},
        {rmCorrection, TBurstStep::bsDropCode, nullptr, nullptr},
        {rmCorrectionHold, TBurstStep::bsHoldTestStep, L"№3 at 10 -> ", L" ...Ok"},
        {rmNormal, TBurstStep::bsIRCodeReceived, nullptr, nullptr},
    };
    NominalLength = static_cast<int32_t>(body.size());
    std::int64_t start = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        CaptureForms::UseRemote(remote, kTwoLevelCode, false);
        SetText(RemoteData.CodePrefix, L"0");
        RemoteData.PrefixLength = 1;
        TestRun = 3;
        Training = TTrainingState{};
        SignalRuns = {};
        ReceiverMode = c.mode;
        Main->Memo1.Clear();
        const std::size_t n = forms.bursts.size();
        forms.Feed(EdgeStamps(remote.Burst(kTwoLevelCode, 4), start));
        start += 10000000000LL;
        ASSERT_TRUE(forms.WaitBursts(n + 1));
        const TBurstResult& r = forms.bursts[n];
        EXPECT_EQ(r.Step, c.step);
        const std::vector<std::wstring> lines = Main->Memo1.Lines();
        if (c.logged) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0], c.logged + r.Code + c.after);
            EXPECT_FALSE(r.Code.empty());
        } else {
            EXPECT_TRUE(lines.empty() || (lines.size() == 1 && lines[0].empty()));
        }
        // training decodes multi-level and leaves the prefix and the flag cleared
        EXPECT_EQ(MultiLevelRemote, 0);
        if (c.mode == rmLengthTest) {
            EXPECT_EQ(r.Code, body);
            EXPECT_EQ(SignalRuns.RunHeaders[3], remote.Header);
            EXPECT_EQ(SignalRuns.RunGaps[3], remote.Gap);
        }
        if (c.mode == rmHoldTest) {
            EXPECT_EQ(r.Code, body);  // no prefix
        }
        if (c.mode == rmNormal || c.mode == rmCorrection) {
            EXPECT_EQ(r.Code, L"0" + body.substr(1));
        }
        const bool prefixKept = c.mode != rmTraining && c.mode != rmHoldTest;
        EXPECT_EQ(RemoteData.PrefixLength == 1, prefixKept);
        EXPECT_TRUE(CaptureArmed);
    }
}

TEST_F(Capturing, ARemotePressStartsLearningOnlyWhileTheWindowShowsItsStartButton)
{
    struct Case {
        const char* what;
        bool shown;
        bool startEnabled;
        bool starts;
    };
    const Case cases[] = {
        {"showing, Start Learn enabled", true, true, true},
        {"showing, Start Learn disabled", true, false, false},
        {"hidden", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CaptureArmed = false;
        Capture.EdgePhase = true;
        Main->ButtonStartLearn.SetEnabled(c.startEnabled);
        if (c.shown)
            Main->Show();
        else
            Main->Hide();
        Main->Memo1.Clear();
        forms.Feed({1000});
        EXPECT_FALSE(Capture.EdgePhase);
        EXPECT_EQ(Capture.PulseCount, 0);
        EXPECT_FALSE(Main->Timer1.Enabled());
        const std::vector<std::wstring> lines = Main->Memo1.Lines();
        EXPECT_EQ(!lines.empty() && lines[0] == L"*****Begin of test: DETERMINE SIGNAL LENGTH*****", c.starts);
        EXPECT_EQ(Main->SaveDataPending, c.starts);
        Main->SaveDataPending = false;
    }
    Main->Hide();
}

TEST_F(Capturing, APortChangeInTheLearnWindowRestartsLearning)
{
    struct Case {
        uint8_t language;
        const wchar_t* caption;
    };
    const Case cases[] = {{0, L"Start Learn"}, {1, L"Започни обучението"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.language));
        CurrentLanguage = c.language;
        CaptureArmed = true;
        Capture.SkipNextEdge = true;
        Main->Timer3.SetEnabled(true);
        Main->Label3.SetVisible(true);
        Main->ButtonStartLearn.SetCaption(L"Save data");
        Main->ButtonStartLearn.SetEnabled(false);
        Main->Button3.SetEnabled(true);
        Main->Memo1.AddLine(L"Please press the button");
        Main->COMName.SetItemIndex(Main->COMName.ItemIndex() == 0 ? 1 : 0);  // the group's click
        EXPECT_FALSE(CaptureArmed);
        EXPECT_FALSE(Capture.SkipNextEdge);
        EXPECT_FALSE(Main->Timer3.Enabled());
        EXPECT_FALSE(Main->Label3.Visible());
        EXPECT_EQ(Main->ButtonStartLearn.Caption(), c.caption);
        EXPECT_TRUE(Main->ButtonStartLearn.Enabled());
        EXPECT_FALSE(Main->Button3.Enabled());
        const std::vector<std::wstring> lines = Main->Memo1.Lines();
        EXPECT_TRUE(lines.empty() || (lines.size() == 1 && lines[0].empty()));
    }
    CurrentLanguage = 0;
}
