/*
 * Turns received codes and pulse samples into a learned button: tests settle a nominal length, a
 * receiver parameter and a repeat pattern, then training fills sample slots and a final step
 * builds the grid row. The caller owns TTrainingState and passes it through each step.
 * TrainButtonStep takes one code at a time and fills Slots; RememberButton reads those slots,
 * checks them against the grid and clears them for the next button. FailureCount also belongs to
 * the caller and carries refusals from one call to the next. Logs and messages are returned as
 * values, and a language other than 0 and 1 leaves many of them empty.
 */
#include "receiver/core/Learning.h"

#include <algorithm>

#include "common/core/AsciiText.h"
#include "common/core/Cp1251.h"
#include "common/core/Texts.h"
#include "receiver/core/TickMath.h"

namespace {

std::wstring Number(std::int64_t n) { return std::to_wstring(n); }

}  // namespace

// ---- Signal-length test --------------------------------------------------------------------

std::int32_t MostFrequentLength(const TRunLengths& RunLengths)
{
    std::int32_t best = RunLengths[1];
    int bestCount = 0;
    for (int r = 1; r <= 5; ++r) {
        const int count = static_cast<int>(std::count(RunLengths.begin() + 1, RunLengths.end(), RunLengths[r]));
        // The strict comparison keeps the earlier length on a tie: runs 32, 33, 33, 32, 40 give
        // 32.
        if (count > bestCount) {
            best = RunLengths[r];
            bestCount = count;
        }
    }
    return best;
}

// References 2 and 3 are also compared with themselves, so a positive value there starts with one
// agreement. A zero never agrees, because both comparisons are strict. For runs 100, 100, 100,
// 100, 200 no reference gets all four; reference 3 is tried last, has three agreements, and its
// 100 is returned.
std::int64_t AgreedRunValue(const std::array<std::int64_t, 6>& Values)
{
    int count = 0;
    int r = 1;
    for (; r <= 3; ++r) {
        count = 0;
        for (int m = 2; m <= 5; ++m)
            if (tick::Percent(Values[m], 70) < Values[r] && Values[r] < tick::Percent(Values[m], 130)) ++count;
        if (count == 4) break;
    }
    // Without a full agreement the loop leaves r at 4, while count still belongs to reference 3; r
    // goes back so that both describe the same run.
    if (r > 3) r = 3;
    return count >= 3 ? Values[r] : -1;
}

TReceiverTChoice ReceiverTFromTopWidth(std::int32_t TopWidth)
{
    TReceiverTChoice choice;
    // The sum is formed in 64 bits because adding 10 near INT32_MAX would overflow. A top width of
    // 20 gives Computed 30, Outside true and T 32.
    choice.Computed = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{TopWidth} + 10, INT32_MIN, INT32_MAX));
    choice.Outside = choice.Computed < 32 || choice.Computed > 125;
    choice.T = static_cast<std::uint8_t>(std::clamp(choice.Computed, 32, 125));
    return choice;
}

// ---- Hold test of the simple receiver --------------------------------------------------------

void THoldRing::Clear()
{
    Samples = THoldSamples{};
    Index = 0;
}

void THoldRing::Add(const TRepeatCode& Sample)
{
    // Index is a public field, so a value outside the ring restarts at 0 before it is used as a
    // subscript.
    if (Index < 0 || Index >= HoldSampleCount) Index = 0;
    Samples[static_cast<std::size_t>(Index)] = Sample;
    // The stored copy gets its ring position, whatever SampleIndex the caller's sample carried.
    Samples[static_cast<std::size_t>(Index)].SampleIndex = Index;
    Index = Index + 1 > 10 ? 0 : Index + 1;
}

namespace {

constexpr int PatternSize = 21;

// b x (100 - E) div 100 <= a <= b x (100 + E) div 100.
bool Within(std::int64_t a, std::int64_t b, int e)
{
    // The tolerance is a share of b, so the order of the arguments matters: with e = 25, a = 75
    // fits b = 100 (75..125), but a = 100 does not fit b = 75 (56..93). A b of 0 accepts only 0.
    return tick::Percent(b, 100 - e) <= a && a <= tick::Percent(b, 100 + e);
}

// The candidate from P[S .. H]. An empty range still counts as a candidate, one without pulses:
// it takes its place in the count, which decides whether the pairwise search runs.
void TakeRange(TRepeatCode& c, const std::int64_t* p, int s, int h)
{
    for (int i = 0; i <= h - s; ++i) c.Pulses[i] = p[s + i];
    c.PulseCount = std::max(h - s + 1, 0);
}

}  // namespace

// Works in three stages: look for a period inside each sample, then let the candidates vote
// against the last one, or compare whole samples pairwise when there are too few candidates. The
// first flagged candidate wins and is trimmed at the end.
TRepeatCode FindRepeatCode(const THoldSamples& Samples, int MaxValueError)
{
    const int e = MaxValueError;
    std::array<TRepeatCode, 10> c{};
    for (int i = 0; i < 10; ++i) c[static_cast<std::size_t>(i)].SampleIndex = i;
    // Index of the newest candidate in c, so -1 means none and 0 means exactly one.
    int last = -1;

    // Period search in each sample.
    for (int k = 0; k <= 9; ++k) {
        const TRepeatCode& sample = Samples[static_cast<std::size_t>(k)];
        const int n = sample.PulseCount;
        // With at most 19 pulses half is at most 9, so the highest index read below, 2 x half + 1,
        // is 19 and stays inside the pattern.
        if (n < 1 || n > 19) continue;
        const std::int64_t* p = sample.Pulses;
        const int half = n / 2;
        int s = 0, h = half;
        bool mismatch = false;
        do {
            mismatch = false;
            // Compares block s..h with the block that starts h + 1 places later. Pulses 10, 20,
            // 10, 20 with PulseCount 3 give half 1: 10 meets 10 and 20 meets 20, so the candidate
            // is 10, 20.
            for (int j = s; j <= h && !mismatch; ++j) mismatch = !Within(p[j], p[h + j + 1], e);
            if (mismatch) {
                --h;
                // Shorter blocks are tried first; once they run out, the start moves right and the
                // length begins again at half - s. From half = 3 on, s = 2 with h = 1 can be
                // reached, an empty range that compares nothing and so ends without a mismatch.
                // Samples of fewer than six pulses can end with no candidate at all.
                if (h < 1) {
                    ++s;
                    h = half - s;
                }
            }
        } while (mismatch && s <= half - 1);
        if (!mismatch) TakeRange(c[static_cast<std::size_t>(++last)], p, s, h);
    }

    if (last > 0) {
        // Agreement of each candidate with the last one.
        const TRepeatCode& ref = c[static_cast<std::size_t>(last)];
        for (int a = 0; a < last; ++a) {
            TRepeatCode& cand = c[static_cast<std::size_t>(a)];
            bool all = true;
            // All 21 entries are compared, including the zeros behind a shorter pattern, so
            // candidates of different length normally disagree. The reference itself is never
            // flagged; it only confirms others.
            for (int m = 0; m < PatternSize && all; ++m) all = Within(cand.Pulses[m], ref.Pulses[m], e);
            cand.HasRepeatCode = all ? 1 : 0;
        }
    } else {
        // Pairwise search of samples 1..9.
        for (int i = 1; i <= 9; ++i) {
            const TRepeatCode& si = Samples[static_cast<std::size_t>(i)];
            if (si.PulseCount < 1 || si.PulseCount > 19) continue;
            for (int j = i + 1; j <= 9; ++j) {
                const TRepeatCode& sj = Samples[static_cast<std::size_t>(j)];
                const int shorter = std::clamp(std::min(si.PulseCount, sj.PulseCount), 0, PatternSize - 1);
                int s = 0, h = shorter;
                bool mismatch = false;
                do {
                    // The whole common range is tried once even for very short frames. After a
                    // mismatch the range shrinks from the right, then starts one place later, and
                    // a retry needs at least four entries (h - 3 >= s).
                    mismatch = false;
                    for (int m = s; m <= h && !mismatch; ++m) mismatch = !Within(si.Pulses[m], sj.Pulses[m], e);
                    if (mismatch) {
                        --h;
                        if (h < 3) {
                            ++s;
                            h = shorter - s;
                        }
                    }
                } while (mismatch && h - 3 >= s);
                // Only the first agreeing pair is taken, and only if the period search left no
                // candidate; a single candidate has already set last to 0.
                if (!mismatch && last == -1) {
                    TakeRange(c[0], si.Pulses, s, h);
                    last = 0;
                    c[0].HasRepeatCode = 1;
                }
            }
        }
    }

    // Used when no candidate is flagged; its HasRepeatCode is then 0, so the result reports no
    // pattern.
    TRepeatCode result = c[9];
    for (const TRepeatCode& cand : c)
        if (cand.HasRepeatCode) {
            result = cand;
            break;
        }
    int k = std::clamp(result.PulseCount, 0, PatternSize - 1);
    while (k > 0 && result.Pulses[k] <= 0) --k;
    // PulseCount leaves as the index of the last positive pulse, not as a number of pulses: a
    // candidate 10, 20 arrives with 2 and leaves with 1.
    result.PulseCount = k;
    // A pattern without a single pulse is none: samples without a period agree on such an empty
    // pattern, which no burst can match.
    if (result.Pulses[k] <= 0) result.HasRepeatCode = 0;
    return result;
}

// ---- Refusals --------------------------------------------------------------------------------

TRejection IsCodeRejected(const std::wstring& Code, std::int32_t MinLength, const std::wstring& Previous,
                          std::uint8_t& FailureCount)
{
    TRejection r;
    if (static_cast<std::int64_t>(Code.size()) >= MinLength && Code != Previous) {
        FailureCount = 0;
        return r;
    }
    r.Rejected = true;
    // An empty code is refused without touching the counter, so one that follows the third counted
    // refusal sets ShowMessage again.
    if (!Code.empty()) {
        ++FailureCount;
        if (FailureCount >= 4) FailureCount = 0;
    }
    r.ShowMessage = FailureCount == 3;
    return r;
}

std::wstring RejectionMessage(std::uint8_t Language)
{
    return InLanguage({L"<< Failed to get a consistent signal. Please try again. >>", L"<< Променете продължителността на натискане на бутона. >>"}, Language);
}

// ---- Training of one button ------------------------------------------------------------------

void TTrainingState::ClearButton()
{
    // LearnedCount and LengthFailures are deliberately outside this reset: clearing the button in
    // hand does not change its number.
    for (std::wstring& s : Slots) s.clear();
    for (std::wstring& s : Taken) s.clear();
    CurrentSample = 1;
    TestRun = 1;
}

std::wstring NameRequest(std::uint8_t Language)
{
    return InLanguage({L"Enter the button name and press \"Remember\"", L"Въведете име на бутона и натиснете \"Запомни\""}, Language);
}

TTrainStepResult TrainButtonStep(TTrainingState& State, std::wstring Code, bool IsRepeat, const TTrainContext& Context,
                                 std::uint8_t& FailureCount)
{
    TTrainStepResult out;
    const std::uint8_t lang = Context.Language;
    State.CurrentSample = std::clamp(State.CurrentSample, 1, 5);

    // 1. A held button repeats the sample taken before.
    if (IsRepeat) {
        if (State.CurrentSample > 1) {
            // The repeat stands for the code taken just before and then passes the same checks as
            // a new one. At slot 1 there is no earlier slot to read, so Code goes on as it was
            // passed in.
            Code = State.Taken[static_cast<std::size_t>(State.CurrentSample - 1)];
            out.Log.push_back(InLanguage({L"Hold data", L"Повторение на данните"}, lang));
        } else {
            out.Log.push_back(L"");
            out.Log.push_back(InLanguage({L"<<Release the button and press it again.>>", L"<<Пуснете бутона и го натиснете отново>>"}, lang));
            out.Log.push_back(L"");
        }
    }

    // 2. Only empty codes are refused here.
    const TRejection rejection = IsCodeRejected(Code, 0, L"", FailureCount);
    if (rejection.Rejected) {
        if (rejection.ShowMessage) out.Log.insert(out.Log.end(), {L"", RejectionMessage(lang), L""});
        out.Rejected = true;
        return out;
    }

    // 3. Five codes taken: the name is asked for again.
    if (State.TestRun > 5) {
        out.Log.push_back(L"");
        out.Log.push_back(NameRequest(lang));
        out.NamePrompt = true;
        out.Rejected = true;
        ++State.TestRun;
        return out;
    }

    // 4. The code length.
    const std::int64_t length = static_cast<std::int64_t>(Code.size());
    const std::int64_t d = Context.LengthSpread;
    // Both limits are included: nominal 32 with spread 3 takes 29 to 35.
    if (length < Context.NominalLength - d || length > Context.NominalLength + d) {
        out.Rejected = true;
        if (Context.ReceiverPresent) return out;
        out.Log.push_back(L"");
        if (lang == 0) out.Log.push_back(L"<< Failed to get a consistent signal. Please try again. >>");
        if (lang == 1) {
            out.Log.push_back(L"<< Броят на данните не е достатъчен. >>");
            // An accepted code does not reset this counter, so the three failures that bring the
            // detailed report need not follow one another.
            if (++State.LengthFailures >= 3) {
                out.Log.push_back(L"<< Текущия брой на импулсите е: " + Number(length) + L", при номинален брой: " +
                                  Number(Context.NominalLength) + L" ±" + Number(d));
                out.Log.push_back(L"Опитайте отново или променете допустимото отклонение: ±" + Number(d) +
                                  L" от \"НАСТРОЙКИ\" >>");
                State.LengthFailures = 0;
            }
        }
        out.Log.push_back(L"");
        return out;
    }

    // 5. Taken.
    out.Log.push_back(L"№" + Number(State.TestRun) + L" -> " + Code + L" ...Ok");
    if (State.TestRun == 5) {
        out.Log.insert(out.Log.end(), {L"", NameRequest(lang), L""});
        out.NamePrompt = true;
    }
    ++State.TestRun;

    // 6. The code as taken, for a held button.
    const std::size_t k = static_cast<std::size_t>(State.CurrentSample);
    // Stored before the duplicate test, so a code that fills no slot can still be recalled by a
    // held button.
    State.Taken[k] = Code.substr(0, 255);

    // 7. The slot: a code that another slot holds already fills none.
    const int next = State.CurrentSample == 5 ? 1 : State.CurrentSample + 1;
    if (!State.Slots[k].empty()) {
        out.MarkerSlot = next;
    } else {
        bool duplicate = false;
        for (std::size_t other = 1; other <= 5; ++other)
            if (other != k && State.Slots[other] == Code) duplicate = true;
        if (duplicate) {
            // Cancels the step forward below, so the next code tries the same slot, while TestRun
            // has already counted this one. Five equal codes therefore fill slot 1 only and still
            // lead to the name request.
            --State.CurrentSample;
        } else {
            State.Slots[k] = Code;
            out.MarkerSlot = next;
        }
    }

    // 8. The next slot.
    State.CurrentSample = State.CurrentSample >= 5 ? 1 : State.CurrentSample + 1;
    // Set only for an accepted code; the earlier returns leave the optional without a value.
    out.ButtonsEnabled = !State.Slots[1].empty();
    return out;
}

std::vector<std::wstring> ClearButtonData(TTrainingState& State, std::uint8_t Language)
{
    State.ClearButton();
    std::vector<std::wstring> log{L""};
    if (Language == 0) {
        log.push_back(L"Clear button data ...Ok");
        // LearnedCount is unchanged, so the prompt names the same button number again.
        log.push_back(L"Please press the button №" + Number(State.LearnedCount + 1) + L" five(5) times running");
    } else if (Language == 1) {
        log.push_back(L"Данните за този бутон са изтрити!");
        log.push_back(L"Натиснете отново бутона пет(5) пъти.");
    }
    log.push_back(L"");
    return log;
}

// ---- Remember --------------------------------------------------------------------------------

namespace {

std::wstring Cell(const TLearnGrid& rows, std::size_t r, std::size_t c)
{
    // Rows may be shorter than seven cells; a missing cell reads as empty.
    if (r >= rows.size() || c >= rows[r].size()) return {};
    return rows[r][c];
}

}  // namespace

TRememberResult RememberButton(TTrainingState& State, const std::wstring& Name, const TLearnGrid& SG,
                               std::int32_t LockPairs, std::uint8_t Language)
{
    TRememberResult out;
    // The characters of the configuration grammar go (a pasted name passes the box's filter),
    // and the stored name is cut before the test, so that two names that differ only past the
    // cut do not become two buttons of one name.
    std::wstring name;
    // "TV<1>" becomes "TV1", and a name made only of these characters becomes empty and is refused
    // as such below.
    for (wchar_t ch : Name)
        if (std::wstring_view(L"<>[]{}").find(ch) == std::wstring_view::npos) name.push_back(ch);
    name.resize(std::min(name.size(), MaxButtonName));
    out.Name = AsciiUpper(name);

    // 1. The name.
    bool exists = false;
    for (std::size_t r = 1; r < SG.size(); ++r)
        if (AsciiUpper(Cell(SG, r, 1)) == out.Name) exists = true;
    // Tested first because name[0] needs a character, and because the grid's empty last row makes
    // exists true for an empty name.
    if (name.empty()) {
        out.Error = TRememberError::reNameEmpty;
        out.Message = InLanguage({L"Missing Button name!", L"Липсва име на бутона!"}, Language);
    } else if (name[0] == L' ') {
        out.Error = TRememberError::reNameLeadingBlank;
        out.Message = InLanguage({L"Error: First symbol is \" \"", L"Грешка: Първия символ е \" \""}, Language);
    } else if (const char32_t lacking = FirstCharNotInCp1251(name)) {
        out.Error = TRememberError::reNameUnstorable;
        out.Message = UnstorableRemoteTextMessage(TRemoteText::rtButtonName, lacking, Language);
    } else if (exists) {
        out.Error = TRememberError::reNameExists;
        out.Message = Language == 0   ? L"Button name \"" + out.Name + L"\" exists!\r\nChange the button name!"
                      : Language == 1 ? L"Бутон с име \"" + out.Name + L"\" съществува!\r\nПроменете името на бутона!"
                                      : std::wstring();
    }
    if (out.Error != TRememberError::reOk) return out;

    // 3. The new samples; an empty slot takes the first sample.
    std::array<std::wstring, 5> samples;
    for (std::size_t k = 0; k < 5; ++k)
        samples[k] = State.Slots[k + 1].empty() ? State.Slots[1] : State.Slots[k + 1];

    // Lock-up test: the highest row with a sample equal to a new one is the earlier button.
    for (std::size_t r = 1; r < SG.size(); ++r)
        for (std::size_t c = 2; c <= 6; ++c) {
            const std::wstring stored = Cell(SG, r, c);
            // Blank cells are skipped so that they cannot pair with an empty sample, which occurs
            // when slot 1 is empty too.
            if (stored.empty()) continue;
            if (std::find(samples.begin(), samples.end(), stored) != samples.end())
                out.PairRow = static_cast<std::int32_t>(r);
        }

    // The record's limits: 98 buttons, 49 pairs. Refused, the samples stay for a save first.
    const TRememberLimit limit = CheckRememberLimit(State.LearnedCount, LockPairs, out.PairRow > 0);
    if (limit != TRememberLimit::rlOk) {
        out.Error = limit == TRememberLimit::rlButtonsFull ? TRememberError::reButtonsFull : TRememberError::rePairsFull;
        out.Message = RememberLimitMessage(limit, Language);
        // No row is added on a refusal, so the result must not name a pair either.
        out.PairRow = 0;
        return out;
    }

    // 2. and 4. Taken.
    const std::int32_t number = State.LearnedCount + 1;
    // The cell order must match what this function reads back from the grid: the name in column 1,
    // the samples in columns 2 to 6.
    out.Row = {Number(number), out.Name, samples[0], samples[1], samples[2], samples[3], samples[4]};
    out.Log.push_back(L"");
    if (Language == 0) {
        out.Log.insert(out.Log.end(), {L"Button №" + Number(number) + L"  ...Ok", L"", L"",
                                       L"Please press the button №" + Number(number + 1) + L" five(5) times running"});
    } else if (Language == 1) {
        out.Log.insert(out.Log.end(), {L"Бутон №" + Number(number) + L"  е запомнен", L"", L"",
                                       L"Натиснете бутон №" + Number(number + 1) + L"  пет(5) пъти"});
    }
    out.Log.push_back(L"");
    // State changes only here, after the last refusal, which lets the user correct the name or
    // save and try again with the same samples.
    State.LearnedCount = number;
    State.ClearButton();
    return out;
}
