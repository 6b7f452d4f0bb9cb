// The screen checks of the start-up, run on test beds whose screen is 1023 x 768 and
// 799 x 600 (the test programs of this folder run once per screen size).
#include <gtest/gtest.h>

#include "tests/win/support/Bed.h"
#include "tests/win/support/WinTest.h"

namespace {

const wchar_t kSettingsKey[] = L"\\Software\\Quillon";

TEST(Screen, TheStartUpFollowsTheScreenSize)
{
    testbed::RegDeleteTree(HKEY_CURRENT_USER, kSettingsKey);
    // a slow processor's warning box would stand beside the one this test looks for
    testbed::RegSetDword(HKEY_CURRENT_USER, std::wstring(kSettingsKey) + L"\\VORazuru", L"CPUSpeedWarning", 0);
    testbed::ResetPorts();
    testbed::PtyPair pty;
    testbed::LinkComPort(1, pty.PortPath());
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_LT(w, 1024) << "run this test on a small screen";

    if (w < 800 || h < 600) {
        // below 800 x 600 the program asks; No ends it
        testbed::BoxAnswerer no(L"Warning", IDNO);
        testbed::Process tamrel(testbed::TamrelExe());
        ASSERT_TRUE(no.Wait());
        EXPECT_EQ(no.Text, L"Screen resolution must be 800/600!\r\nContinue?");
        EXPECT_EQ(tamrel.WaitExit(10000), 0u);
        EXPECT_EQ(testbed::RegGetDword(HKEY_CURRENT_USER, kSettingsKey, L"ShowFullWindow"), 0u);
        // Yes goes on
        testbed::BoxAnswerer yes(L"Warning", IDYES);
        testbed::Process again(testbed::TamrelExe());
        ASSERT_TRUE(yes.Wait());
        EXPECT_TRUE(again.WaitVisibleMainWindow());
    } else {
        // below 1024 x 768 "Show full window" is cleared and the cleared state stored, no question
        testbed::Process tamrel(testbed::TamrelExe());
        HWND main = tamrel.WaitVisibleMainWindow();
        ASSERT_TRUE(main);
        EXPECT_EQ(testbed::RegGetDword(HKEY_CURRENT_USER, kSettingsKey, L"ShowFullWindow"), 0u);
        EXPECT_FALSE(testbed::FindTopWindow(L"Warning", L"#32770"));
    }
    testbed::ResetPorts();
}

}  // namespace
