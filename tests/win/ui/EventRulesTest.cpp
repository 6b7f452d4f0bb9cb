// The event rules of the class library that the forms rely on.
#include <gtest/gtest.h>

#include <vector>

#include "tests/win/support/WinTest.h"
#include "ui/Application.h"
#include "ui/ComCtrls.h"
#include "ui/Form.h"
#include "ui/StdCtrls.h"
#include "ui/Timer.h"
#include "ui/Error.h"

namespace {

// Drives real controls by setters, sent messages, a mouse click and a timer, and records which
// callbacks run and in what order. Each test gets its own form from the fixture and builds its
// controls on it as locals, with lambdas that write into counters or lists beside them. A sent
// message has been handled by the time SendMessageW returns, so some tests check right after it;
// the others pump messages until a condition holds or a timeout ends the wait.
struct TestForm : ui::Form {
    TestForm()
    {
        SetCaption(L"Event rules");
        SetBorderStyle(ui::BorderStyle::Single);
        SetClientSize(300, 200);
    }
};

class EventRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        testbed::EnsureApplication();
        // Built here and not as a member value, because gtest constructs the fixture before SetUp
        // runs and the form is to come after EnsureApplication.
        form = new TestForm();
    }
    // The controls are locals of the test body and are gone by now, so they are destroyed while
    // the form they were built on still exists.
    void TearDown() override { delete form; }
    TestForm* form = nullptr;
};

TEST_F(EventRules, ATrackBarMovedByKeysStepsByItsSizesWithinItsRange)
{
    ui::TrackBar track(*form);
    track.SetBounds(10, 10, 200, 30);
    track.SetRange(-1000, 1000);
    track.SetLineSize(10);
    track.SetPageSize(250);
    std::vector<int> seen;
    track.OnChange = [&](ui::Object*) { seen.push_back(track.Position()); };
    // From 0, right adds the line size (10), next adds the page size (260) and home goes to -1000.
    // Left and prior cannot go lower, end jumps to 1000 and the last right stays there: seven
    // keys, four events.
    for (WPARAM key : {VK_RIGHT, VK_NEXT, VK_HOME, VK_LEFT, VK_PRIOR, VK_END, VK_RIGHT})
        SendMessageW(track.Handle(), WM_KEYDOWN, key, 0);
    // the home key's end and the last right step are at the bar's ends: no change, no event
    EXPECT_EQ(seen, (std::vector<int>{10, 260, -1000, 1000}));
}

TEST_F(EventRules, SettersFireTheirEventOnlyWhenTheValueChanges)
{
    ui::CheckBox check(*form, L"check");
    ui::Edit edit(*form);
    ui::SpinEdit spin(*form);
    ui::TrackBar track(*form);
    ui::RadioGroup group(*form, L"group");
    ui::RadioButton radio1(*form, L"r1"), radio2(*form, L"r2");
    group.SetItems({L"a", L"b", L"c"});
    // The limits are set before the handlers are attached, so whatever they do to the value is not
    // counted.
    spin.SetMinValue(1);
    spin.SetMaxValue(10);

    int checks = 0, edits = 0, spins = 0, tracks = 0, groups = 0, radios1 = 0, radios2 = 0;
    check.OnClick = [&](ui::Object*) { ++checks; };
    edit.OnChange = [&](ui::Object*) { ++edits; };
    spin.OnChange = [&](ui::Object*) { ++spins; };
    track.OnChange = [&](ui::Object*) { ++tracks; };
    group.OnClick = [&](ui::Object*) { ++groups; };
    radio1.OnClick = [&](ui::Object*) { ++radios1; };
    radio2.OnClick = [&](ui::Object*) { ++radios2; };

    check.SetChecked(true);
    check.SetChecked(true);
    check.SetChecked(false);
    EXPECT_EQ(checks, 2);

    edit.SetText(L"abc");
    edit.SetText(L"abc");
    EXPECT_EQ(edits, 1);

    spin.SetValue(5);
    spin.SetValue(5);
    // 50 is cut to the maximum of 10, which still differs from 5, so this is the second change.
    spin.SetValue(50);  // kept in range
    EXPECT_EQ(spin.Value(), 10);
    EXPECT_EQ(spins, 2);

    // The handler is already attached, so the count of 1 below also shows that setting this range
    // fires nothing.
    track.SetRange(0, 20);
    track.SetPosition(7);
    track.SetPosition(7);
    EXPECT_EQ(tracks, 1);

    group.SetItemIndex(1);
    group.SetItemIndex(1);
    group.SetItemIndex(-1);  // no item: no click
    group.SetItemIndex(2);
    EXPECT_EQ(groups, 2);
    EXPECT_EQ(group.ItemIndex(), 2);

    radio1.SetChecked(true);
    radio2.SetChecked(true);  // clears radio1 without a click of radio1
    EXPECT_FALSE(radio1.Checked());
    EXPECT_EQ(radios1, 1);
    EXPECT_EQ(radios2, 1);
}

TEST_F(EventRules, ComboBoxFiresNothingFromCodeButAUserChoiceFires)
{
    ui::ComboBox combo(*form, ui::ComboStyle::DropDown);
    combo.SetBounds(10, 10, 150, 21);
    combo.SetItems({L"one", L"two", L"three"});
    int changes = 0, clicks = 0;
    combo.OnChange = [&](ui::Object*) { ++changes; };
    combo.OnClick = [&](ui::Object*) { ++clicks; };

    combo.SetItemIndex(1);
    combo.SetText(L"free text");
    // Text equal to an item selects that item, which gives index 2; the up key below starts from
    // there and lands on 1.
    combo.SetText(L"three");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(combo.ItemIndex(), 2);

    // a user's choice with the keyboard
    form->Show();
    combo.SetFocus();
    SendMessageW(combo.Handle(), WM_KEYDOWN, VK_UP, 0);
    // Waits for both events in whichever order they come; the exact counts are checked afterwards.
    ASSERT_TRUE(testbed::PumpUntil([&] { return clicks >= 1 && changes >= 1; }, 2000));
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(changes, 1);
}

TEST_F(EventRules, OnExitRunsBeforeTheNextControlsClick)
{
    ui::Edit edit(*form);
    ui::Button button(*form, L"Press");
    edit.SetBounds(10, 10, 100, 21);
    button.SetBounds(10, 50, 100, 25);
    std::vector<std::string> order;
    edit.OnExit = [&](ui::Object*) { order.push_back("exit"); };
    button.OnClick = [&](ui::Object*) { order.push_back("click"); };
    form->Show();
    ASSERT_TRUE(testbed::WaitUntilSettled(form->Handle()));
    // The edit must hold the focus before the click, or there is no exit to record and the wait
    // for two entries runs out.
    edit.SetFocus();
    ASSERT_TRUE(testbed::PumpUntil([&] { return GetFocus() == edit.Handle(); }, 2000));
    testbed::ClickCenterOf(button.Handle());
    ASSERT_TRUE(testbed::PumpUntil([&] { return order.size() >= 2; }, 3000));
    EXPECT_EQ(order, (std::vector<std::string>{"exit", "click"}));
}

TEST_F(EventRules, AnExceptionInAHandlerIsShownAndTheProgramGoesOn)
{
    std::wstring shown;
    ui::Application.SetExceptionSink([&](const std::wstring& text) { shown = text; });
    ui::Button button(*form, L"Fail");
    button.OnClick = [](ui::Object*) { throw ui::Error(L"Грешка при отваряне"); };
    // the notification as the button sends it to its form
    SendMessageW(form->Handle(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(button.Handle()));
    EXPECT_EQ(shown, L"Грешка при отваряне");

    ui::Timer timer;
    timer.SetInterval(10);
    int ticks = 0;
    timer.SetOnTimer([&](ui::Object*) {
        ++ticks;
        throw std::runtime_error("from a timer");
    });
    // Waiting for a second tick shows that the throw in the first one did not stop the timer.
    ASSERT_TRUE(testbed::PumpUntil([&] { return ticks >= 2; }, 2000));
    EXPECT_EQ(shown, L"from a timer");
}

}  // namespace
