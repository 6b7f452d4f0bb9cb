// Saving a learned remote from any learn grids: the save is refused beyond the tables' room
// and for a lock-up row that names no button; a record it assembles is sound, and the file
// written from it reads back equal, with names and samples as the codec keeps them.
//
// Input: producer, model, the counts of button and lock-up rows, then the cells (counted texts).
#include <algorithm>
#include <memory>

#include "FuzzSupport.h"
#include "common/core/Cp1251.h"
#include "receiver/core/RemoteData.h"

namespace {

// Kept in static storage, reused by each input. Working is cleared and Saved overwritten with a
// fill pattern before the assembly, so nothing of an earlier input reaches the checks; Read is
// looked at only after a successful read.
TRemoteData Working, Saved, Read;

// The text a field should give back: the cell cut to the field's length, then taken through code
// page 1251 and back, so a character the page lacks is compared in the form the codec leaves it.
// With a field of 64, a producer of 70 letters is expected as its first 64.
std::wstring Kept(std::wstring_view cell, std::size_t field)
{
    // The cut comes before the conversion, so field counts the cell's wide characters.
    return FromCp1251(ToCp1251(cell.substr(0, std::min(cell.size(), field))));
}

}  // namespace

// Reads must stay in the order the seeds write them. The expected counts leave out the header row
// but include a blank end row, and are at least 1: 4 rows give 3, and 0 or 1 row gives 1. A
// refusal ends the run early, so all later checks may rely on grids that fit the tables.
FUZZ_TARGET
{
    TFuzzReader in(Data, Size);
    TLearnedRemote learned;
    learned.Producer = in.Text();
    learned.Model = in.Text();
    const std::size_t buttonRows = in.Byte();
    const std::size_t lockRows = in.Byte();
    learned.NominalLength = static_cast<std::int32_t>(in.U32());
    learned.ReceiverPresent = in.Bool();
    learned.ReceiverT = in.Byte();
    learned.KeyDelay = static_cast<std::int32_t>(in.U32());
    // The pattern as the hold test finds it: the index of its last pulse within 0..20, widths
    // of a receiver (a byte each) or ticks of the simple receiver.
    learned.HoldTestRepeatCode.PulseCount = in.Byte() % 21;
    for (int i = 0; i <= learned.HoldTestRepeatCode.PulseCount; ++i) learned.HoldTestRepeatCode.Pulses[i] = in.U32();
    const std::uint8_t receiverPulses = in.Byte() % 10;
    auto cells = [&in](TGridRows& rows, std::size_t count, std::size_t columns) {
        // All rows exist even when the input runs out, so the row counts hold while late rows stay
        // short or empty.
        rows.assign(count, {});
        for (auto& row : rows)
            for (std::size_t c = 0; c < columns && !in.Empty(); ++c) row.push_back(in.Text());
    };
    cells(learned.SG, buttonRows, 7);
    cells(learned.SGError, lockRows, 7);

    ClearRemoteData(Working);
    Working.HeaderPulse = 30000;
    Working.FrameGap = 200000;
    Working.RepeatCode.PulseCount = receiverPulses;
    for (int i = 0; i < receiverPulses; ++i) Working.RepeatCode.Pulses[i] = 40 + 10 * i;
    std::memset(&Saved, 0x5A, sizeof Saved);
    const TAssembleError error = AssembleLearnedRemote(learned, Working, Saved);
    const auto buttons = static_cast<std::int32_t>(std::max<std::size_t>(std::min<std::size_t>(buttonRows, 1000), 2) - 1);
    const auto locks = static_cast<std::int32_t>(std::max<std::size_t>(std::min<std::size_t>(lockRows, 1000), 2) - 1);
    if (buttons > MaxLearnedButtons + 1) FUZZ_CHECK(error == TAssembleError::aeTooManyButtons);
    if (error != TAssembleError::aeNone) return 0;
    FUZZ_CHECK(locks <= 2 * MaxLockPairs + 1);

    FUZZ_CHECK(Saved.ButtonCount == buttons && Saved.LockCount == locks);
    FUZZ_CHECK(ValidateRemoteRecord(Saved) == TRecordError::reNone);
    FUZZ_CHECK(GetText(Saved.Producer) == Kept(learned.Producer, 64));
    FUZZ_CHECK(GetText(Saved.Model) == Kept(learned.Model, 64));
    for (std::size_t r = 1; r < learned.SG.size(); ++r) {
        // Row r lands in entry r, as row 0 is the header. Larger grids were refused above, so r
        // stays within MaxLearnedButtons + 1.
        const TRemoteButton& b = Saved.Buttons[r];
        // The number follows the row's position, whatever text its first cell holds.
        FUZZ_CHECK(b.Number == static_cast<std::int32_t>(r));
        const auto& row = learned.SG[r];
        // A cell the row lacks must come back as empty text.
        FUZZ_CHECK(GetText(b.Name) == Kept(row.size() > 1 ? row[1] : L"", 64));
        // Samples start at column 2, so k = 4 reads column 6, the last of the seven.
        for (std::size_t k = 0; k < 5; ++k) FUZZ_CHECK(GetText(b.Codes[k]) == Kept(row.size() > k + 2 ? row[k + 2] : L"", 255));
    }
    FUZZ_CHECK(Saved.PrefixLength >= 0 && Saved.PrefixLength <= 255 && Saved.PrefixLength != 1);
    FUZZ_CHECK(TextBytes(Saved.CodePrefix).size() == static_cast<std::size_t>(Saved.PrefixLength));

    const std::vector<std::uint8_t> file = RemoteRecordBytes(Saved);
    FUZZ_CHECK(file.size() == RemoteDataSize);
    FUZZ_CHECK(ReadRemoteRecord(file, Read) == TRecordError::reNone);
    FUZZ_CHECK(std::memcmp(&Read, &Saved, sizeof Read) == 0);
    return 0;
}

// Covers a lock-up pair, a character outside code page 1251, an overlong producer with a lock-up
// row numbered 7 beside two buttons, and 99 buttons without a blank end row.
FUZZ_SEEDS
{
    auto seed = [](std::wstring_view producer, std::wstring_view model, const TGridRows& sg, const TGridRows& locks,
                   bool receiver) {
        TFuzzWriter w;
        // The sizes count header and blank rows and must fit a byte.
        w.Text(producer).Text(model).Byte(static_cast<std::uint8_t>(sg.size())).Byte(static_cast<std::uint8_t>(locks.size()));
        // The pulse count 2 is the index of the last pulse, so three widths follow it; the closing
        // 3 makes the working pattern 40, 50, 60.
        w.U32(34).Bool(receiver).Byte(40).U32(120).Byte(2).U32(30000).U32(3000).U32(9000).Byte(3);
        // Short rows are padded to seven cells, as the target reads a flat run of texts and would
        // otherwise pull the next row's cells into this one.
        for (const TGridRows* rows : {&sg, &locks})
            for (const auto& row : *rows)
                for (std::size_t c = 0; c < 7; ++c) w.Text(c < row.size() ? row[c] : L"");
        return w;
    };
    const TGridRows header{{L"No", L"Name", L"1", L"2", L"3", L"4", L"5"}};
    TGridRows sg = header;
    sg.push_back({L"1", L"POWER", L"0101011001", L"0101011001", L"0101011001"});
    sg.push_back({L"2", L"VOL+", L"0101011010", L"0101011010"});
    sg.push_back({});
    TGridRows locks = header;
    locks.push_back({L"1", L"POWER", L"0101011001"});
    locks.push_back({L"2", L"VOL+", L"0101011001"});
    locks.push_back({});
    Seeds.Add(seed(L"Sony", L"RM-ED009", sg, locks, false));
    Seeds.Add(seed(L"Хоризонт", L"ПДУ-3 \x20AC\x4e2d", sg, header, true));
    TGridRows bad = locks;
    bad[1][0] = L"7";
    Seeds.Add(seed(std::wstring(70, L'S'), L"", sg, bad, false));
    TGridRows full = header;
    for (int i = 1; i <= 99; ++i) full.push_back({std::to_wstring(i), L"B" + std::to_wstring(i), L"1100"});
    Seeds.Add(seed(L"Many", L"Buttons", full, header, false));
}
