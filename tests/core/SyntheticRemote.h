// A made-up remote for tests and the decoding benchmark: frames of a header pulse, a body of
// pulses on a few duration levels and a closing gap, repeated while the button is held, and the
// stamped line changes a receiver would see for them.
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "receiver/core/PulseCapture.h"

struct TSyntheticRemote {
    std::int64_t Header;               // opens every frame
    std::vector<std::int64_t> Levels;  // body pulse levels, shortest first: digit d lasts Levels[d]
    int HeaderSpace;                   // level of the pulse after the header
    int Mark;                          // level of the pulse before each code digit and at the end
    std::int64_t Gap;                  // closes every frame but the last one of a burst
    int JitterPercent = 0;             // each pulse varies by up to this much, deterministically

    // The body's digits for a button code: the header space, a mark and the digit per code
    // digit, and the closing mark.
    std::wstring BodyDigits(std::wstring_view code) const
    {
        std::wstring body(1, static_cast<wchar_t>(L'0' + HeaderSpace));
        for (wchar_t c : code) {
            body.push_back(static_cast<wchar_t>(L'0' + Mark));
            body.push_back(c);
        }
        body.push_back(static_cast<wchar_t>(L'0' + Mark));
        return body;
    }

    // Durations of a burst of Frames frames of a code; the line stays quiet after the last one.
    std::vector<std::int64_t> Burst(std::wstring_view code, int frames) const
    {
        std::vector<std::int64_t> out;
        std::uint32_t seed = 12345;
        auto jitter = [&](std::int64_t v) {
            if (JitterPercent == 0) return v;
            seed = seed * 1103515245u + 12345u;
            const int spread = static_cast<int>((seed >> 16) % (2 * JitterPercent + 1)) - JitterPercent;
            return v + v * spread / 100;
        };
        for (int f = 0; f < frames; ++f) {
            out.push_back(jitter(Header));
            for (wchar_t d : BodyDigits(code)) out.push_back(jitter(Levels[static_cast<std::size_t>(d - L'0')]));
            if (f + 1 < frames) out.push_back(jitter(Gap));
        }
        return out;
    }
};

// A capture buffer holding the pulses, zero after them.
inline TPulseBuffer PulseBufferOf(const std::vector<std::int64_t>& pulses)
{
    TPulseBuffer b{};
    std::copy(pulses.begin(), pulses.begin() + static_cast<std::ptrdiff_t>(std::min(pulses.size(), b.size())), b.begin());
    return b;
}

// The line changes that produce the durations: one stamp before each duration and one after.
inline std::vector<std::int64_t> EdgeStamps(const std::vector<std::int64_t>& durations, std::int64_t start)
{
    std::vector<std::int64_t> stamps{start};
    for (std::int64_t d : durations) stamps.push_back(stamps.back() + d);
    return stamps;
}

// Feeds stamped line changes into an armed capture (modem status 1, the default impulse limit).
inline void FeedEdges(TPulseCapture& capture, const std::vector<std::int64_t>& stamps, int impulseNumber = 500)
{
    for (std::int64_t stamp : stamps) capture.LineChanged(TLineEdge{stamp, 1u}, true, false, impulseNumber);
}

// A two-level remote: short 3000 and long 9000 ticks.
inline TSyntheticRemote TwoLevelRemote()
{
    return TSyntheticRemote{30000, {3000, 9000}, 1, 0, 200000};
}

// A remote with three pulse levels: 3000, 7000 and 14000 ticks. The analysis takes the longest
// level for a digit level only when it comes back quickly: codes begin with two "2" close together.
inline TSyntheticRemote ThreeLevelRemote()
{
    return TSyntheticRemote{40000, {3000, 7000, 14000}, 1, 0, 250000};
}
