/*
 * Gives access to every option through one table of member pointers, so a caller can loop over
 * rows instead of naming each field. A row points to either a number or a flag, and Get and Set
 * choose by testing the number pointer. Only Set enforces the range; Get returns whatever is
 * stored.
 */
#include "receiver/core/Options.h"

#include <algorithm>

std::int32_t TOptionField::Get(const TOptions& Options) const
{
    return Number ? Options.*Number : (Options.*Flag ? 1 : 0);
}

void TOptionField::Set(TOptions& Options, std::int32_t Value) const
{
    // MouseStep allows 10 to 500, so 5 is stored as 10 and 900 as 500.
    if (Number)
        Options.*Number = std::clamp(Value, Min, Max);
    else
        Options.*Flag = Value != 0;
}

const std::array<TOptionField, OptionCount>& OptionFields()
{
    // The last column repeats the initialisers in TOptions, so change both together.
    static const std::array<TOptionField, OptionCount> fields{{
        {L"StartTime", &TOptions::StartTime, nullptr, 1, 10, 5},
        {L"CloseTime", &TOptions::CloseTime, nullptr, 1, 10, 1},
        {L"StartApplication", &TOptions::StartApplication, nullptr, 1, 10, 5},
        {L"StartWindow(s)", &TOptions::StartWindows, nullptr, 1, 10, 3},
        {L"SignalLength", &TOptions::SignalLength, nullptr, 50, 500, 250},
        {L"ImpulseNumber", &TOptions::ImpulseNumber, nullptr, 100, 500, 500},
        {L"KeysDelay", &TOptions::KeysDelay, nullptr, 1, 300, 1},
        {L"MouseStep", &TOptions::MouseStep, nullptr, 10, 500, 50},
        {L"ShowHint", nullptr, &TOptions::ShowHint, 0, 1, 1},
        {L"ShowUnknownButton", nullptr, &TOptions::ShowUnknownButton, 0, 1, 0},
        {L"LookForTQX", nullptr, &TOptions::LookForTQX, 0, 1, 1},
        {L"CPUSpeedWarning", nullptr, &TOptions::CPUSpeedWarning, 0, 1, 1},
        {L"ShowHintTime", &TOptions::ShowHintTime, nullptr, 1, 5, 2},
        {L"StartError", &TOptions::StartError, nullptr, 20, 60, 20},
        {L"MaxValueError", &TOptions::MaxValueError, nullptr, 20, 40, 30},
        {L"ImpulseDiv", &TOptions::ImpulseDiv, nullptr, 0, 5, 3},
        {L"DifferentImp", &TOptions::DifferentImp, nullptr, 2, 4, 3},
    }};
    return fields;
}
