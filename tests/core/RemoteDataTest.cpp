/*
 * Exercises the remote-control record: its byte layout, validation of stored files, the text
 * helpers, the values derived from learned samples, and the assembly of a new record from two
 * grids. The helpers in the unnamed namespaces build a filled, sound or learned record, and the
 * tests then damage or vary it and compare serialised bytes through RemoteRecordBytes. File images
 * are patched at fixed offsets, so the first test, which pins those offsets, underlies the damage
 * tables that follow. The last tests feed the grids to AssembleLearnedRemote and pass successful
 * results to ValidateRemoteRecord, tying the limits on learning to the limits on reading.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <set>

#include "common/core/Cp1251.h"
#include "receiver/core/RemoteData.h"

namespace {

// Allocates on the heap because one record takes about 270 KB, too much to put several of them on
// a test's stack.
std::unique_ptr<TRemoteData> NewRecord()
{
    return std::make_unique<TRemoteData>();  // value-initialised: all zero
}

// Rebuilds an integer from its bytes, lowest first, independently of the host's byte order. For
// example 40 06 00 00 gives 0x0640 = 1600.
template <typename T>
T ReadLE(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    using U = std::make_unsigned_t<T>;
    // Accumulates in the unsigned type so that shifting a high byte into the top bits does not
    // touch a sign bit; the cast on return restores negative values such as FrameGap's -2.
    U v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<U>(static_cast<U>(bytes.at(offset + i)) << (8 * i));
    return static_cast<T>(v);
}

// Reads a counted text: the byte at offset is the length and the characters follow it. The length
// goes through at(), but the characters are read by raw pointer, so offset + 1 + length must stay
// inside bytes.
std::string CountedAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return std::string(reinterpret_cast<const char*>(bytes.data()) + offset + 1, bytes.at(offset));
}

// Yields n characters cycling through the ten that start at c, with salt shifting the starting
// point: Repeat(L'0', 3, 8) gives "890". Differing salts let a test notice a text that landed in a
// neighbouring entry or sample.
std::wstring Repeat(wchar_t c, std::size_t n, std::size_t salt = 0)
{
    std::wstring s;
    for (std::size_t i = 0; i < n; ++i) s.push_back(static_cast<wchar_t>(c + (i + salt) % 10));
    return s;
}

// A record with every field set to a value of its own.
void FillEveryField(TRemoteData& d)
{
    d.Version = 1600;
    // 13 characters plus 60 make 73, more than the 64 the field holds, so the fill also exercises
    // truncation. Model gets 6 + 60 = 66 for the same effect.
    SetText(d.Producer, L"Производител-" + Repeat(L'a', 60));
    SetText(d.Model, L"Model-" + Repeat(L'A', 60));
    d.ButtonCount = 99;
    d.Reserved1 = 0;
    SetText(d.CodePrefix, Repeat(L'0', 255));
    d.CodeLength = 0x01020304;
    // Fills both tables completely, entry 0 and the entries past the counts included, because the
    // layout test looks at the far ends of the tables. Button numbers from 1000 and 2000 tell the
    // tables apart but are out of range, so a record filled here is not accepted by
    // ReadRemoteRecord until they are replaced.
    for (int i = 0; i < 100; ++i) {
        d.Buttons[i].Number = 1000 + i;
        d.LockButtons[i].Number = 2000 + i;
        SetText(d.Buttons[i].Name, Repeat(L'A', 64, i));
        SetText(d.LockButtons[i].Name, Repeat(L'K', 64, i));
        for (int k = 0; k < 5; ++k) {
            SetText(d.Buttons[i].Codes[k], Repeat(L'0', 255, i + k));
            // Lengths 200 to 204 differ from the 255 used in Buttons, so a sample read from the
            // wrong table or the wrong slot shows up in its length byte.
            SetText(d.LockButtons[i].Codes[k], Repeat(L'0', 200 + k, i));
        }
    }
    d.LockCount = 97;
    d.RepeatCode.HasRepeatCode = 1;
    d.RepeatCode.SampleIndex = 7;
    d.RepeatCode.PulseCount = 20;
    // The set high half proves that 64 bits are stored. It also makes these values too wide for a
    // record with UsesReceiver set, so tests that need a valid record mask them to a byte first.
    for (int i = 0; i < 21; ++i) d.RepeatCode.Pulses[i] = 0x1111111100000000LL + i;
    d.HeaderPulse = 0x0102030405060708LL;
    d.FrameGap = -2;
    d.MaxPulse = 0x7FFFFFFFFFFFFFFFLL;
    d.PrefixLength = 255;
    d.LastLevel = 0xA5;
    for (int i = 0; i < 10; ++i) d.Levels[i] = 0x2000000000LL * (i + 1);
    d.ReceiverT = 125;
    d.KeyDelay = 0x7F6F5F4F;
    d.UsesReceiver = 1;
}

}  // namespace

// Pins the stored layout by comparing bytes at literal offsets, then reads the bytes back.
// Changing a field's size, order or alignment moves the offsets after it and would make existing
// files unreadable.
TEST(RemoteRecord, EveryFieldLiesAtItsOffsetAndRoundTrips)
{
    auto d = NewRecord();
    FillEveryField(*d);
    const std::vector<std::uint8_t> bytes = RemoteRecordBytes(*d);
    ASSERT_EQ(bytes.size(), 271648u);

    const std::vector<std::uint8_t> version{0x40, 0x06, 0x00, 0x00};
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4), version);
    EXPECT_EQ(CountedAt(bytes, 0x4), ToCp1251(L"Производител-" + Repeat(L'a', 60)).substr(0, 64));
    EXPECT_EQ(bytes[0x4], 64);
    EXPECT_EQ(bytes[0x5], 0xCF);  // "П" in Windows-1251
    EXPECT_EQ(CountedAt(bytes, 0x45).substr(0, 6), "Model-");
    EXPECT_EQ(ReadLE<std::int32_t>(bytes, 0x88), 99);
    EXPECT_EQ(bytes[0x8D], 255);
    EXPECT_EQ(ReadLE<std::int32_t>(bytes, 0x190), 0x01020304);
    for (int i : {0, 1, 50, 99}) {
        // An entry takes 1352 bytes: 4 for Number, 65 for the counted name, 5 × 256 for the
        // samples, which makes 1349, and 3 of padding. A hundred entries take 135200 = 0x21020
        // bytes, so the first table ends at 0x194 + 0x21020 = 0x211B4, where LockCount lies.
        const std::size_t b = 0x194 + 1352u * i;
        const std::size_t l = 0x211B8 + 1352u * i;
        EXPECT_EQ(ReadLE<std::int32_t>(bytes, b), 1000 + i);
        EXPECT_EQ(ReadLE<std::int32_t>(bytes, l), 2000 + i);
        EXPECT_EQ(CountedAt(bytes, b + 4), ToCp1251(Repeat(L'A', 64, i)));
        EXPECT_EQ(bytes[b + 4], 64);
        // Offset 69 is the first sample's length byte and samples lie 256 bytes apart, so this is
        // the length of the fifth one.
        EXPECT_EQ(bytes[b + 69 + 256 * 4], 255);
        EXPECT_EQ(bytes[l + 69 + 256 * 4], 204);
        // The fifth sample was filled with salt i + 4, so for i = 99 its first character is '0' +
        // 103 % 10 = '3'.
        EXPECT_EQ(bytes[b + 69 + 256 * 4 + 1], '0' + (i + 4) % 10);
    }
    EXPECT_EQ(ReadLE<std::int32_t>(bytes, 0x211B4), 97);
    EXPECT_EQ(bytes[0x421D8], 1);
    EXPECT_EQ(ReadLE<std::int32_t>(bytes, 0x421DC), 7);
    EXPECT_EQ(ReadLE<std::int32_t>(bytes, 0x421E0), 20);
    EXPECT_EQ(ReadLE<std::int64_t>(bytes, 0x421E8), 0x1111111100000000LL);
    // Pulse 20 is the last of the 21 and ends at 0x42290, exactly where HeaderPulse begins.
    EXPECT_EQ(ReadLE<std::int64_t>(bytes, 0x421E8 + 8 * 20), 0x1111111100000014LL);
    EXPECT_EQ(ReadLE<std::int64_t>(bytes, 0x42290), 0x0102030405060708LL);
    EXPECT_EQ(ReadLE<std::int64_t>(bytes, 0x42298), -2);
    EXPECT_EQ(ReadLE<std::int64_t>(bytes, 0x422A0), 0x7FFFFFFFFFFFFFFFLL);
    EXPECT_EQ(ReadLE<std::int64_t>(bytes, 0x422A8), 255);
    EXPECT_EQ(bytes[0x422B0], 0xA5);
    EXPECT_EQ(ReadLE<std::int64_t>(bytes, 0x422B8), 0x2000000000LL);
    EXPECT_EQ(ReadLE<std::int64_t>(bytes, 0x422B8 + 72), 0x2000000000LL * 10);
    EXPECT_EQ(bytes[0x42308], 125);
    EXPECT_EQ(ReadLE<std::int32_t>(bytes, 0x4230C), 0x7F6F5F4F);
    EXPECT_EQ(bytes[0x42518], 1);

    // Padding, Reserved1 and Reserved2 stay zero.
    struct Span { std::size_t at, size; };
    // The spans cover alignment gaps as well as reserved fields. The last one, at 0x42519, runs 7
    // bytes to 0x42520 = 271648, the end of the record. Bytes left unset here would make equal
    // records compare as different.
    for (Span s : {Span{0x86, 2}, Span{0x8C, 1}, Span{0x18D, 3}, Span{0x422B1, 7}, Span{0x42309, 3},
                   Span{0x42310, 520}, Span{0x42519, 7}, Span{0x421D9, 3}, Span{0x421E4, 4},
                   Span{0x194 + 1349, 3}, Span{0x211B8 + 1352 * 99 + 1349, 3}})
        for (std::size_t i = 0; i < s.size; ++i) EXPECT_EQ(bytes[s.at + i], 0) << std::hex << s.at + i;

    auto back = NewRecord();
    // The pulses are invalid at this point too, so the expected error also fixes the order of the
    // checks: button numbers are reported before the repeat pattern. The next steps repair one
    // fault at a time.
    ASSERT_EQ(ReadRemoteRecord(bytes, *back), TRecordError::reButtonNumber);  // numbers 1000+ lie outside the table
    for (int i = 0; i < 100; ++i) d->Buttons[i].Number = d->LockButtons[i].Number = i;
    ASSERT_EQ(ReadRemoteRecord(RemoteRecordBytes(*d), *back), TRecordError::reRepeatCode);  // widths are bytes
    // Keeps the low byte of each pulse, turning 0x1111111100000014 into 20, which is acceptable
    // for a record with UsesReceiver set.
    for (std::int64_t& p : d->RepeatCode.Pulses) p &= 0xFF;
    const std::vector<std::uint8_t> sound = RemoteRecordBytes(*d);
    ASSERT_EQ(ReadRemoteRecord(sound, *back), TRecordError::reNone);
    // Comparing bytes rather than fields covers padding and reserved areas too: what was read must
    // serialise to exactly what was given.
    EXPECT_EQ(RemoteRecordBytes(*back), sound);
    EXPECT_EQ(GetText(back->Producer), (L"Производител-" + Repeat(L'a', 60)).substr(0, 64));
}

TEST(RemoteRecord, TextsAreCutToTheirFieldAndZeroFilled)
{
    TRemoteButton b{};
    // The limit counts stored characters, one byte each in Windows-1251, so 70 Cyrillic letters
    // are cut to 64 and not to half as many.
    SetText(b.Name, std::wstring(70, L'Я'));
    EXPECT_EQ(b.Name.Length, 64);
    EXPECT_EQ(GetText(b.Name), std::wstring(64, L'Я'));
    // A short text goes over a full field on purpose: the loop below then shows that the old
    // characters were overwritten with zeros and not merely hidden by the new length.
    SetText(b.Name, L"Vol+ €");
    EXPECT_EQ(GetText(b.Name), L"Vol+ €");
    EXPECT_EQ(std::string(b.Name.Chars, 6), "Vol+ \x88");
    for (int i = 6; i < 64; ++i) EXPECT_EQ(b.Name.Chars[i], 0) << i;
    // A length byte beyond its field (a damaged record in memory) reads as the whole field.
    b.Name.Length = 200;
    EXPECT_EQ(GetText(b.Name).size(), 64u);
}

namespace {

// A sound record of three learned buttons and one lock-up pair.
std::vector<std::uint8_t> SoundFile()
{
    auto d = NewRecord();
    d->Version = 1600;
    // The count is one more than the learned buttons: entries 1 to 3 hold them and entry 4 is the
    // blank last one, which is numbered as well. LockCount follows the same pattern, with the pair
    // in entries 1 and 2 and a blank entry 3 that keeps number 0.
    d->ButtonCount = 4;
    d->LockCount = 3;
    d->ReceiverT = 40;
    d->KeyDelay = 250;
    for (int i = 1; i <= 4; ++i) d->Buttons[i].Number = i;
    SetText(d->Buttons[1].Name, L"POWER");
    SetText(d->Buttons[1].Codes[0], L"1101");
    d->LockButtons[1].Number = 1;
    d->LockButtons[2].Number = 3;
    return RemoteRecordBytes(*d);
}

// Overwrites four bytes of a file image in place. memcpy is used because the offset into the byte
// buffer need not suit an int32_t pointer. There is no bounds check: at + 4 must not exceed the
// size of bytes.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t v)
{
    std::memcpy(bytes.data() + at, &v, 4);
}

void Put64(std::vector<std::uint8_t>& bytes, std::size_t at, std::int64_t v)
{
    std::memcpy(bytes.data() + at, &v, 8);
}

}  // namespace

// Applies one kind of damage to a fresh sound file per case, expects the matching error, and
// checks that a refused file leaves the target unchanged. A reader that copied fields before it
// finished validating would fail here.
TEST(RemoteRecord, DamagedFilesAreRefusedAndLeaveTheRecordAlone)
{
    // Offsets of the button table, the lock-up table, one entry's size and the repeat pattern.
    // Being constant expressions they can be used in the lambdas without a capture, which is what
    // lets the lambdas convert to plain function pointers.
    constexpr std::size_t B = 0x194, L = 0x211B8, E = 1352, R = 0x421D8;
    struct Case {
        const char* what;
        void (*damage)(std::vector<std::uint8_t>&);
        TRecordError error;
    };
    // Entries are checked up to and including the one at the count: the bad name in lock-up entry
    // 3 is refused with LockCount 3. A lock-up number is held against ButtonCount, so 5 fails when
    // the count is 4. The pulse array has indexes 0 to 20, hence 21 is refused, and pulse 20 is
    // checked although PulseCount is 0 in the sound file.
    const Case cases[] = {
        {"one byte short", [](auto& f) { f.pop_back(); }, TRecordError::reWrongSize},
        {"one byte more", [](auto& f) { f.push_back(0); }, TRecordError::reWrongSize},
        {"empty", [](auto& f) { f.clear(); }, TRecordError::reWrongSize},
        {"ButtonCount 0", [](auto& f) { Put32(f, 0x88, 0); }, TRecordError::reButtonCount},
        {"ButtonCount 100", [](auto& f) { Put32(f, 0x88, 100); }, TRecordError::reButtonCount},
        {"ButtonCount negative", [](auto& f) { Put32(f, 0x88, -7); }, TRecordError::reButtonCount},
        {"LockCount 0", [](auto& f) { Put32(f, 0x211B4, 0); }, TRecordError::reLockCount},
        {"LockCount 100", [](auto& f) { Put32(f, 0x211B4, 100); }, TRecordError::reLockCount},
        {"Producer length 65", [](auto& f) { f[0x4] = 65; }, TRecordError::reTextLength},
        {"Model length 255", [](auto& f) { f[0x45] = 255; }, TRecordError::reTextLength},
        {"name of a button in use", [](auto& f) { f[B + 2 * E + 4] = 65; }, TRecordError::reTextLength},
        {"name of the last lock-up entry", [](auto& f) { f[L + 3 * E + 4] = 70; }, TRecordError::reTextLength},
        {"button number negative", [](auto& f) { Put32(f, B + 1 * E, -1); }, TRecordError::reButtonNumber},
        {"lock-up number past the buttons", [](auto& f) { Put32(f, L + 2 * E, 5); }, TRecordError::reButtonNumber},
        {"lock-up number past the table", [](auto& f) { Put32(f, L + 1 * E, 1000); }, TRecordError::reButtonNumber},
        {"repeat pattern's last index 21", [](auto& f) { Put32(f, R + 8, 21); }, TRecordError::reRepeatCode},
        {"repeat pattern's last index negative", [](auto& f) { Put32(f, R + 8, -1); }, TRecordError::reRepeatCode},
        {"repeat pulse negative", [](auto& f) { Put64(f, R + 16 + 20 * 8, -5); }, TRecordError::reRepeatCode},
        {"repeat pulse at the lowest value", [](auto& f) { Put64(f, R + 16, INT64_MIN); }, TRecordError::reRepeatCode},
        {"a receiver's width above a byte",
         [](auto& f) {
             f[0x42518] = 1;
             Put64(f, R + 16 + 8, 256);
         },
         TRecordError::reRepeatCode},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> file = SoundFile();
        c.damage(file);
        auto target = NewRecord();
        // The target starts with distinctive contents in its fields, so even a partial write or a
        // clearing before the refusal would change its bytes.
        FillEveryField(*target);
        const std::vector<std::uint8_t> before = RemoteRecordBytes(*target);
        EXPECT_EQ(ReadRemoteRecord(file, *target), c.error) << c.what;
        EXPECT_TRUE(RemoteRecordBytes(*target) == before) << c.what;
    }
}

TEST(RemoteRecord, SoundFilesAreTakenAndOldVersionsGetDefaults)
{
    constexpr std::size_t B = 0x194, E = 1352;
    auto d = NewRecord();
    std::vector<std::uint8_t> file = SoundFile();
    ASSERT_EQ(ReadRemoteRecord(file, *d), TRecordError::reNone);
    EXPECT_EQ(GetText(d->Buttons[1].Name), L"POWER");
    EXPECT_EQ(d->ReceiverT, 40);
    EXPECT_EQ(d->KeyDelay, 250);

    // Full tables, and entries past the ones in use are not looked at.
    Put32(file, 0x88, 99);
    Put32(file, 0x211B4, 99);
    file[B + 99 * E + 4] = 64;
    Put32(file, B + 99 * E, 99);
    EXPECT_EQ(ReadRemoteRecord(file, *d), TRecordError::reNone);
    file = SoundFile();
    // With ButtonCount 4, entry 50 is out of use, so its impossible length and negative number
    // must not make the file fail.
    file[B + 50 * E + 4] = 200;
    Put32(file, B + 50 * E, -3);
    EXPECT_EQ(ReadRemoteRecord(file, *d), TRecordError::reNone);

    // Ticks of the simple receiver may be as long as their type; widths of 255 are bytes.
    constexpr std::size_t R = 0x421D8;
    Put32(file, R + 8, 20);
    // Here UsesReceiver is 0, so the largest 64-bit value is accepted. Once the flag is set below,
    // the same pulse has to fit in a byte, and 255 is the highest that passes.
    Put64(file, R + 16 + 20 * 8, INT64_MAX);
    EXPECT_EQ(ReadRemoteRecord(file, *d), TRecordError::reNone);
    file[0x42518] = 1;
    Put64(file, R + 16 + 20 * 8, 255);
    EXPECT_EQ(ReadRemoteRecord(file, *d), TRecordError::reNone);

    // The file still stores 40 and 250 in the two fields, so the 32 and 1 expected below show that
    // defaults replace the stored values for version 1500. Version itself is kept as read.
    Put32(file, 0, 1500);
    ASSERT_EQ(ReadRemoteRecord(file, *d), TRecordError::reNone);
    EXPECT_EQ(d->Version, 1500);
    EXPECT_EQ(d->ReceiverT, 32);
    EXPECT_EQ(d->KeyDelay, 1);
}

// SameStoredRemote must ignore what changes while a remote is used and notice a change in the
// stored remote itself. Counting a used field would report a difference after ordinary use;
// skipping a stored one would hide a real change.
TEST(RemoteRecord, TheRecordInUseIsTheFilesApartFromWhatUseChanges)
{
    auto file = NewRecord();
    FillEveryField(*file);
    struct Case {
        const char* change;
        void (*apply)(TRemoteData&);
        bool same;
    };
    // The sample case flips the lowest bit of one character: Buttons[3].Codes[2] starts with '5'
    // (salt 3 + 2), which becomes '4'. A change this small must still be seen.
    const Case cases[] = {
        {"none", [](TRemoteData&) {}, true},
        {"receiver parameter and key time", [](TRemoteData& d) { d.ReceiverT = 40; d.KeyDelay = 9; }, true},
        {"repeat pattern of a hold test", [](TRemoteData& d) { d.RepeatCode.Pulses[3] = 77; d.RepeatCode.PulseCount = 2; }, true},
        {"decoder levels", [](TRemoteData& d) { d.Levels[4] = 1; d.LastLevel = 2; }, true},
        {"version", [](TRemoteData& d) { d.Version = 1500; }, false},
        {"a sample", [](TRemoteData& d) { d.Buttons[3].Codes[2].Chars[0] ^= 1; }, false},
        {"the header a learning measured", [](TRemoteData& d) { d.HeaderPulse += 1; }, false},
        {"the code length", [](TRemoteData& d) { d.CodeLength = 12; }, false},
        {"all zero", [](TRemoteData& d) { ClearRemoteData(d); }, false},
    };
    for (const Case& c : cases) {
        auto inUse = NewRecord();
        // Each case gets its own copy, so changes do not pile up from one case to the next.
        std::memcpy(inUse.get(), file.get(), sizeof(TRemoteData));
        c.apply(*inUse);
        EXPECT_EQ(SameStoredRemote(*inUse, *file), c.same) << c.change;
    }
}

// Fixes the exact wording, line breaks and spacing of the messages. Language 0 gives English and 1
// Bulgarian; the messages tried with 2 come back empty. The asker alters the Bulgarian question
// but not the English one.
TEST(RemoteRecord, Messages)
{
    EXPECT_EQ(OldDataQuestion(L"OLD  TV", 0, TOldDataAsker::oaReceiverFound), L"\"OLD  TV\": Old data found! Correcting data?");
    EXPECT_EQ(OldDataQuestion(L"OLD  TV", 0, TOldDataAsker::oaRemoteChosen), L"\"OLD  TV\": Old data found! Correcting data?");
    EXPECT_EQ(OldDataQuestion(L"OLD  TV", 1, TOldDataAsker::oaReceiverFound),
              L"Данните за ДУ \"OLD  TV\" не са пълни!\r\nЖелаете ли да извършите корекция на данните?");
    EXPECT_EQ(OldDataQuestion(L"OLD  TV", 1, TOldDataAsker::oaRemoteChosen),
              L"Данните за ДУ \"OLD  TV\" не са пълни!\r\nЖелаете ли да се извърши корекция на данните?");
    // The third value is the size found, which the message sets against the full 271648 bytes.
    TRemoteFileFault cut{TRemoteFileState::fsDamaged, TRecordError::reWrongSize, 1000};
    EXPECT_EQ(LeftOutFileMessage(L"Alpha_Beta.IRD", cut, 0),
              L"Error in file: Alpha_Beta.IRD \r\n\r\nThe file is shorter than one remote record (1000 of 271648 bytes).\r\n"
              L"This remote control was left out of the remote control types; the file is kept as it is.");
    EXPECT_EQ(LeftOutFileMessage(L"Alpha_Beta.IRD", cut, 1),
              L"Грешка във файла: Alpha_Beta.IRD \r\n\r\nФайлът е по-къс от един запис на ДУ (1000 от 271648 байта).\r\n"
              L"Това ДУ не е включено в типовете ДУ; файлът е запазен непроменен.");
    EXPECT_EQ(LeftOutFileMessage(L"x", cut, 2), L"");
    const TRemoteFileFault held{TRemoteFileState::fsInUse};
    EXPECT_EQ(LeftOutFileMessage(L"Held.IRD", held, 0),
              L"Cannot read file: Held.IRD\r\n\r\nAnother program is using it.\r\n"
              L"This remote control was left out of the remote control types; the file is kept as it is.");
    EXPECT_EQ(RefusedRemoteChoiceMessage(L"BETA  Two", L"Beta.IRD", held, L"ALPHA  One", 0),
              L"The remote control type \"BETA  Two\" cannot be chosen:\r\nBeta.IRD: Another program is using it.\r\n\r\n"
              L"\"ALPHA  One\" stays in use.");
    // With no remote in use the name is empty, and the closing sentence says that none is chosen
    // instead of quoting an empty name.
    EXPECT_EQ(RefusedRemoteChoiceMessage(L"BETA  Two", L"Beta.IRD", held, L"", 1),
              L"Типът ДУ \"BETA  Two\" не може да бъде избран:\r\nBeta.IRD: Друга програма го използва.\r\n\r\n"
              L"Няма избран тип ДУ.");
    // every state and damage has words of its own in both languages
    std::set<std::wstring> texts;
    int count = 0;
    for (auto state : {TRemoteFileState::fsGone, TRemoteFileState::fsInUse, TRemoteFileState::fsDenied,
                       TRemoteFileState::fsUnreadable, TRemoteFileState::fsOtherRemote})
        for (std::uint8_t language : {0, 1}) {
            texts.insert(RemoteFileFaultText({state}, language));
            ++count;
        }
    for (auto damage : {TRecordError::reWrongSize, TRecordError::reButtonCount, TRecordError::reLockCount,
                        TRecordError::reTextLength, TRecordError::reButtonNumber, TRecordError::reRepeatCode})
        for (std::uint8_t language : {0, 1}) {
            texts.insert(RemoteFileFaultText({TRemoteFileState::fsDamaged, damage}, language));
            ++count;
        }
    EXPECT_EQ(texts.size(), static_cast<std::size_t>(count));
    EXPECT_FALSE(texts.contains(L""));
    EXPECT_EQ(OverwriteQuestion(L"Alpha_Beta-1.IRD", 0), L"File Alpha_Beta-1.IRD exists!\r\nOverwrite?");
    EXPECT_EQ(OverwriteQuestion(L"Alpha_Beta-1.IRD", 1), L"Файлът Alpha_Beta-1.IRD съществува!\r\nЗапис върху него?");
    EXPECT_EQ(RemoteFolderOf(L"C:\\Tamrel"), L"C:\\Tamrel\\VIZidUvir");
    // A drive root already ends in a backslash, and a second one must not be added.
    EXPECT_EQ(RemoteFolderOf(L"C:\\"), L"C:\\VIZidUvir");
    // The file name keeps all 70 characters of the producer, although the record's own field would
    // cut them to 64.
    const std::wstring producer(70, L'P');
    EXPECT_EQ(LearnedRemoteFileName(L"C:\\T\\VIZidUvir", producer, L"Beta-1"),
              L"C:\\T\\VIZidUvir\\" + producer + L"_Beta-1.IRD");
}

TEST(RemoteRecord, RemoteTypeUpperCasesOnlyTheLatinLettersOfTheProducer)
{
    auto d = NewRecord();
    SetText(d->Producer, L"sony-тв");
    SetText(d->Model, L"rm-Ed0");
    // Producer and model are joined by two spaces, and the model keeps its case. The separator
    // stays even when both are empty, as the cleared record below shows.
    EXPECT_EQ(RemoteTypeOf(*d), L"SONY-тв  rm-Ed0");
    ClearRemoteData(*d);
    EXPECT_EQ(RemoteTypeOf(*d), L"  ");
}

// ---- Evaluations -------------------------------------------------------------------------

namespace {

// Puts the samples into the first slot of entries 1 onward and leaves entry 0 blank. The count is
// one more than the number of samples, as in an assembled record, so three samples give
// ButtonCount 4. At most 99 samples fit the table.
std::unique_ptr<TRemoteData> WithFirstSamples(std::initializer_list<const wchar_t*> samples)
{
    auto d = NewRecord();
    d->ButtonCount = static_cast<std::int32_t>(samples.size()) + 1;
    int i = 1;
    for (const wchar_t* s : samples) SetText(d->Buttons[i++].Codes[0], s);
    return d;
}

}  // namespace

TEST(RemoteRecord, CommonPrefixLength)
{
    struct Case { std::initializer_list<const wchar_t*> samples; std::int32_t length; };
    // The shortest sample may itself be the prefix, as "1101" in the first case. A single matching
    // character counts as none, so "1" and "1" give 0 while "110" and "111" give 2. One sample
    // alone or an empty sample also gives 0.
    const Case cases[] = {
        {{L"11010011", L"11010100", L"1101"}, 4},
        {{L"10", L"01"}, 0},
        {{L"110", L"111"}, 2},
        {{L"1", L"1"}, 0},
        {{L"11010011"}, 0},
        {{L"", L"1100", L"1101"}, 0},
    };
    for (const Case& c : cases) {
        auto d = WithFirstSamples(c.samples);
        EXPECT_EQ(CommonPrefixLength(*d), c.length) << c.samples.size() << " " << *c.samples.begin();
    }
    auto d = WithFirstSamples({L"1101", L"1101"});
    d->ButtonCount = 5000;  // not validated: the count is bounded by the table
    // The blank entries behind the two samples now fall within the count, and an empty sample
    // leaves no common prefix.
    EXPECT_EQ(CommonPrefixLength(*d), 0);
}

// Checks how the samples turn into the decoder's level count and accepted code lengths, including
// what happens when samples are missing or too short.
TEST(RemoteRecord, CheckRemoteDataSetsTheDecoderBounds)
{
    struct Case {
        std::initializer_list<const wchar_t*> samples;
        std::uint8_t levelsBefore;
        bool multiLevel;
        std::uint8_t levels;
        std::int32_t min, max, spread;
    };
    // The table keeps bare pointers from c_str(), so these strings must stay alive and unchanged
    // while the cases run.
    const std::wstring w30(30, L'1'), w32(32, L'0'), w33(33, L'1'), w20(20, L'0'), w40(40, L'1');
    const std::wstring three = std::wstring(29, L'0') + L"3", nine = std::wstring(29, L'1') + L"9";
    const std::wstring letter = std::wstring(29, L'1') + L"A", w600(600, L'0');
    // Samples of 0 and 1 give 2 levels whatever was set before. A '3' needs 4 levels, but a higher
    // earlier count of 6 stays. A '9' stops at 9, and the letter leaves the earlier 5.
    // LengthSpread is the distance between the bounds, held to 3: 20 and 40 give 3, one length
    // gives 0. Without samples the nominal 63 is widened by 3 each way to 60 and 66.
    const Case cases[] = {
        {{w30.c_str(), w32.c_str(), w33.c_str()}, 3, false, 2, 30, 33, 3},
        {{w20.c_str(), w40.c_str()}, 3, false, 2, 20, 40, 3},
        {{three.c_str()}, 3, true, 4, 30, 30, 0},
        {{three.c_str()}, 6, true, 6, 30, 30, 0},
        {{nine.c_str()}, 3, true, 9, 30, 30, 0},
        {{letter.c_str()}, 5, true, 5, 30, 30, 0},
        {{}, 3, false, 2, 60, 66, 3},
        {{L"0101"}, 3, false, 2, 63, 63, 0},  // shorter than 6: the nominal length decides
    };
    for (const Case& c : cases) {
        auto d = WithFirstSamples(c.samples);
        d->CodeLength = 63;
        TDecodeSettings s;
        s.LevelCount = c.levelsBefore;
        EXPECT_EQ(CheckRemoteData(*d, s), c.multiLevel);
        EXPECT_EQ(s.LevelCount, c.levels);
        EXPECT_EQ(s.MinCodeLength, c.min);
        EXPECT_EQ(s.MaxCodeLength, c.max);
        EXPECT_EQ(s.LengthSpread, c.spread);
    }
    // All five samples of every learned button count; values of a record never overflow.
    auto d = WithFirstSamples({L"000000", L"0000000"});
    // The longest sample, of 11 characters, sits in the fifth slot of the second button, so a scan
    // of first samples alone would report 7.
    SetText(d->Buttons[2].Codes[4], L"00000000000");
    d->CodeLength = std::numeric_limits<std::int32_t>::max();
    TDecodeSettings s;
    CheckRemoteData(*d, s);
    EXPECT_EQ(s.MaxCodeLength, 11);
    // The count is again far past the table, and the first sample is now too short to use. The
    // bounds come from the nominal length: the lower one is 3 below it, while the upper one stays
    // at the largest int32_t because adding 3 would overflow.
    d->ButtonCount = 5000;
    SetText(d->Buttons[1].Codes[0], L"01");
    CheckRemoteData(*d, s);
    EXPECT_EQ(s.MinCodeLength, std::numeric_limits<std::int32_t>::max() - 3);
    EXPECT_EQ(s.MaxCodeLength, std::numeric_limits<std::int32_t>::max());
}

// ---- Saving a learned remote -------------------------------------------------------------

namespace {

// Builds one grid row of seven cells: number, name and five samples. The second sample can differ
// from the others; left empty, it repeats the first.
std::vector<std::wstring> Row(std::wstring number, std::wstring name, std::wstring first, std::wstring second = L"")
{
    return {number, name, first, second.empty() ? first : second, first, first, first};
}

// Models the grids as assembly expects them: a heading row, the data rows, and a blank last row.
// The count written to the record is the number of rows less one, so these 5 rows give ButtonCount
// 4, and SGError without pairs gives LockCount 1.
TLearnedRemote ThreeButtons()
{
    TLearnedRemote l;
    l.Producer = std::wstring(70, L'P');
    l.Model = L"Beta-1";
    l.SG = {{L"№", L"Name", L"1", L"2", L"3", L"4", L"5"},
            Row(L"1", L"POWER", L"11010011"),
            Row(L"2", L"VOL+", L"11010100", L"110101001"),
            Row(L"3", L"ВКЛ", L"1101"),
            {}};
    l.SGError = {{L"№", L"Name"}, {}};
    l.NominalLength = 32;
    l.HoldTestRepeatCode.HasRepeatCode = 1;
    l.HoldTestRepeatCode.PulseCount = 1;
    l.HoldTestRepeatCode.Pulses[0] = 5000;
    l.ReceiverT = 45;
    l.KeyDelay = 300;
    return l;
}

std::unique_ptr<TRemoteData> Working()
{
    auto w = NewRecord();
    FillEveryField(*w);
    for (std::int64_t& p : w->RepeatCode.Pulses) p &= 0xFF;  // a receiver's widths
    // Differs from the 5000 in the learned remote's hold-test pattern, so the tests can tell which
    // of the two patterns ended up in the record.
    w->RepeatCode.Pulses[0] = 177;
    return w;
}

}  // namespace

// Assembles without a receiver into a separate record. Names, samples and settings come from the
// learned remote, while the measured pulses and levels are carried over from the working record.
TEST(LearnedRemote, ThreeButtonsWithoutCollisions)
{
    const TLearnedRemote learned = ThreeButtons();
    auto working = Working();
    auto out = NewRecord();
    ASSERT_EQ(AssembleLearnedRemote(learned, *working, *out), TAssembleError::aeNone);
    EXPECT_EQ(ValidateRemoteRecord(*out), TRecordError::reNone);

    EXPECT_EQ(out->Version, 1600);
    EXPECT_EQ(out->ButtonCount, 4);
    EXPECT_EQ(out->LockCount, 1);
    EXPECT_EQ(GetText(out->Producer), std::wstring(64, L'P'));
    EXPECT_EQ(GetText(out->Model), L"Beta-1");
    EXPECT_EQ(out->CodeLength, 32);
    // The first samples are 11010011, 11010100 and 1101, which share their first four characters.
    EXPECT_EQ(out->PrefixLength, 4);
    EXPECT_EQ(GetText(out->CodePrefix), L"1101");
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(out->Buttons[i].Number, i);
    EXPECT_EQ(GetText(out->Buttons[2].Name), L"VOL+");
    EXPECT_EQ(GetText(out->Buttons[2].Codes[1]), L"110101001");
    EXPECT_EQ(GetText(out->Buttons[3].Name), L"ВКЛ");
    EXPECT_EQ(out->Buttons[4].Name.Length + out->Buttons[4].Codes[0].Length, 0);
    // 5000 would not fit a receiver's one-byte width; it is valid here because UsesReceiver is
    // written as 0.
    EXPECT_EQ(out->RepeatCode.Pulses[0], 5000);  // from the hold-test analysis
    EXPECT_EQ(out->HeaderPulse, working->HeaderPulse);
    EXPECT_EQ(out->FrameGap, working->FrameGap);
    EXPECT_EQ(out->MaxPulse, working->MaxPulse);
    EXPECT_EQ(out->LastLevel, working->LastLevel);
    EXPECT_EQ(out->Levels[9], working->Levels[9]);
    EXPECT_EQ(out->ReceiverT, 45);
    EXPECT_EQ(out->KeyDelay, 300);
    EXPECT_EQ(out->UsesReceiver, 0);

    // Entry 0 of both tables, entry 1 of LockButtons, the entries past them and Reserved2 are zero.
    auto expected = NewRecord();
    std::memcpy(expected.get(), out.get(), sizeof(TRemoteData));
    ClearButton(expected->Buttons[0]);
    for (int i = 5; i < 100; ++i) ClearButton(expected->Buttons[i]);
    for (TRemoteButton& b : expected->LockButtons) ClearButton(b);
    std::memset(expected->Reserved2, 0, sizeof expected->Reserved2);
    EXPECT_TRUE(RemoteRecordBytes(*expected) == RemoteRecordBytes(*out));
}

// Passes the same record as source and destination. Values kept from it, such as HeaderPulse and
// the repeat pattern, must survive while the rest is overwritten.
TEST(LearnedRemote, LockUpPairsReceiverAndAssemblyIntoTheWorkingRecord)
{
    TLearnedRemote learned = ThreeButtons();
    // Inserts before the blank last row, which has to stay last. The new rows take indexes 4 to 7,
    // matching the numbers given to them next, and seven buttons make ButtonCount 8.
    learned.SG.insert(learned.SG.end() - 1, 4, Row(L"", L"X", L"0000"));
    for (int i = 4; i <= 7; ++i) learned.SG[i][0] = std::to_wstring(i);
    learned.SGError = {{L"№"}, Row(L"2", L"VOL+", L"0000"), Row(L"7", L"X7", L"0000"), {}};
    learned.ReceiverPresent = true;
    auto working = Working();
    const std::int64_t header = working->HeaderPulse;
    ASSERT_EQ(AssembleLearnedRemote(learned, *working, *working), TAssembleError::aeNone);
    EXPECT_EQ(working->ButtonCount, 8);
    EXPECT_EQ(working->LockCount, 3);
    EXPECT_EQ(working->LockButtons[1].Number, 2);
    EXPECT_EQ(working->LockButtons[2].Number, 7);
    EXPECT_EQ(working->LockButtons[3].Number, 0);
    EXPECT_EQ(GetText(working->LockButtons[2].Name), L"X7");
    // The inserted samples start with 0 and the earlier ones with 1, so no common prefix is left.
    EXPECT_EQ(working->PrefixLength, 0);
    EXPECT_EQ(working->CodePrefix.Length, 0);
    EXPECT_EQ(working->HeaderPulse, header);
    EXPECT_EQ(working->RepeatCode.Pulses[0], 177);  // the receiver's own pattern
    EXPECT_EQ(working->UsesReceiver, 1);
    EXPECT_EQ(ValidateRemoteRecord(*working), TRecordError::reNone);
}

TEST(LearnedRemote, RecordLimits)
{
    // Makes a grid of the given total row count, heading and blank row included, so 100 rows hold
    // 98 buttons. Rows past 98 reuse number 1, which keeps the number valid and leaves the row
    // count as the cause of the error.
    auto grid = [](int rows) {
        TGridRows g(1, {L"№"});
        for (int i = 1; i < rows - 1; ++i) g.push_back(Row(std::to_wstring(i <= 98 ? i : 1), L"B", L"0101"));
        g.push_back({});
        return g;
    };
    auto working = Working();
    auto out = NewRecord();
    TLearnedRemote learned = ThreeButtons();
    learned.SG = grid(100);  // 98 buttons
    learned.SGError = grid(100);  // 49 pairs
    ASSERT_EQ(AssembleLearnedRemote(learned, *working, *out), TAssembleError::aeNone);
    EXPECT_EQ(out->ButtonCount, 99);
    EXPECT_EQ(out->LockCount, 99);
    EXPECT_EQ(ValidateRemoteRecord(*out), TRecordError::reNone);

    struct Case { int sgRows, errorRows; const wchar_t* lockNumber; TAssembleError error; };
    // 101 rows mean 99 buttons, one too many, and 102 error rows mean 100 entries, or 50 pairs. In
    // the last three cases the record has ButtonCount 9, so lock number 10 points past it; "x1"
    // and "-1" are refused as well.
    const Case cases[] = {
        {101, 2, L"", TAssembleError::aeTooManyButtons},
        {100, 102, L"", TAssembleError::aeTooManyPairs},
        {10, 4, L"10", TAssembleError::aeBadLockNumber},
        {10, 4, L"x1", TAssembleError::aeBadLockNumber},
        {10, 4, L"-1", TAssembleError::aeBadLockNumber},
    };
    for (const Case& c : cases) {
        learned.SG = grid(c.sgRows);
        learned.SGError = grid(c.errorRows);
        if (*c.lockNumber) learned.SGError[1][0] = c.lockNumber;
        // Wipes the earlier successful result. Version still being 0 afterwards shows that a
        // failed assembly did not write its 1600.
        ClearRemoteData(*out);
        EXPECT_EQ(AssembleLearnedRemote(learned, *working, *out), c.error) << c.sgRows << " " << c.errorRows;
        EXPECT_EQ(out->Version, 0);
    }
}

// Ties the limits applied while learning to the record's capacity. 98 buttons give ButtonCount 99,
// and 49 pairs give 2 × 49 + 1 = 99 for LockCount, the highest counts a stored record may have.
TEST(LearnedRemote, RememberRefusesThe99thButtonAndThe50thPair)
{
    struct Case { int learned, pairs; bool collides; TRememberLimit limit; };
    // The pair limit matters only when the new button collides: 49 pairs stop a colliding button
    // but not another one. When both limits are reached, the full button table is the one
    // reported.
    const Case cases[] = {
        {0, 0, false, TRememberLimit::rlOk},
        {97, 49, false, TRememberLimit::rlOk},
        {50, 48, true, TRememberLimit::rlOk},
        {50, 49, true, TRememberLimit::rlPairsFull},
        {97, 49, true, TRememberLimit::rlPairsFull},
        {97, 49, false, TRememberLimit::rlOk},
        {98, 0, false, TRememberLimit::rlButtonsFull},
        {98, 49, true, TRememberLimit::rlButtonsFull},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckRememberLimit(c.learned, c.pairs, c.collides), c.limit) << c.learned << " " << c.pairs;

    // Every new button collides with the one before it: the grids grow as "Remember" grows
    // them under the verdict, and what they hold always fits the record.
    TGridRows sg(1, {L"№"}), sgError(1, {L"№"});
    int learned = 0, pairs = 0;
    for (int press = 1; press <= 120; ++press) {
        // Past the 49th pair the buttons collide no more.
        const TRememberLimit limit = CheckRememberLimit(learned, pairs, learned > 0 && learned <= 49);
        // A refused press adds no row to either grid, so presses 99 to 120 leave the totals alone.
        if (limit != TRememberLimit::rlOk) continue;
        ++learned;
        sg.push_back(Row(std::to_wstring(learned), L"B" + std::to_wstring(learned), L"0101"));
        // The count has already been raised, so 2 to 50 here matches the 1 to 49 passed as
        // colliding above. Row 0 is the heading, which makes sg[n] the row of button n.
        if (learned > 1 && learned <= 50) {
            sgError.push_back(sg[learned - 1]);
            sgError.push_back(sg[learned]);
            ++pairs;
        }
    }
    EXPECT_EQ(learned, 98);
    EXPECT_EQ(pairs, 49);
    sg.push_back({});
    sgError.push_back({});
    TLearnedRemote remote = ThreeButtons();
    remote.SG = sg;
    remote.SGError = sgError;
    auto working = Working();
    auto out = NewRecord();
    ASSERT_EQ(AssembleLearnedRemote(remote, *working, *out), TAssembleError::aeNone);
    EXPECT_EQ(out->ButtonCount, 99);
    EXPECT_EQ(out->LockCount, 99);
    // Pair k fills entries 2k - 1 and 2k with buttons k and k + 1, so pair 49 puts buttons 49 and
    // 50 into entries 97 and 98.
    EXPECT_EQ(out->LockButtons[97].Number, 49);
    EXPECT_EQ(out->LockButtons[98].Number, 50);
    EXPECT_EQ(GetText(out->Buttons[98].Name), L"B98") << "buttons after the last pair are kept";
    EXPECT_EQ(ValidateRemoteRecord(*out), TRecordError::reNone);

    for (TRememberLimit l : {TRememberLimit::rlButtonsFull, TRememberLimit::rlPairsFull}) {
        EXPECT_NE(RememberLimitMessage(l, 0), L"");
        EXPECT_NE(RememberLimitMessage(l, 1), L"");
        EXPECT_EQ(RememberLimitMessage(l, 2), L"");
    }
    EXPECT_EQ(RememberLimitMessage(TRememberLimit::rlOk, 0), L"");
}
