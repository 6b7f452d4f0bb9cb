// The mouse pointer coming over a control and leaving it.
#include <gtest/gtest.h>

#include "tests/win/support/WinTest.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/StdCtrls.h"

namespace {

// Moves the real pointer between two labels and counts the enter and leave events of one of them.
// SendInput only queues the movement, so each move is followed by pumping messages until the
// expected count arrives or the time runs out.
void MoveTo(int x, int y)
{
    // A real movement, as the user's mouse gives it.
    const int w = GetSystemMetrics(SM_CXSCREEN) - 1, h = GetSystemMetrics(SM_CYSCREEN) - 1;
    INPUT in{};
    in.type = INPUT_MOUSE;
    // Absolute input runs from 0 to 65535 across the primary screen, whatever its size, so the
    // last pixel, x == w, maps to 65535.
    in.mi.dx = x * 65535 / w;
    in.mi.dy = y * 65535 / h;
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof in);
}

TEST(MouseTrack, EnterAndLeaveFireOncePerVisitOfTheControl)
{
    testbed::EnsureApplication();
    ui::Form form;
    form.SetCaption(L"Mouse track");
    form.SetClientSize(300, 200);
    ui::Label label(form, L"Receiver");
    label.SetBounds(40, 40, 120, 30);
    ui::Label other(form, L"Other");
    other.SetBounds(40, 120, 120, 30);
    int enters = 0, leaves = 0;
    label.OnMouseEnter = [&](ui::Object* s) {
        EXPECT_EQ(s, &label);
        ++enters;
    };
    label.OnMouseLeave = [&](ui::Object*) { ++leaves; };
    form.Show();
    // The label positions are read after this, since a window still moving would make the targets
    // wrong.
    ASSERT_TRUE(testbed::WaitUntilSettled(form.Handle()));

    const RECT r = testbed::WindowRect(label.Handle());
    const RECT o = testbed::WindowRect(other.Handle());
    MoveTo(r.left + 10, r.top + 10);
    ASSERT_TRUE(testbed::PumpUntil([&] { return enters == 1; }, 3000));
    MoveTo(r.left + 20, r.top + 12);  // moving within it is no new visit
    // An event that must not come cannot be waited for, so this pumps for a fixed time before
    // checking the counts.
    testbed::PumpFor(200);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(leaves, 0);
    MoveTo(o.left + 10, o.top + 10);
    ASSERT_TRUE(testbed::PumpUntil([&] { return leaves == 1; }, 3000));
    MoveTo(r.left + 10, r.top + 10);
    ASSERT_TRUE(testbed::PumpUntil([&] { return enters == 2; }, 3000));
    EXPECT_EQ(leaves, 1);
}

}  // namespace
