// Delivery of the port's events on the GUI thread: order, re-entrant waits inside handlers,
// openings that ended, exceptions. Line changes come through the seam, which uses the same
// queue and dispatch as the worker thread.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "serial/AfComPort.h"
#include "tests/win/support/MessagePump.h"
#include "tests/win/support/PtyPair.h"

namespace {

struct Edge {
    std::int64_t stamp;
    DWORD status;
    int depth;  // how many line-change handlers were running around this one
};

DWORD StatusFor(std::int64_t i) { return MS_CTS_ON | (i % 2 ? MS_RLSD_ON : 0); }

TEST(ComPortEvents, FedLineChangesReachTheGuiThreadInOrderWithStampAndStatus)
{
    TAfComPort port;
    std::vector<Edge> seen;
    const DWORD guiThread = GetCurrentThreadId();
    port.OnRLSDChanged = [&](ui::Object* sender) {
        EXPECT_EQ(sender, &port);
        EXPECT_EQ(GetCurrentThreadId(), guiThread);
        seen.push_back({port.EventStamp(), port.EventModemStatus(), 0});
    };
    constexpr int kCount = 3000;
    std::thread feeder([&] {
        for (int i = 1; i <= kCount; ++i) port.FeedLineChange(i, StatusFor(i));
    });
    const bool all = testbed::PumpUntil([&] { return seen.size() >= kCount; }, 20000);
    feeder.join();
    ASSERT_TRUE(all) << seen.size() << " of " << kCount;
    testbed::PumpFor(20);
    ASSERT_EQ(seen.size(), std::size_t(kCount));  // none twice
    for (int i = 1; i <= kCount; ++i) {
        ASSERT_EQ(seen[i - 1].stamp, i);
        ASSERT_EQ(seen[i - 1].status, StatusFor(i));
    }
    EXPECT_EQ(port.EventStamp(), 0);  // outside a handler there is no event
    EXPECT_EQ(port.EventModemStatus(), 0u);
}

TEST(ComPortEvents, PumpingWaitsInsideHandlersDeliverTheFollowingEventsInOrder)
{
    TAfComPort port;
    std::vector<Edge> entered;
    int depth = 0;
    std::thread feeder;
    port.OnRLSDChanged = [&](ui::Object*) {
        const std::int64_t stamp = port.EventStamp();
        entered.push_back({stamp, port.EventModemStatus(), depth});
        ++depth;
        if (stamp == 3) {
            // events queued before the wait come in it...
            EXPECT_TRUE(testbed::PumpUntil([&] { return entered.size() >= 5; }, 10000));
            // ...and so do events that arrive during it
            feeder = std::thread([&] {
                for (int i = 6; i <= 12; ++i) port.FeedLineChange(i, StatusFor(i));
            });
            EXPECT_TRUE(testbed::PumpUntil([&] { return entered.size() >= 12; }, 10000));
        }
        if (stamp == 7) {
            EXPECT_TRUE(testbed::PumpUntil([&] { return entered.size() >= 12; }, 10000));
        }
        // the nested deliveries gave the outer event its stamp and status back
        EXPECT_EQ(port.EventStamp(), stamp);
        EXPECT_EQ(port.EventModemStatus(), StatusFor(stamp));
        --depth;
    };
    for (int i = 1; i <= 5; ++i) port.FeedLineChange(i, StatusFor(i));
    testbed::PumpUntil([&] { return entered.size() >= 12; }, 10000);
    if (feeder.joinable()) feeder.join();
    testbed::PumpFor(20);

    ASSERT_EQ(entered.size(), 12u);
    const int expectedDepth[12] = {0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 2};
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(entered[i].stamp, i + 1);
        EXPECT_EQ(entered[i].depth, expectedDepth[i]) << "event " << i + 1;
    }
}

TEST(ComPortEvents, EventsOfAnOpeningThatEndedAreNotDelivered)
{
    testbed::PtyPair pty(5, 9);
    ASSERT_TRUE(pty.Ready()) << pty.Error();
    TAfComPort port;
    port.SetComNumber(5);
    std::vector<std::int64_t> seen;
    port.OnRLSDChanged = [&](ui::Object*) {
        seen.push_back(port.EventStamp());
        if (port.EventStamp() == 4) port.Close();  // a handler that closes the port
    };

    port.Open();
    port.FeedLineChange(1, MS_RLSD_ON);
    port.Close();               // before it was delivered
    port.FeedLineChange(2, 0);  // while closed, then opened
    port.Open();
    port.FeedLineChange(3, MS_RLSD_ON);
    port.FeedLineChange(4, 0);
    port.FeedLineChange(5, MS_RLSD_ON);
    testbed::PumpFor(100);
    EXPECT_EQ(seen, (std::vector<std::int64_t>{3, 4}));

    port.FeedLineChange(6, 0);  // while closed, and left closed: the closed state's own
    testbed::PumpFor(100);
    EXPECT_EQ(seen, (std::vector<std::int64_t>{3, 4, 6}));
}

TEST(ComPortEvents, AnExceptionFromAHandlerIsReportedAndDeliveryGoesOn)
{
    std::vector<std::string> reported;
    TAfComPort::SetExceptionHandler([&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            reported.push_back(e.what());
        }
    });
    TAfComPort port;
    std::vector<std::int64_t> seen;
    port.OnRLSDChanged = [&](ui::Object*) {
        seen.push_back(port.EventStamp());
        if (port.EventStamp() == 2) throw std::runtime_error("handler failed");
    };
    for (int i = 1; i <= 3; ++i) port.FeedLineChange(i, MS_RLSD_ON);
    testbed::PumpUntil([&] { return seen.size() >= 3; }, 5000);
    TAfComPort::SetExceptionHandler(nullptr);
    EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_EQ(reported, (std::vector<std::string>{"handler failed"}));
    EXPECT_EQ(port.EventStamp(), 0);
}

// A GUI thread far behind the port's events takes them in turns with its other work: a timer
// runs while thousands of line changes still wait (each takes its handler a millisecond), and
// none of them is lost or comes out of order.
TEST(ComPortEvents, AGuiThreadBehindTheEventsTakesThemInTurnsWithItsTimers)
{
    TAfComPort port;
    std::vector<std::int64_t> seen;
    port.OnRLSDChanged = [&](ui::Object*) {
        seen.push_back(port.EventStamp());
        Sleep(1);
    };
    constexpr int kCount = 3000;
    for (int i = 1; i <= kCount; ++i) port.FeedLineChange(i, MS_RLSD_ON);
    // a timer of the thread: its callback notes how many events had been taken at its first tick
    static std::vector<std::int64_t>* events;
    static std::size_t seenAtTick;
    events = &seen;
    seenAtTick = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
        if (!seenAtTick) seenAtTick = std::max<std::size_t>(events->size(), 1);
    });
    ASSERT_NE(timer, 0u);
    ASSERT_TRUE(testbed::PumpUntil([&] { return seen.size() >= kCount; }, 60000));
    KillTimer(nullptr, timer);
    EXPECT_GT(seenAtTick, 0u);
    EXPECT_LT(seenAtTick, std::size_t(kCount)) << "the timer waited for every event";
    ASSERT_EQ(seen.size(), std::size_t(kCount));
    for (int i = 1; i <= kCount; ++i) ASSERT_EQ(seen[i - 1], i);
}

// An event left for the late turn after a long handler waits behind a timer of the thread that
// fell due first; that timer's DeliverLate takes it before the timer's own work, and the event
// comes once.
TEST(ComPortEvents, ATimerThatEndsAWaitTakesTheEventsLeftForTheLateTurnFirst)
{
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        TAfComPort port;
        static std::vector<std::int64_t>* events;
        static TAfComPort* timed;
        static std::size_t seenAtTick;
        std::vector<std::int64_t> seen;
        events = &seen;
        timed = &port;
        seenAtTick = 0;
        port.OnRLSDChanged = [&](ui::Object*) {
            seen.push_back(port.EventStamp());
            // the turn (20 ms) runs out: the second event is left for the late doorbell
            if (seen.size() == 1) Sleep(60);
        };
        // due while the first handler still runs, so before the late doorbell
        const UINT_PTR timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, [](HWND, UINT, UINT_PTR id, DWORD) {
            KillTimer(nullptr, id);
            timed->DeliverLate();
            seenAtTick = events->size() + 1;
        });
        ASSERT_NE(timer, 0u);
        port.FeedLineChange(1, MS_RLSD_ON);
        port.FeedLineChange(2, MS_RLSD_ON);
        ASSERT_TRUE(testbed::PumpUntil([&] { return seenAtTick != 0 && seen.size() >= 2; }, 10000));
        testbed::PumpFor(50);
        EXPECT_EQ(seenAtTick, 3u) << "the timer ran before the event left for the late turn";
        EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2}));
    }
}

TEST(ComPortEvents, AHandlerMayDestroyItsPort)
{
    auto port = std::make_unique<TAfComPort>();
    int seen = 0;
    port->OnRLSDChanged = [&](ui::Object*) {
        ++seen;
        port.reset();
    };
    port->FeedLineChange(1, MS_RLSD_ON);
    port->FeedLineChange(2, MS_RLSD_ON);
    testbed::PumpFor(100);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(port, nullptr);
}

}  // namespace
