// Tamrel started as a user starts it: single instance, free COM ports, autostart, the tray,
// the settings it keeps.
#include <gtest/gtest.h>

#include "tests/win/support/Bed.h"
#include "tests/win/support/WinTest.h"

namespace {

const wchar_t kConfigKey[] = L"\\Software\\Quillon\\VORazuru";
const wchar_t kSettingsKey[] = L"\\Software\\Quillon";
const wchar_t kRunKey[] = L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        wintest::RegDeleteTree(HKEY_CURRENT_USER, kSettingsKey);
        // a slow processor's warning box would stand beside the boxes these tests answer
        wintest::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"CPUSpeedWarning", 0);
        HKEY run;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey + 1, 0, KEY_WRITE, &run) == ERROR_SUCCESS) {
            RegDeleteValueW(run, L"VORivez");
            RegCloseKey(run);
        }
        bed::ResetPorts();
    }
    void TearDown() override { bed::ResetPorts(); }

    // COM1 and COM2 on pseudo-terminals: a first and a second instance each find a free port.
    void TwoFreePorts()
    {
        com1 = std::make_unique<bed::Pty>("com1");
        com2 = std::make_unique<bed::Pty>("com2");
        bed::MapPort(1, com1->Path());
        bed::MapPort(2, com2->Path());
    }

    static HWND ChildByText(HWND parent, const std::wstring& text)
    {
        struct Ctx {
            std::wstring text;
            HWND found = nullptr;
        } ctx{text};
        EnumChildWindows(
            parent,
            [](HWND h, LPARAM lp) -> BOOL {
                auto* c = reinterpret_cast<Ctx*>(lp);
                if (wintest::WindowText(h) == c->text) {
                    c->found = h;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&ctx));
        return ctx.found;
    }

    static bool WaitHidden(HWND h, int timeoutMs = 10000)
    {
        DWORD start = GetTickCount();
        while (static_cast<int>(GetTickCount() - start) < timeoutMs) {
            if (!IsWindowVisible(h)) return true;
            Sleep(50);
        }
        return false;
    }

    std::unique_ptr<bed::Pty> com1, com2;
};

TEST_F(Startup, ASecondInstanceAsksFirstAndEveryLaterOneStillAsks)
{
    TwoFreePorts();
    bed::Process first(bed::TamrelExe());
    ASSERT_TRUE(first.WaitVisibleMainWindow());

    {
        wintest::BoxAnswerer no(L"Warning", IDNO);
        bed::Process second(bed::TamrelExe());
        ASSERT_TRUE(no.Wait());
        EXPECT_EQ(no.Text, L"Tamrel already running!\r\nContinue?");
        EXPECT_EQ(second.WaitExit(10000), 0u);
        EXPECT_FALSE(second.Window(L"Tamrel", L"TamrelWindow") && IsWindowVisible(second.Window(L"Tamrel", L"TamrelWindow")));
    }

    wintest::BoxAnswerer yes(L"Warning", IDYES);
    bed::Process second(bed::TamrelExe());
    ASSERT_TRUE(yes.Wait());
    ASSERT_TRUE(second.WaitVisibleMainWindow()) << "Yes goes on as a second instance";

    // the first one ends: the second still holds the mutex, so a third start asks too
    PostMessageW(first.WaitVisibleMainWindow(), WM_CLOSE, 0, 0);
    EXPECT_EQ(first.WaitExit(10000), 0u);
    wintest::BoxAnswerer again(L"Warning", IDNO);
    bed::Process third(bed::TamrelExe());
    ASSERT_TRUE(again.Wait());
    EXPECT_EQ(third.WaitExit(10000), 0u);
}

TEST_F(Startup, TheQuestionIsInTheStoredLanguageWithBulgarianButtonsCentredOverTheWindow)
{
    TwoFreePorts();
    wintest::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"Language", 1);
    bed::Process first(bed::TamrelExe());
    ASSERT_TRUE(first.WaitVisibleMainWindow());
    RECT mainRect = wintest::WindowRect(first.WaitVisibleMainWindow());

    wintest::BoxAnswerer no(L"Внимание", IDNO);
    bed::Process second(bed::TamrelExe());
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
    bed::MapPort(1, "busy");  // COM1 cannot be opened, COM2..COM4 do not exist
    for (const Case& c : cases) {
        wintest::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"Language", c.language);
        wintest::BoxAnswerer ok(c.caption, IDOK);
        bed::Process tamrel(bed::TamrelExe(), {{L"TAMREL_PLATFORM_ID", c.platform}});
        ASSERT_TRUE(ok.Wait()) << "platform " << c.platform;
        EXPECT_EQ(ok.Text, c.text);
        EXPECT_EQ(tamrel.WaitExit(10000), 0u);
    }
}

TEST_F(Startup, WithTheAutostartValueItHidesToTheTrayAndRewritesTheValueQuoted)
{
    TwoFreePorts();
    wintest::RegSetString(HKEY_CURRENT_USER, kRunKey, L"VORivez", L"C:\\old place\\Tamrel.exe");
    bed::Process tamrel(bed::TamrelExe());
    HWND main = tamrel.WaitVisibleMainWindow();
    ASSERT_TRUE(main);
    HWND runAtStartUp = ChildByText(main, L"Run at StartUp");
    ASSERT_TRUE(runAtStartUp);
    EXPECT_EQ(SendMessageW(runAtStartUp, BM_GETCHECK, 0, 0), BST_CHECKED);
    auto value = wintest::RegGetString(HKEY_CURRENT_USER, kRunKey, L"VORivez");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->front(), L'"');
    EXPECT_NE(value->find(L"Tamrel.exe\""), std::wstring::npos) << "the path of this program, quoted";
    EXPECT_EQ(value->find(L"old place"), std::wstring::npos);

    ASSERT_TRUE(WaitHidden(main, 10000)) << "about 2 s after the start it hides";
    EXPECT_FALSE(IsIconic(main));
    HWND app = tamrel.Window(L"Tamrel", L"TamrelApplication");
    ASSERT_TRUE(app);
    EXPECT_FALSE(IsWindowVisible(app)) << "no taskbar button either";
}

TEST_F(Startup, MinimizeHidesToTheTrayAndATrayClickBringsItBackWhereItWas)
{
    TwoFreePorts();
    bed::Process tamrel(bed::TamrelExe());
    HWND main = tamrel.WaitVisibleMainWindow();
    ASSERT_TRUE(main);
    SetWindowPos(main, nullptr, 120, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_TRUE(wintest::PumpUntil([&] {
        const RECT r = wintest::WindowRect(main);
        return r.left == 120 && r.top == 90;
    }));
    RECT before = wintest::WindowRect(main);

    PostMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitHidden(main));
    EXPECT_FALSE(IsIconic(main)) << "to the tray, not to the taskbar";

    HWND tray = tamrel.Window(L"", L"TamrelTrayIcon");
    ASSERT_TRUE(tray);
    PostMessageW(tray, WM_USER + 1, 0, WM_LBUTTONUP);
    ASSERT_TRUE(tamrel.WaitVisibleMainWindow(5000));
    RECT after = wintest::WindowRect(main);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right - after.left, before.right - before.left);

    PostMessageW(tray, WM_USER + 1, 0, WM_RBUTTONUP);
    EXPECT_TRUE(WaitHidden(main)) << "a right click while shown hides it again";
}

TEST_F(Startup, ClosingStoresLanguagePortAndSettings)
{
    TwoFreePorts();
    bed::Process tamrel(bed::TamrelExe());
    HWND main = tamrel.WaitVisibleMainWindow();
    ASSERT_TRUE(main);
    HWND doubleClick = ChildByText(main, L"Double click - execute function");
    ASSERT_TRUE(doubleClick);
    EXPECT_EQ(SendMessageW(doubleClick, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "no stored setting: off";
    SendMessageW(doubleClick, BM_CLICK, 0, 0);
    PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(tamrel.WaitExit(10000), 0u);

    EXPECT_EQ(wintest::RegGetDword(HKEY_CURRENT_USER, kConfigKey, L"Language"), 0u);
    EXPECT_EQ(wintest::RegGetString(HKEY_CURRENT_USER, kConfigKey, L"COM"), L"COM1");
    EXPECT_EQ(wintest::RegGetString(HKEY_CURRENT_USER, kConfigKey, L"FileName"), L"");
    EXPECT_EQ(wintest::RegGetDword(HKEY_CURRENT_USER, kSettingsKey, L"DoubleClick"), 1u);
    EXPECT_EQ(wintest::RegGetDword(HKEY_CURRENT_USER, kSettingsKey, L"HotKeysEnabled"), 1u);
    EXPECT_EQ(wintest::RegGetDword(HKEY_CURRENT_USER, kSettingsKey, L"ShowFullWindow"), 1u);
    // the activation stored every option with its default
    EXPECT_EQ(wintest::RegGetDword(HKEY_CURRENT_USER, kConfigKey, L"SignalLength"), 250u);
    EXPECT_EQ(wintest::RegGetDword(HKEY_CURRENT_USER, kConfigKey, L"DifferentImp"), 3u);
}

TEST_F(Startup, AStoredLanguageThatIsNoLanguageReadsAsEnglish)
{
    TwoFreePorts();
    wintest::RegSetDword(HKEY_CURRENT_USER, kConfigKey, L"Language", 7);
    bed::Process first(bed::TamrelExe());
    HWND main = first.WaitVisibleMainWindow();
    ASSERT_TRUE(main);
    EXPECT_TRUE(ChildByText(main, L"Run at StartUp")) << "English texts";
    PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(first.WaitExit(10000), 0u);
    EXPECT_EQ(wintest::RegGetDword(HKEY_CURRENT_USER, kConfigKey, L"Language"), 0u);
}

}  // namespace
