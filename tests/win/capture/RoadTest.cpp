// One button press of the simple receiver on its whole road: the learned remote is read from its
// file, the port hands the stamped carrier changes of a press to the IR Learn window, the burst
// is decoded at its end, the main window recognises the button, resolves its function in the
// configuration and carries it out: the key sequence arrives in the probe window.
#include <windows.h>

#include "tests/win/capture/CaptureForms.h"
#include "tests/win/support/Probe.h"
#include "tests/win/support/RoadFixture.h"

namespace {

TEST(Road, APressOfTheButtonTypesItsKeysIntoTheWindow)
{
    const TRoadFixture fixture;
    testbed::ProbeWindow probe(TRoadFixture::Window);
    ASSERT_TRUE(probe.Handle());
    CaptureForms forms;
    forms.Start();
    if (testing::Test::HasFatalFailure()) return;

    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring file = std::wstring(temp) + L"TEST_ROAD-" + std::to_wstring(GetCurrentProcessId()) + L".IRD";
    ASSERT_TRUE(TMain::WriteRemoteFile(file, *fixture.Record()));  // as the learning side leaves it
    const bool loaded = Form1->LoadRemoteFile(file);
    DeleteFileW(file.c_str());
    ASSERT_TRUE(loaded);
    fixture.BuildTree(Form1->ConfigTree);

    forms.Feed(fixture.PressStamps());
    ASSERT_TRUE(forms.WaitBursts(1));
    EXPECT_EQ(forms.bursts[0].Step, TBurstStep::bsIRCodeReceived);
    EXPECT_EQ(forms.bursts[0].Code, fixture.DecodedCode());
    ASSERT_TRUE(probe.WaitForLine(L"KEYUP 13"));
    probe.WaitQuiet();
    EXPECT_EQ(probe.KeyTrace(), TRoadFixture::KeysTrace);
    EXPECT_EQ(LastButton, TRoadFixture::ButtonNumber);
    EXPECT_TRUE(CaptureArmed);

    // a press of a button the remote does not have runs nothing
    forms.Feed(EdgeStamps(fixture.Remote.Burst(L"1100", 4), 5000000));
    ASSERT_TRUE(forms.WaitBursts(2));
    probe.WaitQuiet();
    EXPECT_EQ(probe.KeyTrace(), TRoadFixture::KeysTrace);
    forms.Stop();
}

}  // namespace
