// Analysis of a burst of a remote that is not known yet (the signal-length test of learning):
// finds the frame header and gap among the raw durations, cuts one frame out, measures its
// pulse levels and long digit pulse, and gives the frame body as a digit string.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "receiver/core/PulseDecoder.h"
#include "receiver/core/RemoteData.h"

// Header and gap pulse of each run of the signal-length test: entries 1..5 (entry 0 unused).
struct TRunValues {
    std::array<std::int64_t, 6> RunHeaders{};
    std::array<std::int64_t, 6> RunGaps{};
};

// The body of one frame of Pulses[0 .. Count - 1] as digits (no prefix). Writes Data.Levels,
// Data.LastLevel and Data.MaxPulse, and the header and gap pulse into Runs entry TestRun (only
// when TestRun is 1..5).
std::wstring AnalyseSignal(const TPulseBuffer& Pulses, std::int32_t Count, TRemoteData& Data,
                           const TDecodeOptions& Options, TRunValues& Runs, int TestRun);
