// Forms: creation order, activation, modal dialogs, message handlers, bounds.
#include <gtest/gtest.h>

#include "tests/win/support/WinTest.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/StdCtrls.h"
#include "ui/Timer.h"

namespace {

// Runs forms as real windows and checks them both through their own members and through the Win32
// API. The tests drive them by member calls, by timers that fire inside a blocking loop, and by
// messages sent to the window handle. The globals here are shared: the creation test compares the
// whole record, which nothing clears, so it needs an empty one at its start, and the closing test
// points first at a new form. That last test ends the application's message loop.
std::vector<std::string> created;
struct First;
First* first = nullptr;

// The handler looks at the global when it runs, not when it is built, so the recorded string tells
// whether CreateForm had already stored the pointer by the time OnCreate fired.
struct First : ui::Form {
    First()
    {
        SetCaption(L"First form");
        OnCreate = [this](ui::Object*) { created.push_back(first == this ? "first" : "first without its variable"); };
    }
};
struct Second : ui::Form {
    Second()
    {
        SetCaption(L"Second form");
        OnCreate = [](ui::Object*) { created.push_back("second"); };
    }
};
Second* second = nullptr;

TEST(Forms, CreatedInOrderWithTheirVariableSetBeforeOnCreate)
{
    testbed::EnsureApplication();
    ui::Application.CreateForm(first);
    ui::Application.CreateForm(second);
    // One comparison covers both promises: the order of the entries, and the variable being set,
    // since otherwise the first entry would read "first without its variable".
    EXPECT_EQ(created, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(ui::Application.MainForm(), first);
    EXPECT_EQ(GetWindow(first->Handle(), GW_OWNER), ui::Application.Handle());
    EXPECT_EQ(ui::Application.Title(), L"ui_tests");
}

TEST(Forms, ClientSizeBorderStyleAndCentring)
{
    testbed::EnsureApplication();
    ui::Form f;
    f.SetBorderStyle(ui::BorderStyle::Single);
    f.SetBorderIcons(ui::biSystemMenu | ui::biMinimize);
    f.SetClientSize(661, 548);
    f.SetPosition(ui::Position::ScreenCenter);
    f.Show();
    EXPECT_EQ(f.ClientWidth(), 661);
    EXPECT_EQ(f.ClientHeight(), 548);
    LONG_PTR style = GetWindowLongPtrW(f.Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    RECT r = testbed::WindowRect(f.Handle());
    // The tolerance of 1 absorbs integer halving: a window 661 wide on a screen 1024 wide could
    // span 181 to 842, whose middle comes out as 511 against 512.
    EXPECT_NEAR((r.left + r.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((r.top + r.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);

    f.SetBorderStyle(ui::BorderStyle::None);
    EXPECT_EQ(f.ClientWidth(), 661) << "the client size is kept when the border changes";
    f.SetFormStyle(ui::FormStyle::StayOnTop);
    EXPECT_TRUE(GetWindowLongPtrW(f.Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST(Forms, ShowModalDisablesTheOtherFormsAndReturnsTheButtonsResult)
{
    testbed::EnsureApplication();
    ui::Form owner;
    owner.SetCaption(L"Owner");
    owner.Show();
    ui::Form dialog;
    dialog.SetCaption(L"Dialog");
    ui::Button ok(dialog, L"OK");
    ok.ModalResult = ui::mrOk;
    bool ownerDisabled = false;
    // ShowModal does not return until the dialog ends, so the button has to be pressed by a timer
    // that fires inside the modal loop.
    ui::Timer press;
    press.SetInterval(100);
    press.SetOnTimer([&](ui::Object*) {
        press.SetEnabled(false);
        // Sampled here because the owner is disabled only while the dialog runs; after ShowModal
        // returns it must be enabled again.
        ownerDisabled = !IsWindowEnabled(owner.Handle());
        ok.Click();
    });
    int closes = 0;
    dialog.OnClose = [&](ui::Object*, ui::CloseAction&) { ++closes; };
    EXPECT_EQ(dialog.ShowModal(), ui::mrOk);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
    EXPECT_FALSE(dialog.Visible());
    EXPECT_EQ(closes, 1);
}

TEST(Forms, OnActivateFiresAgainWhenAMessageBoxCloses)
{
    testbed::EnsureApplication();
    ui::Form f;
    f.SetCaption(L"Activated");
    int activations = 0;
    f.OnActivate = [&](ui::Object*) { ++activations; };
    f.Show();
    // The first activation has to be counted before the box opens, or the later one could not be
    // told from it.
    ASSERT_TRUE(testbed::PumpUntil([&] { return activations == 1; }, 3000));
    // Set up before the call below, which blocks until the box is answered.
    testbed::BoxAnswerer answer(L"Box caption", IDOK);
    EXPECT_EQ(ui::Application.MessageBox(L"text", L"Box caption", MB_OK), IDOK);
    EXPECT_TRUE(answer.Wait());
    EXPECT_EQ(answer.Text, L"text");
    ASSERT_TRUE(testbed::PumpUntil([&] { return activations == 2; }, 3000));
    EXPECT_EQ(ui::Application.ActiveForm(), &f);
}

TEST(Forms, HandlersByMessageNumber)
{
    testbed::EnsureApplication();
    ui::Form f;
    int got = 0;
    // Returning true ends the handling, and m.Result becomes what SendMessageW returns; returning
    // false lets the message go on to its usual handling.
    f.SetMessageHandler(WM_USER + 1025, [&](ui::Message& m) {
        got = static_cast<int>(m.WParam);
        m.Result = 7;
        return true;
    });
    bool minimizeSeen = false;
    f.SetMessageHandler(WM_SYSCOMMAND, [&](ui::Message& m) {
        // The system uses the low four bits of this WParam itself, so they are masked off: 0xF022
        // still counts as SC_MINIMIZE, 0xF020.
        if ((m.WParam & 0xFFF0) != SC_MINIMIZE) return false;
        minimizeSeen = true;
        return true;  // not minimized
    });
    EXPECT_EQ(SendMessageW(f.Handle(), WM_USER + 1025, 42, 0), 7);
    EXPECT_EQ(got, 42);
    f.Show();
    SendMessageW(f.Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(minimizeSeen);
    EXPECT_FALSE(IsIconic(f.Handle()));
}

TEST(Forms, ClosingTheMainFormEndsTheMessageLoop)
{
    testbed::EnsureApplication();
    ui::Application.CreateForm(first);
    ui::Timer closer;
    closer.SetInterval(100);
    // Run blocks, so the close must come from a timer set up beforehand; if closing did not end
    // the loop, the test would hang here.
    closer.SetOnTimer([&](ui::Object*) { first->Close(); });
    ui::Application.Run();
    EXPECT_TRUE(ui::Application.Terminated());
}

}  // namespace
