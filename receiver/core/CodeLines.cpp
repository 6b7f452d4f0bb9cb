/*
 * Interprets the lines of a TQX/TQY receiver, whose characters stand for pulse widths.
 * DecodeCodeLine turns a long line into digits by sorting its widths into levels, and matches
 * short lines against the stored repeat pattern. During a hold test, HoldTestOutcome passes lines
 * to AnalyseRepeatLine, which counts long frames and measures the period of short ones until a
 * verdict falls; the pattern and the key time are then derived. TCodeLineState carries buffers and
 * counters from line to line, so lines must come in order and with the same state.
 */
#include "receiver/core/CodeLines.h"

#include "common/core/KV_Keys.h"

#include <algorithm>
#include <climits>

#include "common/core/Texts.h"
#include "receiver/core/TickMath.h"

namespace {

constexpr int CodeLineMinLength = 6;  // shorter lines are repeat frames
constexpr int LowWidth = 37;          // widths below this are dropped from the front
constexpr int TopLevelLimit = 123;    // the highest level lies below this
constexpr int LevelGap = 5;           // each level lies more than this below the one before
constexpr int LevelSpread = 3;        // a width within this of a level gives its digit
constexpr int WidthTolerance = 5;     // repeat widths agree within this either way
constexpr int HoldBufferedWidths = 15;  // the hold test looks for a period beyond this
constexpr int MaxKeyTime = 300;

uint8_t Width(char ch) { return static_cast<uint8_t>(ch); }

// The pattern comes from a stored record: its bounds saturate instead of overflowing.
bool WithinTolerance(int64_t a, int64_t b)
{
    return a >= tick::Sub(b, WidthTolerance) && a <= tick::Add(b, WidthTolerance);
}

int32_t SaturatedInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

// RepeatSamples stays untouched: AnalyseRepeatLine calls this when the verdict falls, and
// HoldTestOutcome picks its measurement from the samples afterwards. The repeat-line buffer of
// DecodeCodeLine is not reset either.
void TCodeLineState::ResetHoldTest()
{
    HoldLineBuffer.fill(0);
    HoldLineCount = 0;
    RepeatSampleCount = 0;
    RepeatTryCount = 0;
    RepeatMaxWidth = 1;
    PulseScale = 1;
}

uint8_t MinWidth(const TWidthBlock& Widths, uint8_t Count)
{
    const int n = std::min<int>(Count, WidthBlockSize);
    uint8_t result = 255;
    for (int i = 0; i < n; ++i) result = std::min(result, Widths[i]);
    return result;
}

// Limit is exclusive. 0 means that no width qualifies, which is also what ends the level search in
// DecodeCodeLine.
uint8_t MaxWidthBelow(const TWidthBlock& Widths, uint8_t Count, int32_t Limit)
{
    const int n = std::min<int>(Count, WidthBlockSize);
    uint8_t result = 0;
    for (int i = 0; i < n; ++i)
        if (Widths[i] < Limit && Widths[i] > result) result = Widths[i];
    return result;
}

// Walks down from the largest width in steps of more than 10 percent and stops before the
// smallest. Widths 100, 95, 70 and 40: 95 is not below 90 and is skipped, 70 is taken, and 40 is
// the smallest, so cur stays 70. The result is the largest of 70 - 31 = 39, 100 * 30 / 100 = 30
// and 5, thus 39. Empty input gives 5.
uint8_t CalibrationValue(std::string_view CalibrationLines)
{
    TWidthBlock widths{};
    const auto count = static_cast<uint8_t>(std::min<std::size_t>(CalibrationLines.size(), WidthBlockSize));
    for (int i = 0; i < count; ++i) widths[i] = Width(CalibrationLines[i]);
    const int top = MaxWidthBelow(widths, count, 255);
    const int smallest = MinWidth(widths, count);
    int cur = top;
    for (;;) {
        const int next = MaxWidthBelow(widths, count, cur - cur * 10 / 100);
        if (next <= smallest) break;
        cur = next;  // strictly below the previous value, so this ends
    }
    return static_cast<uint8_t>(std::max({cur - 31, top * 30 / 100, 5}));
}

TCodeLineInfo DecodeCodeLine(std::string_view Line, bool Live, TCodeLineState& State,
                             const TRepeatPattern& Pattern)
{
    TCodeLineInfo info;
    const std::size_t length = Line.size();
    if (length >= CodeLineMinLength) {
        // The first character is no width; a line gives at most one block of widths.
        std::vector<uint8_t> widths;
        const std::size_t n = std::min<std::size_t>(length - 1, WidthBlockSize);
        for (std::size_t i = 1; i <= n; ++i) widths.push_back(Width(Line[i]));
        const auto low = std::count_if(widths.begin(), widths.end(), [](uint8_t w) { return w < LowWidth; });
        // Removal goes by number: as many widths leave the front as there are low ones in the
        // whole block.
        widths.erase(widths.begin(), widths.begin() + low);

        TWidthBlock block{};
        std::copy(widths.begin(), widths.end(), block.begin());
        const auto count = static_cast<uint8_t>(widths.size());
        std::vector<int> levels;
        // Widths 110, 60, 50, 40 and 48 give the levels 110, 60, 50 and 40; 48 is too close to 50
        // to open a level of its own.
        for (int level = MaxWidthBelow(block, count, TopLevelLimit); level != 0;
             level = MaxWidthBelow(block, count, level - LevelGap))
            levels.push_back(level);
        const int k = static_cast<int>(levels.size());
        info.TopWidth = k > 0 ? static_cast<uint8_t>(levels[0]) : 0;

        // Header levels: gaps far wider than the scaled lowest gap belong to the frame's header.
        int header = 0;
        if (k > 2) {
            // For levels 110, 60, 50 and 40 the limit is (50 - 40) * 2 + 5 = 25: the gap of 50
            // counts as header, the gaps of 10 do not. The lowest gap can never exceed the limit,
            // so at least two levels remain.
            const int limit = (levels[k - 2] - levels[k - 1]) * (k - 2) + LevelGap;
            for (int i = 0; i + 1 < k; ++i)
                if (levels[i] - levels[i + 1] > limit) ++header;
        }
        if (header > 0) {
            widths.erase(widths.begin(), widths.begin() + std::min<std::size_t>(header, widths.size()));
            levels.erase(levels.begin(), levels.begin() + header);
        }

        const int remaining = static_cast<int>(levels.size());
        // The lowest level is digit 0. Once the header width 110 is gone, 60, 50, 40 and 48 become
        // "2101"; a width such as 46, more than LevelSpread from every level, adds nothing.
        for (uint8_t w : widths)
            for (int j = 0; j < remaining; ++j)
                if (levels[j] - LevelSpread <= w && w <= levels[j] + LevelSpread)
                    info.Code += std::to_string(remaining - 1 - j);
        return info;
    }
    if (length == 0 || !Live) return info;

    // A repeat frame. Without a usable pattern there is nothing to look for.
    if (Pattern.PulseCount < 1 || Pattern.PulseCount > 20) {
        State.RepeatLineCount = 0;
        return info;
    }
    // The line goes in once per character it has: three characters add nine widths. Storing starts
    // at index 1, because the count is raised first, and widths that no longer fit are dropped.
    for (std::size_t r = 0; r < length; ++r)
        for (char ch : Line)
            if (State.RepeatLineCount >= 0 && State.RepeatLineCount < WidthBlockSize - 1)
                State.RepeatLineBuffer[++State.RepeatLineCount] = Width(ch);
    if (2 * Pattern.PulseCount > State.RepeatLineCount) return info;  // more frames to come

    bool found = false;
    for (int s = 0; s < static_cast<int>(State.RepeatSamples.size()) && !found; ++s) {
        // The samples only say how many widths to compare; the values come from Pattern. A count
        // of 0 still compares the first one.
        const int n = std::min<int>(State.RepeatSamples[s].Count, State.RepeatSamples[s].W.size());
        const int compared = n == 0 ? 1 : n;
        int offset = 0;
        do {
            bool miss = false;
            for (int k = 0; k < compared && !miss; ++k) {
                const int at = offset + k;
                miss = at >= WidthBlockSize || !WithinTolerance(State.RepeatLineBuffer[at], Pattern.Pulses[k]);
            }
            if (!miss)
                found = true;
            else
                ++offset;
        } while (!found && n + offset <= State.RepeatLineCount);
    }
    if (found) {
        for (int k = 0; k < Pattern.PulseCount; ++k) info.Code += std::to_string(Pattern.Pulses[k]) + " ";
        info.IsRepeat = true;
    }
    State.RepeatLineCount = 0;
    return info;
}

TRepeatLineInfo AnalyseRepeatLine(std::string_view Line, TCodeLineState& State, TRepeatPattern& Pattern,
                                  uint8_t ReceiverT, uint8_t Language)
{
    TRepeatLineInfo info;
    const std::size_t length = Line.size();
    if (length >= CodeLineMinLength) {
        // A code frame while the button is held: its scaled sum measures the frame.
        int64_t sum = Width(Line[0]) + static_cast<int64_t>(ReceiverT) - 32;
        // With ReceiverT 32, a first width of 80 and five of 52, the sum starts at 80, loses 32
        // and gains five times 20, which makes 148. PulseScale multiplies that, and the largest
        // frame so far is kept.
        sum -= sum > 126 ? 126 : 32;
        for (std::size_t i = 1; i < length; ++i) sum += Width(Line[i]) - 32;
        const int32_t scaled = SaturatedInt32(sum * State.PulseScale);
        if (scaled > State.RepeatMaxWidth) State.RepeatMaxWidth = scaled;
        info.Value = State.RepeatMaxWidth;
        State.RepeatTryCount += 1;
        // The first frame gets no number. Frames 2 to 10 are shown as 1 to 9, and the eleventh
        // brings the verdict instead.
        if (State.RepeatTryCount > 1) {
            const std::wstring n = std::to_wstring(State.RepeatTryCount - 1);
            info.Text = InLanguage({L"Data №" + n + L" от 10", L"Данни №" + n + L" от 10"}, Language);
        }
        if (State.RepeatTryCount >= 11) {
            info.Text = InLanguage({L"This is a remote with no special repeat code.", L"Това дистанционно няма специален код за повторение."}, Language);
            info.Verdict = hvNoSpecialRepeat;
            State.ResetHoldTest();
        }
        return info;
    }
    if (length == 0) return info;

    for (char ch : Line)
        if (State.HoldLineCount >= 0 && State.HoldLineCount < WidthBlockSize)
            State.HoldLineBuffer[State.HoldLineCount++] = Width(ch);
    // Until 16 widths are collected the text stays empty, the case that AddHoldProgress turns into
    // a dot.
    if (State.HoldLineCount <= HoldBufferedWidths) return info;

    // Look for the period of the buffered widths: blocks of P widths that agree with the next block.
    const auto& h = State.HoldLineBuffer;
    const int c = State.HoldLineCount;
    // Periods from 2 to c / 4 are tried at one base, then the base moves on by one; the search
    // gives up when base + 2 exceeds c / 2. Sixteen widths alternating 40 and 60 are accepted with
    // period 2 at base 2, and as base is then raised once more, the stored measurement is 60 40.
    int period = 2, base = 1, start = 1;
    bool found = false;
    for (;;) {
        bool agree = true;
        do {
            for (int i = start; i <= start + period - 1 && agree; ++i)
                agree = i + period < WidthBlockSize && WithinTolerance(h[i], h[i + period]);
            start += period;
        } while (agree && start <= c - period - 1);
        if (agree) {
            ++base;
            found = true;
            break;
        }
        ++period;
        start = base;
        if (period <= c / 4) continue;
        ++base;
        start = base;
        period = 2;
        if (base + period <= c / 2) continue;
        break;
    }

    if (found) {
        const int slot = std::min<int>(State.RepeatSampleCount, static_cast<int>(State.RepeatSamples.size()) - 1);
        TRepeatMeasurement& m = State.RepeatSamples[slot];
        const int stored = std::min<int>(period, m.W.size());
        std::wstring widths;
        for (int i = 0; i < stored; ++i) {
            m.W[i] = h[base + i];
            widths += std::to_wstring(m.W[i]) + L" ";
        }
        m.Count = static_cast<uint8_t>(stored);
        info.Text = L"№" + std::to_wstring(State.RepeatSampleCount + 1) + L" от 5 -> " + widths;
        State.RepeatSampleCount += 1;
        if (State.RepeatSampleCount > 5) {
            info.Text = InLanguage({L"This is a remote with special repeat code.", L"Това дистанционно има специален код за повторение."}, Language);
            info.Verdict = hvSpecialRepeat;
            Pattern.HasRepeatCode = true;
            // 126 less the widest pulse of the second measurement: 76 gives 50, from which
            // HoldTestOutcome makes the key time.
            info.Value = 126 - MaxInArray(State.RepeatSamples[1].W, State.RepeatSamples[1].Count);
            State.ResetHoldTest();
        }
    }
    State.HoldLineBuffer.fill(0);
    State.HoldLineCount = 0;
    return info;
}

namespace {

// Among the six measurements: the one after the first that agrees with all later ones (or the last).
const TRepeatMeasurement& ChooseRepeatMeasurement(const std::array<TRepeatMeasurement, 6>& samples)
{
    int i = 0;
    bool agree;
    do {
        agree = true;
        const TRepeatMeasurement& mine = samples[i];
        const int last = std::min<int>(mine.Count, mine.W.size() - 1);
        for (int j = i + 1; j < static_cast<int>(samples.size()); ++j)
            for (int k = 0; k <= last; ++k)
                if (!(samples[j].W[k] - 5 <= mine.W[k] && mine.W[k] <= samples[j].W[k] + 5)) agree = false;
        // Raised before the test, so the result is the neighbour of the agreeing sample: if sample
        // 1 is the first to agree, sample 2 is returned.
        ++i;
    } while (!agree && i != 5);
    return samples[i];
}

}  // namespace

THoldTestOutcome HoldTestOutcome(std::string_view Line, TCodeLineState& State, TRepeatPattern& Pattern,
                                 uint8_t ReceiverT, uint8_t Language)
{
    THoldTestOutcome outcome;
    outcome.Info = AnalyseRepeatLine(Line, State, Pattern, ReceiverT, Language);
    if (outcome.Info.Verdict == hvNone) return outcome;

    const bool special = outcome.Info.Verdict == hvSpecialRepeat;
    Pattern.HasRepeatCode = special;
    if (special) {
        const TRepeatMeasurement& chosen = ChooseRepeatMeasurement(State.RepeatSamples);
        const int last = std::min<int>(chosen.Count, chosen.W.size() - 1);
        Pattern.PulseCount = chosen.Count;
        std::fill(std::begin(Pattern.Pulses), std::end(Pattern.Pulses), 0);
        for (int k = 0; k <= last; ++k) Pattern.Pulses[k] = chosen.W[k];
    }

    // A negative value (a width above 126) measures nothing: the time is then 0.
    const int64_t keyTime = std::clamp<int64_t>(static_cast<int64_t>(outcome.Info.Value) * 2 / 5, 0, MaxKeyTime);
    // A value of 148 gives 148 * 2 / 5 = 59 ms, used unchanged without a special code; with one,
    // 20 percent go off: 59 - 11 = 48. Values from 750 on give 300 before that deduction.
    int64_t interval = special ? keyTime - keyTime * 20 / 100 : keyTime;
    if (interval < 1) interval = 1;
    outcome.KeyTime = static_cast<int32_t>(keyTime);
    outcome.KeyInterval = static_cast<uint32_t>(interval);

    const std::wstring t = std::to_wstring(keyTime);
    const std::wstring i = std::to_wstring(interval);
    const std::wstring measured =
        special ? InLanguage({L"Max \"Time between two keys\" = " + t + L"ms", L"Максималното \"Време между два клавиша\" = " + t + L"ms"}, Language)
                : InLanguage({L"Recommended \"Time between two keys\" = " + t + L"ms", L"Препоръчително \"Време между два клавиша\" = " + t + L"ms"}, Language);
    outcome.VerdictLog = {
        L"",
        InLanguage({L"Measure \"Time between two keys\"...", L"Изчисляване на \"Време между два клавиша\"..."}, Language),
        L"",
        measured,
        L"",
        InLanguage({L"\"Time between two keys\" = " + i + L"ms", L"\"Време между два клавиша\" = " + i + L"ms"}, Language),
    };
    return outcome;
}

void AddHoldProgress(std::vector<std::wstring>& Log, const std::wstring& Text)
{
    if (Text.empty()) {
        if (Log.empty()) Log.emplace_back();
        if (Log.back().size() < MaxHoldProgressLine) Log.back() += L".";
        return;
    }
    // A line of dots is emptied, not removed, so a blank line stands before the new text.
    if (!Log.empty() && !Log.back().empty() && Log.back()[0] == L'.') Log.back().clear();
    Log.push_back(Text);
}

// The ratio is a whole number: 40 and 12 give 3, and a text shorter than the line gives 0. An
// empty line gives 1, which avoids a division by zero and leaves the sums unscaled.
int32_t PulseScaleFor(std::size_t TextLength, std::size_t LineLength)
{
    if (LineLength == 0) return 1;
    return static_cast<int32_t>(std::min<std::size_t>(TextLength / LineLength, INT32_MAX));
}
