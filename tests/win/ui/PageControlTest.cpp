// The page control: tabs with a page each, the active page shown alone, the user's choice
// asked and announced, the choice from code silent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/win/support/WinTest.h"
#include "ui/Application.h"
#include "ui/ComCtrls.h"
#include "ui/Form.h"
#include "ui/StdCtrls.h"

namespace {

// Tests a page control on a visible form, with each user action sent to the native tab control as
// messages. The fixture's two handlers write to one event list, and allowChange decides
// OnChanging's answer, so a test sets it before clicking. The helpers read tab texts and page
// visibility from the windows themselves, which are then compared with what the control's own
// members report.
class Pages : public ::testing::Test {
protected:
    void SetUp() override
    {
        testbed::EnsureApplication();
        form = std::make_unique<ui::Form>();
        form->SetCaption(L"Pages");
        form->SetClientSize(400, 300);
        pages = std::make_unique<ui::PageControl>(*form);
        pages->SetBounds(0, 0, 400, 300);
        pages->OnChanging = [this](ui::Object* sender, bool& allow) {
            EXPECT_EQ(sender, pages.get());
            // The index noted here is the page being left, as the change has not happened yet;
            // OnChange below notes the new one.
            events.push_back(L"changing " + std::to_wstring(pages->ActivePageIndex()));
            allow = allowChange;
        };
        pages->OnChange = [this](ui::Object*) { events.push_back(L"change " + std::to_wstring(pages->ActivePageIndex())); };
        form->Show();
    }

    std::wstring TabText(int index) const
    {
        // Zeroed, so that a failed query yields an empty text rather than leftover memory.
        wchar_t buf[128] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = buf;
        item.cchTextMax = 128;
        SendMessageW(pages->Handle(), TCM_GETITEMW, index, reinterpret_cast<LPARAM>(&item));
        return buf;
    }

    // The user clicks a tab.
    void ClickTab(int index) const
    {
        RECT r{};
        // The rectangle comes in the tab control's client coordinates, the same that the button
        // messages carry, so its centre can be sent without conversion.
        SendMessageW(pages->Handle(), TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
        LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessageW(pages->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(pages->Handle(), WM_LBUTTONUP, 0, at);
        testbed::PumpFor(0);
    }

    // Which pages are visible, as "010".
    std::string Visible() const
    {
        std::string v;
        // IsWindowVisible also requires every parent to be visible, which is why SetUp shows the
        // form; on a hidden form this would give zeros throughout.
        for (int i = 0; i < pages->PageCount(); ++i) v += IsWindowVisible(pages->Page(i).Handle()) ? '1' : '0';
        return v;
    }

    // Declared before the page control, so that it is destroyed after it: the control lives on
    // this form.
    std::unique_ptr<ui::Form> form;
    std::unique_ptr<ui::PageControl> pages;
    std::vector<std::wstring> events;
    bool allowChange = true;
};

TEST_F(Pages, ActivePageAloneIsShownAndFillsTheDisplayArea)
{
    EXPECT_EQ(pages->ActivePageIndex(), -1);
    EXPECT_EQ(pages->ActivePage(), nullptr);
    ui::TabSheet& a = pages->AddPage(L"Alpha");
    pages->AddPage(L"Beta");
    pages->AddPage(L"Gamma");
    EXPECT_EQ(pages->ActivePageIndex(), 0);  // the first page becomes active
    EXPECT_EQ(Visible(), "100");
    EXPECT_EQ(TabText(2), L"Gamma");
    EXPECT_EQ(pages->Page(1).PageIndex(), 1);

    // the page lies inside the tab control, below the tabs
    RECT page = testbed::WindowRect(a.Handle()), control = testbed::WindowRect(pages->Handle()), tab{};
    SendMessageW(pages->Handle(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&tab));
    // Treats the rectangle as two points and turns it into screen coordinates, to match the window
    // rectangles it is compared with.
    MapWindowPoints(pages->Handle(), HWND_DESKTOP, reinterpret_cast<POINT*>(&tab), 2);
    EXPECT_GE(page.top, tab.bottom);
    EXPECT_GT(page.left, control.left);
    EXPECT_LT(page.right, control.right);
    EXPECT_LT(page.bottom, control.bottom);
    // The control is 400 wide, so the borders may take less than 50 of it; a page left at some
    // small default size would fail here.
    EXPECT_GT(page.right - page.left, 350);

    a.SetCaption(L"Alpha 2");
    EXPECT_EQ(TabText(0), L"Alpha 2");
    EXPECT_EQ(a.Caption(), L"Alpha 2");
}

TEST_F(Pages, UserChoiceIsAskedAndAnnouncedChoiceFromCodeIsSilent)
{
    for (const wchar_t* name : {L"one", L"two", L"three"}) pages->AddPage(name);

    struct Step {
        const char* what;
        int tab;      // clicked by the user, or -1
        int code;     // set from code, or -1
        bool allow;   // OnChanging's answer
        int active;   // afterwards
        std::string visible;
        std::vector<std::wstring> events;
    };
    // The steps share one control, so each starts from the page the step before left active. The
    // code step goes to 2; the click on tab 1 then records "changing 2" and "change 1"; the
    // refused click on tab 0 is asked with "changing 1" and stays there.
    const Step steps[] = {
        {"code", -1, 2, true, 2, "001", {}},
        {"user", 1, -1, true, 1, "010", {L"changing 2", L"change 1"}},
        {"user refused", 0, -1, false, 1, "010", {L"changing 1"}},
        {"user on the active tab", 1, -1, true, 1, "010", {}},
        {"code out of range", -1, 7, true, 1, "010", {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        events.clear();
        // Set before the click, because OnChanging reads it while the click is being handled.
        allowChange = s.allow;
        if (s.tab >= 0) ClickTab(s.tab);
        if (s.code >= 0) pages->SetActivePageIndex(s.code);
        EXPECT_EQ(pages->ActivePageIndex(), s.active);
        EXPECT_EQ(Visible(), s.visible);
        EXPECT_EQ(events, s.events);
    }
}

TEST_F(Pages, DeletingPagesKeepsAnActivePageAndControlsOnAPageWork)
{
    for (const wchar_t* name : {L"one", L"two", L"three"}) pages->AddPage(name);
    // The button object outlives its page: the second DeletePage below removes "three" while the
    // button is still in scope.
    ui::Button button(pages->Page(2), L"Press");
    button.SetBounds(10, 10, 80, 25);
    int clicks = 0;
    button.OnClick = [&](ui::Object*) { ++clicks; };
    pages->SetActivePageIndex(2);
    // the page reflects its controls' notifications to them, as a form does
    SendMessageW(button.Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 1);
    // The button was given a page as its parent, yet its owner form is the one that holds the page
    // control.
    EXPECT_EQ(button.OwnerForm(), form.get());

    pages->SetActivePageIndex(1);
    // Removing "two" moves "three" from index 2 to 1, so the active index stays 1 while the page
    // behind it changes.
    pages->DeletePage(1);  // the active one: the next takes its place
    EXPECT_EQ(pages->PageCount(), 2);
    EXPECT_EQ(pages->ActivePageIndex(), 1);
    EXPECT_EQ(pages->ActivePage()->Caption(), L"three");
    EXPECT_EQ(Visible(), "01");
    pages->DeletePage(1);  // the last and active one: the one before it
    EXPECT_EQ(pages->ActivePage()->Caption(), L"one");
    EXPECT_EQ(Visible(), "1");
    // An index past the end is ignored, and the remaining page stays.
    pages->DeletePage(5);
    EXPECT_EQ(pages->PageCount(), 1);
    pages->Clear();
    EXPECT_EQ(pages->PageCount(), 0);
    EXPECT_EQ(pages->ActivePageIndex(), -1);
    EXPECT_EQ(SendMessageW(pages->Handle(), TCM_GETITEMCOUNT, 0, 0), 0);
    // The list is not cleared in this test, so this covers adding, choosing from code, deleting
    // and clearing: none of them fires either event.
    EXPECT_TRUE(events.empty());
}

}  // namespace
