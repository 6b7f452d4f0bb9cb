// 64-bit tick arithmetic of the decoder and the signal analysis. Durations and timing
// references can be any 64-bit value (a stored record is outside input), so sums, differences
// and percentages saturate instead of overflowing; wherever no overflow happens they are the
// plain integer results, with division truncating toward zero.
#pragma once
#include <cstdint>
#include <limits>

namespace tick {

constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t Min = std::numeric_limits<std::int64_t>::min();

inline std::int64_t Add(std::int64_t a, std::int64_t b)
{
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? Max : Min;
    return r;
}

inline std::int64_t Sub(std::int64_t a, std::int64_t b)
{
    std::int64_t r;
    if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? Max : Min;
    return r;
}

// V x Percent div 100.
inline std::int64_t Percent(std::int64_t v, std::int64_t percent)
{
    __extension__ using wide = __int128;
    const wide r = static_cast<wide>(v) * percent / 100;
    if (r > Max) return Max;
    if (r < Min) return Min;
    return static_cast<std::int64_t>(r);
}

// Half of a difference, truncated toward zero.
inline std::int64_t HalfDiff(std::int64_t a, std::int64_t b)
{
    __extension__ using wide = __int128;
    return static_cast<std::int64_t>((static_cast<wide>(a) - b) / 2);
}

}  // namespace tick
