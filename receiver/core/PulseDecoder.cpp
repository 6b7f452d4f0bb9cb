/*
 * Finds up to four frames in a burst, turns each into a digit string and votes on the result.
 * DecodeBurst passes one position through successive DecodeFrame calls, so each search resumes
 * where the previous one stopped. HeaderPulse, FrameGap and MaxPulse of the remote data set the
 * acceptance windows. Multi-level frames also write Levels and LastLevel there, so after a burst
 * these belong to the last frame measured, not necessarily to the one that won the vote.
 */
#include "receiver/core/PulseDecoder.h"

#include <algorithm>

#include "common/core/Cp1251.h"
#include "receiver/core/TickMath.h"

std::int64_t MinPulseAbove(std::span<const std::int64_t> Pulses, std::int32_t Count, std::int64_t Bound)
{
    const std::size_t n = std::min<std::size_t>(Pulses.size(), static_cast<std::size_t>(std::max(Count, 0)));
    bool found = false;
    std::int64_t best = tick::Max;
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t p = Pulses[i];
        if (p > Bound && p <= best) {
            best = p;
            found = true;
        }
    }
    return found ? best : 0;
}

std::int64_t MaxPulseBelow(std::span<const std::int64_t> Pulses, std::int32_t Last, std::int64_t Bound)
{
    // Last is an inclusive index, so -1 means no pulses; adding 1LL widens the sum and keeps the
    // largest Last from overflowing.
    const std::size_t n = std::min<std::size_t>(Pulses.size(), static_cast<std::size_t>(std::max(Last + 1LL, 0LL)));
    bool found = false;
    std::int64_t best = tick::Min;
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t p = Pulses[i];
        if (p < Bound && p >= best) {
            best = p;
            found = true;
        }
    }
    return found ? best : 0;
}

void LevelTolerances(TTolerances& Tol, std::int64_t L0, std::int64_t L1, std::int64_t L2, std::int64_t L3)
{
    // Levels 4000, 2000, 1000 and 0 give 1000, 1000, 500, 500 and 500: an absent level borrows the
    // tolerance of the pair before it.
    Tol[0] = Tol[1] = tick::HalfDiff(L0, L1);
    Tol[2] = Tol[3] = L2 == 0 ? Tol[1] : tick::HalfDiff(L1, L2);
    Tol[4] = L2 == 0 ? Tol[1] : L3 == 0 ? Tol[3] : tick::HalfDiff(L2, L3);
}

std::int64_t LargestPulse(std::span<const std::int64_t> Pulses)
{
    if (Pulses.empty()) return 0;
    return *std::max_element(Pulses.begin(), Pulses.end());
}

int MeasureLevels(std::span<const std::int64_t> Body, int LevelCount, int StartError, TRemoteData& Data,
                  TTolerances& Tol)
{
    const int count = std::clamp(LevelCount, 1, MaxLevels - 1);
    std::int64_t* levels = Data.Levels;
    std::fill(levels, levels + MaxLevels, 0);
    const auto last = static_cast<std::int32_t>(Body.size()) - 1;
    levels[0] = LargestPulse(Body);
    // With StartError 20, pulses 1000, 950, 500 and 480 give levels 1000 and 500: 950 is not below
    // 800, and 480 is not below 400, so the next level is 0.
    for (int i = 1; i <= count; ++i) levels[i] = MaxPulseBelow(Body, last, tick::Percent(levels[i - 1], 100 - StartError));
    for (int i = 0; i <= count; ++i) {
        if (levels[i] == 0) {
            Data.LastLevel = static_cast<std::uint8_t>(i - 1);  // an empty body gives 255
            break;
        }
    }
    if (Data.LastLevel >= count)
        for (int i = count; i <= std::min<int>(Data.LastLevel, MaxLevels - 1); ++i) levels[i] = levels[2];
    // Keeps digits within 0 .. count - 1; the 255 of an empty body is also brought down here.
    if (Data.LastLevel > count - 1) Data.LastLevel = static_cast<std::uint8_t>(count - 1);
    LevelTolerances(Tol, levels[0], levels[1], levels[2], levels[3]);
    return count;
}

void AppendLevelDigits(std::wstring& Code, std::int64_t Pulse, const TRemoteData& Data, const TTolerances& Tol,
                       int HighDigit)
{
    // Five tolerances serve four windows; a fifth and further level keeps the last one.
    auto tol = [&](int k) { return Tol[static_cast<std::size_t>(std::min(k, 4))]; };
    const int last = std::min<int>(Data.LastLevel, MaxLevels - 1);
    bool matched = false;
    for (int k = 0; k <= last; ++k) {
        const std::int64_t level = Data.Levels[k];
        // Levels 3000, 2000 and 1000 with tolerances of 500 turn a pulse of 2000 into '1', as the
        // shortest level is '0'. Each window is tried, so a pulse lying in two overlapping windows
        // adds two digits.
        if (tick::Sub(level, tol(k)) < Pulse && Pulse < tick::Add(level, tol(k + 1))) {
            Code.push_back(static_cast<wchar_t>(L'0' + (last - k)));
            matched = true;
        }
    }
    if (matched) return;
    // Reached only when no window matched, including by a pulse exactly on a border, since both
    // window bounds are strict.
    if (Pulse >= tick::Add(Data.Levels[last], Tol[0])) Code.push_back(static_cast<wchar_t>(L'0' + HighDigit));
    if (Pulse <= tick::Sub(Data.Levels[last], Tol[3])) Code.push_back(L'0');
}

void DecodeFrame(const TPulseBuffer& Pulses, std::int32_t Count, std::int32_t& Pos, std::wstring& Code,
                 TRemoteData& Data, const TDecodeSettings& Settings, const TDecodeOptions& Options)
{
    // Clearing first means every early return below reports no code.
    Code.clear();
    const std::int32_t count = std::clamp(Count, 0, PulseBufferSize);
    if (count == 0 || Pos >= count) return;
    const std::int64_t* p = Pulses.data();
    const std::int64_t headerLow = tick::Percent(Data.HeaderPulse, 70);
    const std::int64_t headerHigh = tick::Percent(Data.HeaderPulse, 130);
    const std::int64_t gapLow = tick::Percent(Data.FrameGap, 70);
    const std::int64_t gapHigh = tick::Percent(Data.FrameGap, 130);
    // With MaxPulse 1000 and MaxValueError 30, a pulse above 1300 ends a two-level frame even if
    // it is shorter than the gap.
    const std::int64_t tooLong = tick::Percent(Data.MaxPulse, 100 + Options.MaxValueError);
    const bool twoLevel = Settings.MultiLevelRemote == 0;

    std::int32_t h = 0;
    std::int32_t e = 0;
    for (std::int32_t start = std::max(Pos, 0);;) {
        std::int32_t i = start;
        while (i < count - 1 && !(headerLow < p[i] && p[i] < headerHigh)) ++i;
        // The search stops at the last entry without testing it, so the header test is repeated
        // here. Pos stays as it was.
        if (!(headerLow <= p[i] && p[i] <= headerHigh)) return;
        h = i;
        e = h + 1;
        while (e < count && !(p[e] > gapLow || (twoLevel && p[e] > tooLong))) ++e;
        const std::int32_t n = e - h - 1;
        // A frame of the wrong length is skipped and the search goes on behind its end, unless no
        // pulse is left there.
        if (n < Settings.MinCodeLength || n > Settings.MaxCodeLength) {
            if (e < count - 1) {
                start = e + 1;
                continue;
            }
            Pos = e;
            return;
        }
        // A frame cut off by the end of the burst is accepted without a gap. One ended by a pulse
        // outside 70 to 130 % of FrameGap yields no code, and this call does not search further.
        if (e < count && !(gapLow <= p[e] && p[e] <= gapHigh)) {
            Pos = e;
            return;
        }
        Pos = e;
        break;
    }

    // The stored prefix stands in for the first PrefixLength body pulses (its low 32 bits).
    const std::int32_t body = e - h - 1;
    const auto prefixLength = static_cast<std::int32_t>(static_cast<std::uint32_t>(Data.PrefixLength));
    const std::int32_t skip = std::clamp(prefixLength, 0, body);
    const std::string_view prefix = TextBytes(Data.CodePrefix);
    Code.reserve(prefix.size() + static_cast<std::size_t>(body - skip) + 4);
    if (twoLevel) {
        // The whole prefix is written here, whereas the multi-level branch writes at most
        // PrefixLength characters of it.
        for (char c : prefix) Code.push_back(Cp1251ToChar(static_cast<unsigned char>(c)));
        // MaxPulse 1000 and MaxValueError 30 put the threshold at 700: 701 reads as 1, 700 as 0.
        const std::int64_t one = tick::Percent(Data.MaxPulse, 100 - Options.MaxValueError);
        for (std::int32_t j = h + 1 + skip; j < e; ++j) Code.push_back(p[j] > one ? L'1' : L'0');
        return;
    }
    TTolerances tol;
    // Levels are measured over the full body, including the pulses the prefix replaces, so these
    // still help to set the levels.
    const int levels = MeasureLevels(std::span<const std::int64_t>(p + h + 1, static_cast<std::size_t>(body)),
                                     Settings.LevelCount, Options.StartError, Data, tol);
    const auto chars = std::clamp<std::int32_t>(prefixLength, 0, static_cast<std::int32_t>(prefix.size()));
    for (char c : prefix.substr(0, static_cast<std::size_t>(chars))) Code.push_back(Cp1251ToChar(static_cast<unsigned char>(c)));
    for (std::int32_t j = h + 1 + skip; j < e; ++j) AppendLevelDigits(Code, p[j], Data, tol, levels - 1);
}

std::wstring VoteCodes(const std::wstring& C1, const std::wstring& C2, const std::wstring& C3,
                       const std::wstring& C4)
{
    if (!C1.empty() && C1 == C2 && C2 == C3 && C3 == C4) return C1;
    if (!C2.empty() && C2 == C3 && C3 == C4) return C2;
    if (!C1.empty() && C1 == C3 && C3 == C4) return C1;
    // Only neighbouring frames count as a pair, and without one the second frame is preferred:
    // codes A, B, A, C give B.
    if (!C2.empty() && C2 == C3) return C2;
    if (!C1.empty() && C1 == C2) return C1;
    if (!C3.empty() && C3 == C4) return C3;
    if (!C2.empty()) return C2;
    if (!C1.empty()) return C1;
    if (!C3.empty()) return C3;
    return C4;
}

std::wstring DecodeBurst(const TPulseBuffer& Pulses, std::int32_t Count, TRemoteData& Data,
                         const TDecodeSettings& Settings, const TDecodeOptions& Options)
{
    std::wstring codes[4];
    std::int32_t pos = 0;
    for (int f = 0; f < 4; ++f) {
        // Steps over the pulse that ended the previous frame. Once pos reaches Count, the
        // remaining frames come back empty and the vote passes over them.
        if (f > 0) ++pos;
        DecodeFrame(Pulses, Count, pos, codes[f], Data, Settings, Options);
    }
    return VoteCodes(codes[0], codes[1], codes[2], codes[3]);
}
