// The notification-area icon: tooltip, clicks through its callback message, animation.
#include <gtest/gtest.h>

#include "common/TrayIcon.h"
#include "tests/win/support/WinTest.h"
#include "ui/Application.h"
#include "ui/Menus.h"

namespace {

HICON AnIcon(int id) { return LoadIcon(nullptr, MAKEINTRESOURCE(id)); }

// The shell's notification area as the system's icon calls reach it: a window of the shell's
// class in this process, found before any other, that notes each call (NIM_ADD, NIM_MODIFY,
// NIM_DELETE as "a", "m", "d") and accepts it or not.
class FakeShell {
public:
    FakeShell()
    {
        WNDCLASSEXW wc{sizeof(wc)};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"Shell_TrayWnd";
        RegisterClassExW(&wc);
        hwnd_ = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~FakeShell() { DestroyWindow(hwnd_); }
    bool First() const { return FindWindowW(L"Shell_TrayWnd", nullptr) == hwnd_; }
    std::string calls;
    bool ready = true;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
    {
        auto* self = reinterpret_cast<FakeShell*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && msg == WM_COPYDATA) {
            const DWORD code = static_cast<DWORD>(reinterpret_cast<COPYDATASTRUCT*>(lp)->dwData);
            self->calls += code == NIM_ADD ? "a" : code == NIM_MODIFY ? "m" : code == NIM_DELETE ? "d" : "?";
            return self->ready ? TRUE : FALSE;
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    HWND hwnd_;
};

TEST(TrayIcon, TheIconIsAddedOnceTheShellIsReadyAddedAgainToANewShellAndRemovedAtTheEnd)
{
    testbed::EnsureApplication();
    FakeShell shell;
    ASSERT_TRUE(shell.First());
    {
        TTrayIcon gone;  // a tray icon that is freed takes its cleanup with it
        gone.SetActive(true);
    }
    shell.calls.clear();

    TTrayIcon tray;
    tray.SetToolTip(L"Tamrel");
    shell.ready = false;  // an autostart before the shell is up
    tray.SetActive(true);
    EXPECT_FALSE(tray.Shown());
    tray.SetToolTip(L"Tamrel 2");  // nothing to modify yet
    EXPECT_EQ(shell.calls, "a");
    shell.ready = true;
    ASSERT_TRUE(testbed::PumpUntil([&] { return tray.Shown(); }, 10000)) << "tried again";
    EXPECT_EQ(shell.calls.substr(shell.calls.size() - 1), "a");
    shell.calls.clear();
    tray.SetToolTip(L"Tamrel");
    EXPECT_EQ(shell.calls, "m");

    // the shell starts anew and tells every window
    SendMessageW(tray.Handle(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_EQ(shell.calls, "ma");
    // switched off, it is not added to a new shell
    tray.SetActive(false);
    SendMessageW(tray.Handle(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_EQ(shell.calls, "mad");
    tray.SetActive(true);

    // the program's normal end removes the icon, once
    shell.calls.clear();
    ui::Application.Terminate();
    ui::Application.Run();
    EXPECT_EQ(shell.calls, "d");
    EXPECT_FALSE(tray.Shown());
}

TEST(TrayIcon, ARightClickPopsTheMenuUpBeforeTheEvent)
{
    testbed::EnsureApplication();
    TTrayIcon tray;
    ui::PopupMenu menu;
    std::string order;
    HWND foreground = nullptr;
    menu.Add(L"Show", [&](ui::Object*) {
        order += "menu ";
        foreground = GetForegroundWindow();
    });
    tray.SetPopupMenu(&menu);
    tray.OnRightClick = [&](ui::Object*, int button, UINT, int, int) { order += "right"; };
    testbed::MenuDriver driver({VK_DOWN, VK_RETURN});
    SendMessageW(tray.Handle(), WM_TRAYICON, 0, WM_RBUTTONUP);
    driver.Join();
    EXPECT_EQ(driver.shown, std::vector<std::wstring>{L"Show"});
    EXPECT_EQ(order, "menu right");
    EXPECT_EQ(foreground, ui::Application.Handle()) << "the program came forward for its menu";
}

TEST(TrayIcon, ClicksArriveThroughTheCallbackMessage)
{
    testbed::EnsureApplication();
    TTrayIcon tray;
    tray.SetIcon(AnIcon(32512));
    tray.SetActive(true);
    std::string order;
    tray.OnClick = [&](ui::Object*) { order += "c"; };
    tray.OnDblClick = [&](ui::Object*) { order += "d"; };
    tray.OnRightClick = [&](ui::Object*, int button, UINT, int, int) { order += button == ui::mbRight ? "r" : "?"; };
    // what the system sends for a double click, then a right click, then a move
    for (UINT m : {WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP, WM_RBUTTONUP, WM_MOUSEMOVE})
        SendMessageW(tray.Handle(), WM_TRAYICON, 0, m);
    EXPECT_EQ(order, "cdcr");
}

TEST(TrayIcon, ToolTipAndInterval)
{
    testbed::EnsureApplication();
    TTrayIcon tray;
    tray.SetToolTip(std::wstring(70, L'x'));
    EXPECT_EQ(tray.ToolTip().size(), 62u);
    tray.SetAnimateInterval(10);
    tray.SetAnimateInterval(0);
    tray.SetAnimateInterval(-5);
    EXPECT_EQ(tray.AnimateInterval(), -5) << "the value is kept";
}

TEST(TrayIcon, AnimationNeedsImagesAndAnActiveIconAndGivesTheIconBack)
{
    testbed::EnsureApplication();
    TTrayIcon tray;
    tray.SetIcon(AnIcon(32512));
    std::vector<HICON> none;
    std::vector<HICON> frames{AnIcon(32513), AnIcon(32514), AnIcon(32515)};

    tray.SetImages(&frames);
    tray.SetAnimate(true);
    EXPECT_FALSE(tray.Animate()) << "not while the icon is not shown";
    tray.SetActive(true);
    tray.SetImages(&none);
    tray.SetAnimate(true);
    EXPECT_FALSE(tray.Animate()) << "not without images";

    // switching off without an animation leaves the icon as it is
    tray.SetAnimate(false);
    ASSERT_NE(tray.Icon(), nullptr);

    tray.SetImages(&frames);
    tray.SetAnimateInterval(20);
    tray.SetAnimate(true);
    EXPECT_TRUE(tray.Animate());
    ASSERT_TRUE(testbed::PumpUntil([&] { return tray.FrameIndex() == 2; }, 3000)) << "the first step shows image 1";
    tray.SetAnimate(false);
    EXPECT_FALSE(tray.Animate());
    EXPECT_NE(tray.Icon(), nullptr) << "the saved icon is back";
}

}  // namespace
