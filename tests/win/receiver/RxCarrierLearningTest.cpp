// The signal-length test of learning with the simple receiver on the real carrier-detect line:
// the simulator plays carrier trains through the bed's modem emulation at a slowed time scale,
// and the five runs agree on the frame's header and gap.
#include "tests/win/receiver/RxFixture.h"
#include "tests/win/support/PtyPair.h"

namespace rxtest {
namespace {

TEST_F(ReceiverSide, TheSignalLengthTestLearnsTheHeaderAndGapOfCarrierTrains)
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

    // Two frames of a header, six digit levels and a gap between them; every level has room for
    // the bed's timing on either side.
    const int headerMs = 200, gapMs = 350;
    for (const char* c : {"carrier-header 200", "carrier-levels 40 100", "carrier-gap 350", "carrier-frames 2"})
        ASSERT_EQ(sim->Tell(c), "ok");
    const char* code = "011010";
    const int burstMs = 2 * (headerMs + 3 * 40 + 3 * 100) + gapMs;
    Main->Timer1.SetInterval(static_cast<UINT>(burstMs + 900));  // the burst timer at the same scale
    Main->Show();
    Main->PrepareLearning(nullptr);
    Main->ButtonStartLearnClick(&Main->ButtonStartLearn);
    ASSERT_EQ(ReceiverMode, rmLengthTest);
    for (int run = 1; run <= 5; ++run) {
        ASSERT_TRUE(testbed::PumpUntil([] { return CaptureArmed; }, 5000));
        ASSERT_EQ(sim->Tell(std::string("carrier-press ") + code, 20000), "ok");
        ASSERT_TRUE(testbed::PumpUntil([run] { return TestRun > run || ReceiverMode != rmLengthTest; }, burstMs + 5000))
            << "run " << run;
    }
    ASSERT_EQ(ReceiverMode, rmHoldTest);
    EXPECT_EQ(NominalLength, 6);
    LARGE_INTEGER frequency;
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    const double perMs = static_cast<double>(frequency.QuadPart) / 1000.0;
    EXPECT_NEAR(static_cast<double>(RemoteData.HeaderPulse) / perMs, headerMs, 40);
    EXPECT_NEAR(static_cast<double>(RemoteData.FrameGap) / perMs, gapMs, 40);
    EXPECT_TRUE(MemoHas(Main->Memo1, L"*****Begin of test: HOLD BUTTON*****"));
    Main->Close();
}

}  // namespace
}  // namespace rxtest
