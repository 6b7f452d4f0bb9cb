// The host side of the TQX/TQY receivers' text protocol: the link state of the program and the
// senders of the commands. Every command is written one byte at a time through the IR Learn
// window's data dispatcher, with a 10 ms pause (no messages processed) after each byte; the
// senders that await a status then wait with a message-pumping delay, during which the
// receiver's lines are parsed and change ReceiverStatus.
#pragma once
#include <cstdint>
#include <string>

#include "receiver/core/ReceiverLines.h"

class TAfDataDispatcher;

// The link with the receiver: line buffer, lock-out between two keys, status, version, error
// collection and the state of code-line decoding and of the hold test. One for the program.
extern TReceiverLink ReceiverLink;

// The unit's own names for parts of the link state.
extern uint8_t& ReceiverT;             // receiver parameter T, 32 at start
extern std::string& ReceiverStatus;    // "START", "STOP", "New T" or the last echo line
extern TCodeLineState& CodeLineState;  // repeat frames and the hold test (PulseScale among them)

// Set by SendRestartCommand: a restarted receiver answers with its identification and has lost
// its parameter T, so that identification is to be answered with an initialisation.
extern bool IdentificationAwaited;

// Waits for the receiver's answer: the senders' waits for a status, an initialisation, a port
// opening's wait for the identification, the correction dialog. Received lines are parsed at
// once inside them, even when the wait came from the parsing of a line; any other wait inside
// the parsing only queues what arrives, for the lines before it to be done first.
extern int ReceiverAnswerWaits;
struct TAnswerWait {
    TAnswerWait() { ++ReceiverAnswerWaits; }
    ~TAnswerWait() { --ReceiverAnswerWaits; }
    TAnswerWait(const TAnswerWait&) = delete;
    TAnswerWait& operator=(const TAnswerWait&) = delete;
};

// The port operations of the senders on a dispatcher: one byte, the blocking pause, Delay (a
// wait for the receiver's answer).
TReceiverIo ReceiverIo(TAfDataDispatcher& Dispatcher);

// "RX>Rt": the receiver restarts and identifies itself; nothing is awaited.
void SendRestartCommand(TAfDataDispatcher& Dispatcher);
// "RX>No": the serial number comes back as lines that are shown as they arrive.
void SendSerialNumberCommand(TAfDataDispatcher& Dispatcher);
// "RX>T" and ReceiverT; true when "New T" came.
bool SendParameterCommand(TAfDataDispatcher& Dispatcher);
// "RX>Sp"; true when "STOP" came.
bool SendStopCommand(TAfDataDispatcher& Dispatcher);
// "RX>St"; true when "START" came.
bool SendStartCommand(TAfDataDispatcher& Dispatcher);
// Closes the dispatcher's port, waits 100 ms, opens it again, waits 100 ms. Throws the port's
// EAfComPortError when it cannot be opened again.
void ReopenReceiverPort(TAfDataDispatcher& Dispatcher);
