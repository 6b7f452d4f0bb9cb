// One button press of the simple receiver on its whole road: the learned remote is read from its
// file, the port hands the stamped carrier changes of a press to the IR Learn window, the burst
// is decoded at its end, the main window recognises the button, resolves its function in the
// configuration and carries it out: the key sequence arrives in the probe window.
#include <windows.h>

#include "tests/win/capture/CaptureForms.h"
#include "tests/win/support/Probe.h"
#include "tests/win/support/RoadFixture.h"

namespace {

bool WriteFileBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(f);
    return ok;
}

constexpr wchar_t kHello[] =
    L"KEYDOWN 16 KEYDOWN 72 CHAR 72 KEYUP 72 KEYUP 16 "
    L"KEYDOWN 69 CHAR 101 KEYUP 69 KEYDOWN 76 CHAR 108 KEYUP 76 KEYDOWN 76 CHAR 108 KEYUP 76 "
    L"KEYDOWN 79 CHAR 111 KEYUP 79 KEYDOWN 13 CHAR 13 KEYUP 13";

TEST(Road, APressOfTheButtonTypesItsKeysIntoTheWindow)
{
    const TRoadFixture fixture;
    wintest::ProbeWindow probe(TRoadFixture::Window);
    ASSERT_TRUE(probe.Handle());
    CaptureForms forms;
    forms.Start();
    if (testing::Test::HasFatalFailure()) return;

    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring file = std::wstring(temp) + L"TEST_ROAD-" + std::to_wstring(GetCurrentProcessId()) + L".IRD";
    ASSERT_TRUE(WriteFileBytes(file, RemoteRecordBytes(*fixture.Record())));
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
    EXPECT_EQ(probe.KeyTrace(), kHello);
    EXPECT_EQ(LastButton, TRoadFixture::ButtonNumber);
    EXPECT_TRUE(CaptureArmed);

    // a press of a button the remote does not have runs nothing
    forms.Feed(EdgeStamps(fixture.Remote.Burst(L"1100", 4), 5000000));
    ASSERT_TRUE(forms.WaitBursts(2));
    probe.WaitQuiet();
    EXPECT_EQ(probe.KeyTrace(), kHello);
    forms.Stop();
}

}  // namespace
