// The simulator as the simple receiver: through the bed's modem emulation it drives the
// carrier-detect line of its pseudo-terminal, and the port sees each level with its duration.
#include <gtest/gtest.h>

#include <vector>

#include "serial/AfComPort.h"
#include "tests/win/receiver/RxSimulator.h"
#include "tests/win/support/Bed.h"
#include "tests/win/support/PtyPair.h"
#include "tests/win/support/WinTest.h"

namespace rxtest {
namespace {

TEST(SimpleReceiver, TheSimulatorsCarrierTrainReachesThePortWithItsDurations)
{
    const std::string dir = testbed::ModemDirOrRerun();
    if (dir.empty()) return;
    testbed::EnsureApplication();
    testbed::ResetPorts();
    RxSimulator sim(3, {"--simple", "--modem-dir", dir});
    ASSERT_TRUE(sim.Ready()) << sim.Error();

    struct Edge {
        std::int64_t stamp;
        DWORD status;
    };
    std::vector<Edge> edges;
    TAfComPort port;
    port.OnRLSDChanged = [&](ui::Object*) { edges.push_back({port.EventStamp(), port.EventModemStatus()}); };
    port.SetComNumber(3);
    port.Open();
    ASSERT_TRUE(port.LineEventsAvailable());
    // a powered receiver: DSR and CTS on, no carrier
    EXPECT_EQ(port.ModemStatus(), DWORD(MS_DSR_ON | MS_CTS_ON));

    ASSERT_EQ(sim.Tell("carrier-header 120"), "ok");
    ASSERT_EQ(sim.Tell("carrier-levels 40 80"), "ok");
    ASSERT_EQ(sim.Tell("carrier-press 0110"), "ok");
    ASSERT_TRUE(testbed::PumpUntil([&] { return edges.size() >= 6; }, 5000)) << edges.size() << " edges";
    testbed::PumpFor(200);
    ASSERT_EQ(edges.size(), 6u);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    const double expected[] = {120, 40, 80, 80, 40};
    for (std::size_t i = 0; i < edges.size(); ++i) {
        EXPECT_EQ(edges[i].status, DWORD(MS_DSR_ON | MS_CTS_ON | (i % 2 ? 0 : MS_RLSD_ON))) << "edge " << i;
        if (i == 0) continue;
        const double ms = double(edges[i].stamp - edges[i - 1].stamp) * 1000.0 / double(frequency.QuadPart);
        EXPECT_NEAR(ms, expected[i - 1], 20.0) << "level " << i;
    }
    port.Close();
}

}  // namespace
}  // namespace rxtest
