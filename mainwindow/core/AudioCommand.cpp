/*
 * Takes stored audio commands apart and does the integer arithmetic for the volume and balance
 * bars. The functions share no state: the caller passes positions and ends in and stores the
 * results. Balance steps compute a raw position first and then pass it through SnapToCentre, which
 * also keeps it on the bar.
 */
#include "mainwindow/core/AudioCommand.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

void SplitAudioCommand(const std::wstring& Text, std::wstring& Mixer, std::wstring& Destination,
                       std::wstring& Connection, std::wstring& Command)
{
    // From the end: each part is what follows the next "/" to the left; once no "/" is left,
    // the rest of the text is that part and the parts before it are empty.
    std::wstring* parts[] = {&Command, &Connection, &Destination};
    std::wstring rest = Text;
    Mixer.clear();
    for (std::wstring* part : parts) part->clear();
    // "a/b" gives Command "b" and Connection "a". With more than three slashes the surplus stays
    // in Mixer: "a/b/c/d/e" gives Mixer "a/b".
    for (std::wstring* part : parts) {
        const size_t slash = rest.rfind(L'/');
        if (slash == std::wstring::npos) {
            *part = rest;
            return;
        }
        *part = rest.substr(slash + 1);
        rest.resize(slash);
    }
    Mixer = rest;
}

bool AudioNameStorable(std::wstring_view Name)
{
    return Name.find_first_of(L"/[]") == std::wstring_view::npos;
}

TBalanceBar RescaleBalance(int Position, int OldMax, int Volume)
{
    TBalanceBar bar;
    if (Volume <= 0) {
        bar.LeftEnd = 0;
        bar.RightEnd = 0;
        return bar;
    }
    bar.Max = Volume;
    bar.Min = -Volume;
    std::int64_t position = 0;
    // The product needs 64 bits, as 65535 * 65535 exceeds an int. Position 5000 on a bar up to
    // 10000 becomes 10000 when Volume is 20000.
    if (OldMax > 0) position = static_cast<std::int64_t>(Position) * Volume / OldMax;
    position = std::clamp<std::int64_t>(position, bar.Min, bar.Max);
    // For a Max of 1000 a position of 9 snaps and 10 stays; below 100 the quotient is 0 and
    // nothing snaps.
    if (std::llabs(position) < bar.Max / 100) position = 0;
    bar.Position = static_cast<int>(position);
    bar.LeftEnd = bar.Min;
    bar.RightEnd = bar.Max;
    return bar;
}

TChannelVolumes ChannelVolumes(int Volume, int Balance)
{
    TChannelVolumes v{Volume, Volume};
    if (Balance > 0) v.Left = std::max(0, Volume - Balance);
    if (Balance < 0) v.Right = std::max(0, Volume + Balance);
    return v;
}

namespace {

int VolumeStep(int StepPercent) { return static_cast<int>(static_cast<std::int64_t>(StepPercent) * MaxVolume / 100); }

int PartOf(int End, int StepPercent) { return static_cast<int>(static_cast<std::int64_t>(End) * StepPercent / 100); }

// A step that would pass the centre stops there.
int SnapToCentre(int Position, int LeftEnd, int RightEnd, int StepPercent)
{
    // The comparison is strict so that one full step away from the centre is kept. With a step of
    // 50, moving left from 30 gives -20, which becomes 0.
    if (std::abs(PartOf(LeftEnd, StepPercent)) > std::abs(Position)) return 0;
    return std::clamp(Position, std::min(LeftEnd, 0), std::max(RightEnd, 0));
}

}  // namespace

int VolumeUp(int Position, int StepPercent)
{
    const int step = VolumeStep(StepPercent);
    // Comparing before adding keeps the sum within range.
    return MaxVolume - step > Position ? Position + step : MaxVolume;
}

int VolumeDown(int Position, int StepPercent)
{
    const int step = VolumeStep(StepPercent);
    return step <= Position ? Position - step : 0;
}

int BalanceToLeft(int Position, int LeftEnd, int RightEnd, int StepPercent)
{
    const int p = Position < 0 ? Position + PartOf(LeftEnd, StepPercent) : Position - PartOf(RightEnd, StepPercent);
    return SnapToCentre(p, LeftEnd, RightEnd, StepPercent);
}

int BalanceToRight(int Position, int LeftEnd, int RightEnd, int StepPercent)
{
    const int step = PartOf(RightEnd, StepPercent);
    const int p = RightEnd - step > Position ? Position + step : RightEnd;
    return SnapToCentre(p, LeftEnd, RightEnd, StepPercent);
}
