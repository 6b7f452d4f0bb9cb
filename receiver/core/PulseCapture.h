// Capture of the simple receiver: every change of the carrier-detect line, stamped with the
// performance counter, becomes a duration in the pulse buffer; the end of a burst decodes the
// buffer and routes the code by the receiver mode. The Windows handlers (line-change event,
// data arrival of the TQX/TQY receivers, burst timer) call these and do the Win32 part.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "receiver/core/PulseDecoder.h"
#include "receiver/core/ReceiverMode.h"
#include "receiver/core/RemoteData.h"
#include "receiver/core/SignalAnalysis.h"

// Durations of this many ticks or less are glitches of the demodulator.
constexpr std::int64_t GlitchTicks = 1000;

// One change of the carrier-detect line.
struct TLineEdge {
    std::int64_t Stamp;                        // performance-counter reading taken at the change
    std::optional<std::uint32_t> ModemStatus;  // the port's modem status word; none when it could not be read
};

// What the caller does after an edge.
enum class TEdgeAction : std::uint8_t {
    eaIgnored,        // modem status 0 or unreadable: nothing changed
    eaDisarmed,       // capture disarmed: only EdgePhase was cleared
    eaStartLearning,  // disarmed, and learning can start: act as a click on Start Learn
    eaRestarted,      // first edge after a processed burst: the buffer starts again
    eaRecorded,       // taken: switch the burst timer on (a running timer keeps its start)
};

struct TPulseCapture {
    TPulseBuffer Pulses{};          // entries 0 .. PulseCount - 1 are valid; never cleared
    std::int32_t PulseCount = 0;
    bool EdgePhase = false;         // false before an odd-numbered change, true before an even one
    std::int64_t OddEdgeStamp = 0;
    std::int64_t EvenEdgeStamp = 0;
    bool SkipNextEdge = false;      // set while a finished burst is processed

    // A change of the carrier-detect line. LearnStartEnabled: the IR Learn window is showing
    // and its Start Learn button is enabled. ImpulseNumber: the option (counts restart from 0
    // when they reach it; taken within 1..500).
    TEdgeAction LineChanged(const TLineEdge& Edge, bool CaptureArmed, bool LearnStartEnabled, int ImpulseNumber);

    // An arrival of data from a TQX/TQY receiver: the same steps without the glitch filter.
    TEdgeAction DataArrived(std::int64_t Stamp, bool CaptureArmed, bool LearnStartEnabled, int ImpulseNumber);

    // The start of the end of a burst: false when there is nothing to process (capture
    // disarmed or no pulse); otherwise clears CaptureArmed and sets SkipNextEdge.
    bool BeginBurst(bool& CaptureArmed);
    // After the code was handed on: the buffer is empty again and SkipNextEdge cleared. The
    // caller then sets CaptureArmed unless the re-arm timer runs.
    void EndBurst();

private:
    TEdgeAction Take(std::int64_t stamp, bool captureArmed, bool learnStartEnabled, int impulseNumber,
                     bool dropGlitches);
};

// The first min(PulseCount, 20) captured pulses as Sample.Pulses (the rest zero) and their
// number as Sample.PulseCount; the other fields are left as they are.
void TakeRepeatSample(const TPulseBuffer& Pulses, std::int32_t PulseCount, TRepeatCode& Sample);

// Whether the captured burst is the remote's special repeat pattern RepeatCode. A burst of 20
// or more pulses sets LastButton to -1 when the remote has a pattern.
bool IsRepeatBurst(const TRepeatCode& RepeatCode, const TPulseBuffer& Pulses, std::int32_t PulseCount,
                   std::int32_t& LastButton);

// ---- End of a burst ----------------------------------------------------------------------

// The handler that receives the code of a burst.
enum class TBurstStep : std::uint8_t {
    bsIRCodeReceived,    // TForm1.IRCodeReceived (Code, IsRepeat)
    bsTrainButtonStep,   // TMain.TrainButtonStep (Code, IsRepeat)
    bsSignalLengthStep,  // TMain.SignalLengthStep (Code)
    bsHoldTestStep,      // TMain.HoldTestStep (Code)
    bsDropCode,          // nobody: the code is dropped
};

// What a mode does with a burst.
struct TBurstRoute {
    bool SetMultiLevel;      // MultiLevelRemote := 1 before decoding
    bool ClearPrefixBefore;  // CodePrefix empty, PrefixLength 0, MultiLevelRemote 0 before decoding
    bool Analyse;            // the signal analysis in place of the decoder
    bool ClearPrefixAfter;   // the same clearing after decoding
    TBurstStep Step;
    bool TakesRepeat;        // Step receives the repeat test's result
};
TBurstRoute BurstRoute(TReceiverMode Mode);

// What the end of a burst reads and writes besides the buffer.
struct TBurstContext {
    TRemoteData& Data;             // the current remote (RemoteData)
    TDecodeSettings& Settings;     // MultiLevelRemote, LevelCount, code length bounds
    const TDecodeOptions& Options;
    TRunValues& Runs;              // header and gap of the signal-length test runs
    int TestRun;
    std::int32_t& LastButton;
};

struct TBurstResult {
    TBurstStep Step;
    std::wstring Code;  // empty when nothing could be decoded; handed on all the same
    bool IsRepeat;      // meaningful when the step takes it
};

// Decodes the captured burst as Mode says, with the mode's preparations and clearing, and
// evaluates the repeat test for the steps that take it.
TBurstResult DecodeCapturedBurst(TReceiverMode Mode, const TPulseCapture& Capture, TBurstContext& Context);
