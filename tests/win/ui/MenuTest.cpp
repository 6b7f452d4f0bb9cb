// The popup menu: what it shows, the item the user chooses and its click, and the context
// menu of a control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/win/support/WinTest.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Menus.h"
#include "ui/StdCtrls.h"

namespace {

// Opens popup menus for real and checks what they show, which item is chosen and whose click runs.
// Popup blocks while the menu is open, so a driver set up beforehand reads the items and presses
// the keys, and is joined before its findings are read. The other tests cover menus with nothing
// to show, and an edit control whose context menu is requested by WM_CONTEXTMENU.
TEST(PopupMenu, ShowsItsItemsAndRunsTheClickOfTheChosenOne)
{
    testbed::EnsureApplication();
    struct Case {
        const char* what;
        std::vector<WPARAM> keys;
        int chosen;
    };
    // The chosen number counts all added items, not just the shown ones. Three downs pass Show (0)
    // and Hide (1), skip the separator (2) and Hidden (3), and land on Exit, which is 4.
    const Case cases[] = {
        {"second item", {VK_DOWN, VK_DOWN, VK_RETURN}, 1},
        {"the separator and the hidden item are passed over", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, 4},
        {"escape chooses nothing", {VK_DOWN, VK_ESCAPE}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::PopupMenu menu;
        std::vector<int> clicks;
        ui::Object* sender = nullptr;
        for (const wchar_t* caption : {L"Show", L"Hide", L"-", L"Hidden", L"Exit", L"Gray"}) {
            // Taken before Add, so it equals the new item's position; the handler keeps its own
            // copy, as it runs after the loop has ended.
            int index = menu.Count();
            menu.Add(caption, [&, index](ui::Object* s) {
                clicks.push_back(index);
                sender = s;
            });
        }
        menu.Item(1).Checked = true;
        menu.Item(3).Visible = false;
        menu.Item(5).Enabled = false;
        int popups = 0;
        menu.OnPopup = [&](ui::Object*) { ++popups; };

        testbed::MenuDriver driver(c.keys);
        int result = menu.Popup(100, 100);
        driver.Join();
        ASSERT_TRUE(driver.found);
        EXPECT_EQ(driver.shown, (std::vector<std::wstring>{L"Show", L"Hide [checked]", L"-", L"Exit", L"Gray [grayed]"}));
        EXPECT_EQ(popups, 1);
        EXPECT_EQ(result, c.chosen);
        EXPECT_EQ(clicks, c.chosen < 0 ? std::vector<int>{} : std::vector<int>{c.chosen});
        if (c.chosen >= 0) {
            EXPECT_EQ(sender, &menu.Item(c.chosen));
        }
        EXPECT_FALSE(menu.Showing());
    }
}

TEST(PopupMenu, AMenuWithoutVisibleItemsShowsNothing)
{
    testbed::EnsureApplication();
    ui::PopupMenu empty, hidden;
    hidden.Add(L"Gone").Visible = false;
    // A separator beside a hidden item does not count as something to show, so Popup returns -1 at
    // once and no driver is needed.
    hidden.Add(L"-");
    for (ui::PopupMenu* menu : {&empty, &hidden}) EXPECT_EQ(menu->Popup(100, 100), -1);
}

TEST(PopupMenu, AControlWithAnEmptyContextMenuOffersNoMenuOfItsOwn)
{
    testbed::EnsureApplication();
    ui::Form form;
    ui::Edit edit(form);
    edit.SetBounds(10, 10, 100, 21);
    form.Show();
    ui::PopupMenu menu;
    int popups = 0;
    menu.OnPopup = [&](ui::Object*) { ++popups; };
    edit.SetPopupMenu(&menu);
    RECT r = testbed::WindowRect(edit.Handle());
    // the right click and the menu key, which comes without a point
    for (LPARAM at : {MAKELPARAM(r.left + 5, r.top + 5), static_cast<LPARAM>(-1)}) {
        SendMessageW(edit.Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit.Handle()), at);
    }
    // OnPopup runs for both requests although the menu is empty. That the loop finishes with no
    // driver to close a menu shows that the edit control's built-in one stayed away too.
    EXPECT_EQ(popups, 2);
    // and a context menu with items is the control's menu: its choice runs
    int clicks = 0;
    menu.Add(L"Clear", [&](ui::Object*) { ++clicks; });
    testbed::MenuDriver driver({VK_DOWN, VK_RETURN});
    SendMessageW(edit.Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(edit.Handle()), MAKELPARAM(r.left + 5, r.top + 5));
    driver.Join();
    EXPECT_TRUE(driver.found);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
