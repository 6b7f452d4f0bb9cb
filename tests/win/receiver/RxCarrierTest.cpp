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

    // Levels far apart at a slowed time scale: an edge that a busy machine shows late by up to
    // 50 ms still gives each level within its tolerance, and no level passes for the other.
    ASSERT_EQ(sim.Tell("carrier-header 300"), "ok");
    ASSERT_EQ(sim.Tell("carrier-levels 100 220"), "ok");
    ASSERT_EQ(sim.Tell("carrier-press 0110"), "ok");
    ASSERT_TRUE(testbed::PumpUntil([&] { return edges.size() >= 6; }, 10000)) << edges.size() << " edges";
    testbed::PumpFor(500);
    ASSERT_EQ(edges.size(), 6u);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    const double expected[] = {300, 100, 220, 220, 100};
    for (std::size_t i = 0; i < edges.size(); ++i) {
        EXPECT_EQ(edges[i].status, DWORD(MS_DSR_ON | MS_CTS_ON | (i % 2 ? 0 : MS_RLSD_ON))) << "edge " << i;
        if (i == 0) continue;
        const double ms = double(edges[i].stamp - edges[i - 1].stamp) * 1000.0 / double(frequency.QuadPart);
        EXPECT_NEAR(ms, expected[i - 1], 50.0) << "level " << i;
    }
    port.Close();
}

}  // namespace
}  // namespace rxtest
