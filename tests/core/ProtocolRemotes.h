// Synthetic remotes of common protocols (NEC with its repeat code, RC5 and RC6 with a toggle bit,
// Sony 12-bit) as the line carries them, the bursts the capture ends for them, and learning
// such a remote from clean presses through the learning steps (signal analysis, hold test,
// training, "Remember", the saved record). The learning benchmark and the learning tests share
// them.
//
// Durations are microseconds turned into performance-counter ticks at 10 MHz; a burst is what
// the line carries within 250 ms (the default "SignalLength") of its first change.
#pragma once
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "receiver/core/Learning.h"
#include "receiver/core/PulseCapture.h"
#include "tests/core/SyntheticRemote.h"

namespace protocols {

inline constexpr std::int64_t TicksPerUs = 10;
inline constexpr double BurstUs = 250000;
inline constexpr int Buttons = 20;

// One level of the line: a mark (carrier on) or a space, in microseconds.
struct TLevel {
    bool mark;
    double us;
};
using TTrain = std::vector<TLevel>;

inline void Add(TTrain& t, bool mark, double us)
{
    if (!t.empty() && t.back().mark == mark)
        t.back().us += us;
    else
        t.push_back({mark, us});
}

// A frame starting at a mark, padded with space up to Period.
inline void Pad(TTrain& t, double period)
{
    double sum = 0;
    for (const TLevel& l : t) sum += l.us;
    const double frames = std::ceil(sum / period);
    Add(t, false, frames * period - sum);
}

struct TProtocol {
    const char* name;
    // The line while button B is held for HoldUs, its toggle bit T (flipped per press).
    TTrain (*held)(int b, int t, double holdUs);
};

inline TTrain NecHeld(int b, int, double holdUs)
{
    TTrain t;
    const unsigned address = 0x04, command = static_cast<unsigned>(b) * 3 + 1;
    const unsigned bits = address | (~address & 0xFF) << 8 | command << 16 | (~command & 0xFF) << 24;
    Add(t, true, 9000);
    Add(t, false, 4500);
    for (int i = 0; i < 32; ++i) {
        Add(t, true, 560);
        Add(t, false, (bits >> i) & 1 ? 1690 : 560);
    }
    Add(t, true, 560);
    Pad(t, 108000);
    for (double at = 108000; at < holdUs; at += 108000) {
        Add(t, true, 9000);
        Add(t, false, 2250);
        Add(t, true, 560);
        Add(t, false, 108000 - 11810);
    }
    return t;
}

inline TTrain Rc5Held(int b, int toggle, double holdUs)
{
    TTrain frame;
    const unsigned bits = 1u << 13 | 1u << 12 | static_cast<unsigned>(toggle) << 11 | 5u << 6 | static_cast<unsigned>(b + 8);
    for (int i = 13; i >= 0; --i) {
        const bool one = (bits >> i) & 1;
        Add(frame, !one, 889);  // a one is a space, then a mark
        Add(frame, one, 889);
    }
    if (!frame.empty() && !frame.front().mark) frame.erase(frame.begin());  // the idle line before the frame
    Pad(frame, 113778);
    TTrain t;
    for (double at = 0; at < holdUs; at += 113778)
        for (const TLevel& l : frame) Add(t, l.mark, l.us);
    return t;
}

inline TTrain Rc6Held(int b, int toggle, double holdUs)
{
    TTrain frame;
    constexpr double u = 444;
    Add(frame, true, 6 * u);
    Add(frame, false, 2 * u);
    auto bit = [&](bool one, double unit) {
        Add(frame, one, unit);  // a one is a mark, then a space
        Add(frame, !one, unit);
    };
    bit(true, u);                          // start bit
    for (int i = 0; i < 3; ++i) bit(false, u);  // mode 0
    bit(toggle != 0, 2 * u);               // trailer bit, the toggle
    const unsigned data = 0x04u << 8 | static_cast<unsigned>(b * 5 + 2);
    for (int i = 15; i >= 0; --i) bit((data >> i) & 1, u);
    Pad(frame, 106667);
    TTrain t;
    for (double at = 0; at < holdUs; at += 106667)
        for (const TLevel& l : frame) Add(t, l.mark, l.us);
    return t;
}

inline TTrain SonyHeld(int b, int, double holdUs)
{
    TTrain frame;
    const unsigned bits = static_cast<unsigned>(b + 16) | 1u << 7;
    Add(frame, true, 2400);
    for (int i = 0; i < 12; ++i) {
        Add(frame, false, 600);
        Add(frame, true, (bits >> i) & 1 ? 1200 : 600);
    }
    Pad(frame, 45000);
    TTrain t;
    // at least three frames however short the press
    const double hold = std::max(holdUs, 3 * 45000.0 - 1);
    for (double at = 0; at < hold; at += 45000)
        for (const TLevel& l : frame) Add(t, l.mark, l.us);
    return t;
}

inline const TProtocol Protocols[] = {
    {"NEC", NecHeld},
    {"RC5", Rc5Held},
    {"RC6", Rc6Held},
    {"Sony12", SonyHeld},
};

struct TNoise {
    double sigma = 0;       // microseconds, on every duration
    double lengthen = 0;    // marks longer, the following spaces shorter
};

// The bursts the capture ends for a held train: each one the changes within 250 ms of its first.
inline std::vector<std::vector<std::int64_t>> Bursts(const TTrain& train, const TNoise& noise, std::mt19937& rng)
{
    std::normal_distribution<double> gauss(0.0, noise.sigma > 0 ? noise.sigma : 1.0);
    std::vector<double> edges{0};  // the line changes at the start of each level
    double now = 0;
    for (std::size_t i = 0; i < train.size(); ++i) {
        double us = train[i].us + (train[i].mark ? noise.lengthen : -noise.lengthen);
        if (noise.sigma > 0) us += gauss(rng);
        now += std::max(us, 1.0);
        edges.push_back(now);
    }
    edges.pop_back();  // the line stays quiet after the last level
    std::vector<std::vector<std::int64_t>> bursts;
    std::size_t i = 0;
    while (i < edges.size()) {
        const double first = edges[i];
        std::vector<std::int64_t> stamps;
        for (; i < edges.size() && edges[i] - first < BurstUs; ++i)
            stamps.push_back(static_cast<std::int64_t>(edges[i] * TicksPerUs) + 1000000000LL);
        bursts.push_back(std::move(stamps));
    }
    return bursts;
}

struct TBench {
    std::unique_ptr<TRemoteData> data = std::make_unique<TRemoteData>();
    TDecodeSettings settings;
    TDecodeOptions options;
    TRunValues runs;
    std::int32_t lastButton = 0;
    double decodeUs = 0;
    long decodes = 0;

    // One burst through the capture and the end of a burst in Mode.
    TBurstResult Decode(TReceiverMode mode, const std::vector<std::int64_t>& stamps, int testRun, TRepeatCode* sample = nullptr)
    {
        TPulseCapture capture;
        FeedEdges(capture, stamps);
        bool armed = true;
        if (!capture.BeginBurst(armed)) return {TBurstStep::bsDropCode, L"", false};
        TBurstContext context{*data, settings, options, runs, testRun, lastButton};
        const auto start = std::chrono::steady_clock::now();
        TBurstResult r = DecodeCapturedBurst(mode, capture, context);
        decodeUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        ++decodes;
        if (sample) TakeRepeatSample(capture.Pulses, capture.PulseCount, *sample);
        capture.EndBurst();
        return r;
    }
};

// The highest entry 1..Count - 1 with a sample equal to Code; -1 when none.
inline int LastMatch(const TRemoteButton* table, std::int32_t count, const std::string& code)
{
    int found = -1;
    for (int i = 1; i < std::min(count, 100); ++i)
        for (const auto& s : table[i].Codes)
            if (s.Length > 0 && TextBytes(s) == code) found = i;
    return found;
}

// The button a code is taken for, as the main window's recognition does it (lock-up pairs first).
inline int Recognise(const TRemoteData& d, const std::wstring& code)
{
    if (code.empty()) return -1;
    const std::string c(code.begin(), code.end());
    const int lock = LastMatch(d.LockButtons, d.LockCount, c);
    if (lock > 0 && lock % 2 == 1 && lock + 1 < 100) return d.LockButtons[lock + 1].Number;
    return LastMatch(d.Buttons, d.ButtonCount, c);
}

struct TLearned {
    bool ok = false;
    const char* why = "";
    int buttons = 0;
    bool repeatCode = false;
    std::unique_ptr<TRemoteData> record = std::make_unique<TRemoteData>();
    TDecodeSettings settings;
};

// Learns a remote from clean presses of PressUs through the learning steps, as a user would.
inline TLearned Learn(const TProtocol& p, TBench& bench, std::mt19937& rng, double PressUs)
{
    TLearned out;
    const TNoise clean;
    std::uint8_t failures = 0;
    int toggle = 0;
    auto press = [&](int b) { return Bursts(p.held(b, toggle ^= 1, PressUs), clean, rng).front(); };

    // Stage 1: five accepted codes of button 1.
    TRunLengths lengths{};
    int run = 1;
    for (int attempt = 0; attempt < 20 && run <= 5; ++attempt) {
        const std::wstring code = bench.Decode(rmLengthTest, press(0), run).Code;
        if (IsCodeRejected(code, 6, L"", failures).Rejected) continue;
        lengths[static_cast<std::size_t>(run++)] = static_cast<std::int32_t>(code.size());
    }
    if (run <= 5) {
        out.why = "codes shorter than 6";
        return out;
    }
    const std::int32_t nominal = MostFrequentLength(lengths);
    bench.data->HeaderPulse = AgreedRunValue(bench.runs.RunHeaders);
    bench.data->FrameGap = AgreedRunValue(bench.runs.RunGaps);
    if (bench.data->HeaderPulse == -1 || bench.data->FrameGap == -1) {
        out.why = bench.data->HeaderPulse == -1 ? "no agreed header" : "no agreed gap";
        return out;
    }
    bench.data->CodeLength = nominal;
    bench.settings.LengthSpread = 3;
    bench.settings.MinCodeLength = nominal - 3;
    bench.settings.MaxCodeLength = nominal + 3;

    // Stage 2: ten bursts of the held button.
    THoldRing ring;
    const auto held = Bursts(p.held(0, toggle ^= 1, 12 * BurstUs), clean, rng);
    for (int i = 0; i < 10 && i < static_cast<int>(held.size()); ++i) {
        TRepeatCode sample{};
        bench.Decode(rmHoldTest, held[static_cast<std::size_t>(i)], 0, &sample);
        ring.Add(sample);
    }
    bench.data->RepeatCode = FindRepeatCode(ring.Samples, bench.options.MaxValueError);
    out.repeatCode = bench.data->RepeatCode.HasRepeatCode;

    // Stage 3: five presses of every button, then "Remember".
    TTrainingState state;
    TTrainContext context{nominal, 3, false, 0};
    TLearnGrid sg{{L"№"}, {}}, sgError{{L"№"}, {}};
    for (int b = 0; b < Buttons; ++b) {
        for (int i = 0; i < 5; ++i) {
            const TBurstResult r = bench.Decode(rmTraining, press(b), 0);
            TrainButtonStep(state, r.Code, r.IsRepeat, context, failures);
        }
        if (state.Slots[1].empty()) {
            state.ClearButton();
            continue;
        }
        const TRememberResult r =
            RememberButton(state, L"B" + std::to_wstring(b + 1), sg, static_cast<std::int32_t>(sgError.size() / 2 - 1), 0);
        if (r.Error != TRememberError::reOk) {
            state.ClearButton();
            continue;
        }
        sg.back() = r.Row;
        sg.push_back({});
        if (r.PairRow > 0) {
            sgError.back() = sg[static_cast<std::size_t>(r.PairRow)];
            sgError.push_back(r.Row);
            sgError.push_back({});
        }
    }

    // Saving: the record assembled from the grids, then read as the main window reads it.
    TLearnedRemote learned;
    learned.Producer = L"Bench";
    learned.Model = std::wstring(p.name, p.name + std::strlen(p.name));
    learned.SG = sg;
    learned.SGError = sgError;
    learned.NominalLength = nominal;
    learned.HoldTestRepeatCode = bench.data->RepeatCode;
    learned.ReceiverT = 32;
    learned.KeyDelay = 300;
    if (AssembleLearnedRemote(learned, *bench.data, *out.record) != TAssembleError::aeNone) {
        out.why = "record refused";
        return out;
    }
    out.settings.MultiLevelRemote = CheckRemoteData(*out.record, out.settings) ? 1 : 0;
    out.buttons = state.LearnedCount;
    out.ok = out.buttons > 0;
    if (!out.ok) out.why = "no button";
    return out;
}

}  // namespace protocols
