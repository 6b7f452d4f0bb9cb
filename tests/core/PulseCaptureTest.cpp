/*
 * Feeds hand-made stamps into pulse capture and checks the durations that come out, then passes
 * durations on to the repeat test, the sampling of a repeat pattern and the decoding by receiver
 * mode. The stamps enter through LineChanged or DataArrived, and the difference of two
 * neighbouring ones becomes an entry of Pulses. Count, phase, last stamp and skip flag live in the
 * capture object between calls, so the steps within a test depend on their order. Bursts are
 * bracketed by BeginBurst, which disarms capture, and EndBurst, which clears the count.
 */
#include <gtest/gtest.h>

#include <memory>

#include "receiver/core/PulseCapture.h"
#include "tests/core/SyntheticRemote.h"

namespace {

// Stands for an accepted change on an armed line. The fixed false keeps the learning request off;
// tests that need it, or a disarmed capture with a plain status, call LineChanged themselves.
TEdgeAction Edge(TPulseCapture& c, std::int64_t stamp, std::optional<std::uint32_t> status = 0x80u,
                 bool armed = true, int impulseNumber = 500)
{
    return c.LineChanged(TLineEdge{stamp, status}, armed, false, impulseNumber);
}

}  // namespace

TEST(PulseCapture, EdgesBecomeDurations)
{
    TPulseCapture c;
    // Set by hand so that the next checks can tell an ignored change, which leaves the phase
    // alone, from a disarmed one, which clears it.
    c.EdgePhase = true;
    EXPECT_EQ(Edge(c, 5, 0u), TEdgeAction::eaIgnored);
    EXPECT_EQ(Edge(c, 5, std::nullopt), TEdgeAction::eaIgnored);  // status could not be read
    EXPECT_TRUE(c.EdgePhase);
    EXPECT_EQ(c.LineChanged(TLineEdge{5, 1u}, false, false, 500), TEdgeAction::eaDisarmed);
    EXPECT_FALSE(c.EdgePhase);
    EXPECT_EQ(c.LineChanged(TLineEdge{5, 1u}, false, true, 500), TEdgeAction::eaStartLearning);
    EXPECT_EQ(c.PulseCount, 0);

    EXPECT_EQ(Edge(c, 10000), TEdgeAction::eaRecorded);  // the first change only takes a stamp
    EXPECT_EQ(c.PulseCount, 0);
    Edge(c, 12000);
    EXPECT_EQ(c.PulseCount, 1);
    EXPECT_EQ(c.Pulses[0], 2000);
    Edge(c, 13000);  // exactly 1000 ticks: a glitch, overwritten by the next duration
    EXPECT_EQ(c.PulseCount, 1);
    EXPECT_EQ(c.Pulses[1], 1000);
    // The glitch at 13000 was not counted but still moved the stamp: 14001 - 13000 = 1001, not
    // 2001 measured from 12000.
    Edge(c, 14001);  // 1001 ticks count
    EXPECT_EQ(c.PulseCount, 2);
    EXPECT_EQ(c.Pulses[1], 1001);

    // The TQX/TQY data path takes every duration.
    TPulseCapture rx;
    // The first call only takes a stamp; the next two give 500 and 1000. Both would be glitches on
    // the LineChanged path, yet both count.
    rx.DataArrived(100, true, false, 500);
    rx.DataArrived(600, true, false, 500);
    rx.DataArrived(1600, true, false, 500);
    EXPECT_EQ(rx.PulseCount, 2);
    EXPECT_EQ(rx.Pulses[1], 1000);
}

TEST(PulseCapture, BurstEndAndTheNextBurst)
{
    TPulseCapture c;
    bool armed = true;
    EXPECT_FALSE(c.BeginBurst(armed));  // nothing captured: only the timer stops
    EXPECT_TRUE(armed);
    for (std::int64_t t : {10000, 12000, 15000}) Edge(c, t);  // three changes: an odd number
    // Two durations are waiting, but a disarmed capture refuses to begin a burst. The refusal
    // keeps them, because the armed call that follows succeeds.
    bool disarmed = false;
    EXPECT_FALSE(c.BeginBurst(disarmed));
    // Success clears the caller's flag through the reference and sets SkipNextEdge, which stays
    // set until EndBurst or until a change uses it up.
    ASSERT_TRUE(c.BeginBurst(armed));
    EXPECT_FALSE(armed);
    EXPECT_TRUE(c.SkipNextEdge);
    c.EndBurst();
    EXPECT_EQ(c.PulseCount, 0);
    EXPECT_FALSE(c.SkipNextEdge);

    // The first change of the next burst counts as an even one: the silence is its first duration.
    Edge(c, 915000);
    // 915000 - 15000 = 900000: EndBurst resets the count but keeps the stamp of the last change.
    EXPECT_EQ(c.PulseCount, 1);
    EXPECT_EQ(c.Pulses[0], 900000);

    // A change that arrives while a burst is processed and capture was armed again restarts.
    c.SkipNextEdge = true;
    EXPECT_EQ(Edge(c, 920000), TEdgeAction::eaRestarted);
    EXPECT_EQ(c.PulseCount, 0);
    EXPECT_FALSE(c.SkipNextEdge);
}

TEST(PulseCapture, CountRestartsAtImpulseNumber)
{
    TPulseCapture c;
    // One hundred changes make 99 durations, one short of the limit of 100.
    for (int i = 0; i <= 99; ++i) Edge(c, 10000 + 2000 * i, 1u, true, 100);
    EXPECT_EQ(c.PulseCount, 99);
    // The change at 210000 completes duration 100. The count falls back to 0 within the same call,
    // so a caller does not see it reach 100.
    Edge(c, 10000 + 2000 * 100, 1u, true, 100);  // the 100th duration
    EXPECT_EQ(c.PulseCount, 0);
    EXPECT_FALSE(c.EdgePhase);
    Edge(c, 500000, 1u, true, 100);  // treated as a first change again
    EXPECT_EQ(c.PulseCount, 0);
    Edge(c, 503000, 1u, true, 100);
    EXPECT_EQ(c.PulseCount, 1);
    EXPECT_EQ(c.Pulses[0], 3000);

    // An option beyond the buffer is taken as 500, on both paths: no store past entry 499.
    for (bool rx : {false, true}) {
        auto big = std::make_unique<TPulseCapture>();
        // A marker just past the last usable entry; it must survive both paths.
        big->Pulses[500] = -1;
        int highest = 0;
        // 1200 changes pass the limit of 500 more than once, so the wrap itself is exercised as
        // well as the first filling.
        for (int i = 0; i < 1200; ++i) {
            if (rx)
                big->DataArrived(2000 * i, true, false, 100000);
            else
                Edge(*big, 2000 * i, 1u, true, 100000);
            highest = std::max(highest, big->PulseCount);
        }
        EXPECT_EQ(highest, 499);
        EXPECT_EQ(big->Pulses[500], -1);
        // Duration 500 is still stored in entry 499 before the count restarts, which is why the
        // highest count seen is 499 although that entry is filled.
        EXPECT_EQ(big->Pulses[499], 2000);
    }
}

TEST(PulseCapture, RepeatBurst)
{
    struct Case {
        const char* what;
        // Becomes PulseCount of the pattern and is the index of the last pulse compared: with 1,
        // entries 0 and 1 both matter, as the row with 2601 in entry 1 shows.
        std::int32_t patternCount;
        std::initializer_list<std::int64_t> pattern;
        std::initializer_list<std::int64_t> burst;
        // Handed over apart from the burst itself, so a row can claim 25 pulses while listing only
        // two or three.
        std::int32_t burstCount;
        bool repeat;
        std::int32_t lastButton;
    };
    // Both limits are inclusive: for a captured 1000, pattern values 700 and 1300 match and 699
    // does not. The last button is forgotten only in the row that has a usable pattern, a long
    // burst and no match; the short mismatch of three pulses keeps it.
    const Case cases[] = {
        {"no pattern", 0, {1000, 2000}, {1000, 2000}, 25, false, 7},
        {"pattern too long", 20, {1000, 2000}, {1000, 2000}, 25, false, 7},
        {"exact", 1, {1000, 2000}, {1000, 2000}, 2, true, 7},
        {"70 % of the captured pulse", 1, {700, 1400}, {1000, 2000}, 2, true, 7},
        {"130 % of the captured pulse", 1, {1300, 2600}, {1000, 2000}, 2, true, 7},
        {"just below 70 %", 1, {699, 1400}, {1000, 2000}, 2, false, 7},
        {"just above 130 %", 1, {1300, 2601}, {1000, 2000}, 2, false, 7},
        {"found further on", 1, {1000, 2000}, {5000, 5000, 1000, 2000}, 4, true, 7},
        {"leading part only", 2, {1000, 2000, 9999}, {1000, 2000}, 2, true, 7},
        {"different", 2, {1000, 2000, 3000}, {9000, 9000, 9000}, 3, false, 7},
        {"a fresh key press", 1, {1000, 2000}, {5000, 5000, 5000}, 25, false, -1},
    };
    for (const Case& c : cases) {
        TRepeatCode pattern{};
        pattern.PulseCount = c.patternCount;
        std::copy(c.pattern.begin(), c.pattern.end(), pattern.Pulses);
        std::int32_t lastButton = 7;
        EXPECT_EQ(IsRepeatBurst(pattern, PulseBufferOf(c.burst), c.burstCount, lastButton), c.repeat) << c.what;
        EXPECT_EQ(lastButton, c.lastButton) << c.what;
    }
}

TEST(PulseCapture, TakeRepeatSample)
{
    TPulseBuffer pulses{};
    for (int i = 0; i < 30; ++i) pulses[i] = 100 + i;
    TRepeatCode sample{};
    sample.SampleIndex = 4;
    // Filled with -1 so that a zero found later proves the unused tail was cleared and not just
    // left as it was.
    std::fill(std::begin(sample.Pulses), std::end(sample.Pulses), -1);
    TakeRepeatSample(pulses, 3, sample);
    EXPECT_EQ(sample.PulseCount, 3);
    EXPECT_EQ(sample.Pulses[2], 102);
    EXPECT_EQ(sample.Pulses[3], 0);
    EXPECT_EQ(sample.Pulses[20], 0);
    EXPECT_EQ(sample.SampleIndex, 4);
    // A count of 30 is cut to 20, so the last entry taken is 100 + 19 = 119 and entry 20 stays
    // zero.
    TakeRepeatSample(pulses, 30, sample);
    EXPECT_EQ(sample.PulseCount, 20);
    EXPECT_EQ(sample.Pulses[19], 119);
    EXPECT_EQ(sample.Pulses[20], 0);
}

// Every mode with a remote whose prefix is "0" (the burst's first body digit is "1") and a burst of the two-level test remote.
TEST(PulseCapture, BurstRoutingByMode)
{
    const TSyntheticRemote remote = TwoLevelRemote();
    const std::wstring code = L"1011";
    const std::wstring body = remote.BodyDigits(code);
    // One capture serves all the rows, so decoding has to leave the captured durations usable for
    // the next mode.
    TPulseCapture capture;
    FeedEdges(capture, EdgeStamps(remote.Burst(code, 4), 1000));

    struct Case {
        TReceiverMode mode;
        TBurstStep step;
        std::wstring code;
        bool prefixAfter;
        std::uint8_t multiLevelAfter;
        bool repeatTested;
    };
    // Where the prefix applies, its "0" replaces the first body digit. The length and hold tests
    // return the body as received; training and the hold test also discard the stored prefix,
    // while the length test keeps it. A mode value outside the named ones decodes but drops the
    // code.
    const Case cases[] = {
        {rmNormal, TBurstStep::bsIRCodeReceived, L"0" + body.substr(1), true, 0, true},
        {rmTraining, TBurstStep::bsTrainButtonStep, L"0" + body.substr(1), false, 0, true},
        {rmLengthTest, TBurstStep::bsSignalLengthStep, body, true, 0, false},
        {rmHoldTest, TBurstStep::bsHoldTestStep, body, false, 0, false},
        {rmCorrection, TBurstStep::bsDropCode, L"0" + body.substr(1), true, 0, false},
        {rmCorrectionHold, TBurstStep::bsHoldTestStep, L"0" + body.substr(1), true, 0, false},
        {static_cast<TReceiverMode>(9), TBurstStep::bsDropCode, L"0" + body.substr(1), true, 0, false},
    };
    for (const Case& c : cases) {
        // Built anew for each row because some modes change the stored prefix.
        auto data = std::make_unique<TRemoteData>();
        data->HeaderPulse = remote.Header;
        data->FrameGap = remote.Gap;
        data->MaxPulse = remote.Levels[1];
        SetText(data->CodePrefix, L"0");
        data->PrefixLength = 1;
        data->RepeatCode.PulseCount = 1;  // a pattern that a 20-pulse burst tells apart
        data->RepeatCode.Pulses[0] = data->RepeatCode.Pulses[1] = 1;
        TDecodeSettings settings;
        settings.LevelCount = 2;
        // With equal limits, only frames of exactly this many digits are accepted.
        settings.MinCodeLength = settings.MaxCodeLength = static_cast<std::int32_t>(body.size());
        TDecodeOptions options;
        TRunValues runs;
        // Any value but -1 will do: a repeat test that finds a fresh press turns it into -1, and a
        // mode that skips the test leaves 5.
        std::int32_t lastButton = 5;
        TBurstContext context{*data, settings, options, runs, 2, lastButton};
        const TBurstResult r = DecodeCapturedBurst(c.mode, capture, context);
        EXPECT_EQ(r.Step, c.step) << int(c.mode);
        EXPECT_EQ(r.Code, c.code) << int(c.mode);
        EXPECT_EQ(data->PrefixLength == 1 && GetText(data->CodePrefix) == L"0", c.prefixAfter) << int(c.mode);
        EXPECT_EQ(settings.MultiLevelRemote, c.multiLevelAfter) << int(c.mode);
        EXPECT_EQ(lastButton, c.repeatTested ? -1 : 5) << int(c.mode);
        EXPECT_FALSE(r.IsRepeat);
        // The 2 given in the context picks the run slot. Only the length test records the measured
        // header there.
        EXPECT_EQ(runs.RunHeaders[2], c.mode == rmLengthTest ? remote.Header : 0) << int(c.mode);
    }
}
