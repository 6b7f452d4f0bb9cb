// The notification-area icon: tooltip, clicks through its callback message, animation.
#include <gtest/gtest.h>

#include "common/TrayIcon.h"
#include "tests/win/support/WinTest.h"

namespace {

HICON AnIcon(int id) { return LoadIcon(nullptr, MAKEINTRESOURCE(id)); }

TEST(TrayIcon, ClicksArriveThroughTheCallbackMessage)
{
    wintest::EnsureApplication();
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
    wintest::EnsureApplication();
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
    wintest::EnsureApplication();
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
    ASSERT_TRUE(wintest::PumpUntil([&] { return tray.FrameIndex() == 2; }, 3000)) << "the first step shows image 1";
    tray.SetAnimate(false);
    EXPECT_FALSE(tray.Animate());
    EXPECT_NE(tray.Icon(), nullptr) << "the saved icon is back";
}

}  // namespace
