/*
 * Checks registry values written and read under a test key, and when a timer runs or starts its
 * interval over. Registry reads return an optional, so a missing value, a wrong type and a closed
 * key all show up as no value. The timing test measures from a start tick and pumps messages for
 * the timer to fire.
 */
#include <gtest/gtest.h>

#include "tests/win/support/WinTest.h"
#include "ui/Application.h"
#include "ui/Registry.h"
#include "ui/Timer.h"

namespace {

const wchar_t kKey[] = L"\\Software\\TamrelTests\\Registry";

TEST(Registry, ReadsFailValueByValue)
{
    // Values left by an interrupted run would otherwise make the check for a missing value
    // unreliable.
    testbed::RegDeleteTree(HKEY_CURRENT_USER, kKey);
    ui::Registry reg;
    ASSERT_TRUE(reg.OpenKey(kKey, true));
    EXPECT_FALSE(reg.ReadInteger(L"Missing").has_value());
    EXPECT_TRUE(reg.WriteInteger(L"Number", -5));
    EXPECT_TRUE(reg.WriteString(L"Text", L"Тамрел"));
    EXPECT_EQ(reg.ReadInteger(L"Number"), -5);
    EXPECT_EQ(reg.ReadString(L"Text"), L"Тамрел");
    // a value of another type is a failed read, not a wrong value
    EXPECT_FALSE(reg.ReadInteger(L"Text").has_value());
    EXPECT_FALSE(reg.ReadString(L"Number").has_value());
    EXPECT_TRUE(reg.DeleteValue(L"Number"));
    EXPECT_FALSE(reg.ValueExists(L"Number"));
    reg.CloseKey();
    EXPECT_FALSE(reg.ReadInteger(L"Text").has_value()) << "no key open";
    ui::Registry reader;
    EXPECT_FALSE(reader.OpenKey(L"\\Software\\TamrelTests\\Nowhere", false));
    testbed::RegDeleteTree(HKEY_CURRENT_USER, L"\\Software\\TamrelTests");
}

// Times are generous: the point is restart or not, a difference of a whole interval.
TEST(Timer, EnablingARunningTimerDoesNotRestartItButANewIntervalDoes)
{
    testbed::EnsureApplication();
    ui::Timer timer;
    DWORD start = GetTickCount(), fired = 0;
    timer.SetInterval(1000);
    timer.SetOnTimer([&](ui::Object*) {
        fired = GetTickCount() - start;
        // Stops after one shot, so that the second half begins with a timer at rest and fired is
        // not overwritten.
        timer.SetEnabled(false);
    });
    testbed::PumpFor(600);
    timer.SetEnabled(true);
    timer.SetInterval(1000);  // the same interval: no restart either
    ASSERT_TRUE(testbed::PumpUntil([&] { return fired != 0; }, 3000));
    // Without a restart the timer fires near 1000; a restart at 600 would push it to about 1600.
    // The limit lies between the two.
    EXPECT_LT(fired, 1450u);

    fired = 0;
    start = GetTickCount();
    timer.SetEnabled(true);
    testbed::PumpFor(600);
    timer.SetInterval(900);
    ASSERT_TRUE(testbed::PumpUntil([&] { return fired != 0; }, 3000));
    // The new interval starts at 600 and ends near 1500, whereas the old one would have fired near
    // 1000.
    EXPECT_GT(fired, 1300u);
}

TEST(Timer, RunsOnlyWhenEnabledWithIntervalAndHandler)
{
    ui::Timer timer;
    EXPECT_FALSE(timer.Running()) << "no handler yet";
    timer.SetOnTimer([](ui::Object*) {});
    // Setting the handler is enough, so a new timer is already enabled and has an interval other
    // than 0.
    EXPECT_TRUE(timer.Running());
    timer.SetInterval(0);
    EXPECT_FALSE(timer.Running());
    // Gives the interval back, so that being disabled is the one reason left for not running.
    timer.SetInterval(50);
    timer.SetEnabled(false);
    EXPECT_FALSE(timer.Running());
}

}  // namespace
