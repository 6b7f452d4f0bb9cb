#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "receiver/core/CodeLines.h"

namespace {

std::string Widths(std::initializer_list<int> widths)
{
    std::string s;
    for (int w : widths) s += static_cast<char>(w);
    return s;
}

// A code line: a first character that is no width, then the widths.
std::string CodeLine(std::initializer_list<int> widths) { return "X" + Widths(widths); }

// The repeat frames of a held button whose frames repeat a, b, c: 16 widths in four frames;
// the fourth frame makes the hold test analyse them.
std::vector<std::string> PeriodFrames(int a, int b, int c)
{
    return {Widths({a, b, c, a, b}), Widths({c, a, b, c, a}), Widths({b, c, a, b, c}), Widths({a})};
}

struct Hold {
    TCodeLineState state;
    TRepeatPattern pattern;
    uint8_t language = 0;

    THoldTestOutcome Line(const std::string& line) { return HoldTestOutcome(line, state, pattern, 32, language); }
    THoldTestOutcome Measure(int a, int b, int c)
    {
        THoldTestOutcome last;
        for (const std::string& frame : PeriodFrames(a, b, c)) last = Line(frame);
        return last;
    }
};

}  // namespace

TEST(CodeLines, WidthBlocks)
{
    TWidthBlock block{};
    block[0] = 50;
    block[1] = 20;
    block[2] = 90;
    block[3] = 255;
    EXPECT_EQ(MinWidth(block, 4), 20);
    EXPECT_EQ(MinWidth(block, 0), 255);
    EXPECT_EQ(MaxWidthBelow(block, 4, 255), 90);
    EXPECT_EQ(MaxWidthBelow(block, 4, 90), 50);
    EXPECT_EQ(MaxWidthBelow(block, 4, 20), 0);
    EXPECT_EQ(MaxWidthBelow(block, 0, 255), 0);
    block.fill(100);
    EXPECT_EQ(MinWidth(block, 255), 100);  // a count beyond the block reads the block only
    EXPECT_EQ(MaxWidthBelow(block, 255, 200), 100);
}

TEST(CodeLines, DecodeCodeLine)
{
    struct Case {
        const char* name;
        std::string line;
        std::string code;
        int top;
    };
    std::string longLine = "X";
    for (int i = 0; i < 300; ++i) longLine += static_cast<char>(i % 2 ? 40 : 100);
    std::string longCode;
    for (int i = 0; i < 201; ++i) longCode += i % 2 ? '0' : '1';
    const std::vector<Case> cases = {
        {"two levels", CodeLine({100, 40, 40, 100, 40}), "10010", 100},
        {"three levels", CodeLine({40, 60, 80, 40, 80}), "01202", 80},
        {"exactly 3 from a level; 4 from both gives nothing", CodeLine({100, 92, 95, 96, 97, 89}), "10010", 100},
        {"within 3 of two levels gives both digits", CodeLine({100, 94, 97, 100, 94}), "101010", 100},
        {"as many widths from the front as are below 37", CodeLine({30, 100, 40, 100, 40}), "1010", 100},
        {"header level and its width dropped", CodeLine({120, 60, 40, 60, 40, 40}), "10100", 120},
        {"no width below 123", CodeLine({130, 140, 150, 160, 170}), "", 0},
        {"five characters are a repeat frame", CodeLine({100, 40, 40, 100}), "", 0},
        {"a long line gives at most 201 widths", longLine, longCode, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCodeLineState state;
        TRepeatPattern pattern;
        const TCodeLineInfo info = DecodeCodeLine(c.line, false, state, pattern);
        EXPECT_EQ(info.Code, c.code);
        EXPECT_EQ(info.TopWidth, c.top);
        EXPECT_FALSE(info.IsRepeat);
    }
}

TEST(CodeLines, LiveRepeatFrames)
{
    TCodeLineState state;
    TRepeatPattern pattern;
    pattern.PulseCount = 10;
    // Three characters go in three times over, from position 1.
    EXPECT_EQ(DecodeCodeLine("abc", true, state, pattern).Code, "");
    EXPECT_EQ(state.RepeatLineCount, 9);
    EXPECT_EQ(state.RepeatLineBuffer[0], 0);
    EXPECT_EQ(std::string(state.RepeatLineBuffer.begin() + 1, state.RepeatLineBuffer.begin() + 10), "abcabcabc");

    // Without measurements of this run, one width near the first pulse is enough.
    state = TCodeLineState();
    pattern.PulseCount = 2;
    pattern.Pulses[0] = 60;
    pattern.Pulses[1] = 90;
    TCodeLineInfo info = DecodeCodeLine(Widths({60, 90}), true, state, pattern);
    EXPECT_TRUE(info.IsRepeat);
    EXPECT_EQ(info.Code, "60 90 ");
    EXPECT_EQ(state.RepeatLineCount, 0);
    info = DecodeCodeLine(Widths({20, 20}), true, state, pattern);
    EXPECT_FALSE(info.IsRepeat);
    EXPECT_EQ(info.Code, "");

    // With a measurement of two widths, both must agree within 5.
    state.RepeatSamples[0].Count = 2;
    EXPECT_TRUE(DecodeCodeLine(Widths({90, 65}), true, state, pattern).IsRepeat);
    EXPECT_FALSE(DecodeCodeLine(Widths({90, 66}), true, state, pattern).IsRepeat);

    // Not live: nothing is collected.
    EXPECT_EQ(DecodeCodeLine(Widths({60, 90}), false, state, pattern).Code, "");
    EXPECT_EQ(state.RepeatLineCount, 0);
}

TEST(CodeLines, RepeatPatternOutsideItsRangeIsNotLookedFor)
{
    for (int count : {0, -3, 21, 200, 100000}) {
        SCOPED_TRACE(count);
        TCodeLineState state;
        TRepeatPattern pattern;
        pattern.PulseCount = count;
        pattern.Pulses[0] = 60;
        for (int i = 0; i < 100; ++i) {
            EXPECT_FALSE(DecodeCodeLine(Widths({60, 60, 60, 60, 60}), true, state, pattern).IsRepeat);
            EXPECT_EQ(state.RepeatLineCount, 0);
        }
    }
}

TEST(CodeLines, RepeatPatternAtTheEndsOfItsTypeIsComparedWithoutOverflow)
{
    // A simple receiver's record holds ticks, which a TQX/TQY receiver compares with widths.
    for (int64_t pulse : {INT64_MAX, INT64_MAX - 3, INT64_MIN, INT64_MIN + 2}) {
        SCOPED_TRACE(pulse);
        TCodeLineState state;
        TRepeatPattern pattern;
        pattern.PulseCount = 1;
        pattern.Pulses[0] = pulse;
        pattern.Pulses[1] = pulse;
        EXPECT_FALSE(DecodeCodeLine(Widths({60, 60}), true, state, pattern).IsRepeat);
    }
}

TEST(CodeLines, HoldTestCodeLineSums)
{
    TCodeLineState state;
    TRepeatPattern pattern;
    // 'd' is 100: 100 + T - 32, less 32 (at most 126) or 126 (above); then 33 per 'A'.
    EXPECT_EQ(AnalyseRepeatLine("dAAAAA", state, pattern, 32, 0).Value, 233);
    state = TCodeLineState();
    EXPECT_EQ(AnalyseRepeatLine("dAAAAA", state, pattern, 60, 0).Value, 167);
    state = TCodeLineState();
    EXPECT_EQ(AnalyseRepeatLine(std::string(1, char(200)) + "AAAAA", state, pattern, 32, 0).Value, 239);
    state = TCodeLineState();
    state.PulseScale = 2;
    EXPECT_EQ(AnalyseRepeatLine("dAAAAA", state, pattern, 32, 0).Value, 466);
    // The value is the largest sum so far.
    state.PulseScale = 1;
    EXPECT_EQ(AnalyseRepeatLine("dAAAAA", state, pattern, 32, 0).Value, 466);
}

TEST(CodeLines, HoldTestWithoutSpecialRepeat)
{
    Hold hold;
    std::vector<std::wstring> texts;
    THoldTestOutcome outcome;
    for (int i = 0; i < 11; ++i) {
        outcome = hold.Line("dAAAAR");  // sum 250
        texts.push_back(outcome.Info.Text);
        if (i < 10) {
            EXPECT_EQ(outcome.Info.Verdict, hvNone);
        }
    }
    EXPECT_EQ(texts[0], L"");
    EXPECT_EQ(texts[1], L"Data №1 от 10");
    EXPECT_EQ(texts[9], L"Data №9 от 10");
    EXPECT_EQ(texts[10], L"This is a remote with no special repeat code.");
    EXPECT_EQ(outcome.Info.Verdict, hvNoSpecialRepeat);
    EXPECT_EQ(outcome.Info.Value, 250);
    EXPECT_FALSE(hold.pattern.HasRepeatCode);
    EXPECT_EQ(outcome.KeyTime, 100);
    EXPECT_EQ(outcome.KeyInterval, 100u);
    EXPECT_EQ(outcome.VerdictLog,
              (std::vector<std::wstring>{L"", L"Measure \"Time between two keys\"...", L"",
                                         L"Recommended \"Time between two keys\" = 100ms", L"",
                                         L"\"Time between two keys\" = 100ms"}));
}

TEST(CodeLines, HoldTestPeriodSearch)
{
    Hold hold;
    const std::vector<std::string> frames = PeriodFrames(40, 60, 80);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(hold.Line(frames[i]).Info.Text, L"");  // 15 widths: not yet
    EXPECT_EQ(hold.state.HoldLineCount, 15);
    // Period 3 from position 1: the measurement is positions 2 to 4.
    EXPECT_EQ(hold.Line(frames[3]).Info.Text, L"№1 от 5 -> 80 40 60 ");
    EXPECT_EQ(hold.state.RepeatSampleCount, 1);
    EXPECT_EQ(hold.state.RepeatSamples[0].Count, 3);
    EXPECT_EQ(hold.state.HoldLineCount, 0);
    EXPECT_EQ(hold.state.HoldLineBuffer[3], 0);

    // Widths that never repeat give no measurement.
    Hold none;
    const std::vector<std::string> rising = {Widths({40, 50, 60, 70, 80}), Widths({90, 100, 110, 120, 130}),
                                             Widths({140, 150, 160, 170, 180}), Widths({190})};
    THoldTestOutcome last;
    for (const std::string& frame : rising) last = none.Line(frame);
    EXPECT_EQ(last.Info.Text, L"");
    EXPECT_EQ(none.state.RepeatSampleCount, 0);
    EXPECT_EQ(none.state.HoldLineCount, 0);
}

TEST(CodeLines, HoldTestWithSpecialRepeat)
{
    Hold hold;
    // Measurement 1 disagrees with the rest; 2 agrees with all later ones, so 3 is taken.
    hold.Measure(40, 60, 80);
    hold.Measure(50, 70, 92);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(hold.Measure(50, 70, 90).Info.Verdict, hvNone);
    const THoldTestOutcome outcome = hold.Measure(50, 70, 90);
    EXPECT_EQ(outcome.Info.Verdict, hvSpecialRepeat);
    EXPECT_EQ(outcome.Info.Text, L"This is a remote with special repeat code.");
    EXPECT_TRUE(hold.pattern.HasRepeatCode);
    EXPECT_EQ(hold.pattern.PulseCount, 3);
    EXPECT_EQ(hold.pattern.Pulses[0], 90);
    EXPECT_EQ(hold.pattern.Pulses[1], 50);
    EXPECT_EQ(hold.pattern.Pulses[2], 70);
    EXPECT_EQ(hold.pattern.Pulses[3], 0);
    // 126 less the largest width of the second measurement: 34; 34 * 0.4 = 13; less 20 %: 11.
    EXPECT_EQ(outcome.Info.Value, 34);
    EXPECT_EQ(outcome.KeyTime, 13);
    EXPECT_EQ(outcome.KeyInterval, 11u);
    EXPECT_EQ(outcome.VerdictLog[3], L"Max \"Time between two keys\" = 13ms");
    EXPECT_EQ(outcome.VerdictLog[5], L"\"Time between two keys\" = 11ms");
}

TEST(CodeLines, HoldTestWidthAbove126GivesTheShortestInterval)
{
    Hold hold;
    THoldTestOutcome outcome;
    for (int i = 0; i < 6; ++i) outcome = hold.Measure(200, 150, 170);
    EXPECT_EQ(outcome.Info.Value, -74);
    EXPECT_EQ(outcome.KeyTime, 0);
    EXPECT_EQ(outcome.KeyInterval, 1u);
}

TEST(CodeLines, EachHoldTestStartsAfresh)
{
    Hold hold;
    for (int i = 0; i < 3; ++i) hold.Measure(40, 60, 80);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(hold.Line("dAAAAR").Info.Verdict, hvNone);
    EXPECT_EQ(hold.Line("dAAAAR").Info.Verdict, hvNoSpecialRepeat);
    // The next test needs all six measurements again...
    for (int i = 0; i < 5; ++i) EXPECT_EQ(hold.Measure(40, 60, 80).Info.Verdict, hvNone);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(hold.Line("dAAAAA").Info.Verdict, hvNone);
    EXPECT_EQ(hold.Measure(40, 60, 80).Info.Verdict, hvSpecialRepeat);
    // ... and the one after it all eleven code lines, with the sums of its own lines only.
    THoldTestOutcome outcome;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(hold.Line("dAAAAA").Info.Verdict, hvNone);
    outcome = hold.Line("dAAAAA");
    EXPECT_EQ(outcome.Info.Verdict, hvNoSpecialRepeat);
    EXPECT_EQ(outcome.Info.Value, 233);
}

TEST(CodeLines, HoldVerdictInEveryLanguage)
{
    Hold bulgarian;
    bulgarian.language = 1;
    EXPECT_EQ(bulgarian.Line("dAAAAA").Info.Text, L"");
    EXPECT_EQ(bulgarian.Line("dAAAAA").Info.Text, L"Данни №1 от 10");
    for (int i = 0; i < 8; ++i) bulgarian.Line("dAAAAA");
    const THoldTestOutcome verdict = bulgarian.Line("dAAAAA");
    EXPECT_EQ(verdict.Info.Text, L"Това дистанционно няма специален код за повторение.");
    EXPECT_EQ(verdict.VerdictLog[5], L"\"Време между два клавиша\" = 93ms");

    // A language without texts still reaches its verdict.
    Hold other;
    other.language = 9;
    THoldTestOutcome outcome;
    for (int i = 0; i < 11; ++i) outcome = other.Line("dAAAAA");
    EXPECT_EQ(outcome.Info.Text, L"");
    EXPECT_EQ(outcome.Info.Verdict, hvNoSpecialRepeat);
    EXPECT_EQ(outcome.KeyInterval, 93u);
}

TEST(CodeLines, HoldProgressLog)
{
    // Dots go onto the last line; a line of dots gives way to the next text.
    std::vector<std::wstring> log = {L"Hold the button"};
    AddHoldProgress(log, L"");
    AddHoldProgress(log, L"");
    EXPECT_EQ(log.back(), L"Hold the button..");
    AddHoldProgress(log, L"Data №1 от 10");
    AddHoldProgress(log, L"");
    AddHoldProgress(log, L"Data №2 от 10");
    EXPECT_EQ(log, (std::vector<std::wstring>{L"Hold the button..", L"Data №1 от 10.", L"Data №2 от 10"}));

    std::vector<std::wstring> fresh = {L"Start", L""};
    AddHoldProgress(fresh, L"");
    AddHoldProgress(fresh, L"");
    EXPECT_EQ(fresh.back(), L"..");
    AddHoldProgress(fresh, L"№1 от 5 -> 80 40 60 ");
    EXPECT_EQ(fresh, (std::vector<std::wstring>{L"Start", L"", L"№1 от 5 -> 80 40 60 "}));
    std::vector<std::wstring> empty;
    AddHoldProgress(empty, L"");
    EXPECT_EQ(empty, std::vector<std::wstring>{L"."});

    // lines that never give a verdict fill one line of dots, and no more
    std::vector<std::wstring> endless = {L"Hold"};
    for (int i = 0; i < 5000; ++i) AddHoldProgress(endless, L"");
    EXPECT_EQ(endless, std::vector<std::wstring>{L"Hold" + std::wstring(MaxHoldProgressLine - 4, L'.')});
}

TEST(CodeLines, CalibrationValue)
{
    // E R R O R x d P: top 120; 100 lies more than 10 % below it, then 82; 69 is the smallest.
    EXPECT_EQ(CalibrationValue("ERRORxdP"), 51);
    EXPECT_EQ(CalibrationValue(""), 5);
    // At least 30 % of the top width.
    EXPECT_EQ(CalibrationValue(Widths({40, 41, 42})), 12);
    // Only the first 201 bytes count: the 202nd (240) would raise the value to 209.
    EXPECT_EQ(CalibrationValue(std::string(201, 'd') + char(240)), 69);
}
