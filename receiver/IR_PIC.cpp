/*
 * Owns the program's single receiver link state and sends the receiver's commands. Each sender
 * hands a command, the shared status and the port operations from ReceiverIo to
 * SendReceiverCommand, and those awaiting a status return its result.
 */
#include "receiver/IR_PIC.h"

#include <windows.h>

#include "common/KV_Func.h"
#include "serial/AfComPort.h"
#include "serial/AfDataDispatcher.h"

TReceiverLink ReceiverLink;
// References into ReceiverLink, not copies: a change through either name shows in both.
uint8_t& ReceiverT = ReceiverLink.ReceiverT;
std::string& ReceiverStatus = ReceiverLink.ReceiverStatus;
TCodeLineState& CodeLineState = ReceiverLink.CodeLines;
bool IdentificationAwaited = false;
int ReceiverAnswerWaits = 0;

TReceiverIo ReceiverIo(TAfDataDispatcher& Dispatcher)
{
    TReceiverIo io;
    // Captured by reference, so the dispatcher must outlive the returned operations.
    io.WriteByte = [&Dispatcher](char byte) { Dispatcher.WriteChar(byte); };
    io.Pause = [](unsigned ms) { Sleep(ms); };
    io.Delay = [](unsigned ms) {
        // Counts as an answer wait until Delay returns; Pause blocks the thread and does not
        // count.
        const TAnswerWait answer;
        Delay(static_cast<int>(ms));
    };
    return io;
}

void SendRestartCommand(TAfDataDispatcher& Dispatcher)
{
    // Set before sending, so it already holds when the identification is parsed.
    IdentificationAwaited = true;
    SendReceiverCommand(RestartCommand(), ReceiverStatus, ReceiverIo(Dispatcher));
}

void SendSerialNumberCommand(TAfDataDispatcher& Dispatcher)
{
    SendReceiverCommand(SerialNumberCommand(), ReceiverStatus, ReceiverIo(Dispatcher));
}

bool SendParameterCommand(TAfDataDispatcher& Dispatcher)
{
    return SendReceiverCommand(ParameterCommand(ReceiverT), ReceiverStatus, ReceiverIo(Dispatcher));
}

bool SendStopCommand(TAfDataDispatcher& Dispatcher)
{
    return SendReceiverCommand(StopCommand(), ReceiverStatus, ReceiverIo(Dispatcher));
}

bool SendStartCommand(TAfDataDispatcher& Dispatcher)
{
    return SendReceiverCommand(StartCommand(), ReceiverStatus, ReceiverIo(Dispatcher));
}

void ReopenReceiverPort(TAfDataDispatcher& Dispatcher)
{
    TAfComPort* port = Dispatcher.ComPort();
    if (!port) return;
    port->Close();
    Delay(100);
    port->Open();
    Delay(100);
}
