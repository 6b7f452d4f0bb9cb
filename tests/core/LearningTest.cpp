#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "receiver/core/Learning.h"

namespace {

TRepeatCode Sample(std::initializer_list<std::int64_t> pulses)
{
    TRepeatCode s{};
    int i = 0;
    for (std::int64_t p : pulses) s.Pulses[i++] = p;
    s.PulseCount = i;
    return s;
}

THoldSamples AllSamples(const TRepeatCode& s)
{
    THoldSamples samples{};
    samples.fill(s);
    return samples;
}

// Ten samples of seven pulses without a period, each one twice as long as the one before, so
// that no two agree either.
THoldSamples Aperiodic()
{
    THoldSamples samples{};
    for (int k = 0; k < HoldSampleCount; ++k) {
        samples[k] = Sample({4000, 900, 1300, 2100, 600, 3500, 1700});
        for (std::int64_t& p : samples[k].Pulses) p <<= k;
    }
    return samples;
}

// A learn grid: header row, the given buttons, the empty last row.
TLearnGrid Grid(std::initializer_list<std::vector<std::wstring>> rows)
{
    TLearnGrid g;
    g.push_back({L"Key №", L"Name", L"Data[1]", L"Data[2]", L"Data[3]", L"Data[4]", L"Data[5]"});
    for (const auto& r : rows) g.push_back(r);
    g.push_back(std::vector<std::wstring>(7));
    return g;
}

struct Trainer {
    TTrainingState state;
    TTrainContext context{32, 3, false, 0};
    std::uint8_t failures = 0;
    std::vector<std::wstring> log;

    TTrainStepResult Press(const std::wstring& code, bool repeat = false)
    {
        TTrainStepResult r = TrainButtonStep(state, code, repeat, context, failures);
        log.insert(log.end(), r.Log.begin(), r.Log.end());
        return r;
    }
    std::vector<std::wstring> Slots() const { return {state.Slots.begin() + 1, state.Slots.end()}; }
};

std::wstring Code(wchar_t digit, std::size_t length = 32) { return std::wstring(length, digit); }

bool Contains(const std::vector<std::wstring>& log, const std::wstring& line)
{
    for (const std::wstring& l : log)
        if (l == line) return true;
    return false;
}

}  // namespace

TEST(Learning, NominalLengthAndAgreedHeader)
{
    struct LengthCase {
        TRunLengths runs;
        std::int32_t nominal;
    };
    for (const LengthCase& c : {LengthCase{{0, 32, 32, 34, 32, 34}, 32}, LengthCase{{0, 34, 32, 34, 32, 30}, 34},
                                LengthCase{{0, 20, 21, 22, 23, 24}, 20}, LengthCase{{0, 12, 40, 40, 12, 40}, 40}})
        EXPECT_EQ(MostFrequentLength(c.runs), c.nominal);

    struct ValueCase {
        std::array<std::int64_t, 6> values;
        std::int64_t agreed;
    };
    const ValueCase cases[] = {
        {{0, 1000, 1010, 990, 1005, 2000}, 990},   // three agree with each reference: the third one's
        {{0, 1000, 1010, 990, 1005, 1001}, 1000},  // all four agree with run 1
        {{0, 1000, 2000, 3000, 1005, 4000}, -1},   // fewer than three agree
        {{0, 0, 0, 0, 0, 0}, -1},                  // nothing lies strictly inside zero bounds
        {{0, INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX}, -1},
    };
    for (const ValueCase& c : cases) EXPECT_EQ(AgreedRunValue(c.values), c.agreed) << c.values[1];
}

TEST(Learning, ReceiverParameterIsComputedWideAndKeptInRange)
{
    struct Case {
        std::int32_t top;
        std::uint8_t t;
        bool outside;
    };
    // A top width of 250 gave 4 in eight bits.
    for (const Case& c : {Case{50, 60, false}, Case{22, 32, false}, Case{115, 125, false}, Case{116, 125, true},
                          Case{10, 32, true}, Case{250, 125, true}, Case{0, 32, true}}) {
        const TReceiverTChoice choice = ReceiverTFromTopWidth(c.top);
        EXPECT_EQ(choice.T, c.t) << c.top;
        EXPECT_EQ(choice.Outside, c.outside) << c.top;
        EXPECT_EQ(choice.Computed, c.top + 10);
    }
}

TEST(Learning, RepeatPatternOfTheHoldTest)
{
    TRepeatCode frame{};  // a whole frame of 20 pulses
    for (int i = 0; i < 20; ++i) frame.Pulses[i] = i % 2 ? 560 : 1690;
    frame.PulseCount = 20;
    const TRepeatCode periodic = Sample({500, 300, 500, 300});
    THoldSamples onePeriodic = Aperiodic();
    onePeriodic[4] = periodic;
    THoldSamples lastAperiodic = AllSamples(periodic);
    lastAperiodic[9] = Aperiodic()[0];
    THoldSamples lastDisagrees = AllSamples(periodic);
    lastDisagrees[9] = Sample({2000, 900, 2000, 900});
    THoldSamples lastWithin = AllSamples(periodic);
    lastWithin[9] = Sample({560, 330, 560, 330});  // within 30 %

    struct Case {
        const char* name;
        THoldSamples samples;
        int tolerance;
        bool repeat;
        std::vector<std::int64_t> pattern;  // Pulses[0 .. PulseCount], then zeros
    };
    const Case cases[] = {
        {"periodic: the period with its last index", AllSamples(periodic), 30, true, {500, 300}},
        {"short frames without a period agree pairwise", AllSamples(Sample({9000, 2250, 560})), 30, true,
         {9000, 2250, 560}},
        {"whole frames take no part", AllSamples(frame), 30, false, {0}},
        {"aperiodic samples that disagree", Aperiodic(), 30, false, {0}},
        // One short frame per burst: each sample's period search ends on an empty range, and the
        // empty candidates agree. The frame itself must not become the pattern, or every burst
        // of another button would be taken for a repeat.
        {"ten identical aperiodic samples", AllSamples(Aperiodic()[0]), 30, false, {0}},
        {"exactly one periodic sample", onePeriodic, 30, false, {0}},
        {"the last candidate empty: the periods do not agree with it", lastAperiodic, 30, false, {0}},
        {"periods that disagree with the last candidate", lastDisagrees, 30, false, {2000, 900}},
        {"periods within the tolerance of the last candidate", lastWithin, 30, true, {500, 300}},
        {"periods outside a tighter tolerance", lastWithin, 5, false, {560, 330}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TRepeatCode r = FindRepeatCode(c.samples, c.tolerance);
        EXPECT_EQ(r.HasRepeatCode != 0, c.repeat);
        EXPECT_EQ(r.PulseCount, static_cast<std::int32_t>(c.pattern.size()) - 1);
        std::vector<std::int64_t> pulses(std::begin(r.Pulses), std::end(r.Pulses));
        std::vector<std::int64_t> expected = c.pattern;
        expected.resize(pulses.size());
        EXPECT_EQ(pulses, expected);
    }
}

TEST(Learning, EveryHoldTestStartsWithAnEmptyRing)
{
    THoldRing ring;
    for (int i = 0; i < 7; ++i) ring.Add(Sample({500, 300, 500, 300}));
    EXPECT_EQ(ring.Index, 7);
    // A second learning of a remote without a special repeat code: the first one's periodic
    // samples must not be analysed again.
    ring.Clear();
    const THoldSamples aperiodic = Aperiodic();
    for (int i = 0; i < 10; ++i) ring.Add(aperiodic[i]);
    EXPECT_EQ(ring.Index, 10);
    EXPECT_EQ(ring.Samples[3].SampleIndex, 3);
    EXPECT_FALSE(FindRepeatCode(ring.Samples, 30).HasRepeatCode);
    ring.Add(Sample({1}));
    EXPECT_EQ(ring.Index, 0);
}

TEST(Learning, RejectionCounterShowsItsMessageAtTheThirdRefusalInARow)
{
    std::uint8_t count = 0;
    std::vector<bool> shown;
    // Codes shorter than 6 in the signal-length test.
    for (const wchar_t* code : {L"01", L"01", L"01", L"01", L"01", L"01", L"01", L"", L"0101010"}) {
        const TRejection r = IsCodeRejected(code, 6, L"", count);
        shown.push_back(r.ShowMessage);
        EXPECT_EQ(r.Rejected, std::wstring(code) != L"0101010");
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, false, false, false, true, true, false}));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(IsCodeRejected(L"", 0, L"", count).Rejected);
    EXPECT_EQ(count, 0);
    EXPECT_NE(RejectionMessage(1), RejectionMessage(0));
    EXPECT_EQ(RejectionMessage(2), L"");
}

TEST(Training, SlotsDuplicatesAndTheNamePrompt)
{
    // A, B, A, C, D: the second A fills nothing and slot 3 waits.
    Trainer t;
    for (wchar_t d : {L'A', L'B', L'A', L'C', L'D'}) t.Press(Code(d));
    EXPECT_EQ(t.Slots(), (std::vector<std::wstring>{Code('A'), Code('B'), Code('C'), Code('D'), L""}));
    EXPECT_EQ(t.state.TestRun, 6);
    EXPECT_TRUE(Contains(t.log, L"№3 -> " + Code('A') + L" ...Ok"));
    EXPECT_TRUE(Contains(t.log, NameRequest(0)));
    // Any further code, whatever its length, only asks for the name again.
    const TTrainStepResult again = t.Press(L"0");
    EXPECT_TRUE(again.NamePrompt);
    EXPECT_EQ(t.state.TestRun, 7);
    EXPECT_EQ(t.Slots()[4], L"");

    const TRememberResult r = RememberButton(t.state, L"power", Grid({}), 0, 0);
    ASSERT_EQ(r.Error, TRememberError::reOk);
    EXPECT_EQ(r.Row, (std::vector<std::wstring>{L"1", L"POWER", Code('A'), Code('B'), Code('C'), Code('D'), Code('A')}));
    EXPECT_EQ(t.state.LearnedCount, 1);
    EXPECT_EQ(t.state.CurrentSample, 1);
    EXPECT_EQ(t.state.TestRun, 1);
    EXPECT_EQ(t.Slots(), std::vector<std::wstring>(5));
    EXPECT_TRUE(Contains(r.Log, L"Please press the button №2 five(5) times running"));

    // Five equal codes fill the first slot only, and the prompt comes with the fifth.
    Trainer same;
    for (int i = 1; i <= 5; ++i) {
        const TTrainStepResult s = same.Press(Code('1'));
        EXPECT_EQ(s.NamePrompt, i == 5);
        EXPECT_EQ(s.ButtonsEnabled, true);
    }
    EXPECT_EQ(same.Slots(), (std::vector<std::wstring>{Code('1'), L"", L"", L"", L""}));
    EXPECT_EQ(RememberButton(same.state, L"x", Grid({}), 0, 0).Row[6], Code('1'));
}

TEST(Training, HeldButtonsEmptyCodesAndLengths)
{
    Trainer t;
    // A repeat before the first sample asks to press again, and its empty code is refused.
    TTrainStepResult r = t.Press(L"", true);
    EXPECT_TRUE(r.Rejected);
    EXPECT_TRUE(Contains(r.Log, L"<<Release the button and press it again.>>"));
    // After a sample, a held button repeats it: a press, but no slot.
    t.Press(Code('A'));
    r = t.Press(L"", true);
    EXPECT_TRUE(Contains(r.Log, L"Hold data"));
    EXPECT_EQ(t.state.TestRun, 3);
    EXPECT_EQ(t.Slots(), (std::vector<std::wstring>{Code('A'), L"", L"", L"", L""}));

    // Nominal 32 with a spread of 3: 29 and 35 are taken, 28 and 36 refused.
    struct Case {
        std::size_t length;
        bool taken;
    };
    for (const Case& c : {Case{29, true}, Case{35, true}, Case{28, false}, Case{36, false}}) {
        Trainer s;
        EXPECT_EQ(s.Press(Code('1', c.length)).Rejected, !c.taken) << c.length;
        EXPECT_EQ(s.state.Slots[1].empty(), !c.taken);
    }

    // In Bulgarian every third wrong length adds the detailed lines; a TQX/TQY receiver says nothing.
    Trainer bg;
    bg.context.Language = 1;
    for (int i = 0; i < 6; ++i) bg.Press(Code('1', 40));
    int detailed = 0;
    for (const std::wstring& l : bg.log)
        if (l.rfind(L"<< Текущия брой на импулсите е: 40, при номинален брой: 32 ±3", 0) == 0) ++detailed;
    EXPECT_EQ(detailed, 2);
    EXPECT_TRUE(Contains(bg.log, L"Опитайте отново или променете допустимото отклонение: ±3 от \"НАСТРОЙКИ\" >>"));
    Trainer rx;
    rx.context.ReceiverPresent = true;
    EXPECT_TRUE(rx.Press(Code('1', 40)).Rejected);
    EXPECT_TRUE(rx.log.empty());

    // "Clear button" starts the same button again.
    Trainer c;
    for (wchar_t d : {L'A', L'B', L'C'}) c.Press(Code(d));
    const std::vector<std::wstring> log = ClearButtonData(c.state, 0);
    EXPECT_TRUE(Contains(log, L"Please press the button №1 five(5) times running"));
    EXPECT_EQ(c.Slots(), std::vector<std::wstring>(5));
    EXPECT_EQ(c.state.CurrentSample, 1);
    EXPECT_EQ(c.state.TestRun, 1);
}

TEST(Training, RememberNamesPairsAndLimits)
{
    const TLearnGrid sg = Grid({
        {L"1", L"VOL+", Code('1'), Code('1'), Code('1'), Code('1'), Code('1')},
        {L"2", L"мощност", Code('2'), Code('3'), Code('5'), Code('2'), Code('2')},
        {L"3", L"MUTE", Code('6'), Code('6'), Code('6'), Code('6'), Code('6')},
        {L"4", L"STOP", Code('7'), Code('7'), Code('7'), Code('7'), Code('7')},
    });
    auto withSamples = [](std::initializer_list<wchar_t> digits) {
        TTrainingState s;
        s.LearnedCount = 4;
        std::size_t k = 1;
        for (wchar_t d : digits) s.Slots[k++] = Code(d);
        return s;
    };

    struct NameCase {
        std::wstring name;
        TRememberError error;
    };
    const std::wstring long64(64, L'N');
    const NameCase names[] = {
        {L"vol+", TRememberError::reNameExists},
        {L"", TRememberError::reNameEmpty},
        {L" A", TRememberError::reNameLeadingBlank},
        {L"МОЩНОСТ", TRememberError::reOk},  // Cyrillic letters are not upper-cased
        {L"Café", TRememberError::reNameUnstorable},  // the remote file's code page lacks "é"
    };
    for (const NameCase& c : names) {
        TTrainingState s = withSamples({'9'});
        const TRememberResult r = RememberButton(s, c.name, sg, 0, 0);
        EXPECT_EQ(r.Error, c.error) << c.name.size();
        EXPECT_EQ(s.LearnedCount, c.error == TRememberError::reOk ? 5 : 4);
        if (c.error != TRememberError::reOk) {
            EXPECT_FALSE(r.Message.empty());
        }
    }
    TTrainingState s = withSamples({'9'});
    EXPECT_EQ(RememberButton(s, L"vol+", sg, 0, 0).Message, L"Button name \"VOL+\" exists!\r\nChange the button name!");
    s = withSamples({'9'});
    EXPECT_EQ(RememberButton(s, L"Ω1", sg, 0, 1).Message,
              L"Символът \"Ω\" (U+03A9) в името на бутона не може да бъде записан: файлът на дистанционното "
              L"съдържа само символите на кодовата таблица Windows-1251.");

    // A name is cut to 64 characters before it is compared.
    TLearnGrid withLong = Grid({{L"1", long64, Code('1'), Code('1'), Code('1'), Code('1'), Code('1')}});
    s = withSamples({'9'});
    s.LearnedCount = 1;
    EXPECT_EQ(RememberButton(s, long64 + L"X", withLong, 0, 0).Error, TRememberError::reNameExists);
    s = withSamples({'9'});
    const TRememberResult cut = RememberButton(s, std::wstring(70, L'q'), sg, 0, 0);
    EXPECT_EQ(cut.Name, std::wstring(64, L'Q'));
    EXPECT_EQ(cut.Row[1], std::wstring(64, L'Q'));
    // a pasted name keeps none of the configuration grammar's brackets
    s = withSamples({'9'});
    EXPECT_EQ(RememberButton(s, L"vol[1]<x>", sg, 0, 0).Name, L"VOL1X");
    s = withSamples({'9'});
    EXPECT_EQ(RememberButton(s, L"{vol+}", sg, 0, 0).Error, TRememberError::reNameExists);

    // Lock-up pairs: the highest colliding row is the earlier button.
    s = withSamples({'5'});
    EXPECT_EQ(RememberButton(s, L"A", sg, 0, 0).PairRow, 2);
    s = withSamples({'5', '7'});
    EXPECT_EQ(RememberButton(s, L"A", sg, 0, 0).PairRow, 4);
    s = withSamples({'9'});
    EXPECT_EQ(RememberButton(s, L"A", sg, 0, 0).PairRow, 0);

    // The record's limits refuse and keep the samples.
    s = withSamples({'5'});
    TRememberResult full = RememberButton(s, L"A", sg, 49, 0);
    EXPECT_EQ(full.Error, TRememberError::rePairsFull);
    EXPECT_EQ(s.Slots[1], Code('5'));
    EXPECT_EQ(s.LearnedCount, 4);
    s = withSamples({'9'});
    EXPECT_EQ(RememberButton(s, L"A", sg, 49, 0).Error, TRememberError::reOk);
    s = withSamples({'9'});
    s.LearnedCount = 98;
    full = RememberButton(s, L"A", sg, 0, 1);
    EXPECT_EQ(full.Error, TRememberError::reButtonsFull);
    EXPECT_FALSE(full.Message.empty());
    EXPECT_EQ(s.LearnedCount, 98);
}
