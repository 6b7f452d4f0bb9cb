// Pulse trains of the simple receiver's carrier line, with any timing references a remote file
// may hold: the capture never passes its buffer; each frame's digits come after the remote's
// prefix, one per body pulse for two-level remotes and at most one per level window for
// multi-level ones (a pulse inside several windows gets each of their digits), and so for the
// signal analysis of learning.
//
// Input: decoder settings and options, the record's timing references and prefix, capture
// settings and a start stamp, then the durations between line changes (32 bits each).
#include <algorithm>

#include "FuzzSupport.h"
#include "common/core/Cp1251.h"
#include "receiver/core/PulseCapture.h"
#include "receiver/core/SignalAnalysis.h"
#include "tests/core/SyntheticRemote.h"

namespace {

constexpr TReceiverMode Modes[] = {rmNormal, rmTraining, rmLengthTest, rmHoldTest, rmCorrection, rmCorrectionHold};

TRemoteData Record;

bool AllDigits(std::wstring_view s, wchar_t highest)
{
    return std::all_of(s.begin(), s.end(), [highest](wchar_t c) { return c >= L'0' && c <= highest; });
}

// A pulse gets a digit for each level window it lies in; a window reaches below its level by
// half the distance to the level above, so with levels far apart it can cover lower levels too.
// An unmatched pulse gets at most two digits.
std::size_t DigitsPerPulse(int levelCount)
{
    return static_cast<std::size_t>(std::max(2, std::clamp(levelCount, 1, MaxLevels - 1)));
}

}  // namespace

FUZZ_TARGET
{
    TFuzzReader in(Data, Size);
    TDecodeSettings settings;
    settings.MultiLevelRemote = in.Byte() & 1;
    settings.LevelCount = in.Byte();
    settings.MinCodeLength = static_cast<std::int32_t>(in.U32());
    settings.MaxCodeLength = static_cast<std::int32_t>(in.U32());
    TDecodeOptions options;
    options.MaxValueError = 20 + in.Byte() % 21;
    options.StartError = 20 + in.Byte() % 41;
    options.DifferentImp = 2 + in.Byte() % 3;
    ClearRemoteData(Record);
    Record.HeaderPulse = in.I64();
    Record.FrameGap = in.I64();
    Record.MaxPulse = in.I64();
    Record.PrefixLength = in.I64();
    SetTextOf(Record.CodePrefix.Length, Record.CodePrefix.Chars, 255, FromCp1251(in.Bytes()));
    Record.LastLevel = in.Byte();
    Record.RepeatCode.PulseCount = in.Byte() % 22;
    for (int i = 0; i < Record.RepeatCode.PulseCount; ++i) Record.RepeatCode.Pulses[i] = in.U32();
    const std::uint8_t captureSetup = in.Byte();
    const int impulseNumber = in.U16() % 520;
    std::int64_t stamp = in.I64();
    std::vector<std::int64_t> durations;
    while (!in.Empty()) durations.push_back(in.U32());

    // The decoder straight on the durations, frame by frame as a burst is decoded.
    const TPulseBuffer pulses = PulseBufferOf(durations);
    const auto count = static_cast<std::int32_t>(std::min<std::size_t>(durations.size(), PulseBufferSize));
    const std::string_view prefix = TextBytes(Record.CodePrefix);
    std::int32_t pos = 0;
    for (int f = 0; f < 4; ++f) {
        if (f > 0) ++pos;
        const std::int32_t from = pos;
        std::wstring code;
        DecodeFrame(pulses, count, pos, code, Record, settings, options);
        FUZZ_CHECK(pos >= from && (pos <= count || pos == from));
        if (code.empty()) continue;
        const std::size_t pulsesTaken = static_cast<std::size_t>(pos - from);
        if (settings.MultiLevelRemote == 0) {
            FUZZ_CHECK(code.substr(0, prefix.size()) == FromCp1251(prefix));
            const std::wstring_view digits = std::wstring_view(code).substr(prefix.size());
            FUZZ_CHECK(digits.size() <= pulsesTaken);
            FUZZ_CHECK(AllDigits(digits, L'1'));
        } else {
            const auto shown = static_cast<std::size_t>(
                std::clamp<std::int32_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(Record.PrefixLength)), 0,
                                         static_cast<std::int32_t>(prefix.size())));
            FUZZ_CHECK(code.substr(0, shown) == FromCp1251(prefix.substr(0, shown)));
            const std::wstring_view digits = std::wstring_view(code).substr(shown);
            FUZZ_CHECK(digits.size() <= DigitsPerPulse(settings.LevelCount) * pulsesTaken);
            FUZZ_CHECK(AllDigits(digits, L'9'));
            FUZZ_CHECK(Record.LastLevel <= MaxLevels - 1 || Record.LastLevel == 255);
        }
    }
    DecodeBurst(pulses, count, Record, settings, options);

    TRunValues runs;
    const std::wstring analysed = AnalyseSignal(pulses, count, Record, options, runs, captureSetup % 7);
    FUZZ_CHECK(analysed.size() <= DigitsPerPulse(options.DifferentImp) * static_cast<std::size_t>(count));
    FUZZ_CHECK(AllDigits(analysed, L'9'));

    // The same durations as line changes through the capture, then the end of the burst.
    TPulseCapture capture;
    bool armed = true;
    const bool learnStart = (captureSetup & 0x10) != 0;
    const bool receiverData = (captureSetup & 0x20) != 0;
    for (std::size_t i = 0; i <= durations.size(); ++i) {
        if (i > 0) stamp = static_cast<std::int64_t>(static_cast<std::uint64_t>(stamp) + static_cast<std::uint64_t>(durations[i - 1]));
        const std::uint32_t status = (captureSetup & 0x40) && i % 7 == 3 ? 0u : 0x80u;
        if (receiverData)
            capture.DataArrived(stamp, armed, learnStart, impulseNumber);
        else
            capture.LineChanged(TLineEdge{stamp, status}, armed, learnStart, impulseNumber);
        FUZZ_CHECK(capture.PulseCount >= 0 && capture.PulseCount < PulseBufferSize);
        if ((captureSetup & 0x80) && i % 97 == 96) armed = !armed;
    }
    std::int32_t lastButton = 5;
    TBurstContext context{Record, settings, options, runs, captureSetup % 7, lastButton};
    if (capture.BeginBurst(armed)) {
        FUZZ_CHECK(!armed && capture.SkipNextEdge);
        const TBurstResult result = DecodeCapturedBurst(Modes[captureSetup % 6], capture, context);
        FUZZ_CHECK(result.Code.size() <= prefix.size() + DigitsPerPulse(std::max<int>(settings.LevelCount, options.DifferentImp)) * static_cast<std::size_t>(capture.PulseCount));
        capture.EndBurst();
        FUZZ_CHECK(capture.PulseCount == 0);
    }
    FUZZ_CHECK(lastButton == 5 || lastButton == -1);
    return 0;
}

FUZZ_SEEDS
{
    auto seed = [](const TSyntheticRemote& remote, std::wstring_view code, bool multi, std::string_view prefix,
                   std::int64_t prefixLength, std::uint8_t captureSetup, int frames, std::int64_t start = 1000000) {
        const std::wstring body = remote.BodyDigits(code);
        TFuzzWriter w;
        w.Byte(multi ? 1 : 0).Byte(static_cast<std::uint8_t>(remote.Levels.size()));
        w.U32(static_cast<std::uint32_t>(body.size() - 3)).U32(static_cast<std::uint32_t>(body.size() + 3));
        w.Byte(10).Byte(0).Byte(1);  // options 30 %, 20 %, 3 levels
        w.I64(remote.Header).I64(remote.Gap).I64(remote.Levels.back()).I64(prefixLength).Bytes(prefix);
        w.Byte(0).Byte(3).U32(30000).U32(3000).U32(9000);
        w.Byte(captureSetup).U16(500).I64(start);
        for (std::int64_t d : remote.Burst(code, frames)) w.U32(static_cast<std::uint32_t>(d));
        return w;
    };
    const TSyntheticRemote two = TwoLevelRemote();
    const TSyntheticRemote three = ThreeLevelRemote();
    TSyntheticRemote jittery = TwoLevelRemote();
    jittery.JitterPercent = 12;
    for (std::uint8_t mode = 0; mode < 6; ++mode) {
        Seeds.Add(seed(two, L"10110011100011010100110001110010", false, "", 0, mode, 4));
        Seeds.Add(seed(three, L"2201201102012210021201", true, "", 0, mode, 4));
    }
    Seeds.Add(seed(two, L"1011001110001101", false, "01010", 5, 0, 4));
    Seeds.Add(seed(three, L"2201201102012210021201", true, "10201", 5, 0x20, 3));
    Seeds.Add(seed(jittery, L"10110011100011010100110001110010", false, "", 0, 0x40, 4));
    Seeds.Add(seed(two, L"101", false, "", 0, 0x80, 1));
    // More pulses than the buffer holds, the stamp counter wrapping.
    Seeds.Add(seed(two, L"1011001110001101010011000111001010110011100011010100", false, "", 0, 0, 12,
                   INT64_MAX - 500000));
}
