// The decoder of the simple receiver: the pulse durations of one burst into a code string,
// with the timing references of the current remote. Up to four frames are found by their
// header and gap, their body pulses become digits (one threshold for two-level remotes, pulse
// levels measured in every frame for multi-level remotes), and the four frames are voted.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "receiver/core/RemoteData.h"

// The capture buffer: durations in performance-counter ticks.
constexpr int PulseBufferSize = 501;
using TPulseBuffer = std::array<std::int64_t, PulseBufferSize>;

// Options read live from the options dialog.
struct TDecodeOptions {
    int MaxValueError = 30;  // percent, 20..40
    int StartError = 20;     // percent, 20..60
    int DifferentImp = 3;    // levels the signal analysis searches below the longest, 2..4
};

// T[0..4]: the half distances between neighbouring levels.
using TTolerances = std::array<std::int64_t, 5>;

// The smallest of Pulses[0 .. Count - 1] above Bound; 0 when none is.
std::int64_t MinPulseAbove(std::span<const std::int64_t> Pulses, std::int32_t Count, std::int64_t Bound);
// The largest of Pulses[0 .. Last] below Bound; 0 when none is.
std::int64_t MaxPulseBelow(std::span<const std::int64_t> Pulses, std::int32_t Last, std::int64_t Bound);

// Tolerances of four levels, longest first (a level of 0 is absent).
void LevelTolerances(TTolerances& Tol, std::int64_t L0, std::int64_t L1, std::int64_t L2, std::int64_t L3);

// One frame from Pulses[0 .. Count - 1], the header search starting at Pos. On return Pos is
// where the frame ended (unchanged when no header was found) and Code the frame's code string
// (empty when no frame was found). Multi-level decoding writes Data.Levels and Data.LastLevel.
void DecodeFrame(const TPulseBuffer& Pulses, std::int32_t Count, std::int32_t& Pos, std::wstring& Code,
                 TRemoteData& Data, const TDecodeSettings& Settings, const TDecodeOptions& Options);

// The vote over the codes of four frames (empty: no code).
std::wstring VoteCodes(const std::wstring& C1, const std::wstring& C2, const std::wstring& C3,
                       const std::wstring& C4);

// The voted code of a burst of Count pulses; empty when no frame was found.
std::wstring DecodeBurst(const TPulseBuffer& Pulses, std::int32_t Count, TRemoteData& Data,
                         const TDecodeSettings& Settings, const TDecodeOptions& Options);

// ---- Shared with the signal analysis -----------------------------------------------------

// The longest of Pulses; 0 when there are none.
std::int64_t LargestPulse(std::span<const std::int64_t> Pulses);

// Levels of a frame body: Levels[0] the longest pulse, each further level the longest pulse
// below (100 - StartError) % of the one before, LevelCount levels below the longest (bounded to
// 1..9, which is returned); sets LastLevel and the tolerances.
int MeasureLevels(std::span<const std::int64_t> Body, int LevelCount, int StartError, TRemoteData& Data,
                   TTolerances& Tol);

// The digits of one pulse by the levels 0 .. Data.LastLevel; an unmatched pulse above every
// window gets HighDigit.
void AppendLevelDigits(std::wstring& Code, std::int64_t Pulse, const TRemoteData& Data, const TTolerances& Tol,
                       int HighDigit);
