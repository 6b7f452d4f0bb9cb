/*
 * Checks the decoder from its helpers up to whole bursts: searching for pulse levels, deriving
 * tolerances, reading two-level and multi-level frames, and voting among the codes of a burst. A
 * frame is a header pulse, a body and a gap, and the search position moves on from one frame to
 * the next. Reference timings sit in the remote's data and limits in the settings; multi-level
 * decoding also writes the levels it found back into that data. The tests therefore build a fresh
 * set of both wherever a row could influence the next.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "receiver/core/PulseDecoder.h"
#include "tests/core/SyntheticRemote.h"

namespace {

// Header 10000, gap 50000; two-level digits 1000 and 2000.
struct Frame {
    std::unique_ptr<TRemoteData> data = std::make_unique<TRemoteData>();
    TDecodeSettings settings;
    TDecodeOptions options;

    // The limits count body pulses. With the defaults, bodies of four to six pulses are accepted.
    Frame(std::int32_t minLength = 4, std::int32_t maxLength = 6)
    {
        data->HeaderPulse = 10000;
        data->FrameGap = 50000;
        data->MaxPulse = 2000;
        settings.MinCodeLength = minLength;
        settings.MaxCodeLength = maxLength;
    }

    // The position goes in as the start of the search and comes back as the place where decoding
    // stopped.
    std::wstring Decode(const std::vector<std::int64_t>& pulses, std::int32_t& pos)
    {
        // A leftover text, so that a failed decode must visibly empty the result.
        std::wstring code = L"stale";
        DecodeFrame(PulseBufferOf(pulses), static_cast<std::int32_t>(pulses.size()), pos, code, *data, settings, options);
        return code;
    }
    std::wstring Decode(const std::vector<std::int64_t>& pulses)
    {
        std::int32_t pos = 0;
        return Decode(pulses, pos);
    }
};

}  // namespace

TEST(PulseDecoder, LevelSearch)
{
    const std::vector<std::int64_t> p{500, 300, 900, 300, 700};
    // The comparison is strict: 300 itself is passed over and 500 is the smallest above it. When
    // nothing qualifies the answer is 0.
    EXPECT_EQ(MinPulseAbove(p, 5, 300), 500);
    EXPECT_EQ(MinPulseAbove(p, 5, 900), 0);
    EXPECT_EQ(MinPulseAbove(p, 2, 500), 0);  // only the first Count pulses
    // The middle argument is an inclusive index in this search but a count in MinPulseAbove; 4
    // therefore takes in all five entries.
    EXPECT_EQ(MaxPulseBelow(p, 4, 900), 700);
    EXPECT_EQ(MaxPulseBelow(p, 4, 300), 0);
    EXPECT_EQ(MaxPulseBelow(p, 1, 900), 500);  // Last is the last index examined
    // Long pulses compare and come back whole (their low 32 bits would say 705032704).
    const std::vector<std::int64_t> longer{5000000000LL, 100};
    EXPECT_EQ(MinPulseAbove(longer, 2, 200), 5000000000LL);
    EXPECT_EQ(MaxPulseBelow(longer, 1, 6000000000LL), 5000000000LL);
}

TEST(PulseDecoder, LevelTolerances)
{
    TTolerances t;
    // Tolerances are half the distance between neighbouring levels: (1000 - 700) / 2 = 150 and
    // (700 - 200) / 2 = 250. A missing fourth level, given as 0, takes over the tolerance before
    // it.
    LevelTolerances(t, 1000, 700, 200, 0);
    EXPECT_EQ(t, (TTolerances{150, 150, 250, 250, 250}));
    // 299 / 2 is rounded down to 149, and with no lower levels that one value fills the table.
    LevelTolerances(t, 1000, 701, 0, 0);
    EXPECT_EQ(t, (TTolerances{149, 149, 149, 149, 149}));
    // The fourth level changes only the last entry: (200 - 100) / 2 = 50.
    LevelTolerances(t, 1000, 700, 200, 100);
    EXPECT_EQ(t, (TTolerances{150, 150, 250, 250, 50}));
    // The difference of 4000000000 does not fit a signed 32-bit value although its half does, so
    // the subtraction itself must be done in 64 bits.
    LevelTolerances(t, 6000000000LL, 2000000000LL, 0, 0);
    EXPECT_EQ(t[4], 2000000000LL);
}

TEST(PulseDecoder, TwoLevelFrames)
{
    struct Case {
        const char* what;
        std::vector<std::int64_t> pulses;
        std::int32_t startPos;
        std::wstring code;
        std::int32_t pos;
    };
    // A pulse of 1000 reads as 0 and 2000 as 1. In the first row the body fills indexes 1 to 4 and
    // the position ends at 5, on the gap. Header limits are exclusive, so exactly 7000 or 13000 is
    // no header, except for a 7000 that is the last pulse. The gap limit is inclusive: 65000 is
    // 130 % of 50000 and still closes a frame. With no header found, the position stays where it
    // was.
    const Case cases[] = {
        {"frame", {10000, 1000, 2000, 2000, 1000, 50000, 10000}, 0, L"0110", 5},
        {"search from Pos", {10000, 1000, 2000, 2000, 1000, 50000, 10000, 2000, 2000, 2000, 1000}, 1, L"1110", 11},
        {"no header", {1000, 2000, 2000, 1000, 1000, 1000}, 0, L"", 0},
        {"Pos at the end", {10000, 1000, 2000, 2000, 1000}, 5, L"", 5},
        {"header at 70 % is passed over", {7000, 1000, 2000, 2000, 1000, 50000}, 0, L"", 0},
        {"header at 130 % is passed over", {13000, 1000, 2000, 2000, 1000, 50000, 1000}, 0, L"", 0},
        {"header at 70 % taken as the last pulse", {1000, 1000, 7000}, 0, L"", 3},
        {"short body: search goes on", {10000, 1000, 2000, 50000, 10000, 1000, 2000, 2000, 2000, 50000}, 0, L"0111", 9},
        {"short body at the end of the data", {10000, 1000, 2000, 50000}, 0, L"", 3},
        {"long body at the end of the data", {10000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 50000}, 0, L"", 8},
        {"body to the last pulse", {10000, 1000, 2000, 2000, 1000}, 0, L"0110", 5},
        {"too long for a digit, no gap", {10000, 1000, 2000, 2000, 1000, 2601, 1000}, 0, L"", 5},
        {"gap above 130 %", {10000, 1000, 2000, 2000, 1000, 65001, 1000}, 0, L"", 5},
        {"gap at 130 %", {10000, 1000, 2000, 2000, 1000, 65000, 1000}, 0, L"0110", 5},
        {"digit threshold at 70 % of MaxPulse", {10000, 1400, 1401, 1400, 1401, 50000}, 0, L"0101", 5},
    };
    for (const Case& c : cases) {
        Frame f;
        std::int32_t pos = c.startPos;
        EXPECT_EQ(f.Decode(c.pulses, pos), c.code) << c.what;
        EXPECT_EQ(pos, c.pos) << c.what;
    }
}

TEST(PulseDecoder, StoredPrefixStandsInForTheFirstPulses)
{
    // Without a prefix the seven body pulses read 0000010; the expected codes below are that text
    // with its beginning replaced.
    const std::vector<std::int64_t> pulses{10000, 1000, 1000, 1000, 1000, 1000, 2000, 1000, 50000};
    struct Case { std::int64_t prefixLength; const wchar_t* prefix; std::uint8_t multiLevel; std::wstring code; };
    const Case cases[] = {
        {5, L"11111", 0, L"1111110"},
        {0, L"", 0, L"0000010"},
        {3, L"11111", 0, L"11111" L"0010"},  // two-level codes start with the whole prefix
        {3, L"21111", 1, L"211" L"0010"},    // multi-level codes with PrefixLength characters of it
        {500, L"11", 0, L"11"},               // bounded by the body
        {500, L"2101", 1, L"2101"},           // and by the stored prefix
        {-4, L"11", 0, L"11" L"0000010"},
        {(1LL << 32) + 2, L"10", 0, L"10" L"00010"},  // the low 32 bits count
    };
    for (const Case& c : cases) {
        // The upper limit is raised because the body has seven pulses. The lower limit applies to
        // the body and not to the finished code, which is why a result as short as "11" is
        // accepted.
        Frame f(4, 12);
        SetText(f.data->CodePrefix, c.prefix);
        f.data->PrefixLength = c.prefixLength;
        f.settings.MultiLevelRemote = c.multiLevel;
        f.settings.LevelCount = 3;
        EXPECT_EQ(f.Decode(pulses), c.code) << c.prefixLength << " " << int(c.multiLevel);
    }
}

TEST(PulseDecoder, MultiLevelFrames)
{
    struct Case {
        const char* what;
        std::vector<std::int64_t> body;
        std::uint8_t levelCount;
        std::wstring code;
        std::uint8_t lastLevel;
        std::int64_t level1;
    };
    // In the first row the pulse of 900 yields a digit for each window it falls in, 2 and then 1,
    // so four pulses make five digits. The longest level gets the highest digit. In the last row
    // the pulse of 1 reads as 0, like the shortest level.
    const Case cases[] = {
        // Windows (850, 1150), (550, 950), (-50, 450): 900 lies in the first two.
        {"overlapping windows", {1000, 700, 200, 900}, 3, L"21021", 2, 700},
        {"one length", {1000, 1000, 990, 1010}, 3, L"0000", 0, 0},
        {"empty body", {}, 3, L"", 2, 0},
        {"long pulses", {3000000000LL, 1500000000LL, 600000000LL, 3000000000LL}, 3, L"2102", 2, 1500000000LL},
        {"five levels", {10000, 7000, 4900, 3400, 2300, 1}, 5, L"432100", 4, 7000},
    };
    for (const Case& c : cases) {
        Frame f(0, 20);
        f.settings.MultiLevelRemote = 1;
        f.settings.LevelCount = c.levelCount;
        // A value none of the rows expects, so a decode that left the level untouched would be
        // noticed.
        f.data->LastLevel = 7;
        std::vector<std::int64_t> pulses{10000};
        // The comparison goes through std::string because two char pointers would compare
        // addresses. Header and gap grow along with the body, since pulses of billions could not
        // be told from a gap of 50000.
        if (c.what == std::string("long pulses")) {
            f.data->HeaderPulse = 10000000000LL;
            f.data->FrameGap = 50000000000LL;
            pulses = {10000000000LL};
        }
        pulses.insert(pulses.end(), c.body.begin(), c.body.end());
        pulses.push_back(f.data->FrameGap);
        EXPECT_EQ(f.Decode(pulses), c.code) << c.what;
        EXPECT_EQ(f.data->LastLevel, c.lastLevel) << c.what;
        EXPECT_EQ(f.data->Levels[1], c.level1) << c.what;
    }
}

TEST(PulseDecoder, LevelCountsBeyondTheLevelTable)
{
    // Ten levels each below 80 % of the one before; a stored digit 9 (or a wild value) asks for
    // more levels than the table holds: nine levels below the longest are searched at most.
    std::vector<std::int64_t> pulses{10000};
    std::int64_t level = 9000;
    // Each level is 75 % of the one before: 9000, 6750, 5062, 3796 and so on, clear of the 80 %
    // limit.
    for (int i = 0; i < 10; ++i, level = level * 3 / 4) pulses.push_back(level);
    pulses.push_back(50000);
    for (std::uint8_t levelCount : {9, 10, 255, 0}) {
        Frame f(0, 20);
        f.settings.MultiLevelRemote = 1;
        f.settings.LevelCount = levelCount;
        f.data->LastLevel = 200;
        const std::wstring code = f.Decode(pulses);
        EXPECT_LE(f.data->LastLevel, 8) << int(levelCount);
        for (wchar_t ch : code) EXPECT_TRUE(ch >= L'0' && ch <= L'8') << int(levelCount);
        if (levelCount >= 9) {
            // The longest body pulse, 9000, gets digit 8, the highest of nine levels, and the next
            // three follow downwards.
            EXPECT_EQ(code.substr(0, 4), L"8765") << int(levelCount);
        }
    }
}

TEST(PulseDecoder, Vote)
{
    struct Case { const wchar_t *c1, *c2, *c3, *c4, *result; };
    // Two equal neighbours win. Equal codes in places one and three do not: 1011, 0011, 1011, 0111
    // gives the second code. With no equal neighbours the order of preference is second, first,
    // third, fourth, skipping empty ones.
    const Case cases[] = {
        {L"1011", L"1011", L"1011", L"1011", L"1011"},
        {L"0001", L"1011", L"1011", L"1011", L"1011"},
        {L"1011", L"0001", L"1011", L"1011", L"1011"},
        {L"0001", L"1011", L"1011", L"0111", L"1011"},
        {L"1011", L"1011", L"0001", L"0111", L"1011"},
        {L"0011", L"", L"1011", L"1011", L"1011"},
        {L"1011", L"0011", L"1011", L"0111", L"0011"},
        {L"1011", L"", L"0011", L"0111", L"1011"},
        {L"", L"", L"0011", L"0111", L"0011"},
        {L"", L"", L"", L"0111", L"0111"},
        {L"", L"", L"", L"", L""},
        {L"1011", L"", L"", L"", L"1011"},
    };
    for (const Case& c : cases) EXPECT_EQ(VoteCodes(c.c1, c.c2, c.c3, c.c4), c.result) << c.c1 << "|" << c.c2;
}

TEST(PulseDecoder, BurstOfFourFrames)
{
    Frame f;
    const std::vector<std::int64_t> one{10000, 1000, 2000, 2000, 1000, 50000};
    const std::vector<std::int64_t> other{10000, 2000, 2000, 2000, 1000, 50000};
    std::vector<std::int64_t> burst;
    // The first frame reads 1110 and is outvoted by the three that read 0110.
    for (const auto* frame : {&other, &one, &one, &one}) burst.insert(burst.end(), frame->begin(), frame->end());
    // Takes off the closing gap, so the fourth frame must end with the last pulse.
    burst.pop_back();
    EXPECT_EQ(DecodeBurst(PulseBufferOf(burst), static_cast<std::int32_t>(burst.size()), *f.data, f.settings, f.options),
              L"0110");
    burst.assign(one.begin(), one.end() - 1);  // a single frame, no closing gap
    EXPECT_EQ(DecodeBurst(PulseBufferOf(burst), static_cast<std::int32_t>(burst.size()), *f.data, f.settings, f.options),
              L"0110");

    // Timing references of a damaged record: extreme values decode to nothing, without overflow.
    for (std::int64_t v : {std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()}) {
        f.data->HeaderPulse = f.data->FrameGap = f.data->MaxPulse = v;
        f.data->PrefixLength = v;
        // Claims far more pulses than were filled in; the negative count below tests the other
        // end. The multi-level switch set in the first round stays on for the second.
        EXPECT_EQ(DecodeBurst(PulseBufferOf(burst), 501, *f.data, f.settings, f.options), L"");
        f.settings.MultiLevelRemote = 1;
        EXPECT_EQ(DecodeBurst(PulseBufferOf(burst), -3, *f.data, f.settings, f.options), L"");
    }
}
