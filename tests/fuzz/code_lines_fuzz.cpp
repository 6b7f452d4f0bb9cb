// Code lines and the repeat analysis of the TQX/TQY receivers, with any stored repeat pattern:
// decoding a code line is the same live or not and gives at most two digits per width (a width
// within reach of two levels gives both); the width buffers stay within their blocks; a hold
// test's verdict sets a pattern of at most nine widths and a key time within 0..300 ms.
//
// Input: the receiver parameter, the stored pattern (count, widths), then lines (counted).
#include <algorithm>

#include "FuzzSupport.h"
#include "receiver/core/CodeLines.h"

FUZZ_TARGET
{
    TFuzzReader in(Data, Size);
    const std::uint8_t receiverT = in.Byte();
    const std::uint8_t language = in.Byte() % 3;
    TRepeatPattern pattern{};
    pattern.PulseCount = static_cast<std::int32_t>(in.U32());
    const std::uint8_t stored = in.Byte() % 22;
    for (int i = 0; i < stored; ++i) pattern.Pulses[i] = in.I64();

    TCodeLineState live, notLive, hold;
    std::string collected;
    while (!in.Empty()) {
        const std::string line = in.Bytes();
        collected += line;

        TCodeLineState copy = notLive;
        const TCodeLineInfo a = DecodeCodeLine(line, true, live, pattern);
        const TCodeLineInfo b = DecodeCodeLine(line, false, notLive, pattern);
        FUZZ_CHECK(live.RepeatLineCount >= 0 && live.RepeatLineCount < WidthBlockSize);
        FUZZ_CHECK(notLive.RepeatLineCount == copy.RepeatLineCount);
        if (line.size() >= 6) {
            FUZZ_CHECK(a.Code == b.Code && a.TopWidth == b.TopWidth && !a.IsRepeat && !b.IsRepeat);
            FUZZ_CHECK(a.TopWidth < 123);
            // Every digit run is a level number of at most three characters, two per width.
            FUZZ_CHECK(a.Code.size() <= 2 * 3 * (line.size() - 1));
            FUZZ_CHECK(std::all_of(a.Code.begin(), a.Code.end(), [](char c) { return c >= '0' && c <= '9'; }));
        } else {
            FUZZ_CHECK(b.Code.empty() && !b.IsRepeat);
            if (a.IsRepeat) FUZZ_CHECK(pattern.PulseCount >= 1 && pattern.PulseCount <= 20);
        }

        hold.PulseScale = PulseScaleFor(collected.size(), line.size());
        const THoldTestOutcome h = HoldTestOutcome(line, hold, pattern, receiverT, language);
        FUZZ_CHECK(hold.HoldLineCount >= 0 && hold.HoldLineCount <= WidthBlockSize);
        if (h.Info.Verdict != hvNone) {
            FUZZ_CHECK(h.KeyTime >= 0 && h.KeyTime <= 300);
            FUZZ_CHECK(h.KeyInterval >= 1 && h.KeyInterval <= 300);
            FUZZ_CHECK(h.VerdictLog.size() == 6);
            if (h.Info.Verdict == hvSpecialRepeat) FUZZ_CHECK(pattern.PulseCount >= 0 && pattern.PulseCount <= 9);
            if (language <= 1) FUZZ_CHECK(!h.Info.Text.empty());
        } else {
            FUZZ_CHECK(h.KeyInterval == 0);
        }
        std::vector<std::wstring> log;
        AddHoldProgress(log, h.Info.Text);
    }
    const std::uint8_t value = CalibrationValue(collected);
    FUZZ_CHECK(value >= 5);
    return 0;
}

FUZZ_SEEDS
{
    auto seed = [](std::uint8_t t, std::int32_t count, std::initializer_list<std::int64_t> pulses,
                   std::initializer_list<std::string> lines) {
        TFuzzWriter w;
        w.Byte(t).Byte(0).U32(static_cast<std::uint32_t>(count)).Byte(static_cast<std::uint8_t>(pulses.size()));
        for (std::int64_t p : pulses) w.I64(p);
        for (const std::string& l : lines) w.Bytes(l);
        return w;
    };
    auto widths = [](std::initializer_list<int> ws) {
        std::string s;
        for (int v : ws) s += static_cast<char>(v);
        return s;
    };
    const std::string code = "X" + widths({100, 40, 40, 70, 40, 70, 40, 40, 70, 40});
    // Two levels far apart, levels exactly six apart, a header level, widths below 37.
    Seeds.Add(seed(32, 3, {80, 45, 80}, {code, "X" + widths({40, 100, 40, 100, 40, 40}),
                                         "X" + widths({60, 57, 54, 63, 60, 66}), widths({80, 45, 80})}));
    Seeds.Add(seed(32, 2, {60, 90}, {widths({60, 90}), widths({20, 20}), widths({60, 90, 60})}));
    Seeds.Add(seed(40, 0, {}, {"X" + widths({10, 20, 30, 122, 123, 124, 200, 255}), std::string(210, 'x')}));
    // The hold test: frames repeating a, b, c, then code lines to the eleventh.
    std::vector<std::string> hold;
    for (int m = 0; m < 7; ++m)
        for (const std::string& f : {widths({50, 70, 90, 50, 70}), widths({90, 50, 70, 90, 50}),
                                     widths({70, 90, 50, 70, 90}), widths({50})})
            hold.push_back(f);
    TFuzzWriter w;
    w.Byte(32).Byte(1).U32(0).Byte(0);
    for (const std::string& f : hold) w.Bytes(f);
    Seeds.Add(w);
    TFuzzWriter noRepeat;
    noRepeat.Byte(126).Byte(0).U32(0).Byte(0);
    for (int i = 0; i < 12; ++i) noRepeat.Bytes(code);
    Seeds.Add(noRepeat);
    Seeds.Add(seed(32, 21, {INT64_MIN, INT64_MAX, -1}, {widths({200, 250, 255}), "ERROR", widths({255, 5, 5})}));
}
