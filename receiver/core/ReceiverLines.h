// The receiving side of the TQX/TQY text protocol: received text is cut into CR LF lines, each
// line is recognised and its effects on the link state are applied; what the window has to do
// (hints, timers, commands to write, where a code goes) comes back as a TReceiverLineResult.
//
// The window side keeps one TReceiverLink for the program. Its data-received handler calls
// DataReceived, then for each line ParseReceiverLine, acts on the result, and once the routed
// step is done starts the lock-out when the result says CodeHandled.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "receiver/core/CodeLines.h"
#include "receiver/core/ReceiverCommands.h"
#include "receiver/core/ReceiverMode.h"

// Complete lines cut from the received text.
struct TReceivedText {
    std::vector<std::string> Lines;  // without their CR LF
    std::size_t Length = 0;          // length of the text they came from, CR LF included
};

// Received text not yet ending in CR LF. The text waits, chunk after chunk, until the whole of
// it ends in CR LF; then all of it is cut into lines at once, and its length goes with them (a
// write that the port splits inside a line is cut as if it had come in one read). A line ends at
// the first CR LF after its first character, so an empty line's CR LF become the first
// characters of the next line; a lone CR LF at the end of the text is a line "\r\n" of its own.
// The buffer never holds more than MaxLength + 1 characters: once it would, the lines it holds
// are handed out as a text that ends there, and a line longer than MaxLength is dropped whole,
// up to its CR LF. Bytes that went missing on the way (the port dropped them) break the line
// they fell in: it is dropped whole, up to the next CR LF.
class TReceiverLineBuffer {
public:
    static constexpr std::size_t MaxLength = 4096;

    // Appends a chunk and takes out the lines of the text when it now ends in CR LF (or when the
    // buffer is full); the rest stays for the next chunk.
    TReceivedText Add(std::string_view Chunk);
    void Add(std::string_view Chunk, TReceivedText& Received);
    // Bytes went missing here: the whole lines held are handed out as a text that ends here,
    // the line not yet ended is dropped, and so is what follows up to the next CR LF.
    void Lost(TReceivedText& Received);
    // Forgets the text not yet ended (and the rest of an overlong or broken line).
    void Clear();
    const std::string& Pending() const { return Text; }
    // Lines dropped for their length since the start.
    std::size_t DroppedLines() const { return Dropped; }
    // Lines dropped since the start because bytes of them went missing.
    std::size_t LostLines() const { return LostCount; }

private:
    // Cuts Text[0, End), which ends at a line end or is the whole text, into Received.
    void TakeLines(std::size_t End, TReceivedText& Received);

    std::string Text;
    std::size_t LineStart = 0;  // where the line not yet ended begins in Text
    bool Overlong = false;   // skipping the rest of a line that passed MaxLength (or was broken)
    bool OverlongCr = false; // ... and its last byte was a CR
    std::size_t Dropped = 0;
    std::size_t LostCount = 0;
};

// The lines received and not yet parsed, bounded: at most MaxLines lines and MaxBytes bytes
// (CR LF counted) wait. A receiver cannot send more than 19200 baud carry, 1920 bytes a second:
// the bounds hold about four seconds of it, of the shortest lines too (one character and CR LF).
// What comes while they are full is dropped as whole lines, the newest first, and counted.
class TWaitingLines {
public:
    static constexpr std::size_t MaxBytes = 8192;
    static constexpr std::size_t MaxLines = MaxBytes / 3;

    // Keeps of Text the lines that fit behind those waiting, in order, and counts them in; the
    // others are dropped. Text.Length stays the length of the text as it came. The number of
    // lines dropped.
    std::size_t Admit(TReceivedText& Text);
    // A line of this length (without CR LF) was taken for parsing.
    void Taken(std::size_t LineLength);
    std::size_t Lines() const { return LineCount; }
    std::size_t Bytes() const { return ByteCount; }
    // Lines dropped since the start.
    std::size_t Dropped() const { return DroppedCount; }

private:
    std::size_t LineCount = 0;
    std::size_t ByteCount = 0;
    std::size_t DroppedCount = 0;
};

// The lock-out between two keys: while KeyBusy is set, text that arrives in the modes below
// rmHoldTest is dropped. The lock-out timer runs Interval ms from its start; starting it while
// it runs keeps its start. Times are milliseconds of any steady clock.
class TKeyLockout {
public:
    bool KeyBusy = false;
    // Called when the timer starts, so that the window can switch its own timer on.
    std::function<void(uint32_t IntervalMs)> OnStart;

    void SetInterval(int64_t Ms);  // never below 1 ms
    uint32_t Interval() const { return IntervalMs; }

    // KeyBusy := true and the timer starts unless it runs. True when it started.
    bool Start(uint64_t NowMs);
    bool Running() const { return TimerRunning; }
    uint64_t DueAt() const { return Due; }
    bool Expired(uint64_t NowMs) const { return TimerRunning && NowMs >= Due; }
    // The timer fired: it stops and KeyBusy := false.
    void TimeKeyTimer();

private:
    uint32_t IntervalMs = 5;
    bool TimerRunning = false;
    uint64_t Due = 0;
};

// What a receiver line is, in the order the lines are tested.
enum TReceiverLineKind : uint8_t {
    lkNewOk,           // "New-Ok": the recalibration was taken (only while one is awaited)
    lkDelayUp,         // "NewRX-D", separator, value
    lkDelayDown,       // "NewRX-d", separator, value
    lkNewT,            // "NewRX-T", separator, the parameter
    lkVersionRequest,  // "NewRX-V,0"
    lkStopped,         // "NewRX-S,p"
    lkStarted,         // "NewRX-S,t"
    lkSerialFollows,   // "NewRX-N,o"
    lkOtherNewRX,      // any other line starting "NewRX"
    lkSerialNumber,    // "Ser.No:" and the number
    lkEcho,            // the echo of a command, "RX>..."
    lkVersion,         // "IR Receiver TQ..." of 18 characters
    lkUnknownCommand,  // "Unknown Command"
    lkError,           // "ERROR": an error collection starts (the line is its first)
    lkCollected,       // a line collected while an error collection runs
    lkCollectionEnd,   // "T=...": the collection ends with the recalibration command
    lkIdentification,  // the 18 characters of the version line and " ...Ok"
    lkCode,            // anything else: a code line or repeat frame
};

// Where the window stands when a line is parsed.
struct TLineContext {
    TReceiverMode Mode = rmNormal;
    bool CaptureArmed = false;
    uint8_t Language = 0;  // 0 English, 1 Bulgarian
    int ComPort = 0;       // the port number, for the identification hint
};

struct TReceiverLineResult {
    TReceiverLineKind Kind = lkCode;
    std::string Result;       // the result text of the line (an identification gives "Found...  " + version)
    bool ShowHint = false;    // show Hint in the feedback hint window
    std::wstring Hint;
    uint8_t Value = 0;        // value byte of "NewRX-D", "NewRX-d", "NewRX-T" (0 when missing)

    bool BurstTimerOff = false;  // "New-Ok": switch the burst timer off
    bool BurstTimerOn = false;   // a recalibration went out: switch the burst timer on
    bool RearmTimerOff = false;  // every "NewRX" line: switch the re-arm timer off
    bool CloseHint = false;      // identification: close the hint window when it shows
    bool CollectionAbandoned = false;  // a full error collection saw no "T=" line and ended
                                       // without a recalibration; this line was read as usual
    std::string Recalibration;   // bytes to write for the recalibration (empty: none)

    // Code lines.
    bool StartLearning = false;  // capture disarmed: the edge phase resets, and a remote press
                                 // starts learning when the window's start button can be clicked
    bool CodeHandled = false;    // taken as a code line: lock out once its step is done
    bool Decoded = false;        // Info holds the decoding (modes rmNormal to rmLengthTest, rmCorrection)
    bool SetsCodeTopWidth = false;  // rmLengthTest and rmCorrection keep Info.TopWidth
    TCodeLineInfo Info;
    bool HoldStep = false;       // rmHoldTest and rmCorrectionHold: Hold holds the step
    THoldTestOutcome Hold;
};

// The state of the link with the receiver and the operations on it.
class TReceiverLink {
public:
    static constexpr std::size_t MaxCalibrationLength = WidthBlockSize;

    uint8_t ReceiverT = 32;         // receiver parameter T
    std::string ReceiverStatus;     // "START", "STOP", "New T" or the last echo line
    std::string ReceiverVersion;    // the receiver's 18-character identification
    bool CodeHandled = false;
    bool ErrorSeen = false;         // an error collection runs
    std::string CalibrationLines;   // what it collected, at most MaxCalibrationLength bytes
    bool WaitingNewOk = false;      // a recalibration went out and its "New-Ok" is awaited
    TReceiverLineBuffer LineBuffer;
    TKeyLockout Lockout;
    std::uint64_t LockedOutLines = 0;  // line ends in the text the lock-out dropped
    TCodeLineState CodeLines;

    // One received chunk: a chunk of one blank is ignored, and in the modes below rmHoldTest
    // text is dropped (with the text begun) while the lock-out runs. Otherwise the chunk joins
    // the line buffer; lines taken out of it start the lock-out. LostAt is where in the chunk
    // bytes went missing on the way (npos: none did; see TReceiverLineBuffer::Lost).
    TReceivedText DataReceived(std::string_view Chunk, TReceiverMode Mode, uint64_t NowMs,
                               std::size_t LostAt = std::string_view::npos);

    // One line without its CR LF: KeyBusy := false, then the line is recognised and handled.
    // Pattern is the current remote's repeat pattern (read by live decoding, written by the
    // hold test).
    TReceiverLineResult ParseReceiverLine(std::string_view Line, const TLineContext& Context,
                                          TRepeatPattern& Pattern);

    // Appends to the error collection as far as its cap leaves room; false once it is full.
    bool AddCalibrationLine(std::string_view Line);
    // The recalibration command for what was collected; the collection is cleared.
    TReceiverCommand SendRecalibration();
    // Ends an error collection and forgets what it held.
    void ResetErrorCollection();
};

// "Found...  IR Receiver TQ" at the start of a result: a receiver identified itself.
bool IsFoundResult(std::string_view Result);

// Characters 13 to 18 of the identification (the model and version, such as "TQX1.0"), as
// far as there are any.
std::string ReceiverVersionCharacters(std::string_view ReceiverVersion);

// The receiver parameter of a stored remote: 32 to 125 as stored, anything else 32.
uint8_t ValidReceiverT(uint8_t Stored);

// The time between two keys of a stored remote, in 1..300 ms.
uint32_t ClampKeyDelay(int32_t Stored);

// The log line that says that the receiver sent lines faster than they were handled.
std::wstring DroppedLinesText(uint8_t Language);
