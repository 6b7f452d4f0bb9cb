// The balloon hint: shown at a control with its text and header, hidden after its visible
// time or when cancelled.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/win/support/WinTest.h"
#include "ui/Application.h"
#include "ui/BalloonHint.h"
#include "ui/Form.h"
#include "ui/StdCtrls.h"

namespace {

class Balloon : public ::testing::Test {
protected:
    void SetUp() override
    {
        testbed::EnsureApplication();
        form.SetCaption(L"Balloon");
        form.SetBounds(100, 100, 400, 300);
        edit.SetBounds(20, 40, 200, 21);
        form.Show();
    }
    ui::Form form;
    ui::Edit edit{form};
};

TEST_F(Balloon, ShowsTheTextAtTheControlUntilCancelled)
{
    ui::BalloonHint hint;
    EXPECT_EQ(hint.DefaultHeader, L"Hot Key");
    const std::wstring texts[] = {L"Shift+A", L"Ctrl+Alt+Delete", L"Клавиш Shift+A"};
    for (const std::wstring& text : texts) {
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        hint.ActivateHint(edit, text, L"", 0);  // each showing replaces the one before
        EXPECT_TRUE(hint.Active());
        EXPECT_TRUE(testbed::PumpUntil([&] { return IsWindowVisible(hint.Handle()) != FALSE; }, 5000));
        EXPECT_EQ(hint.Text(), text);
        // the balloon points at the middle of the control's lower edge
        RECT at = testbed::WindowRect(edit.Handle()), balloon = testbed::WindowRect(hint.Handle());
        const int x = (at.left + at.right) / 2;
        EXPECT_LE(balloon.left, x);
        EXPECT_GE(balloon.right, x);
        EXPECT_LE(std::min(std::abs(balloon.top - at.bottom), std::abs(balloon.bottom - at.bottom)), 30);
    }
    hint.CancelHint();
    EXPECT_FALSE(hint.Active());
    EXPECT_FALSE(IsWindowVisible(hint.Handle()));
    hint.CancelHint();  // a second cancel is harmless
    EXPECT_FALSE(hint.Active());
}

TEST_F(Balloon, HidesItselfAfterItsVisibleTimeNotBefore)
{
    const int times[] = {1000, 1500, 2000};
    std::vector<std::unique_ptr<ui::BalloonHint>> hints;
    std::vector<DWORD> hidden(std::size(times), 0);
    const DWORD start = GetTickCount();
    for (int t : times) {
        hints.push_back(std::make_unique<ui::BalloonHint>());
        hints.back()->ActivateHint(edit, L"for " + std::to_wstring(t) + L" ms", L"", t);
    }
    ASSERT_TRUE(testbed::PumpUntil(
        [&] {
            bool all = true;
            for (size_t i = 0; i < hints.size(); ++i) {
                if (hints[i]->Active())
                    all = false;
                else if (!hidden[i])
                    hidden[i] = GetTickCount() - start;
            }
            return all;
        },
        15000));
    for (size_t i = 0; i < hints.size(); ++i) {
        SCOPED_TRACE(times[i]);
        EXPECT_GE(hidden[i] + 20, static_cast<DWORD>(times[i]));  // the tick count's grain
        EXPECT_FALSE(IsWindowVisible(hints[i]->Handle()));
    }

    // cancelled early, and shown again: the new time counts from the new showing
    ui::BalloonHint hint;
    hint.ActivateHint(edit, L"first", L"", 1000);
    hint.CancelHint();
    const DWORD again = GetTickCount();
    hint.ActivateHint(edit, L"second", L"", 1000);
    EXPECT_EQ(hint.Text(), L"second");
    ASSERT_TRUE(testbed::PumpUntil([&] { return !hint.Active(); }, 10000));
    EXPECT_GE(GetTickCount() - again + 20, 1000u);
}

}  // namespace
