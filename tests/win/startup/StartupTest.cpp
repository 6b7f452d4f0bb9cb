// Tamrel started as a user starts it: single instance, free COM ports, autostart, the tray,
// the settings it keeps.
#include <gtest/gtest.h>

#include "tests/win/support/Bed.h"
#include "tests/win/support/WinTest.h"

namespace {

// This key lies beneath kSettingsKey, so deleting that tree clears both. All three paths carry a
// leading backslash, which the testbed helpers take as it stands.
const wchar_t kConfigKey[] = L"\\Software\\Quillon\\VORazuru";
const wchar_t kSettingsKey[] = L"\\Software\\Quillon";
const wchar_t kRunKey[] = L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// Each test begins with no stored settings, no autostart value and reset ports, then starts the
// real program as separate processes and judges it by its windows, message boxes, registry values
// and exit code. The processes are locals of the test bodies, so they are gone before TearDown
// runs and before the pseudo-terminals held here are destroyed.
class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The deletion has to come first: the warning switch written next lives inside this tree
        // and would be lost with it.
        testbed::RegDeleteTree(HKEY_CURRENT_USER, kSettingsKey);
        // a slow processor's warning box would stand beside the boxes these tests answer
        testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"CPUSpeedWarning", 0);
        HKEY run;
        // The + 1 skips the leading backslash, which RegOpenKeyExW does not accept in a subkey.
        // Other programs keep values under Run, so one value is removed and not the tree. A
        // missing key or value needs no handling, since absence is the state wanted.
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey + 1, 0, KEY_WRITE, &run) == ERROR_SUCCESS) {
            RegDeleteValueW(run, L"VORivez");
            RegCloseKey(run);
        }
        testbed::ResetPorts();
    }
    // googletest calls this after a failed ASSERT in the test body too, so the port links do not
    // reach the next test.
    void TearDown() override { testbed::ResetPorts(); }

    // COM1 and COM2 on pseudo-terminals: a first and a second instance each find a free port.
    void TwoFreePorts()
    {
        com1 = std::make_unique<testbed::PtyPair>();
        com2 = std::make_unique<testbed::PtyPair>();
        testbed::LinkComPort(1, com1->PortPath());
        testbed::LinkComPort(2, com2->PortPath());
    }

    // Polls every 50 ms and returns false on timeout. The unsigned subtraction stays right when
    // the tick count wraps: from 0xFFFFFFF0 to 0x10 gives 0x20, that is 32 ms. A handle whose
    // window no longer exists also counts as hidden, because IsWindowVisible returns FALSE for it.
    static bool WaitHidden(HWND h, int timeoutMs = 10000)
    {
        DWORD start = GetTickCount();
        while (static_cast<int>(GetTickCount() - start) < timeoutMs) {
            if (!IsWindowVisible(h)) return true;
            Sleep(50);
        }
        return false;
    }

    std::unique_ptr<testbed::PtyPair> com1, com2;
};

TEST_F(Startup, ASecondInstanceAsksFirstAndEveryLaterOneStillAsks)
{
    TwoFreePorts();
    testbed::Process first(testbed::TamrelExe());
    ASSERT_TRUE(first.WaitVisibleMainWindow());

    {
        // The answerer is made before the process, so it is already in place when the box comes
        // up. The block ends this declined instance before the next one starts.
        testbed::BoxAnswerer no(L"Warning", IDNO);
        testbed::Process second(testbed::TamrelExe());
        ASSERT_TRUE(no.Wait());
        EXPECT_EQ(no.Text, L"Tamrel already running!\r\nContinue?");
        EXPECT_EQ(second.WaitExit(10000), 0u);
        // Either no main window exists or it exists unseen; both count as never having come up.
        EXPECT_FALSE(second.Window(L"Tamrel", L"TamrelWindow") && IsWindowVisible(second.Window(L"Tamrel", L"TamrelWindow")));
    }

    testbed::BoxAnswerer yes(L"Warning", IDYES);
    testbed::Process second(testbed::TamrelExe());
    ASSERT_TRUE(yes.Wait());
    ASSERT_TRUE(second.WaitVisibleMainWindow()) << "Yes goes on as a second instance";

    // the first instance answers the activation message by bringing its window forward; the
    // second has no answer of its own
    const UINT activate = RegisterWindowMessageW(L"Tamrel already running");
    HWND firstApp = first.Window(L"Tamrel", L"TamrelApplication"), secondApp = second.Window(L"Tamrel", L"TamrelApplication");
    ASSERT_TRUE(firstApp && secondApp);
    // The second window is put in front and confirmed there first; otherwise neither of the two
    // checks below could show what the message did.
    SetForegroundWindow(second.WaitVisibleMainWindow());
    ASSERT_TRUE(testbed::PumpUntil([&] { return GetForegroundWindow() == second.WaitVisibleMainWindow(); }));
    SendMessageTimeoutW(secondApp, activate, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);  // handled once it returns
    EXPECT_EQ(GetForegroundWindow(), second.WaitVisibleMainWindow());
    // The same message to the first instance must change the foreground window. That switch may
    // settle after the call returns, so the check polls.
    SendMessageTimeoutW(firstApp, activate, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
    EXPECT_TRUE(testbed::PumpUntil([&] { return GetForegroundWindow() == first.WaitVisibleMainWindow(); }));

    // the first one ends: the second still holds the mutex, so a third start asks too
    PostMessageW(first.WaitVisibleMainWindow(), WM_CLOSE, 0, 0);
    // The third start must wait for this exit, or its question could be owed to the first instance
    // and prove nothing about the second.
    EXPECT_EQ(first.WaitExit(10000), 0u);
    testbed::BoxAnswerer again(L"Warning", IDNO);
    testbed::Process third(testbed::TamrelExe());
    ASSERT_TRUE(again.Wait());
    EXPECT_EQ(third.WaitExit(10000), 0u);
}

TEST_F(Startup, TheQuestionIsInTheStoredLanguageWithBulgarianButtonsCentredOverTheWindow)
{
    TwoFreePorts();
    testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"Language", 1);
    testbed::Process first(testbed::TamrelExe());
    ASSERT_TRUE(first.WaitVisibleMainWindow());
    // The declined instance shows no window to measure, so the first one's rectangle supplies the
    // expected centre. The tolerance of 2 pixels absorbs integer halving: edges 100 and 401 give
    // 250, not 250.5.
    RECT mainRect = testbed::WindowRect(first.WaitVisibleMainWindow());

    testbed::BoxAnswerer no(L"Внимание", IDNO);
    testbed::Process second(testbed::TamrelExe());
    ASSERT_TRUE(no.Wait());
    EXPECT_EQ(no.Text, L"Tamrel вече е стартиран!\r\nПродължение?");
    EXPECT_EQ(no.Buttons, (std::vector<std::wstring>{L"Да", L"Не"}));
    // the second instance's window is where the first one's is: centred on the screen
    EXPECT_NEAR((no.Rect.left + no.Rect.right) / 2, (mainRect.left + mainRect.right) / 2, 2);
    EXPECT_NEAR((no.Rect.top + no.Rect.bottom) / 2, (mainRect.top + mainRect.bottom) / 2, 2);
    EXPECT_EQ(second.WaitExit(10000), 0u);
}

TEST_F(Startup, NoFreeComPortEndsTheProgramWithItsMessage)
{
    // Platform and language vary independently: platform "1" adds the restart line, and language 1
    // changes both caption and text. The caption also selects the box to answer, so a wrong
    // caption shows up as a failed Wait.
    struct Case {
        const wchar_t* platform;
        DWORD language;
        const wchar_t* caption;
        const wchar_t* text;
    } cases[] = {
        {L"2", 0, L"Error", L"No free COM port !!!"},
        {L"1", 0, L"Error", L"No free COM port !!!\r\nRestart computer and try again."},
        {L"2", 1, L"Грешка", L"Не е открит свободен COM порт !!!"},
        {L"1", 1, L"Грешка", L"Не е открит свободен COM порт !!!\r\nРестартирайте компютъра и опитайте отново."},
    };
    // One link serves all four cases, since the loop changes just the language and the platform.
    testbed::LinkComPort(1, "busy");  // COM1 cannot be opened, COM2..COM4 do not exist
    for (const Case& c : cases) {
        testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"Language", c.language);
        testbed::BoxAnswerer ok(c.caption, IDOK);
        // This executable is given its platform through the environment of the child process, so
        // one machine can run both variants.
        testbed::Process tamrel(testbed::BinDir() + L"\\TamrelOnPlatform.exe", {{L"TAMREL_PLATFORM_ID", c.platform}});
        ASSERT_TRUE(ok.Wait()) << "platform " << c.platform;
        EXPECT_EQ(ok.Text, c.text);
        EXPECT_EQ(tamrel.WaitExit(10000), 0u);
    }
}

TEST_F(Startup, WithTheAutostartValueItHidesToTheTrayAndRewritesTheValueQuoted)
{
    TwoFreePorts();
    // The old value has another folder, a space and no quotes, so the checks below can tell a
    // rewritten value from one left alone.
    testbed::RegSetString(HKEY_CURRENT_USER, kRunKey, L"VORivez", L"C:\\old place\\Tamrel.exe");
    testbed::Process tamrel(testbed::TamrelExe());
    HWND main = tamrel.WaitVisibleMainWindow();
    ASSERT_TRUE(main);
    HWND runAtStartUp = testbed::ChildByText(main, L"Run at StartUp");
    ASSERT_TRUE(runAtStartUp);
    EXPECT_EQ(SendMessageW(runAtStartUp, BM_GETCHECK, 0, 0), BST_CHECKED);
    auto value = testbed::RegGetString(HKEY_CURRENT_USER, kRunKey, L"VORivez");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->front(), L'"');
    EXPECT_NE(value->find(L"Tamrel.exe\""), std::wstring::npos) << "the path of this program, quoted";
    EXPECT_EQ(value->find(L"old place"), std::wstring::npos);

    ASSERT_TRUE(WaitHidden(main, 10000)) << "about 2 s after the start it hides";
    // A minimized window would be iconic; this one has to be hidden outright.
    EXPECT_FALSE(IsIconic(main));
    HWND app = tamrel.Window(L"Tamrel", L"TamrelApplication");
    ASSERT_TRUE(app);
    EXPECT_FALSE(IsWindowVisible(app)) << "no taskbar button either";
}

TEST_F(Startup, MinimizeHidesToTheTrayAndATrayClickBringsItBackWhereItWas)
{
    TwoFreePorts();
    testbed::Process tamrel(testbed::TamrelExe());
    HWND main = tamrel.WaitVisibleMainWindow();
    ASSERT_TRUE(main);
    // Moves the window away from its centred starting place, so that coming back to the default
    // position would fail the comparison below. SWP_NOSIZE makes the two zeros for the size
    // ignored.
    SetWindowPos(main, nullptr, 120, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_TRUE(testbed::PumpUntil([&] {
        const RECT r = testbed::WindowRect(main);
        return r.left == 120 && r.top == 90;
    }));
    RECT before = testbed::WindowRect(main);

    PostMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitHidden(main));
    EXPECT_FALSE(IsIconic(main)) << "to the tray, not to the taskbar";

    HWND tray = tamrel.Window(L"", L"TamrelTrayIcon");
    ASSERT_TRUE(tray);
    // The tray icon's window receives the mouse message in lParam, so posting it directly stands
    // for a click without needing a real notification area.
    PostMessageW(tray, WM_USER + 1, 0, WM_LBUTTONUP);
    ASSERT_TRUE(tamrel.WaitVisibleMainWindow(5000));
    RECT after = testbed::WindowRect(main);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right - after.left, before.right - before.left);

    PostMessageW(tray, WM_USER + 1, 0, WM_RBUTTONUP);
    EXPECT_TRUE(WaitHidden(main)) << "a right click while shown hides it again";

    // a minimize as the system sends it, with its own bits in the low four
    PostMessageW(tray, WM_USER + 1, 0, WM_LBUTTONUP);
    ASSERT_TRUE(tamrel.WaitVisibleMainWindow(5000));
    // SC_MINIMIZE is 0xF020, so this sends 0xF022. The command is recognised only if wParam is
    // masked with 0xFFF0 before the comparison, which gives 0xF020 again.
    PostMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE | 2, 0);
    EXPECT_TRUE(WaitHidden(main));
    EXPECT_FALSE(IsIconic(main));
}

TEST_F(Startup, ClosingStoresLanguagePortAndSettings)
{
    TwoFreePorts();
    testbed::Process tamrel(testbed::TamrelExe());
    HWND main = tamrel.WaitVisibleMainWindow();
    ASSERT_TRUE(main);
    HWND doubleClick = testbed::ChildByText(main, L"Double click - execute function");
    ASSERT_TRUE(doubleClick);
    EXPECT_EQ(SendMessageW(doubleClick, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "no stored setting: off";
    // The click turns the box from off to on, so the 1 expected in the registry below cannot be
    // the default.
    SendMessageW(doubleClick, BM_CLICK, 0, 0);
    PostMessageW(main, WM_CLOSE, 0, 0);
    // The values are read after the process has ended, when everything it stores on closing has
    // been written.
    ASSERT_EQ(tamrel.WaitExit(10000), 0u);

    EXPECT_EQ(testbed::RegGetDword(HKEY_CURRENT_USER, kConfigKey, L"Language"), 0u);
    // Both ports are free and no port was stored beforehand, so the first one is expected.
    EXPECT_EQ(testbed::RegGetString(HKEY_CURRENT_USER, kConfigKey, L"COM"), L"COM1");
    EXPECT_EQ(testbed::RegGetString(HKEY_CURRENT_USER, kConfigKey, L"FileName"), L"");
    EXPECT_EQ(testbed::RegGetDword(HKEY_CURRENT_USER, kSettingsKey, L"DoubleClick"), 1u);
    EXPECT_EQ(testbed::RegGetDword(HKEY_CURRENT_USER, kSettingsKey, L"HotKeysEnabled"), 1u);
    // This needs a screen of at least 1024 x 768; on a smaller one the start-up clears the option
    // and stores 0.
    EXPECT_EQ(testbed::RegGetDword(HKEY_CURRENT_USER, kSettingsKey, L"ShowFullWindow"), 1u);
    // the activation stored every option with its default
    EXPECT_EQ(testbed::RegGetDword(HKEY_CURRENT_USER, kConfigKey, L"SignalLength"), 250u);
    EXPECT_EQ(testbed::RegGetDword(HKEY_CURRENT_USER, kConfigKey, L"DifferentImp"), 3u);
}

TEST_F(Startup, AStoredLanguageThatIsNoLanguageReadsAsEnglish)
{
    TwoFreePorts();
    testbed::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"Language", 7);
    testbed::Process first(testbed::TamrelExe());
    HWND main = first.WaitVisibleMainWindow();
    ASSERT_TRUE(main);
    EXPECT_TRUE(testbed::ChildByText(main, L"Run at StartUp")) << "English texts";
    PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(first.WaitExit(10000), 0u);
    // The 7 is not just read as English: closing replaces it with 0 in the registry.
    EXPECT_EQ(testbed::RegGetDword(HKEY_CURRENT_USER, kConfigKey, L"Language"), 0u);
}

}  // namespace
