// A click on a tree view item: the item is selected by the time OnClick runs.
#include <gtest/gtest.h>

#include "tests/win/support/WinTest.h"
#include "ui/ComCtrls.h"
#include "ui/Form.h"

namespace {

TEST(TreeViewClick, OnClickSeesTheClickedItemSelected)
{
    testbed::EnsureApplication();
    ui::Form form;
    form.SetCaption(L"Tree click");
    form.SetBorderStyle(ui::BorderStyle::Single);
    form.SetClientSize(300, 200);
    ui::TreeView tree(form);
    tree.SetBounds(10, 10, 200, 150);
    ui::TreeItem first = tree.AddChild(nullptr, L"first");
    ui::TreeItem second = tree.AddChild(nullptr, L"second");
    tree.Select(first);
    std::vector<std::wstring> seen;  // "change:" / "click:" with the selected item's text
    tree.OnChange = [&](ui::Object*) { seen.push_back(L"change:" + tree.ItemText(tree.Selected())); };
    tree.OnClick = [&](ui::Object*) { seen.push_back(L"click:" + tree.ItemText(tree.Selected())); };
    form.Show();
    ASSERT_TRUE(testbed::WaitUntilSettled(form.Handle()));

    RECT r{};
    TreeView_GetItemRect(tree.Handle(), second, &r, TRUE);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(tree.Handle(), &p);
    testbed::ClickAt(p.x, p.y);
    ASSERT_TRUE(testbed::PumpUntil([&] { return seen.size() >= 2; }, 3000));
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"change:second", L"click:second"}));

    // a click beside the items selects nothing and still clicks
    seen.clear();
    testbed::ClickAt(p.x, p.y + 100);
    ASSERT_TRUE(testbed::PumpUntil([&] { return !seen.empty(); }, 3000));
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"click:second"}));
}

}  // namespace
