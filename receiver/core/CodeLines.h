// Code lines of the TQX/TQY receivers. A receiver sends one text line per infrared frame, one
// character per measured pulse width (the byte value is the width). This module turns a code
// line into a code string (one digit per pulse, "0" the shortest level), recognises the short
// frames of a held button, runs the hold test that finds a remote's special repeat pattern and
// the time between two keys, and computes the value that answers a receiver error.
//
// Everything here is pure: the state lives in a TCodeLineState that the caller owns (one per
// program) and the remote's repeat pattern is passed in.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "receiver/core/RemoteData.h"

// The width routines work on blocks of 201 widths; a line contributes at most that many.
constexpr int WidthBlockSize = 201;
using TWidthBlock = std::array<uint8_t, WidthBlockSize>;

// The remote's special repeat pattern is the repeat code of the remote record; for a TQX/TQY
// remote its pulses are width values and PulseCount is the number of widths.
using TRepeatPattern = TRepeatCode;

// What DecodeCodeLine found in one line.
struct TCodeLineInfo {
    std::string Code;       // the code string, the repeat pattern as text, or empty
    bool IsRepeat = false;  // the line was the remote's repeat frame
    uint8_t TopWidth = 0;   // highest width level of a code line (0 for a repeat frame)
};

// The end of a hold test, handed on as a value (the texts depend on the language).
enum THoldVerdict : uint8_t {
    hvNone = 0,             // no verdict yet
    hvNoSpecialRepeat = 1,  // the remote repeats its code frames
    hvSpecialRepeat = 2,    // the remote sends a special repeat pattern while held
};

// What AnalyseRepeatLine found in one line of the hold test.
struct TRepeatLineInfo {
    std::wstring Text;      // a line for the log, the verdict text, or empty
    int32_t Value = 0;      // basis of the time between two keys
    THoldVerdict Verdict = hvNone;
};

// One repeat-pattern measurement of the hold test.
struct TRepeatMeasurement {
    std::array<int32_t, 9> W{};
    uint8_t Count = 0;
};

// State of code-line decoding and of the hold test.
struct TCodeLineState {
    TWidthBlock RepeatLineBuffer{};  // repeat-frame widths of live decoding, from position 1
    int32_t RepeatLineCount = 0;     // last filled position of RepeatLineBuffer
    TWidthBlock HoldLineBuffer{};    // repeat-frame widths of the hold test, from position 0
    int32_t HoldLineCount = 0;
    std::array<TRepeatMeasurement, 6> RepeatSamples{};  // overwritten, never cleared
    uint8_t RepeatSampleCount = 0;
    int32_t RepeatTryCount = 0;
    int32_t RepeatMaxWidth = 1;
    int32_t PulseScale = 1;

    // A hold test starts afresh: its counters, its buffer, the largest sum and the scale.
    // RepeatSamples keep their widths (live decoding reads their counts).
    void ResetHoldTest();
};

// The smallest of Widths[0 .. Count - 1]; 255 when none is smaller.
uint8_t MinWidth(const TWidthBlock& Widths, uint8_t Count);

// The largest of Widths[0 .. Count - 1] that is below Limit; 0 when none is.
uint8_t MaxWidthBelow(const TWidthBlock& Widths, uint8_t Count, int32_t Limit);

// The value of the recalibration command, from the lines collected since "ERROR" (at most
// their first 201 bytes count).
uint8_t CalibrationValue(std::string_view CalibrationLines);

// One code line (6 or more characters) or repeat frame (1 to 5). Live decoding (normal use
// and training) collects repeat frames and compares them with Pattern.
TCodeLineInfo DecodeCodeLine(std::string_view Line, bool Live, TCodeLineState& State,
                             const TRepeatPattern& Pattern);

// One line of the hold test. Language: 0 English, 1 Bulgarian (other values give empty texts).
TRepeatLineInfo AnalyseRepeatLine(std::string_view Line, TCodeLineState& State, TRepeatPattern& Pattern,
                                  uint8_t ReceiverT, uint8_t Language);

// The hold-test step for one line: the analysis and, once a verdict is reached, the chosen
// repeat pattern (written into Pattern) and the time between two keys.
struct THoldTestOutcome {
    TRepeatLineInfo Info;
    int32_t KeyTime = 0;        // the measured time between two keys, 0..300 ms (with a verdict)
    uint32_t KeyInterval = 0;   // the new lock-out interval, 1..300 ms; 0 without a verdict
    std::vector<std::wstring> VerdictLog;  // lines the log gets after Info.Text on a verdict
};
THoldTestOutcome HoldTestOutcome(std::string_view Line, TCodeLineState& State, TRepeatPattern& Pattern,
                                 uint8_t ReceiverT, uint8_t Language);

// Progress in the hold-test log: an empty Text adds "." to the last line; any other text
// empties a last line of dots and goes on a line of its own. The dots stop once the last line
// holds MaxHoldProgressLine characters: a receiver that never gives a verdict does not grow
// the log without end.
constexpr std::size_t MaxHoldProgressLine = 100;
void AddHoldProgress(std::vector<std::wstring>& Log, const std::wstring& Text);

// The multiplier of the hold test's line sums: the length of the received text divided by the
// length of the line.
int32_t PulseScaleFor(std::size_t TextLength, std::size_t LineLength);
