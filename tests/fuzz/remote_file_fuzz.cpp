// Remote files: any bytes given to the reader, and records the writer wrote with any of their
// bytes changed. A record is accepted only at its exact size and only when it is sound; a
// refused file leaves the record untouched; an accepted one equals the file (but for the rule
// of another version), written again reads back equal, and every reader of a loaded record
// (names, the bare tree, the decoder's settings and timing, the repeat pattern) copes with it.
//
// Input: a byte choosing one of the base records the writer made, then patches: a 32-bit
// offset into the record and a counted run of bytes written there.
#include <algorithm>
#include <array>
#include <span>
#include <memory>

#include "FuzzSupport.h"
#include "mainwindow/core/ConfigBuild.h"
#include "receiver/core/CodeLines.h"
#include "receiver/core/PulseCapture.h"
#include "receiver/core/ReceiverLines.h"
#include "receiver/core/RemoteData.h"
#include "tests/core/SyntheticRemote.h"

namespace {

TGridRows ButtonGrid(const std::vector<std::pair<std::wstring, std::wstring>>& buttons)
{
    TGridRows rows{{L"No", L"Name", L"1", L"2", L"3", L"4", L"5"}};
    for (std::size_t i = 0; i < buttons.size(); ++i)
        rows.push_back({std::to_wstring(i + 1), buttons[i].first, buttons[i].second, buttons[i].second,
                        buttons[i].second, L"", L""});
    rows.push_back({});
    return rows;
}

// The records of a fresh program, a learned two-level remote and a receiver remote with Cyrillic
// names and a lock-up pair, as the save step assembles them.
std::unique_ptr<TRemoteData> LearnedRecord(int kind)
{
    auto record = std::make_unique<TRemoteData>();
    ClearRemoteData(*record);
    if (kind == 0) return record;
    auto working = std::make_unique<TRemoteData>();
    ClearRemoteData(*working);
    TLearnedRemote learned;
    const TSyntheticRemote remote = kind == 1 ? TwoLevelRemote() : ThreeLevelRemote();
    working->HeaderPulse = remote.Header;
    working->FrameGap = remote.Gap;
    working->MaxPulse = remote.Levels.back();
    if (kind == 1) {
        learned.Producer = L"Sony";
        learned.Model = L"RM-ED009";
        learned.SG = ButtonGrid({{L"POWER", remote.BodyDigits(L"10110011")},
                                 {L"VOL+", remote.BodyDigits(L"10110101")},
                                 {L"VOL-", remote.BodyDigits(L"10111001")}});
        learned.SGError = {{L"No", L"Name"}, {}};
        learned.NominalLength = static_cast<std::int32_t>(remote.BodyDigits(L"10110011").size());
        learned.HoldTestRepeatCode.HasRepeatCode = 1;
        learned.HoldTestRepeatCode.PulseCount = 2;
        learned.HoldTestRepeatCode.Pulses[0] = 30000;
        learned.HoldTestRepeatCode.Pulses[1] = 3000;
        learned.HoldTestRepeatCode.Pulses[2] = 9000;
        learned.KeyDelay = 120;
        learned.ReceiverT = 32;
    } else {
        learned.Producer = L"Хоризонт";
        learned.Model = L"ПДУ-3";
        learned.SG = ButtonGrid({{L"ЗВУК+", L"2201201102012210021201"}, {L"ЗВУК-", L"2201201102012210021210"}});
        learned.SGError = {{L"No", L"Name"}, {L"1", L"ЗВУК+", L"2201201102012210021201"},
                           {L"2", L"ЗВУК-", L"2201201102012210021201"}, {}};
        learned.NominalLength = 22;
        learned.ReceiverPresent = true;
        working->RepeatCode.HasRepeatCode = 1;
        working->RepeatCode.PulseCount = 3;
        working->RepeatCode.Pulses[0] = 80;
        working->RepeatCode.Pulses[1] = 45;
        working->RepeatCode.Pulses[2] = 80;
        learned.ReceiverT = 48;
        learned.KeyDelay = 250;
    }
    FUZZ_CHECK(AssembleLearnedRemote(learned, *working, *record) == TAssembleError::aeNone);
    return record;
}

const TRemoteData& Base(int kind)
{
    static const std::array<std::unique_ptr<TRemoteData>, 3> bases{LearnedRecord(0), LearnedRecord(1),
                                                                   LearnedRecord(2)};
    return *bases[static_cast<std::size_t>(kind)];
}

bool SameRecord(const TRemoteData& a, const TRemoteData& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A record loaded as the program loads it goes through every reader that indexes with its values.
void UseLoadedRecord(TRemoteData& data)
{
    const auto lastEntry = [](std::int32_t count) { return std::clamp<std::int32_t>(count, 1, ButtonTableSize) - 1; };
    TRemoteButtonNames names;
    for (int i = 1; i <= lastEntry(data.ButtonCount); ++i) names.Buttons.push_back(GetText(data.Buttons[i].Name));
    for (int j = 1; j <= lastEntry(data.LockCount); ++j) names.LockButtons.push_back(GetText(data.LockButtons[j].Name));
    for (const auto& name : names.Buttons) FUZZ_CHECK(name.size() <= 64);
    TConfigTree tree;
    BuildConfigTree(tree, L"none", names);
    FUZZ_CHECK(tree.Count() >= 1 + static_cast<int>(names.Buttons.size()));

    TDecodeSettings settings;
    settings.MultiLevelRemote = CheckRemoteData(data, settings) ? 1 : 0;
    FUZZ_CHECK(settings.LevelCount >= 2 && settings.LevelCount <= MaxLevels - 1);
    const std::int32_t prefix = CommonPrefixLength(data);
    FUZZ_CHECK(prefix >= 0 && prefix <= 255);
    const std::wstring type = RemoteTypeOf(data);
    FUZZ_CHECK(type.size() <= 64 + 2 + 64);
    const std::uint8_t t = ValidReceiverT(data.ReceiverT);
    FUZZ_CHECK(t >= 32 && t <= 125);
    const std::uint32_t delay = ClampKeyDelay(data.KeyDelay);
    FUZZ_CHECK(delay >= 1 && delay <= 300);

    // A burst decoded with the record's timing references and its repeat pattern.
    const TSyntheticRemote remote = settings.MultiLevelRemote ? ThreeLevelRemote() : TwoLevelRemote();
    const std::vector<std::int64_t> pulses = remote.Burst(settings.MultiLevelRemote ? L"2201201102" : L"10110011", 4);
    const TPulseBuffer buffer = PulseBufferOf(pulses);
    const auto count = static_cast<std::int32_t>(pulses.size());
    const TDecodeOptions options;
    DecodeBurst(buffer, count, data, settings, options);
    std::int32_t lastButton = 1;
    IsRepeatBurst(data.RepeatCode, buffer, count, lastButton);

    // Repeat frames of a receiver against the stored pattern.
    TCodeLineState lines;
    for (int i = 0; i < 4; ++i) DecodeCodeLine("\x50\x2d\x50", true, lines, data.RepeatCode);
    FUZZ_CHECK(lines.RepeatLineCount >= 0 && lines.RepeatLineCount < WidthBlockSize);
}


// Records of 271648 bytes, kept for the whole run: a fresh allocation of that size per input
// would cost more than the input itself.
TRemoteData Record, Untouched, Stored, Again;
std::vector<std::uint8_t> File, Longer;

}  // namespace

FUZZ_TARGET
{
    static const bool ready = [] {
        std::memset(&Untouched, 0xA5, sizeof Untouched);
        return true;
    }();
    (void)ready;
    std::memcpy(&Record, &Untouched, sizeof Record);

    // The input itself as a file: never the size of a record here, so always refused.
    if (Size != RemoteDataSize) {
        FUZZ_CHECK(ReadRemoteRecord({Data, Size}, Record) == TRecordError::reWrongSize);
        FUZZ_CHECK(SameRecord(Record, Untouched));
    }

    TFuzzReader in(Data, Size);
    const TRemoteData& base = Base(in.Byte() % 3);
    File.resize(RemoteDataSize);
    std::memcpy(File.data(), &base, RemoteDataSize);
    while (!in.Empty()) {
        const std::size_t at = in.U32() % RemoteDataSize;
        const std::string bytes = in.Bytes();
        std::memcpy(File.data() + at, bytes.data(), std::min(bytes.size(), RemoteDataSize - at));
    }

    // One byte short or one too many: refused.
    const std::span<const std::uint8_t> whole(File);
    FUZZ_CHECK(ReadRemoteRecord(whole.first(RemoteDataSize - 1), Record) == TRecordError::reWrongSize);
    Longer.resize(RemoteDataSize + 1);
    FUZZ_CHECK(ReadRemoteRecord(Longer, Record) == TRecordError::reWrongSize);
    FUZZ_CHECK(SameRecord(Record, Untouched));

    std::memcpy(&Stored, File.data(), RemoteDataSize);
    const TRecordError error = ReadRemoteRecord(whole, Record);
    FUZZ_CHECK(error == ValidateRemoteRecord(Stored));
    if (error != TRecordError::reNone) {
        FUZZ_CHECK(SameRecord(Record, Untouched));
        return 0;
    }
    ApplyOldVersionRule(Stored);
    FUZZ_CHECK(SameRecord(Record, Stored));

    // Written again, it reads back equal.
    FUZZ_CHECK(ReadRemoteRecord(RemoteRecordBytes(Record), Again) == TRecordError::reNone);
    FUZZ_CHECK(SameRecord(Again, Record));

    UseLoadedRecord(Record);
    return 0;
}

FUZZ_SEEDS
{
    auto patch = [](int base, std::initializer_list<std::pair<std::size_t, std::string>> patches) {
        TFuzzWriter w;
        w.Byte(static_cast<std::uint8_t>(base));
        for (const auto& [at, bytes] : patches) w.U32(static_cast<std::uint32_t>(at)).Bytes(bytes);
        return w;
    };
    auto i32 = [](std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto i64 = [](std::int64_t v) { return std::string(reinterpret_cast<const char*>(&v), 8); };
    const std::size_t button1 = offsetof(TRemoteData, Buttons) + sizeof(TRemoteButton);
    for (int base = 0; base < 3; ++base) Seeds.Add(patch(base, {}));
    // Counts at and beyond their bounds.
    for (std::int32_t count : {0, 1, 99, 100, -1, 0x7fffffff}) {
        Seeds.Add(patch(1, {{offsetof(TRemoteData, ButtonCount), i32(count)}}));
        Seeds.Add(patch(2, {{offsetof(TRemoteData, LockCount), i32(count)}}));
    }
    // Length bytes beyond their fields, button numbers beyond the table.
    Seeds.Add(patch(1, {{offsetof(TRemoteData, Producer), "\x41"}}));
    Seeds.Add(patch(1, {{offsetof(TRemoteData, Model), "\xff"}}));
    Seeds.Add(patch(1, {{button1 + offsetof(TRemoteButton, Name), "\x41"}}));
    Seeds.Add(patch(1, {{button1 + offsetof(TRemoteButton, Codes), "\xff"}}));
    Seeds.Add(patch(1, {{button1, i32(100)}}));
    Seeds.Add(patch(2, {{offsetof(TRemoteData, LockButtons) + sizeof(TRemoteButton), i32(-1)}}));
    // Another version; timing references, prefix and repeat pattern at their extremes.
    Seeds.Add(patch(1, {{offsetof(TRemoteData, Version), i32(1500)}}));
    Seeds.Add(patch(1, {{offsetof(TRemoteData, PrefixLength), i64(0x7fffffff00000005LL)},
                        {offsetof(TRemoteData, CodePrefix), std::string("\xff") + std::string(255, '1')}}));
    Seeds.Add(patch(1, {{offsetof(TRemoteData, HeaderPulse), i64(INT64_MAX)},
                        {offsetof(TRemoteData, FrameGap), i64(INT64_MIN)},
                        {offsetof(TRemoteData, MaxPulse), i64(-1)}}));
    Seeds.Add(patch(2, {{offsetof(TRemoteData, LastLevel), "\xff"},
                        {offsetof(TRemoteData, Levels), i64(INT64_MAX) + i64(INT64_MIN)}}));
    for (std::int32_t n : {0, 19, 20, 21, -5, 0x40000000})
        Seeds.Add(patch(2, {{offsetof(TRemoteData, RepeatCode) + offsetof(TRepeatCode, PulseCount), i32(n)}}));
    Seeds.Add(patch(1, {{button1 + offsetof(TRemoteButton, Codes), std::string("\x05") + "19999"}}));
    Seeds.Add(patch(1, {{offsetof(TRemoteData, CodeLength), i32(INT32_MIN)},
                        {button1 + offsetof(TRemoteButton, Codes), std::string("\x02") + "10"}}));
    Seeds.Add(patch(2, {{offsetof(TRemoteData, KeyDelay), i32(-7)}, {offsetof(TRemoteData, ReceiverT), "\x7e"}}));
}
