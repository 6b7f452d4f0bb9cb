#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "receiver/core/PulseCapture.h"
#include "receiver/core/SignalAnalysis.h"
#include "tests/core/SyntheticRemote.h"

namespace {

struct Analysis {
    std::unique_ptr<TRemoteData> data = std::make_unique<TRemoteData>();
    TDecodeOptions options;
    TRunValues runs;

    std::wstring Run(const std::vector<std::int64_t>& pulses, int testRun = 1)
    {
        return AnalyseSignal(PulseBufferOf(pulses), static_cast<std::int32_t>(pulses.size()), *data, options, runs, testRun);
    }
};

// Four frames with headers at 0, 40, 80 and 120 and gaps at 37, 77 and 117; the body pulses 1..36
// and the two pulses after each gap take the levels of their digits.
std::vector<std::int64_t> FortyPulseFrames(const std::wstring& body, const std::vector<std::int64_t>& levels)
{
    std::vector<std::int64_t> p;
    for (int f = 0; f < 4; ++f) {
        p.push_back(f == 0 ? 30001 : 30000);
        for (wchar_t d : body) p.push_back(levels[static_cast<std::size_t>(d - L'0')]);
        if (f == 3) break;
        p.push_back(f == 0 ? 200003 : 200000);
        p.push_back(levels[0]);
        p.push_back(levels[1]);
    }
    return p;
}

}  // namespace

TEST(SignalAnalysis, FewerThanThreeCandidateLevels)
{
    Analysis a;
    a.data->MaxPulse = 77;
    for (std::int64_t& l : a.data->Levels) l = 5;
    EXPECT_EQ(a.Run({5000, 1000, 5000, 1000}), L"");
    EXPECT_EQ(a.data->MaxPulse, 0);
    for (std::int64_t l : a.data->Levels) EXPECT_EQ(l, 0);
    EXPECT_EQ(a.data->LastLevel, 2);  // DifferentImp - 1
    EXPECT_EQ(a.runs.RunHeaders[1], 5000);
    EXPECT_EQ(a.runs.RunGaps[1], 5000);
}

TEST(SignalAnalysis, HeaderAndGapOfRepeatedFrames)
{
    const std::wstring body = L"010110100111010001011010011101000101";
    ASSERT_EQ(body.size(), 36u);
    Analysis a;
    const std::vector<std::int64_t> burst = FortyPulseFrames(body, {3000, 9000});
    EXPECT_EQ(a.Run(burst, 3), body);
    EXPECT_EQ(a.runs.RunHeaders[3], 30001);
    EXPECT_EQ(a.runs.RunGaps[3], 200003);
    EXPECT_EQ(a.data->MaxPulse, 9000);
    EXPECT_EQ(a.data->LastLevel, 1);
    EXPECT_EQ(a.data->Levels[0], 9000);
    EXPECT_EQ(a.data->Levels[1], 3000);

    // Run numbers outside 1..5 store nothing.
    TRunValues before = a.runs;
    for (int run : {0, 6, 255}) EXPECT_EQ(a.Run(burst, run), body);
    EXPECT_EQ(a.runs.RunHeaders, before.RunHeaders);
    EXPECT_EQ(a.runs.RunGaps, before.RunGaps);

    // Three body levels, the shortest body pulse within 70..130 % of the third: the long digit
    // pulse is the middle level.
    const std::wstring three = L"202" + body.substr(3);
    EXPECT_EQ(a.Run(FortyPulseFrames(three, {3000, 5000, 9000})), three);
    EXPECT_EQ(a.data->MaxPulse, 5000);
}

TEST(SignalAnalysis, QuicklyRecurringLevelIsNoFrameMarker)
{
    // The last listed candidate (30000) comes back after five pulses: dropped, so the frame is
    // looked for with the 200000 level alone; after six pulses it stays the header.
    Analysis a;
    EXPECT_EQ(a.Run({3000, 30000, 9000, 3000, 9000, 3000, 30000, 3000, 9000, 200000, 3000, 9000, 3000}), L"");
    EXPECT_EQ(a.runs.RunHeaders[1], 200000);
    EXPECT_EQ(a.runs.RunGaps[1], 3000);
    EXPECT_EQ(a.Run({3000, 30000, 9000, 3000, 9000, 3000, 9000, 30000, 3000, 200000, 3000, 9000, 3000}), L"10101");
    EXPECT_EQ(a.runs.RunHeaders[1], 30000);
    EXPECT_EQ(a.runs.RunGaps[1], 30000);
}

namespace {

// One burst of a code through the capture and the end-of-burst routing.
TBurstResult Press(TPulseCapture& capture, const TSyntheticRemote& remote, const std::wstring& code,
                   TReceiverMode mode, TBurstContext& context, std::int64_t when)
{
    FeedEdges(capture, EdgeStamps(remote.Burst(code, 4), when));
    bool armed = true;
    EXPECT_TRUE(capture.BeginBurst(armed));
    TBurstResult r = DecodeCapturedBurst(mode, capture, context);
    capture.EndBurst();
    return r;
}

// Learns a remote from one burst by the analysis, then decodes every code back through the
// capture, with the decoder settings as learning leaves them (or a loaded file would set).
void LearnAndDecode(TSyntheticRemote remote, const std::vector<std::wstring>& codes, TReceiverMode decodeMode)
{
    remote.JitterPercent = 3;
    auto data = std::make_unique<TRemoteData>();
    TDecodeSettings settings;
    TDecodeOptions options;
    TRunValues runs;
    std::int32_t lastButton = 0;
    TBurstContext context{*data, settings, options, runs, 1, lastButton};
    std::int64_t when = 1000000;
    TPulseCapture capture;

    const TBurstResult first = Press(capture, remote, codes[0], rmLengthTest, context, when);
    ASSERT_EQ(first.Code, remote.BodyDigits(codes[0]));
    EXPECT_NEAR(runs.RunHeaders[1], remote.Header, remote.Header / 20);
    EXPECT_NEAR(runs.RunGaps[1], remote.Gap, remote.Gap / 20);
    data->HeaderPulse = runs.RunHeaders[1];
    data->FrameGap = runs.RunGaps[1];
    data->CodeLength = static_cast<std::int32_t>(first.Code.size());
    settings.LengthSpread = 3;
    settings.MinCodeLength = data->CodeLength - 3;
    settings.MaxCodeLength = data->CodeLength + 3;

    TLearnedRemote learned;
    learned.SG = {{L"№"}};
    for (const std::wstring& code : codes) {
        when += 100000000;
        const TBurstResult r = Press(capture, remote, code, decodeMode, context, when);
        EXPECT_EQ(r.Code, remote.BodyDigits(code));
        const std::wstring n = std::to_wstring(learned.SG.size());
        learned.SG.push_back({n, L"B" + n, r.Code, r.Code, r.Code, r.Code, r.Code});
    }
    learned.SG.push_back({});
    learned.SGError = {{L"№"}, {}};

    // The saved remote, loaded again, decodes the same codes.
    auto saved = std::make_unique<TRemoteData>();
    ASSERT_EQ(AssembleLearnedRemote(learned, *data, *saved), TAssembleError::aeNone);
    auto loaded = std::make_unique<TRemoteData>();
    ASSERT_EQ(ReadRemoteRecord(RemoteRecordBytes(*saved), *loaded), TRecordError::reNone);
    TDecodeSettings loadedSettings;
    loadedSettings.MultiLevelRemote = CheckRemoteData(*loaded, loadedSettings) ? 1 : 0;
    EXPECT_EQ(loadedSettings.MultiLevelRemote, decodeMode == rmTraining ? 1 : 0);
    TBurstContext loadedContext{*loaded, loadedSettings, options, runs, 1, lastButton};
    for (const std::wstring& code : codes) {
        when += 100000000;
        EXPECT_EQ(Press(capture, remote, code, rmNormal, loadedContext, when).Code, remote.BodyDigits(code));
    }
}

}  // namespace

TEST(SignalAnalysis, TwoLevelRemoteRoundTrip)
{
    LearnAndDecode(TwoLevelRemote(), {L"1011001110001101", L"0100110001110010", L"1111000011110000"}, rmNormal);
}

TEST(SignalAnalysis, ThreeLevelRemoteRoundTrip)
{
    LearnAndDecode(ThreeLevelRemote(), {L"220120110201", L"221002120112", L"202211000121"}, rmTraining);
}

// A frame whose header mark is the very first pulse, then its space, eight bits and a closing
// mark, the gap, and the short repeat code a held button sends: the frame ends at the gap, not
// at the repeat code's mark, and its body holds one digit per pulse.
TEST(SignalAnalysis, HeaderMarkFirstAndARepeatCodeAfterTheGap)
{
    const std::wstring bits = L"10110010";
    std::vector<std::int64_t> burst{9000, 4500};
    std::wstring body;
    for (wchar_t b : bits) {
        burst.insert(burst.end(), {560, b == L'1' ? 1690 : 560});
        body += {L'0', b};
    }
    burst.push_back(560);
    body += L'0';
    const std::size_t gapAt = burst.size();
    burst.insert(burst.end(), {40000, 9000, 2250, 560});
    Analysis a;
    EXPECT_EQ(a.Run(burst, 2), body);
    EXPECT_EQ(a.runs.RunHeaders[2], 4500);
    EXPECT_EQ(a.runs.RunGaps[2], burst[gapAt]);
    EXPECT_EQ(a.data->MaxPulse, 1690);
}
