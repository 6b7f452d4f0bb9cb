// Learning a remote from any codes the receiver hands over: training takes at most five
// samples of the button in hand, "Remember" stores a name of at most 64 characters and at most
// 98 buttons, and the remote saved from the grids reads back from its file equal, every button
// with the samples it was trained with.
//
// Input: the language, the nominal length and spread, then steps: an operation byte and its
// text (a code, held or not, a name to remember the button by, or "Clear button").
#include <algorithm>

#include "FuzzSupport.h"
#include "common/core/Cp1251.h"
#include "receiver/core/Learning.h"
#include "receiver/core/RemoteData.h"

namespace {

TRemoteData Working, Saved, Read;

// Codes as the decoders give them: digits, with now and then another character.
std::wstring CodeOf(const std::wstring& units)
{
    std::wstring code;
    for (wchar_t u : units) code.push_back(u & 0x100 ? static_cast<wchar_t>(u & 0xFF) : static_cast<wchar_t>(L'0' + u % 4));
    return code;
}

}  // namespace

FUZZ_TARGET
{
    TFuzzReader in(Data, Size);
    TTrainContext context;
    context.Language = in.Byte() % 3;
    context.NominalLength = in.Byte();
    context.LengthSpread = in.Byte() % 6;
    context.ReceiverPresent = in.Bool();

    TTrainingState state;
    std::uint8_t failures = 0;
    TLearnGrid sg{{L"No", L"Name", L"1", L"2", L"3", L"4", L"5"}, {}};
    TGridRows locks{{L"No", L"Name", L"1", L"2", L"3", L"4", L"5"}, {}};
    std::int32_t pairs = 0;
    while (!in.Empty()) {
        const std::uint8_t op = in.Byte();
        const std::wstring text = in.Text();
        if (op % 8 < 5) {
            const TTrainStepResult r = TrainButtonStep(state, CodeOf(text), op % 8 == 4, context, failures);
            FUZZ_CHECK(r.MarkerSlot >= 0 && r.MarkerSlot <= 5);
            FUZZ_CHECK(state.CurrentSample >= 1 && state.CurrentSample <= 6);
            FUZZ_CHECK(failures <= 4);
        } else if (op % 8 < 7) {
            const TRememberResult r = RememberButton(state, text, sg, pairs, context.Language);
            if (r.Error != TRememberError::reOk) continue;
            FUZZ_CHECK(r.Name.size() <= MaxButtonName);
            FUZZ_CHECK(std::none_of(r.Name.begin(), r.Name.end(), [](wchar_t c) { return c >= L'a' && c <= L'z'; }));
            FUZZ_CHECK(r.Row.size() == 7);
            FUZZ_CHECK(sg.size() - 2 < static_cast<std::size_t>(MaxLearnedButtons));
            sg.insert(sg.end() - 1, r.Row);
            if (r.PairRow > 0) {
                FUZZ_CHECK(r.PairRow < static_cast<std::int32_t>(sg.size()) - 2 && pairs < MaxLockPairs);
                locks.insert(locks.end() - 1, sg[static_cast<std::size_t>(r.PairRow)]);
                locks.insert(locks.end() - 1, r.Row);
                ++pairs;
            }
        } else {
            ClearButtonData(state, context.Language);
            FUZZ_CHECK(state.CurrentSample == 1);
        }
    }

    TLearnedRemote learned;
    learned.Producer = L"Fuzz";
    learned.Model = L"Remote";
    learned.SG = sg;
    learned.SGError = locks;
    learned.NominalLength = context.NominalLength;
    learned.ReceiverPresent = context.ReceiverPresent;
    learned.ReceiverT = 40;
    learned.KeyDelay = 100;
    ClearRemoteData(Working);
    std::memset(&Saved, 0x5A, sizeof Saved);
    FUZZ_CHECK(AssembleLearnedRemote(learned, Working, Saved) == TAssembleError::aeNone);
    FUZZ_CHECK(ReadRemoteRecord(RemoteRecordBytes(Saved), Read) == TRecordError::reNone);
    FUZZ_CHECK(std::memcmp(&Read, &Saved, sizeof Read) == 0);
    for (std::size_t r = 1; r + 1 < sg.size(); ++r) {
        FUZZ_CHECK(GetText(Read.Buttons[r].Name) == FromCp1251(ToCp1251(sg[r][1])));
        for (std::size_t k = 0; k < 5; ++k)
            FUZZ_CHECK(GetText(Read.Buttons[r].Codes[k]) == FromCp1251(ToCp1251(sg[r][k + 2].substr(0, 255))));
    }
    return 0;
}

FUZZ_SEEDS
{
    auto seed = [](bool receiver, std::initializer_list<std::pair<std::uint8_t, std::wstring>> steps) {
        TFuzzWriter w;
        w.Byte(0).Byte(10).Byte(3).Bool(receiver);
        for (const auto& [op, text] : steps) w.Byte(op).Text(text);
        return w;
    };
    // Digits 0..3 are the units modulo 4.
    auto units = [](std::string_view digits) {
        std::wstring s;
        for (char d : digits) s.push_back(static_cast<wchar_t>(d - '0'));
        return s;
    };
    const std::wstring a = units("1011001110");
    const std::wstring b = units("1011001101");
    Seeds.Add(seed(false, {{0, a}, {0, a}, {4, L""}, {0, a}, {0, a}, {0, a}, {5, L"power"},
                           {0, b}, {0, b}, {0, b}, {0, b}, {0, b}, {5, L"Vol+"},
                           {0, a}, {0, a}, {0, a}, {0, a}, {0, a}, {5, L"Звук"}, {5, L"POWER"}}));
    Seeds.Add(seed(true, {{0, L""}, {0, L""}, {0, L""}, {0, units("11")}, {4, L""}, {7, L""}, {0, a}, {5, L" x"},
                          {5, L""}, {5, std::wstring(80, L'n')}}));
    TFuzzWriter many;
    many.Byte(1).Byte(10).Byte(0).Bool(false);
    for (int i = 0; i < 100; ++i) {
        std::wstring code = a;
        code[static_cast<std::size_t>(i % 10)] = static_cast<wchar_t>(2 + i / 10 % 2);
        for (int k = 0; k < 5; ++k) many.Byte(0).Text(code);
        many.Byte(6).Text(L"B" + std::to_wstring(i));
    }
    Seeds.Add(many);
}
