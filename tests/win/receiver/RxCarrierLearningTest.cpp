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
    const std::string dir = testbed::ModemDirOrRerun();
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
    // Every level has room for the bed's timing on either side.
    const int headerMs = 200, gapMs = 350;
    for (const char* c : {"carrier-header 200", "carrier-levels 60 130", "carrier-gap 350", "carrier-frames 2"})
        ASSERT_EQ(sim->Tell(c), "ok");
    const char* code = "0110100110";
    const std::wstring digits = L"0110100110";
    const int burstMs = 2 * (headerMs + 5 * 60 + 5 * 130) + gapMs;
    Main->Timer1.SetInterval(static_cast<UINT>(burstMs + 900));  // the burst timer at the same scale, with room for a late line change
    learntest::OpenLearnWindow();
    Main->ButtonStartLearnClick(&Main->ButtonStartLearn);
    ASSERT_EQ(ReceiverMode, rmLengthTest);

    // One press once capture is armed again; true when the step of the stage has taken it.
    auto press = [&](auto taken) {
        if (!testbed::PumpUntil([] { return CaptureArmed && !Main->Timer1.Enabled(); }, 5000)) return false;
        if (sim->Tell(std::string("carrier-press ") + code, 20000) != "ok") return false;
        return testbed::PumpUntil(taken, burstMs + 5000);
    };
    for (int run = 1; run <= 5; ++run)
        ASSERT_TRUE(press([run] { return TestRun > run || ReceiverMode != rmLengthTest; })) << "run " << run;
    ASSERT_EQ(ReceiverMode, rmHoldTest);
    EXPECT_EQ(NominalLength, 10);
    LARGE_INTEGER frequency;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    const double perMs = static_cast<double>(frequency.QuadPart) / 1000.0;
    EXPECT_NEAR(static_cast<double>(RemoteData.HeaderPulse) / perMs, headerMs, 40);
    EXPECT_NEAR(static_cast<double>(RemoteData.FrameGap) / perMs, gapMs, 40);
    EXPECT_TRUE(MemoHas(Main->Memo1, L"*****Begin of test: HOLD BUTTON*****"));

    // the hold test: ten bursts, each one a sample
    for (int run = 1; run <= 10; ++run)
        ASSERT_TRUE(press([run] { return TestRun > run || ReceiverMode != rmHoldTest; })) << "hold burst " << run;
    EXPECT_TRUE(MemoHas(Main->Memo1, L"This is a remote with no special repeat code."));
    EXPECT_EQ(RemoteData.RepeatCode.HasRepeatCode, 0);
    ASSERT_TRUE(testbed::PumpUntil([] { return ReceiverMode == rmTraining; }, 5000));

    // training: the decoder takes every press with the learned header, gap and length
    for (int run = 1; run <= 5; ++run)
        ASSERT_TRUE(press([run] { return Training.TestRun > run; })) << "training press " << run;
    for (int run = 1; run <= 5; ++run)
        EXPECT_TRUE(MemoHas(Main->Memo1, L"№" + std::to_wstring(run) + L" -> " + digits + L" ...Ok")) << run;
    EXPECT_EQ(Main->Edit1.Text(), digits);
    Main->ButtonName.SetText(L"power");
    Main->ButtonOkClick(&Main->ButtonOk);
    ASSERT_EQ(Main->SG.RowCount(), 3);
    EXPECT_EQ(Main->SG.Cell(1, 1), L"POWER");
    for (int column = 2; column <= 6; ++column) EXPECT_EQ(Main->SG.Cell(column, 1), digits) << column;
    learntest::CloseLearnWindow();
}

}  // namespace
}  // namespace rxtest
