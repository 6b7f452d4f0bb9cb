// The commands the host sends to a TQX/TQY receiver and the way a sender waits for the answer.
// A command is a fixed byte string, written one byte at a time with a blocking pause after each
// byte; a sender that awaits a status then polls the receiver status while it waits with a
// message-pumping delay (the receiver's lines are parsed during that delay).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

constexpr unsigned CommandBytePause = 10;    // ms after each written byte
constexpr int StatusWaitPasses = 60;         // the wait delays 1, 2, ..., 60 ms
constexpr unsigned StatusSettleDelay = 500;  // ms after the polling, before or after the result

struct TReceiverCommand {
    std::string Bytes;     // written one byte at a time
    std::string Awaited;   // the receiver status the sender waits for; empty: no wait
    bool SettleBeforeResult = false;  // the settle delay comes before the result is read
};

TReceiverCommand RestartCommand();                    // "RX>Rt"; the identification follows
TReceiverCommand SerialNumberCommand();               // "RX>No"
TReceiverCommand ParameterCommand(uint8_t ReceiverT); // "RX>T" and the byte; awaits "New T"
TReceiverCommand StopCommand();                       // "RX>Sp"; awaits "STOP"
TReceiverCommand StartCommand();                      // "RX>St"; awaits "START"
TReceiverCommand RecalibrationCommand(uint8_t Value); // "TQX", the byte, "X"; nothing awaited

// What a sender needs from the port and the window.
struct TReceiverIo {
    std::function<void(char Byte)> WriteByte;  // one byte through the data dispatcher
    std::function<void(unsigned Ms)> Pause;    // blocking pause (messages are not processed)
    std::function<void(unsigned Ms)> Delay;    // wait that processes messages
};

// Writes the bytes, each followed by CommandBytePause.
void WriteReceiverCommand(std::string_view Bytes, const TReceiverIo& Io);

// Delays 1, 2, ... 60 ms and stops as soon as ReceiverStatus equals Awaited (the status is read
// after each delay: the delays let the receiver's replies change it). True when it does.
bool WaitForReceiverStatus(std::string_view Awaited, const std::string& ReceiverStatus, const TReceiverIo& Io);

// Sends a command as its sender does. A command that awaits a status first clears
// ReceiverStatus, so only an answer to this command satisfies the wait; the result is whether
// the awaited status came (true for a command that awaits nothing).
bool SendReceiverCommand(const TReceiverCommand& Command, std::string& ReceiverStatus, const TReceiverIo& Io);
