// The ten-second countdown before a restart or a shutdown.
#include "tests/win/execution/MainWindowFixture.h"

namespace {

using Countdown = MainWindowTest;

// The ticks are called by hand, without waiting for the timer, so the count is exact: nine calls
// take it from 10 to 1 with nothing asked, and the tenth asks the fake power control.
// ShutDownState goes from 0 while counting to 1 once the request is accepted; a cancel sets 2.
TEST_F(Countdown, TurnsTheComputerOffAfterTenTicks)
{
    Command(L"Turn Off Computer");
    ASSERT_TRUE(FormShutDown->Showing());
    EXPECT_EQ(ShutDownMode, 2);
    EXPECT_EQ(ShutDownCounter, 10);
    EXPECT_EQ(ShutDownState, 0);
    EXPECT_TRUE(Form1->Timer1.Enabled());
    EXPECT_EQ(FormShutDown->Caption(), L"Shut Down");
    EXPECT_EQ(FormShutDown->Label1.Caption(), L"Shut Down after: 10 sec.");
    EXPECT_TRUE(GetWindowLongW(FormShutDown->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);

    for (int tick = 1; tick <= 9; ++tick) Form1->Timer1Timer(nullptr);
    EXPECT_EQ(FormShutDown->Label1.Caption(), L"Shut Down after: 1 sec.");
    EXPECT_TRUE(power.Requests.empty());
    EXPECT_FALSE(ui::Application.Terminated());

    Form1->Timer1Timer(nullptr);
    // A shutdown is forced; a restart, in the next test, is asked for without EWX_FORCE.
    EXPECT_EQ(power.Requests, std::vector<UINT>{EWX_SHUTDOWN | EWX_FORCE});
    EXPECT_EQ(ShutDownState, 1);
    EXPECT_FALSE(Form1->Timer1.Enabled());
    EXPECT_TRUE(ui::Application.Terminated());  // the main window closed: Tamrel ends
}

TEST_F(Countdown, TheTimerDrivesARestart)
{
    Command(L"Reboot Computer");
    ASSERT_TRUE(FormShutDown->Showing());
    EXPECT_EQ(FormShutDown->Caption(), L"Reboot");
    EXPECT_EQ(FormShutDown->Label1.Caption(), L"Reboot after: 10 sec.");
    // The real interval is checked before it is shortened. At 20 ms, ten ticks take about 200 ms,
    // far within the five seconds.
    EXPECT_EQ(Form1->Timer1.Interval(), 1000u);
    Form1->Timer1.SetInterval(20);  // the same ticks, faster
    EXPECT_TRUE(testbed::PumpUntil([] { return ui::Application.Terminated(); }, 5000));
    EXPECT_EQ(power.Requests, std::vector<UINT>{EWX_REBOOT});
    EXPECT_EQ(ShutDownCounter, 0);
}

TEST_F(Countdown, CancelledByTheButtonOrByTheSecondCommand)
{
    Form1->Timer1.SetInterval(20);
    Command(L"Turn Off Computer");
    ASSERT_TRUE(FormShutDown->Showing());
    // 60 ms is about three ticks of the ten, so the button cancels in the middle of the count.
    testbed::PumpFor(60);
    FormShutDown->Button1.Click();
    EXPECT_FALSE(FormShutDown->Showing());
    EXPECT_EQ(ShutDownState, 2);
    EXPECT_FALSE(Form1->Timer1.Enabled());

    // A restart command while a shutdown counts closes the window; the mode is taken over.
    Command(L"Turn Off Computer");
    ASSERT_TRUE(FormShutDown->Showing());
    EXPECT_EQ(ShutDownCounter, 10);  // a new countdown starts from ten
    Command(L"Reboot Computer");
    EXPECT_FALSE(FormShutDown->Showing());
    EXPECT_EQ(ShutDownState, 2);
    EXPECT_EQ(ShutDownMode, 1);

    // 400 ms is twice what a full count needs at 20 ms a tick, so a countdown still running would
    // have made its request by now.
    testbed::PumpFor(400);
    EXPECT_TRUE(power.Requests.empty());
    EXPECT_FALSE(ui::Application.Terminated());
}

TEST_F(Countdown, ARefusedShutdownIsReportedAndTamrelStays)
{
    power.Accept = false;
    Command(L"Reboot Computer");
    ASSERT_TRUE(FormShutDown->Showing());
    for (int tick = 1; tick < 10; ++tick) Form1->Timer1Timer(nullptr);
    // The answerer must be there before the tenth tick: that call shows the message box and does
    // not return until the box is answered.
    testbed::BoxAnswerer box(L"Error", IDOK);
    Form1->Timer1Timer(nullptr);
    ASSERT_TRUE(box.Wait());
    EXPECT_EQ(box.Text, L"The computer could not be restarted.");
    EXPECT_EQ(power.Requests, std::vector<UINT>{EWX_REBOOT});
    EXPECT_FALSE(ui::Application.Terminated());
    EXPECT_FALSE(FormShutDown->Showing());
    EXPECT_FALSE(Form1->Timer1.Enabled());
}

// UpdateCountdown builds the texts from the language, the mode (1 restarts, 2 shuts down) and the
// counter, so setting these three is enough; no countdown has to run.
TEST_F(Countdown, TextsInBothLanguages)
{
    struct Case {
        uint8_t language;
        int mode;
        const wchar_t* caption;
        const wchar_t* line;
        const wchar_t* button;
    };
    const Case cases[] = {
        {1, 1, L"Рестартиране", L"Рестарт след: 7 сек.", L"Откажи"},
        {1, 2, L"Изключване", L"Изключване след: 7 сек.", L"Откажи"},
        {0, 1, L"Reboot", L"Reboot after: 7 sec.", L"Cancel"},
        {0, 2, L"Shut Down", L"Shut Down after: 7 sec.", L"Cancel"},
    };
    for (const Case& c : cases) {
        CurrentLanguage = c.language;
        ShutDownMode = c.mode;
        ShutDownCounter = 7;
        FormShutDown->UpdateCountdown();
        EXPECT_EQ(FormShutDown->Caption(), c.caption);
        EXPECT_EQ(FormShutDown->Label1.Caption(), c.line);
        EXPECT_EQ(FormShutDown->Button1.Caption(), c.button);
    }
    // The language is a global, so it is set back for whatever runs next in this process.
    CurrentLanguage = 0;
}

}  // namespace
