// The commands of the function engine, key sequences and window messages, carried out by the
// main window into probe windows.
#include <windows.h>

#include "tests/win/execution/MainWindowFixture.h"
#include "tests/win/support/Bed.h"
#include "tests/win/support/Probe.h"

namespace {

using Commands = MainWindowTest;

POINT Cursor()
{
    // Zeroed first, so the result is a defined point before the system fills it in.
    POINT p{};
    GetCursorPos(&p);
    return p;
}

// Each case places the cursor, carries out one command and reads the cursor back. A step is 10
// pixels and is dropped when fewer than 10 pixels lie before the left or top edge: from x = 9 the
// cursor stays at 9, from x = 10 it reaches 0. On the right, w - 9 stays, while w - 10 steps to w,
// which the system pulls back to w - 1.
TEST_F(Commands, MouseStepsStopAtTheScreenEdge)
{
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        const wchar_t* command;
        POINT from;
        POINT to;
    };
    const Case cases[] = {
        {L"MouseLeft", {9, 300}, {9, 300}},
        {L"MouseLeft", {10, 300}, {0, 300}},
        {L"MouseRight", {w - 9, 300}, {w - 9, 300}},
        {L"MouseRight", {w - 11, 300}, {w - 1, 300}},
        {L"MouseRight", {w - 10, 300}, {w - 1, 300}},  // moves; the system keeps it on the screen
        {L"MouseUp", {300, 9}, {300, 9}},
        {L"MouseUp", {300, 10}, {300, 0}},
        {L"MouseDown", {300, h - 9}, {300, h - 9}},
        {L"MouseDown", {300, h - 20}, {300, h - 10}},
        {L"mouseleft", {300, 300}, {300, 300}},  // commands are compared exactly
    };
    // The cursor is set anew for every case, so no case depends on where the one before it ended.
    for (const Case& c : cases) {
        SetCursorPos(c.from.x, c.from.y);
        Command(c.command);
        const POINT p = Cursor();
        EXPECT_EQ(p.x, c.to.x) << testing::PrintToString(std::wstring(c.command)) << " from " << c.from.x;
        EXPECT_EQ(p.y, c.to.y) << testing::PrintToString(std::wstring(c.command)) << " from " << c.from.y;
    }
}

// A motion command works as a switch on TimerMouse: it starts a stopped timer and stops a running
// one. In both cases MouseMotion takes the name of the command just given.
TEST_F(Commands, MotionStartsAndStopsTheMouseTimer)
{
    // At 10 ms a tick, the 20 pixels awaited below fit easily into the three seconds allowed.
    Form1->TimerMouse.SetInterval(10);
    SetCursorPos(600, 500);
    Command(L"MouseLeftMotion");
    EXPECT_TRUE(Form1->TimerMouse.Enabled());
    EXPECT_EQ(MouseMotion, L"MouseLeftMotion");
    // The wait asks for 580 or less, not for an exact place, because further ticks may run before
    // the position is read.
    ASSERT_TRUE(testbed::PumpUntil([] { return Cursor().x <= 580; }, 3000));
    // The start, 600, is a multiple of 5, so x stays one only if the motion goes in steps of 5 or
    // a multiple of it. The unchanged y shows that the motion is purely horizontal.
    EXPECT_EQ(Cursor().x % 5, 0);
    EXPECT_EQ(Cursor().y, 500);

    // Another direction stops the motion and is taken over for the next start.
    Command(L"MouseUpMotion");
    EXPECT_FALSE(Form1->TimerMouse.Enabled());
    EXPECT_EQ(MouseMotion, L"MouseUpMotion");
    // The place is taken after the stop. The 100 ms of pumping would hold about ten ticks of a
    // timer still running, and x would change.
    const POINT stopped = Cursor();
    testbed::PumpFor(100);
    EXPECT_EQ(Cursor().x, stopped.x);
    Command(L"MouseUpMotion");
    EXPECT_TRUE(Form1->TimerMouse.Enabled());
    ASSERT_TRUE(testbed::PumpUntil([] { return Cursor().y <= 480; }, 3000));
    EXPECT_EQ(Cursor().x, stopped.x);

    // A step or a click stops it too.
    Command(L"MouseDown");
    EXPECT_FALSE(Form1->TimerMouse.Enabled());
}

TEST_F(Commands, ClicksGoToTheWindowUnderTheCursor)
{
    testbed::ProbeWindow probe(L"Probe Clicks");
    ASSERT_TRUE(probe.Handle());
    SetForegroundWindow(probe.Handle());
    RECT r{};
    GetClientRect(probe.Handle(), &r);
    // A client rectangle starts at 0,0, so half of right and bottom is the centre. SetCursorPos
    // needs it in screen coordinates, while the probe logs the client ones: a client area of 300
    // by 200 gives "150 100".
    POINT centre{r.right / 2, r.bottom / 2};
    ClientToScreen(probe.Handle(), &centre);
    SetCursorPos(centre.x, centre.y);
    // The click commands carry no position and act where the cursor is, so the test goes on only
    // when the system reports the cursor at the centre.
    ASSERT_TRUE(testbed::PumpUntil([&] {
        POINT now{};
        return GetCursorPos(&now) && now.x == centre.x && now.y == centre.y;
    }));
    ASSERT_TRUE(testbed::WaitUntilSettled(probe.Handle()));

    Command(L"MouseLeftClick");
    Command(L"MouseRightClick");
    // RBUTTONUP is the last of the four messages; once it is logged, the left button's lines are
    // there too.
    ASSERT_TRUE(probe.WaitForLine(L"RBUTTONUP"));
    const std::wstring at = std::to_wstring(r.right / 2) + L" " + std::to_wstring(r.bottom / 2);
    EXPECT_EQ(probe.LinesStartingWith(L"LBUTTON"), (std::vector<std::wstring>{L"LBUTTONDOWN " + at, L"LBUTTONUP " + at}));
    EXPECT_EQ(probe.LinesStartingWith(L"RBUTTON"), (std::vector<std::wstring>{L"RBUTTONDOWN " + at, L"RBUTTONUP " + at}));
}

TEST_F(Commands, ScreenSaverCommandAndButtons)
{
    // The screen saver setting belongs to the system, not to this process, so it is kept here and
    // put back at the end. The checks between are EXPECT, which do not leave the test, so a failed
    // one does not skip the restoring.
    const bool before = IsScreenSaverActive();
    SetScreenSaverActive(true);
    Command(L"On/Off  Screen Saver");
    EXPECT_FALSE(IsScreenSaverActive());
    Command(L"On/Off Screen Saver");  // one blank: not the command
    EXPECT_FALSE(IsScreenSaverActive());
    Command(L"On/Off  Screen Saver");
    EXPECT_TRUE(IsScreenSaverActive());

    // Checking a button changes the system's setting; further down, activation goes the other way
    // and sets the buttons from the system's state.
    Form1->ScreenSaverOff.SetChecked(true);
    EXPECT_FALSE(IsScreenSaverActive());
    Form1->ScreenSaverOn.SetChecked(true);
    EXPECT_TRUE(IsScreenSaverActive());

    // Every activation shows the system's state.
    SetScreenSaverActive(false);
    Form1->FormActivate(nullptr);
    EXPECT_TRUE(Form1->ScreenSaverOff.Checked());
    EXPECT_FALSE(IsScreenSaverActive());
    SetScreenSaverActive(true);
    Form1->FormActivate(nullptr);
    EXPECT_TRUE(Form1->ScreenSaverOn.Checked());
    SetScreenSaverActive(before);
}

TEST_F(Commands, RunCloseQuitsTheTargetButNeverTamrel)
{
    testbed::ProbeWindow probe(L"Probe Player");
    ASSERT_TRUE(probe.Handle());
    // The path leads nowhere, but it is not needed: a window with the title exists, so the command
    // ends that one and starts nothing.
    Command(L"Run/Close Application", L"Probe Player", L"C:\\nowhere\\player.exe");
    ASSERT_TRUE(probe.WaitForLine(L"QUIT"));
    EXPECT_EQ(probe.LinesStartingWith(L"QUIT"), std::vector<std::wstring>{L"QUIT 0 0"});
    EXPECT_NE(probe.Process().WaitExit(5000), STILL_ACTIVE);

    // Tamrel's own main window, with its plain caption or with a configuration's name.
    for (const wchar_t* caption : {L"Tamrel", L"Tamrel  [TV]"}) {
        Form1->SetCaption(caption);
        Command(L"Run/Close Application", caption, L"");
        MSG m;
        // The main window lives on this thread, so a WM_QUIT sent its way would lie in this
        // thread's queue. PM_NOREMOVE only looks.
        EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << testing::PrintToString(std::wstring(caption));
    }
}

TEST_F(Commands, RunCloseStartsAMissingApplicationFromItsFolder)
{
    // A copy of the probe in a folder of its own: started with no arguments, it logs into
    // probe.log of its working folder.
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps the folders of test processes running side by side apart.
    const std::wstring folder = std::wstring(temp) + L"runclose-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring exe = folder + L"\\player.exe";
    ASSERT_TRUE(CopyFileW(testbed::ProbeExe().c_str(), exe.c_str(), FALSE));

    Command(L"Run/Close Application", L"No Such Player Window", exe);
    HWND started = testbed::WaitForTopWindow(L"Probe", nullptr, testbed::kProgramStartMs);
    ASSERT_TRUE(started);
    // The log appears in this folder only if the program was started with its own folder as the
    // working folder, not the test's.
    EXPECT_TRUE(testbed::PumpUntil([&] { return GetFileAttributesW((folder + L"\\probe.log").c_str()) != INVALID_FILE_ATTRIBUTES; }));
    DWORD pid = 0;
    GetWindowThreadProcessId(started, &pid);
    // The handle is opened before WM_CLOSE is posted, while the process id surely still belongs to
    // the running program.
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    PostMessageW(started, WM_CLOSE, 0, 0);
    if (process) {
        // Windows does not delete the file of a running program, and RemoveDirectoryW takes only
        // an empty folder, so the end of the process comes first.
        WaitForSingleObject(process, 5000);
        CloseHandle(process);
    }
    DeleteFileW((folder + L"\\probe.log").c_str());
    DeleteFileW(exe.c_str());
    RemoveDirectoryW(folder.c_str());
}

TEST_F(Commands, WindowMessagesArePostedToTheTitledWindow)
{
    testbed::ProbeWindow probe(L"Probe Messages");
    ASSERT_TRUE(probe.Handle());
    // The parameter holds the message's name, then wParam and lParam; the second may be negative.
    Form1->ExecuteFunction(Function(fkWinMessage, L"WM_COMMAND,1001,-7", L"Probe Messages"));
    Form1->ExecuteFunction(Function(fkWinMessage, L"WM_PAINT,1,2", L"Probe Messages"));        // not posted
    // "Probe" is only the beginning of the window's title, and the whole title must match.
    // Otherwise COMMAND 1002 would turn up in the list below.
    Form1->ExecuteFunction(Function(fkWinMessage, L"WM_COMMAND,1002,0", L"Probe"));            // no such title
    // Message names are matched in either case, unlike the command names. It comes last because it
    // ends the probe, whose EXIT line then closes the log.
    Form1->ExecuteFunction(Function(fkWinMessage, L"wm_close,0,0", L"Probe Messages"));
    ASSERT_TRUE(probe.WaitForLine(L"EXIT"));
    std::vector<std::wstring> got;
    for (const std::wstring& line : probe.Lines())
        if (line.rfind(L"COMMAND", 0) == 0 || line.rfind(L"CLOSE", 0) == 0) got.push_back(line);
    EXPECT_EQ(got, (std::vector<std::wstring>{L"COMMAND 1001 -7", L"CLOSE 0 0"}));
}

TEST_F(Commands, GroupKeyOnlySetsTheTargetWindow)
{
    testbed::ProbeWindow probe(L"Probe Group");
    ASSERT_TRUE(probe.Handle());
    Form1->ExecuteFunction(Function(fkGroupKey, L"Probe Group", L"Probe Group"));
    EXPECT_EQ(Form1->SendKey.TitleText, L"Probe Group");
    // An absence can only be checked after waiting: keys sent by mistake would need time to
    // arrive.
    probe.WaitQuiet();
    EXPECT_EQ(probe.KeyTrace(), L"");

    Form1->ExecuteFunction(Function(fkSendKeys, L"!{o}k", L"Probe Group"));
    probe.WaitQuiet();
    // The "!" holds Shift (16) around the braces, so o arrives as 79, a capital O; k follows after
    // Shift is up, as 107.
    EXPECT_EQ(probe.KeyTrace(), L"KEYDOWN 16 KEYDOWN 79 CHAR 79 KEYUP 79 KEYUP 16 KEYDOWN 75 CHAR 107 KEYUP 75");
    EXPECT_EQ(Form1->SendKey.Delay, 5);
}

}  // namespace
