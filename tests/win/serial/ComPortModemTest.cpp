// The carrier-detect path end to end: the bed's modem emulation (TAMREL_MODEM_DIR) answers
// Wine's modem calls on the pseudo-terminal from a state file, and toggling the carrier bit
// there raises the port's line-change event. Without the emulation a pseudo-terminal has no
// modem lines: the port opens and carries data all the same.
#include <gtest/gtest.h>

#include <vector>

#include "serial/AfComPort.h"
#include "serial/AfDataDispatcher.h"
#include "tests/win/support/MessagePump.h"
#include "tests/win/support/PtyPair.h"

namespace {

constexpr int kPort = 6;
constexpr int kPeer = 9;
constexpr int kDtr = 0x002, kRts = 0x004;  // TIOCM_DTR, TIOCM_RTS in the state file

struct Edge {
    std::int64_t stamp;
    DWORD status;
};

std::string ModemDir()
{
    std::wstring dir = testbed::EnvironmentValue(L"TAMREL_MODEM_DIR");
    return std::string(dir.begin(), dir.end());
}

// Runs the calling test in a child process with a fresh modem folder; true in that child.
bool InChildWithModemEmulation() { return !testbed::ModemDirOrRerun().empty(); }

TEST(ComPortModem, CarrierEdgesFromTheStateFileRaiseLineChanges)
{
    if (!InChildWithModemEmulation()) return;
    testbed::PtyPair pty(kPort, kPeer);
    ASSERT_TRUE(pty.Ready()) << pty.Error();
    const std::string dir = ModemDir();
    ASSERT_TRUE(testbed::ModemCommand(dir, pty.PortPath(), "set 0"));

    TAfComPort port;
    std::vector<Edge> edges;
    port.OnRLSDChanged = [&](ui::Object*) {
        edges.push_back({port.EventStamp(), port.EventModemStatus()});
    };
    port.SetComNumber(kPort);
    port.Open();
    ASSERT_TRUE(port.LineEventsAvailable());
    // the port raised DTR and RTS, and the emulation keeps them beside the input lines
    EXPECT_EQ(testbed::ModemState(dir, pty.PortPath()) & (kDtr | kRts), kDtr | kRts);
    EXPECT_EQ(port.ModemStatus(), 0u);

    // other lines change no carrier: CTS alone raises nothing, and shows in the next status
    ASSERT_TRUE(testbed::ModemCommand(dir, pty.PortPath(), "on cts"));
    LARGE_INTEGER before;
    QueryPerformanceCounter(&before);
    std::int64_t last = before.QuadPart;
    for (int i = 1; i <= 8; ++i) {
        ASSERT_TRUE(testbed::ModemCommand(dir, pty.PortPath(), "toggle cd"));
        ASSERT_TRUE(testbed::PumpUntil([&] { return edges.size() >= std::size_t(i); }, 5000))
            << "no line change for carrier edge " << i;
        const Edge& edge = edges.back();
        EXPECT_EQ(edge.status, MS_CTS_ON | (i % 2 ? MS_RLSD_ON : 0)) << "edge " << i;
        EXPECT_GT(edge.stamp, last) << "edge " << i;
        last = edge.stamp;
    }
    testbed::PumpFor(50);
    EXPECT_EQ(edges.size(), 8u);  // one event per change
    EXPECT_EQ(port.ModemStatus(), DWORD(MS_CTS_ON));

    // data still flows beside the line events
    TAfDataDispatcher dispatcher;
    dispatcher.SetComPort(&port);
    ASSERT_TRUE(pty.PeerWrite("IR Receiver TQX1.0 ...Ok\r\n"));
    ASSERT_TRUE(testbed::PumpUntil([&] { return dispatcher.InCount() >= 26; }, 5000));
    EXPECT_EQ(dispatcher.ReadString(), "IR Receiver TQX1.0 ...Ok\r\n");

    // fed edges join the same stream
    port.FeedLineChange(last + 1, MS_RLSD_ON);
    ASSERT_TRUE(testbed::PumpUntil([&] { return edges.size() >= 9; }, 5000));
    EXPECT_EQ(edges.back().stamp, last + 1);
}

TEST(ComPortModem, AnUnwatchedCarrierRaisesNothingUntilTheWatchIsBackAcrossAReopening)
{
    if (!InChildWithModemEmulation()) return;
    testbed::PtyPair pty(kPort, kPeer);
    ASSERT_TRUE(pty.Ready()) << pty.Error();
    const std::string dir = ModemDir();
    ASSERT_TRUE(testbed::ModemCommand(dir, pty.PortPath(), "set 0"));

    TAfComPort port;
    std::vector<DWORD> edges;
    port.OnRLSDChanged = [&](ui::Object*) { edges.push_back(port.EventModemStatus()); };
    TAfDataDispatcher dispatcher;
    dispatcher.SetComPort(&port);
    port.SetComNumber(kPort);
    port.Open();
    ASSERT_TRUE(port.LineEventsAvailable());

    // switched off while open, and it stays off when the port is opened again
    for (bool reopen : {false, true}) {
        SCOPED_TRACE(reopen ? "reopened" : "open");
        port.SetWatchCarrier(false);
        if (reopen) {
            port.Close();
            port.Open();
        }
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(testbed::ModemCommand(dir, pty.PortPath(), "toggle cd"));
        // a line change would have been queued before these bytes arrive
        ASSERT_TRUE(pty.PeerWrite("NewRX-S,p\r\n"));
        ASSERT_TRUE(testbed::PumpUntil([&] { return dispatcher.InCount() >= 11; }, 5000));
        EXPECT_EQ(dispatcher.ReadString(), "NewRX-S,p\r\n") << "data flows while the carrier is unwatched";
        EXPECT_TRUE(edges.empty());
        EXPECT_FALSE(port.WatchCarrier());
        port.SetWatchCarrier(true);
        // the watcher arms its wait on its own thread: toggle until it sees one
        for (int i = 0; i < 20 && edges.empty(); ++i) {
            ASSERT_TRUE(testbed::ModemCommand(dir, pty.PortPath(), "toggle cd"));
            testbed::PumpUntil([&] { return !edges.empty(); }, 300);
        }
        ASSERT_FALSE(edges.empty()) << "the carrier is watched again";
        // from then on every change, with the level the line has
        testbed::PumpFor(100);
        const std::size_t seen = edges.size();
        const bool on = (testbed::ModemState(dir, pty.PortPath()) & 64) != 0;  // TIOCM_CD
        ASSERT_TRUE(testbed::ModemCommand(dir, pty.PortPath(), "toggle cd"));
        ASSERT_TRUE(testbed::PumpUntil([&] { return edges.size() > seen; }, 5000));
        EXPECT_EQ(edges.back() & MS_RLSD_ON, on ? 0u : DWORD(MS_RLSD_ON));
        edges.clear();
    }
}

TEST(ComPortModem, WithoutTheEmulationTheStateFileRaisesNothingAndDataFlows)
{
    ASSERT_TRUE(ModemDir().empty()) << "this test runs without the emulation";
    testbed::PtyPair pty(kPort, kPeer);
    ASSERT_TRUE(pty.Ready()) << pty.Error();
    const std::string dir = testbed::NewScratchDir("modem");

    TAfComPort port;
    int edges = 0;
    port.OnRLSDChanged = [&](ui::Object*) { ++edges; };
    TAfDataDispatcher dispatcher;
    dispatcher.SetComPort(&port);
    port.SetComNumber(kPort);
    port.Open();  // DTR and RTS cannot be set on a bare pseudo-terminal: it opens all the same
    EXPECT_FALSE(port.LineEventsAvailable());
    EXPECT_EQ(port.ModemStatus(), 0u);

    ASSERT_TRUE(testbed::ModemCommand(dir, pty.PortPath(), "on cd"));
    ASSERT_TRUE(testbed::ModemCommand(dir, pty.PortPath(), "off cd"));
    // a line change would have been queued before these bytes arrive
    ASSERT_TRUE(pty.PeerWrite("NewRX-S,t\r\n"));
    ASSERT_TRUE(testbed::PumpUntil([&] { return dispatcher.InCount() >= 11; }, 5000));
    EXPECT_EQ(dispatcher.ReadString(), "NewRX-S,t\r\n");
    ASSERT_TRUE(dispatcher.WriteString("RX>St"));
    EXPECT_EQ(pty.PeerRead(5, 3000), "RX>St");
    EXPECT_EQ(edges, 0);
    EXPECT_EQ(testbed::ModemState(dir, pty.PortPath()) & (kDtr | kRts), 0);
    testbed::RemoveScratchDir(dir);
}

}  // namespace
