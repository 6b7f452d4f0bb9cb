// Recognition of received codes as buttons of a remote read from a file: the index it gives
// always names an entry of the button table, a found code that is no lock-up pair's earlier
// button and no repeat is one of that button's samples, and the last button stays an entry.
//
// Input: the cells of a learn grid (names and samples), patches of the saved record's bytes
// (only a record the reader accepts is used), then received codes (a repeat flag and a text).
#include <algorithm>

#include "FuzzSupport.h"
#include "common/core/Cp1251.h"
#include "mainwindow/core/Recognition.h"
#include "receiver/core/RemoteData.h"

namespace {

TRemoteData Saved, Loaded;
std::vector<std::uint8_t> File;

}  // namespace

FUZZ_TARGET
{
    TFuzzReader in(Data, Size);
    TLearnedRemote learned;
    learned.Producer = L"Fuzz";
    learned.Model = L"Codes";
    learned.SG = {{L"No", L"Name", L"1", L"2", L"3", L"4", L"5"}};
    const std::size_t buttons = in.Byte() % 12;
    for (std::size_t b = 0; b < buttons; ++b)
        learned.SG.push_back({std::to_wstring(b + 1), L"B" + std::to_wstring(b + 1), in.Text(), in.Text()});
    learned.SG.push_back({});
    learned.SGError = {{L"No"}};
    const std::size_t pairs = buttons >= 2 ? in.Byte() % 3 : 0;
    for (std::size_t p = 0; p < pairs; ++p) {
        const std::size_t a = 1 + in.Byte() % buttons, b = 1 + in.Byte() % buttons;
        learned.SGError.push_back(learned.SG[a]);
        learned.SGError.push_back(learned.SG[b]);
    }
    learned.SGError.push_back({});
    ClearRemoteData(Saved);
    if (AssembleLearnedRemote(learned, Saved, Saved) != TAssembleError::aeNone) return 0;
    File = RemoteRecordBytes(Saved);
    for (std::uint8_t n = in.Byte() % 4; n > 0; --n) {
        const std::size_t at = in.U32() % RemoteDataSize;
        const std::string bytes = in.Bytes();
        std::memcpy(File.data() + at, bytes.data(), std::min(bytes.size(), RemoteDataSize - at));
    }
    if (ReadRemoteRecord(File, Loaded) != TRecordError::reNone) return 0;

    std::int32_t lastButton = static_cast<std::int32_t>(in.Byte() % 3) - 1;
    while (!in.Empty()) {
        const bool repeat = in.Bool();
        const std::wstring code = in.Text();
        const TRecognition r = RecognizeCode(Loaded, code, repeat, lastButton);
        FUZZ_CHECK(r.Index >= 0 && r.Index < ButtonTableSize);
        FUZZ_CHECK(lastButton >= -1 && lastButton < ButtonTableSize);
        if (r.Found) FUZZ_CHECK(!code.empty() || repeat);
        // A plain match names a button whose samples hold the code.
        bool lockUp = false;
        for (int e = 1; e < std::min<int>(Loaded.LockCount, ButtonTableSize); ++e)
            for (const auto& sample : Loaded.LockButtons[e].Codes)
                if (!code.empty() && GetText(sample) == code) lockUp = true;
        if (r.Found && !repeat && !lockUp && r.Index > 0) {
            const auto& samples = Loaded.Buttons[r.Index].Codes;
            FUZZ_CHECK(std::any_of(std::begin(samples), std::end(samples),
                                   [&](const auto& s) { return GetText(s) == code; }));
        }
    }
    return 0;
}

FUZZ_SEEDS
{
    TFuzzWriter w;
    w.Byte(3);
    for (std::wstring_view code : {L"0110100101101001", L"0110100101101001", L"0110100101101010", L"",
                                   L"0110100101101001", L"0110100101101011"})
        w.Text(code);
    w.Byte(1).Byte(0).Byte(2);  // one pair: buttons 1 and 3
    w.Byte(0);                  // no patches
    w.Byte(0);                  // no last button
    for (std::wstring_view code : {L"0110100101101001", L"0110100101101010", L"", L"1", L"0110100101101011"})
        w.Bool(false).Text(code);
    w.Bool(true).Text(L"");
    w.Bool(true).Text(L"80 40 ");
    Seeds.Add(w);
    TFuzzWriter none;
    none.Byte(0).Byte(0).Byte(1).Bool(true).Text(L"").Bool(false).Text(L"\x0416\x4e2d");
    Seeds.Add(none);
}
