// Bytes both ways over a pseudo-terminal: single bytes out, received text in order, bursts.
#include <gtest/gtest.h>

#include "serial/AfComPort.h"
#include "serial/AfDataDispatcher.h"
#include "tests/win/support/MessagePump.h"
#include "tests/win/support/PtyPair.h"

namespace {

constexpr int kPort = 2;
constexpr int kPeer = 9;

std::string AllByteValues()
{
    std::string bytes;
    for (int value = 0; value < 256; ++value) bytes += char(value);
    return bytes;
}

std::string Pattern(std::size_t size)
{
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) bytes += char((i * 7 + i / 256) & 0xFF);
    return bytes;
}

class ComPortData : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty_.Ready()) << pty_.Error();
        port_.SetComNumber(kPort);
        port_.Open();
        dispatcher_.SetComPort(&port_);
        dispatcher_.OnDataReceived = [&](ui::Object* sender) {
            EXPECT_EQ(sender, &dispatcher_);
            EXPECT_EQ(GetCurrentThreadId(), guiThread_);
            ++dispatcherEvents_;
            received_ += dispatcher_.ReadString();
        };
        port_.OnDataRecived = [&](ui::Object* sender) {
            EXPECT_EQ(sender, &port_);
            ++portEvents_;
        };
    }

    bool ReceiveAtLeast(std::size_t count, DWORD timeoutMs = 5000)
    {
        return testbed::PumpUntil([&] { return received_.size() >= count; }, timeoutMs);
    }

    testbed::PtyPair pty_{kPort, kPeer};
    TAfComPort port_;
    TAfDataDispatcher dispatcher_;
    std::string received_;
    int dispatcherEvents_ = 0;
    int portEvents_ = 0;
    const DWORD guiThread_ = GetCurrentThreadId();
};

TEST_F(ComPortData, SingleBytesGoOutInOrderUnchanged)
{
    const std::string bytes = AllByteValues();
    for (char byte : bytes) ASSERT_TRUE(dispatcher_.WriteChar(byte));
    EXPECT_EQ(pty_.PeerRead(bytes.size(), 5000), bytes);
}

TEST_F(ComPortData, ReceivedBytesArriveUnchangedAndRaiseBothEvents)
{
    const std::string bytes = AllByteValues();
    ASSERT_TRUE(pty_.PeerWrite(bytes));
    ASSERT_TRUE(ReceiveAtLeast(bytes.size()));
    EXPECT_EQ(received_, bytes);
    EXPECT_GE(dispatcherEvents_, 1);
    EXPECT_EQ(portEvents_, dispatcherEvents_);
    EXPECT_EQ(port_.ReadString(), "");  // the bound dispatcher took them all
    EXPECT_EQ(port_.ReadLineErrors(), 0u);
}

TEST_F(ComPortData, TextSentInPiecesIsReceivedInOrder)
{
    std::string expected;
    for (int i = 0; i < 40; ++i) {
        const std::string line = "NewRX-S," + std::to_string(i) + "\r\n";
        ASSERT_TRUE(pty_.PeerWrite(line.substr(0, 4)));
        ASSERT_TRUE(pty_.PeerWrite(line.substr(4)));
        expected += line;
    }
    ASSERT_TRUE(ReceiveAtLeast(expected.size()));
    EXPECT_EQ(received_, expected);
}

TEST_F(ComPortData, BurstsOfSomeKilobytesLoseNothing)
{
    const std::string in = Pattern(6000);
    ASSERT_TRUE(pty_.PeerWrite(in));
    ASSERT_TRUE(ReceiveAtLeast(in.size()));
    EXPECT_EQ(received_, in);

    // more than the output buffer holds at once: the writer takes it in turns
    const std::string out = Pattern(5000).substr(3) + "end";
    ASSERT_TRUE(port_.WriteString(out));
    EXPECT_EQ(pty_.PeerRead(out.size(), 10000), out);
    EXPECT_EQ(port_.ReadLineErrors(), 0u);
}

TEST_F(ComPortData, CloseSendsWhatWasStillQueued)
{
    const std::string command = "RX>Sp";
    ASSERT_TRUE(dispatcher_.WriteString(command));
    port_.Close();
    EXPECT_EQ(pty_.PeerRead(command.size(), 3000), command);
    EXPECT_FALSE(dispatcher_.WriteChar('x'));  // nothing is written through a closed port
}

TEST_F(ComPortData, ReopenedPortStartsWithoutWhatCameWhileItWasClosed)
{
    port_.Close();
    ASSERT_TRUE(pty_.PeerWrite("stale"));
    testbed::PumpFor(300);  // socat hands it on to the port's side meanwhile
    port_.Open();
    ASSERT_TRUE(pty_.PeerWrite("fresh"));
    ASSERT_TRUE(ReceiveAtLeast(5));
    EXPECT_EQ(received_, "fresh");
}

TEST_F(ComPortData, DispatcherKeepsAtMostItsBufferAndFlagsTheOverflow)
{
    dispatcher_.OnDataReceived = nullptr;  // nobody reads
    dispatcher_.SetBufferSize(100);
    const std::string in = Pattern(300);
    ASSERT_TRUE(pty_.PeerWrite(in));
    ASSERT_TRUE(testbed::PumpUntil([&] { return port_.ReadLineErrors() & CE_RXOVER; }, 5000));
    EXPECT_EQ(dispatcher_.ReadString(), in.substr(0, 100));
    EXPECT_EQ(port_.ReadLineErrors(), 0u);  // reading cleared the word
}

// A GUI thread that does not take the received bytes: at most the port's bound of them waits
// (about four seconds of the line), the rest is dropped and counted, and the dispatcher tells
// where bytes went missing.
TEST_F(ComPortData, BytesTheGuiThreadDoesNotTakeWaitOnlyUpToTheBound)
{
    std::vector<TAfDataDispatcher::TReceived> reads;
    dispatcher_.OnDataReceived = [&](ui::Object*) { reads.push_back(dispatcher_.Read()); };
    const std::string in = Pattern(40000);
    ASSERT_TRUE(pty_.PeerWrite(in));
    Sleep(2000);  // no messages: the port's thread reads meanwhile, the GUI thread takes nothing
    ASSERT_TRUE(testbed::PumpUntil([&] { return !reads.empty(); }, 5000));
    // What waited has been taken: bytes that come now have room again.
    ASSERT_TRUE(pty_.PeerWrite("END\r\n"));
    ASSERT_TRUE(testbed::PumpUntil(
        [&] { return !reads.empty() && reads.back().Bytes.size() >= 5 && reads.back().Bytes.ends_with("END\r\n"); }, 5000))
        << reads.size() << " reads, the last of " << (reads.empty() ? 0 : reads.back().Bytes.size()) << " bytes, dropped "
        << port_.DroppedBytes();
    std::string kept;
    std::size_t lostAt = std::string::npos;
    for (const TAfDataDispatcher::TReceived& read : reads) {
        if (read.LostAt != std::string::npos && lostAt == std::string::npos) lostAt = kept.size() + read.LostAt;
        kept += read.Bytes;
    }
    EXPECT_LE(kept.size(), 8192u + 5);
    EXPECT_GE(kept.size(), 4096u + 5);
    EXPECT_EQ(kept.substr(0, kept.size() - 5), in.substr(0, kept.size() - 5)) << "what waited is the oldest";
    EXPECT_EQ(lostAt, kept.size() - 5) << "the bytes missing lie before the last write";
    EXPECT_EQ(port_.DroppedBytes(), in.size() + 5 - kept.size());
    EXPECT_NE(port_.ReadLineErrors() & CE_RXOVER, 0u);
}

TEST(ComPortDataUnbound, PortKeepsBytesWhenNoDispatcherIsBound)
{
    testbed::PtyPair pty(kPort, kPeer);
    ASSERT_TRUE(pty.Ready()) << pty.Error();
    TAfComPort port;
    port.SetComNumber(kPort);
    port.Open();
    TAfDataDispatcher dispatcher;
    dispatcher.SetComPort(&port);
    dispatcher.SetComPort(nullptr);  // unbound again: the port keeps its bytes itself
    ASSERT_TRUE(pty.PeerWrite("abc"));
    ASSERT_TRUE(testbed::PumpUntil([&] { return port.InCount() >= 3; }, 5000));
    EXPECT_EQ(port.ReadString(), "abc");
    EXPECT_EQ(dispatcher.ReadString(), "");
}

}  // namespace
