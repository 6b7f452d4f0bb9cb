#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "receiver/core/ReceiverCommands.h"
#include "receiver/core/ReceiverLines.h"

namespace {

// A port and a clock: writes and pauses pass time without processing messages; delays pass
// time and let the receiver's lines that are due by then be parsed.
struct FakePort {
    uint64_t now = 0;
    TReceiverLink link;
    TRepeatPattern pattern;
    std::multimap<uint64_t, std::string> replies;  // due time -> line
    std::vector<std::pair<uint64_t, char>> written;
    std::vector<unsigned> pauses;
    bool delayedWhileWriting = false;
    std::size_t pending = 0;  // bytes of the command being written

    TReceiverIo Io()
    {
        return {[this](char b) { written.emplace_back(now, b); },
                [this](unsigned ms) {
                    pauses.push_back(ms);
                    now += ms;
                },
                [this](unsigned ms) {
                    if (written.size() % 5 != 0) delayedWhileWriting = true;
                    now += ms;
                    for (auto it = replies.begin(); it != replies.end() && it->first <= now;) {
                        link.ParseReceiverLine(it->second, {rmNormal, true, 0, 1}, pattern);
                        it = replies.erase(it);
                    }
                }};
    }
    void ReplyAt(uint64_t at, const std::string& line) { replies.emplace(at, line); }
};

}  // namespace

TEST(ReceiverCommands, CommandBytes)
{
    EXPECT_EQ(RestartCommand().Bytes, "RX>Rt");
    EXPECT_EQ(SerialNumberCommand().Bytes, "RX>No");
    EXPECT_EQ(StopCommand().Bytes, "RX>Sp");
    EXPECT_EQ(StartCommand().Bytes, "RX>St");
    EXPECT_EQ(ParameterCommand(60).Bytes, "RX>T<");
    EXPECT_EQ(ParameterCommand(0).Bytes, std::string("RX>T\0", 5));
    EXPECT_EQ(RecalibrationCommand(51).Bytes, "TQX3X");
    EXPECT_EQ(StopCommand().Awaited, "STOP");
    EXPECT_EQ(StartCommand().Awaited, "START");
    EXPECT_EQ(ParameterCommand(32).Awaited, "New T");
    EXPECT_EQ(RestartCommand().Awaited, "");
    EXPECT_EQ(SerialNumberCommand().Awaited, "");
    EXPECT_EQ(RecalibrationCommand(5).Awaited, "");
}

TEST(ReceiverCommands, BytesGoOutOneAtATimeWithPauses)
{
    FakePort port;
    EXPECT_TRUE(SendReceiverCommand(RestartCommand(), port.link.ReceiverStatus, port.Io()));
    ASSERT_EQ(port.written.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(port.written[i].first, 10 * i);
        EXPECT_EQ(port.written[i].second, "RX>Rt"[i]);
    }
    EXPECT_EQ(port.pauses, std::vector<unsigned>(5, CommandBytePause));
    EXPECT_EQ(port.now, 50u);  // a command that awaits nothing does not wait
}

TEST(ReceiverCommands, WaitEndsSoonAfterTheAnswer)
{
    FakePort port;
    // Written by 50 ms; the echo and the answer at 80 ms. The delays 1 .. 8 end at 86 ms.
    port.ReplyAt(80, "RX>Sp");
    port.ReplyAt(80, "NewRX-S,p");
    EXPECT_TRUE(SendReceiverCommand(StopCommand(), port.link.ReceiverStatus, port.Io()));
    EXPECT_EQ(port.now, 86u + StatusSettleDelay);
    EXPECT_FALSE(port.delayedWhileWriting);
}

TEST(ReceiverCommands, NoAnswer)
{
    for (const TReceiverCommand& command : {StopCommand(), StartCommand(), ParameterCommand(32)}) {
        SCOPED_TRACE(command.Bytes);
        FakePort port;
        EXPECT_FALSE(SendReceiverCommand(command, port.link.ReceiverStatus, port.Io()));
        EXPECT_EQ(port.now, 50u + 1830u + StatusSettleDelay);
    }
}

TEST(ReceiverCommands, AnOldStatusIsNoAnswer)
{
    FakePort port;
    port.link.ReceiverStatus = "STOP";
    EXPECT_FALSE(SendReceiverCommand(StopCommand(), port.link.ReceiverStatus, port.Io()));
    // Only the echo came: the status is the echo.
    FakePort echoOnly;
    echoOnly.ReplyAt(60, "RX>St");
    EXPECT_FALSE(SendReceiverCommand(StartCommand(), echoOnly.link.ReceiverStatus, echoOnly.Io()));
    EXPECT_EQ(echoOnly.link.ReceiverStatus, "RX>St");
}

TEST(ReceiverCommands, ParameterResultIsReadAfterTheSettleDelay)
{
    // An answer after the polling but within the settle delay counts for the parameter only.
    FakePort parameter;
    parameter.ReplyAt(2000, "NewRX-T,<");
    EXPECT_TRUE(SendReceiverCommand(ParameterCommand(60), parameter.link.ReceiverStatus, parameter.Io()));
    FakePort stop;
    stop.ReplyAt(2000, "NewRX-S,p");
    EXPECT_FALSE(SendReceiverCommand(StopCommand(), stop.link.ReceiverStatus, stop.Io()));
    EXPECT_EQ(stop.link.ReceiverStatus, "STOP");
}

TEST(ReceiverCommands, WaitForStatusPolls)
{
    FakePort port;
    std::string status;
    int passes = 0;
    TReceiverIo io = port.Io();
    io.Delay = [&](unsigned ms) {
        EXPECT_EQ(ms, static_cast<unsigned>(++passes));
        port.now += ms;
        if (port.now >= 100) status = "START";
    };
    // 1 + 2 + ... + 14 = 105 is the first sum past 100.
    EXPECT_TRUE(WaitForReceiverStatus("START", status, io));
    EXPECT_EQ(passes, 14);
    EXPECT_EQ(port.now, 105u);
}
