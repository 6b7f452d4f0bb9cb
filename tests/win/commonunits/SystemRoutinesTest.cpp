// The system routines: mouse motion at the screen's edges, the screen saver, the taskbar, the
// processor clock.
#include <gtest/gtest.h>

#include <windows.h>

#include "common/KV_Func.h"
#include "tests/win/support/WinTest.h"

namespace {

// Checks the system routines against the live desktop: each test reads the state through the
// Windows API, calls the routine and reads the state again. The cursor, the screen saver setting
// and the taskbar belong to the whole session, so the last two are noted first and put back at the
// end. The checks after a change are EXPECTs, which let the test run on to that restoring call.
// The cursor is left where the last case put it.
class SystemRoutines : public ::testing::Test {
protected:
    void SetUp() override { testbed::EnsureApplication(); }
};

POINT Cursor()
{
    POINT p{};
    GetCursorPos(&p);
    return p;
}

TEST_F(SystemRoutines, MouseMotionStopsAtTheScreenEdge)
{
    HDC dc = GetDC(nullptr);
    const int w = GetDeviceCaps(dc, HORZRES), h = GetDeviceCaps(dc, VERTRES);
    struct Case {
        const wchar_t* command;
        POINT from;
        POINT to;
    };
    // A motion is five pixels, made only when it stays on the screen: from x = 5 the cursor
    // reaches 0, while from 4 it stays at 4 and is not clamped to 0. On the far side w - 10 goes
    // to w - 5, and w - 4 stays because a step would pass the width.
    const Case cases[] = {
        {L"MouseLeftMotion", {3, 300}, {3, 300}},
        {L"MouseLeftMotion", {4, 300}, {4, 300}},
        {L"MouseLeftMotion", {5, 300}, {0, 300}},
        {L"MouseRightMotion", {w - 4, 300}, {w - 4, 300}},
        {L"MouseRightMotion", {w - 10, 300}, {w - 5, 300}},
        {L"MouseUpMotion", {300, 4}, {300, 4}},
        {L"MouseUpMotion", {300, 5}, {300, 0}},
        {L"MouseDownMotion", {300, h - 4}, {300, h - 4}},
        {L"MouseDownMotion", {300, h - 10}, {300, h - 5}},
        {L"mouseleftmotion", {300, 300}, {300, 300}},  // the command is compared exactly
        {L"MouseLeft", {300, 300}, {300, 300}},
    };
    for (const Case& c : cases) {
        // The motion starts from wherever the cursor is, so each case places it first and does not
        // depend on the one before.
        SetCursorPos(c.from.x, c.from.y);
        MoveMouse(dc, c.command);
        const POINT p = Cursor();
        EXPECT_EQ(p.x, c.to.x) << testing::PrintToString(std::wstring(c.command)) << " from " << c.from.x;
        EXPECT_EQ(p.y, c.to.y) << testing::PrintToString(std::wstring(c.command)) << " from " << c.from.y;
    }
    ReleaseDC(nullptr, dc);
}

TEST_F(SystemRoutines, ScreenSaverSwitch)
{
    const bool before = IsScreenSaverActive();
    SetScreenSaverActive(false);
    EXPECT_FALSE(IsScreenSaverActive());
    SetScreenSaverActive(true);
    EXPECT_TRUE(IsScreenSaverActive());
    SetScreenSaverActive(before);
}

TEST_F(SystemRoutines, TaskbarHiddenAndShownAgain)
{
    HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    if (!taskbar) GTEST_SKIP() << "no taskbar in this session";
    const bool visible = IsWindowVisible(taskbar) != FALSE;
    ShowTaskbar(false);
    EXPECT_FALSE(IsWindowVisible(taskbar));
    ShowTaskbar(true);
    EXPECT_TRUE(IsWindowVisible(taskbar));
    ShowTaskbar(visible);
}

TEST_F(SystemRoutines, ProcessorClock)
{
    // Both priorities are read before the measurement so that the checks below can tell whether
    // GetCpuSpeed left them as they were.
    const DWORD priorityClass = GetPriorityClass(GetCurrentProcess());
    const int threadPriority = GetThreadPriority(GetCurrentThread());
    const double mhz = GetCpuSpeed();
    EXPECT_GT(mhz, 100.0);
    EXPECT_LT(mhz, 20000.0);
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), priorityClass);  // given back
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), threadPriority);

    // With the variable set, its value is returned in place of a measured one. 812.5 has an exact
    // binary form, so the comparison loses nothing to rounding. Passing nullptr afterwards deletes
    // the variable from this process, or later calls would still see it.
    SetEnvironmentVariableW(L"TAMREL_CPU_MHZ", L"812.5");
    EXPECT_DOUBLE_EQ(GetCpuSpeed(), 812.5);
    SetEnvironmentVariableW(L"TAMREL_CPU_MHZ", nullptr);
}

}  // namespace
