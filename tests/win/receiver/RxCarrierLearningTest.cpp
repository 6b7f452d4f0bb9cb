// Learning with the simple receiver on the real carrier-detect line: the simulator plays carrier
// trains through the bed's modem emulation at a slowed time scale. The five runs of the
// signal-length test agree on the frame's header and gap, the hold test takes its ten bursts,
// and training decodes the presses of a button with what the first stages learned.
#include "tests/win/receiver/RxFixture.h"
#include "tests/win/support/LearnFixture.h"
#include "tests/win/support/PtyPair.h"

namespace rxtest {
namespace {

TEST_F(ReceiverSide, LearningRunsOnCarrierTrainsFromTheSignalLengthTestToARememberedButton)
{
    // twenty presses of four seconds each, with the stages' waits between them
    const std::string dir = testbed::ModemDirOrRerun(240000);
    if (dir.empty()) return;
    testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"LookForTQX", 0);
    testbed::RegSetString(HKEY_CURRENT_USER, kConfigKey, L"COM", L"COM3");
    ASSERT_NO_FATAL_FAILURE(StartSimulator({"--simple", "--modem-dir", dir}));
    CreateForms();
    ASSERT_FALSE(ReceiverPresent);
    ASSERT_EQ(Main->AfComPort.ComNumber(), 3);
    ASSERT_TRUE(Main->AfComPort.LineEventsAvailable());

    // Two frames of a header, ten digits of two levels and a gap between them: 23 pulses, so
    // that the hold test sees a remote that repeats its whole frames (no special repeat code).
    // Every level has room for the bed's timing on either side: the pulses of one level may
    // differ by a fifth of the longest before the decoder takes them for two levels, 18 ms of
    // the short one.
    const int headerMs = 300, shortMs = 90, longMs = 195, gapMs = 525;
    for (const std::string& c : {"carrier-header " + std::to_string(headerMs), "carrier-levels " + std::to_string(shortMs) + " " + std::to_string(longMs),
                                "carrier-gap " + std::to_string(gapMs), std::string("carrier-frames 2")})
        ASSERT_EQ(sim->Tell(c), "ok");
    const char* code = "0110100110";
    const std::wstring digits = L"0110100110";
    const int burstMs = 2 * (headerMs + 5 * shortMs + 5 * longMs) + gapMs;
    Main->Timer1.SetInterval(static_cast<UINT>(burstMs + 900));  // the burst timer at the same scale, with room for a late line change
    learntest::OpenLearnWindow();
    Main->ButtonStartLearnClick(&Main->ButtonStartLearn);
    ASSERT_EQ(ReceiverMode, rmLengthTest);

    // For a step that did not take its press: what the window logged, and the pulses of every
    // burst as they were measured (ms).
    LARGE_INTEGER counter;
    ASSERT_TRUE(QueryPerformanceFrequency(&counter));
    const double ticksPerMs = static_cast<double>(counter.QuadPart) / 1000.0;
    std::vector<std::string> bursts;
    Main->OnBurstDecoded = [&](const TBurstResult& result) {
        std::string pulses;
        for (std::int32_t i = 0; i < Capture.PulseCount && i < 64; ++i)
            pulses += " " + std::to_string(static_cast<long long>(static_cast<double>(Capture.Pulses[i]) / ticksPerMs + 0.5));
        bursts.push_back(std::to_string(Capture.PulseCount) + " pulses:" + pulses + " -> \"" +
                         std::string(result.Code.begin(), result.Code.end()) + "\"");
    };
    std::string pressed;
    auto logged = [&] {
        std::wstring text = L"\n  the press: " + std::wstring(pressed.begin(), pressed.end());
        for (const std::string& b : bursts) text += L"\n  burst: " + std::wstring(b.begin(), b.end());
        for (const std::wstring& line : Main->Memo1.Lines()) text += L"\n  " + line;
        return text;
    };
    // One press once capture is armed again; true when the step of the stage has taken it.
    auto press = [&](auto taken) {
        pressed = "capture not armed again";
        if (!testbed::PumpUntil([] { return CaptureArmed && !Main->Timer1.Enabled(); }, 5000)) return false;
        pressed = sim->Tell(std::string("carrier-press ") + code, 20000);
        if (pressed != "ok") return false;
        pressed = "played, not taken";
        return testbed::PumpUntil(taken, burstMs + 5000);
    };
    for (int run = 1; run <= 5; ++run)
        ASSERT_TRUE(press([run] { return TestRun > run || ReceiverMode != rmLengthTest; })) << "run " << run << "; the window's log:" << logged();
    ASSERT_EQ(ReceiverMode, rmHoldTest);
    EXPECT_EQ(NominalLength, 10);
    EXPECT_NEAR(static_cast<double>(RemoteData.HeaderPulse) / ticksPerMs, headerMs, 60);
    EXPECT_NEAR(static_cast<double>(RemoteData.FrameGap) / ticksPerMs, gapMs, 60);
    EXPECT_TRUE(MemoHas(Main->Memo1, L"*****Begin of test: HOLD BUTTON*****"));

    // the hold test: ten bursts, each one a sample
    for (int run = 1; run <= 10; ++run)
        ASSERT_TRUE(press([run] { return TestRun > run || ReceiverMode != rmHoldTest; })) << "hold burst " << run << "; the window's log:" << logged();
    EXPECT_TRUE(MemoHas(Main->Memo1, L"This is a remote with no special repeat code."));
    EXPECT_EQ(RemoteData.RepeatCode.HasRepeatCode, 0);
    ASSERT_TRUE(testbed::PumpUntil([] { return ReceiverMode == rmTraining; }, 5000));

    // training: the decoder takes every press with the learned header, gap and length
    for (int run = 1; run <= 5; ++run)
        ASSERT_TRUE(press([run] { return Training.TestRun > run; })) << "training press " << run << "; the window's log:" << logged();
    for (int run = 1; run <= 5; ++run)
        EXPECT_TRUE(MemoHas(Main->Memo1, L"№" + std::to_wstring(run) + L" -> " + digits + L" ...Ok")) << run << logged();
    EXPECT_EQ(Main->Edit1.Text(), digits);
    Main->ButtonName.SetText(L"power");
    Main->ButtonOkClick(&Main->ButtonOk);
    ASSERT_EQ(Main->SG.RowCount(), 3);
    EXPECT_EQ(Main->SG.Cell(1, 1), L"POWER");
    for (int column = 2; column <= 6; ++column) EXPECT_EQ(Main->SG.Cell(column, 1), digits) << column << logged();
    Main->OnBurstDecoded = nullptr;
    learntest::CloseLearnWindow();
}

}  // namespace
}  // namespace rxtest
