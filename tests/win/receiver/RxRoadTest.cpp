// A button of a learned remote pressed on the TQX receiver: the receiver's code line crosses the
// port, becomes the code string, is recognised as the button, and the function bound to the
// button in the configuration runs once per press, whatever the receiver repeats inside the
// time between two keys.
#include "tests/win/receiver/RxFixture.h"

#include "tests/win/support/Probe.h"
#include "tests/win/support/RoadFixture.h"

namespace rxtest {
namespace {

constexpr char kCode[] = "0110100101101001";

class ReceiverRoad : public ReceiverSide {};

TEST_F(ReceiverRoad, APressRunsTheButtonsFunctionOnceAndAHoldInsideTheKeyTimeDoesNotRepeatIt)
{
    const TRoadFixture fixture;
    testbed::ProbeWindow probe(TRoadFixture::Window);
    ASSERT_TRUE(probe.Handle());
    ASSERT_NO_FATAL_FAILURE(StartSimulator());
    CreateForms();  // 300 ms between two keys
    ASSERT_TRUE(ReceiverPresent);

    // The learned remote: PLAY sends the receiver's code; the configuration types into the probe.
    RemoteData.ButtonCount = 2;
    TRemoteButton& play = RemoteData.Buttons[TRoadFixture::ButtonNumber];
    play.Number = TRoadFixture::ButtonNumber;
    SetText(play.Name, TRoadFixture::ButtonName);
    for (auto& sample : play.Codes) SetText(sample, std::wstring(kCode, kCode + sizeof kCode - 1));
    fixture.BuildTree(Form1->ConfigTree);
    ASSERT_TRUE(testbed::WaitUntilIdle());

    ASSERT_EQ(sim->Tell(std::string("press ") + kCode), "ok");
    ASSERT_TRUE(testbed::PumpUntil([&] { return !probe.LinesStartingWith(L"KEYUP 13").empty(); }, 5000));
    probe.WaitQuiet();
    EXPECT_EQ(probe.KeyTrace(), TRoadFixture::KeysTrace);
    EXPECT_TRUE(CaptureArmed) << "input comes back on after the function";

    // held for two more frames 100 ms apart: one key, one more run of the function
    ASSERT_EQ(sim->Tell("repeat none"), "ok");
    ASSERT_EQ(sim->Tell("gap 100"), "ok");
    // the key time after the press is over
    ASSERT_TRUE(testbed::PumpUntil([] { return !Main->TimeKey.Enabled(); }, 3000));
    ASSERT_EQ(sim->Tell(std::string("hold ") + kCode + " 2"), "ok");
    ASSERT_TRUE(testbed::PumpUntil([&] { return probe.LinesStartingWith(L"KEYUP 13").size() >= 2; }, 5000));
    probe.WaitQuiet();
    EXPECT_EQ(probe.KeyTrace(), std::wstring(TRoadFixture::KeysTrace) + L" " + TRoadFixture::KeysTrace);
    ASSERT_EQ(codes.size(), 2u);
}

}  // namespace
}  // namespace rxtest
