/*
 * Builds the receiver's commands and sends them, reporting whether the expected status arrived.
 * SendReceiverCommand clears the status, writes the bytes and then polls. The status string is
 * held by reference and has to change while Io.Delay runs, so the caller must pass the same string
 * that the reply handling updates.
 */
#include "receiver/core/ReceiverCommands.h"

TReceiverCommand RestartCommand() { return {"RX>Rt", "", false}; }
TReceiverCommand SerialNumberCommand() { return {"RX>No", "", false}; }
TReceiverCommand StopCommand() { return {"RX>Sp", "STOP", false}; }
TReceiverCommand StartCommand() { return {"RX>St", "START", false}; }

TReceiverCommand ParameterCommand(uint8_t ReceiverT)
{
    return {std::string("RX>T") + static_cast<char>(ReceiverT), "New T", true};
}

TReceiverCommand RecalibrationCommand(uint8_t Value)
{
    return {std::string("TQX") + static_cast<char>(Value) + "X", "", false};
}

void WriteReceiverCommand(std::string_view Bytes, const TReceiverIo& Io)
{
    for (char byte : Bytes) {
        Io.WriteByte(byte);
        Io.Pause(CommandBytePause);
    }
}

bool WaitForReceiverStatus(std::string_view Awaited, const std::string& ReceiverStatus, const TReceiverIo& Io)
{
    for (int i = 1; i <= StatusWaitPasses; ++i) {
        // The delays add up to at most 1830 ms.
        Io.Delay(static_cast<unsigned>(i));
        if (ReceiverStatus == Awaited) return true;
    }
    return false;
}

bool SendReceiverCommand(const TReceiverCommand& Command, std::string& ReceiverStatus, const TReceiverIo& Io)
{
    if (!Command.Awaited.empty()) ReceiverStatus.clear();
    WriteReceiverCommand(Command.Bytes, Io);
    if (Command.Awaited.empty()) return true;
    WaitForReceiverStatus(Command.Awaited, ReceiverStatus, Io);
    // Here the status is read after the settle delay, so a late answer still counts and a
    // different status arriving meanwhile means failure.
    if (Command.SettleBeforeResult) {
        Io.Delay(StatusSettleDelay);
        return ReceiverStatus == Command.Awaited;
    }
    // Taken before the delay, so later status changes do not affect the result.
    const bool ok = ReceiverStatus == Command.Awaited;
    Io.Delay(StatusSettleDelay);
    return ok;
}
