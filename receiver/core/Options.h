// The program's seventeen options as one plain value, and the table of their registry names,
// ranges and defaults. The options dialog shows and edits a copy; the program reads the value.
#pragma once
#include <array>
#include <cstdint>

struct TOptions {
    std::int32_t StartTime = 5;          // [s] for starting an application of the skins
    std::int32_t CloseTime = 1;          // [s] for closing it
    std::int32_t StartApplication = 5;   // [s] for starting an application
    std::int32_t StartWindows = 3;       // [s] for its windows to come up
    std::int32_t SignalLength = 250;     // [ms] the burst of the simple receiver
    std::int32_t ImpulseNumber = 500;    // most changes taken in one burst
    std::int32_t KeysDelay = 1;          // [ms] time between two keys (with a TQX/TQY receiver)
    std::int32_t MouseStep = 50;         // [ms] one step of the mouse motion
    bool ShowHint = true;                // the feedback hint shows the current function
    bool ShowUnknownButton = false;      // ... and " ** Unknown key ** "
    bool LookForTQX = true;              // search for a TQX/TQY receiver at start
    bool CPUSpeedWarning = true;         // warn about a slow processor without one
    std::int32_t ShowHintTime = 2;       // [s] until the hint closes
    std::int32_t StartError = 20;        // [%] difference between two values
    std::int32_t MaxValueError = 30;     // [%] diversion of the maximum value
    std::int32_t ImpulseDiv = 3;         // diversion from the nominal number of impulses
    std::int32_t DifferentImp = 3;       // most different impulses
};

// One option: its registry value name, where it lives in TOptions (a number or a flag), its
// range and its default.
struct TOptionField {
    const wchar_t* Name;
    std::int32_t TOptions::*Number;  // an integer value, or
    bool TOptions::*Flag;            // a yes/no value (range 0..1)
    std::int32_t Min, Max, Default;

    std::int32_t Get(const TOptions& Options) const;
    // Stores Value within the range (a flag takes any value other than 0 as yes).
    void Set(TOptions& Options, std::int32_t Value) const;
};

constexpr std::size_t OptionCount = 17;
// The options in the order they are stored.
const std::array<TOptionField, OptionCount>& OptionFields();
