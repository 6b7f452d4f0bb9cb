#include "receiver/core/SignalAnalysis.h"

#include <algorithm>
#include <span>

#include "receiver/core/TickMath.h"

namespace {

// Candidates whose occurrences are listed: at most eleven. Three more candidates are needed to
// know that all eleven get a list.
constexpr int MaxLists = 11;
constexpr int MaxCandidates = MaxLists + 2;

// The ascending pulse indexes that match one candidate level; an entry past the end reads 0.
struct TOccurrences {
    std::int32_t Count = 0;
    std::int32_t Index[PulseBufferSize];
    std::int32_t operator[](std::int32_t j) const { return j < Count ? Index[j] : 0; }
};

}  // namespace

std::wstring AnalyseSignal(const TPulseBuffer& Pulses, std::int32_t Count, TRemoteData& Data,
                           const TDecodeOptions& Options, TRunValues& Runs, int TestRun)
{
    const std::int32_t count = std::clamp(Count, 0, PulseBufferSize);
    const std::span<const std::int64_t> all(Pulses.data(), static_cast<std::size_t>(count));
    const int e = Options.MaxValueError;

    // 1. Candidate levels, each below (100 - e) % of the one before, up to the first 0.
    std::int64_t cand[MaxCandidates] = {};
    int z = 0;
    for (std::int64_t c = LargestPulse(all); c != 0 && z < MaxCandidates;
         c = MaxPulseBelow(all, count - 1, tick::Percent(c, 100 - e)))
        cand[z++] = c;

    // 2. Occurrence lists of all but the two shortest candidates.
    TOccurrences occ[MaxLists];
    int r = 0;
    if (z - 3 >= 0) {
        r = std::min(z - 3, MaxLists - 1);
        for (int k = 0; k <= r; ++k) {
            const std::int64_t low = tick::Percent(cand[k], 100 - e);
            const std::int64_t high = tick::Percent(cand[k], 100 + e);
            for (std::int32_t i = 0; i < count; ++i)
                if (low < Pulses[i] && Pulses[i] < high) occ[k].Index[occ[k].Count++] = i;
        }
    }

    // 3. A level that comes back within fewer than six pulses is a digit level.
    while (r > 0 && occ[r][1] > 0 && occ[r][1] - occ[r][0] < 6) --r;

    // 4. Header candidate: the one that occurs first.
    int f = r;
    for (int k = 0; k <= r; ++k) {
        if (occ[k][0] > 0) {
            f = k;
            break;
        }
    }
    int b = 0;
    std::int32_t first = occ[f][0];
    for (int k = 1; k <= r; ++k) {
        if (k != f && occ[k][0] < first) {
            first = occ[k][0];
            b = k;
        }
    }

    // 5. Further occurrences of the header candidate.
    std::int32_t j = 1;
    while (j < count && occ[b][j] != 0) ++j;
    const std::int32_t nb = j - 1;

    // 6. Gap candidate.
    auto period = [&](int k) { return occ[k][1] - occ[k][0]; };
    auto samePeriod = [&](bool needSecond) {
        for (int k = r; k >= 0; --k)
            if (k != b && period(k) == period(b) && (!needSecond || occ[k][1] > 0)) return k;
        return 0;
    };
    auto any = [&] {
        for (int k = r; k >= 0; --k) {
            if (k == b) continue;
            if (occ[b][1] == 0 && !(occ[k].Count > 0 && occ[k].Index[occ[k].Count - 1] > occ[b][0])) continue;
            return k;
        }
        return 0;
    };
    auto before = [&] {
        for (int k = r; k >= 0; --k)
            if (k != b && 0 < occ[k][0] && occ[k][0] < occ[b][1]) return k;
        return 0;
    };
    int g = 0;
    if (nb >= 3) {
        g = occ[b][3] - occ[b][2] == period(b) ? samePeriod(false) : any();
    } else if (nb == 2) {
        if (occ[b][2] - occ[b][1] == period(b)) {
            g = samePeriod(false);
        } else {
            g = any();
            if (g == 0) g = before();
        }
    } else if (nb == 1) {
        g = samePeriod(true);
        if (g == 0) g = before();
    } else {
        b = f;
        g = any();
        if (g == 0) g = before();
    }

    // 7. Frame bounds: opened by P[h0], closed by P[h1].
    std::int32_t h0 = occ[b][0], h1 = occ[b][1], g0 = occ[g][0], g1 = occ[g][1];
    if (g0 > 0 && g0 < h1 && g1 > 0 && g1 - g0 < h1 - h0) h1 = g0;
    if (g1 > 0 && h1 > 0 && h1 - h0 > g1 - g0 && !(g0 == h0 + 1 && g1 == h1 - 1)) g0 = g1 = 0;
    if (g1 == 0 && h0 < g0 && g0 < h1) {
        if (h1 - g0 < g0 - h0)
            h1 = g0;
        else
            h0 = g0;
    }
    if (g1 > 0) {
        if (g0 < h1 && g1 > h1) h1 = g0;
        if (g0 < h1 && g1 < h1) {
            h0 = g0;
            h1 = g1;
        }
    }
    // The decoder ends a body at its first pulse above 70 % of the gap and takes that pulse as
    // the gap only up to 130 %: a body holding a pulse beyond 130 % of both the pulses that open
    // and close it could never be decoded as cut. That pulse is the frame's real gap (a remote
    // that sends its header mark first and short repeat codes while held, where the repeat's
    // mark was taken for the gap), so the frame ends there.
    if (h1 > h0 + 1) {
        const std::int64_t bound = tick::Percent(std::max(Pulses[static_cast<std::size_t>(h0)], Pulses[static_cast<std::size_t>(h1)]), 130);
        for (std::int32_t i = h0 + 1; i < h1; ++i) {
            if (Pulses[static_cast<std::size_t>(i)] > bound) {
                h1 = i;
                break;
            }
        }
    }
    const std::span<const std::int64_t> body =
        h1 > h0 + 1 ? all.subspan(static_cast<std::size_t>(h0) + 1, static_cast<std::size_t>(h1 - h0 - 1))
                    : std::span<const std::int64_t>();

    // 8. Levels of the body.
    TTolerances tol;
    MeasureLevels(body, Options.DifferentImp, Options.StartError, Data, tol);

    // 9. The long digit pulse: the level above the shortest one when the shortest body pulse
    // belongs to the last of up to four levels 30 % apart, else the longest body pulse.
    const auto last = static_cast<std::int32_t>(body.size()) - 1;
    const std::int64_t m1 = LargestPulse(body);
    const std::int64_t m2 = MaxPulseBelow(body, last, tick::Percent(m1, 70));
    const std::int64_t m3 = MaxPulseBelow(body, last, tick::Percent(m2, 70));
    const std::int64_t m4 = MaxPulseBelow(body, last, tick::Percent(m3, 70));
    const std::int64_t mn = MinPulseAbove(body, last + 1, 0);
    auto near = [&](std::int64_t level) { return tick::Percent(level, 70) <= mn && mn <= tick::Percent(level, 130); };
    if (m4 > 0)
        Data.MaxPulse = near(m4) ? m3 : m1;
    else if (m3 > 0)
        Data.MaxPulse = near(m3) ? m2 : m1;
    else
        Data.MaxPulse = m1;

    // 10. Header and gap of this run.
    if (TestRun >= 1 && TestRun <= 5) {
        Runs.RunHeaders[static_cast<std::size_t>(TestRun)] = Pulses[static_cast<std::size_t>(h0)];
        Runs.RunGaps[static_cast<std::size_t>(TestRun)] = Pulses[static_cast<std::size_t>(h1)];
    }

    // 11. Digits; an unmatched long pulse gets the highest level in use.
    std::wstring code;
    code.reserve(body.size() + 4);
    for (std::int64_t pulse : body) AppendLevelDigits(code, pulse, Data, tol, Data.LastLevel);
    return code;
}
