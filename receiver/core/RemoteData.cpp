/*
 * Reads, checks, compares and assembles the fixed-size record of one remote control, and words the
 * messages about its file. Bytes from a file are validated in a private record before they replace
 * the caller's, and a learned remote is likewise built apart from the grid rows and copied out at
 * the end. The tables count from 1, and ButtonCount is one more than the number of learned
 * buttons, because the grid's empty last row is stored as an entry too. Validation therefore runs
 * through entry ButtonCount, while the evaluations of learned codes stop one before it.
 */
#include "receiver/core/RemoteData.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>

#include "common/core/AsciiText.h"
#include "common/core/Cp1251.h"
#include "common/core/Texts.h"

// Records are copied, cleared and compared here as raw bytes; a member such as std::string would
// make that undefined, so the build stops instead.
static_assert(std::is_trivially_copyable_v<TRemoteData> && std::is_standard_layout_v<TRemoteData>);

TRemoteData RemoteData;

std::wstring GetTextOf(std::string_view bytes)
{
    return FromCp1251(bytes);
}

// Stores text in a field of size bytes with a separate length byte; size must not exceed 255, or
// the length would wrap. "ABC" in a field of 10 gives length 3, the three bytes and seven zeros.
void SetTextOf(std::uint8_t& length, char* chars, std::size_t size, std::wstring_view text)
{
    const std::string bytes = ToCp1251(text.substr(0, std::min(text.size(), size)));
    // The text was cut in characters before the conversion; this second limit holds for the
    // converted bytes, which are what the field has to take.
    const std::size_t n = std::min(bytes.size(), size);
    std::memcpy(chars, bytes.data(), n);
    // Clearing the tail removes what a longer earlier text left behind. SameStoredRemote compares
    // whole records byte by byte and would otherwise see a difference in equal texts.
    std::memset(chars + n, 0, size - n);
    length = static_cast<std::uint8_t>(n);
}

void ClearRemoteData(TRemoteData& Data)
{
    // Clears the bytes between and behind the fields as well, which a field by field reset would
    // leave as they were.
    std::memset(&Data, 0, sizeof Data);
}

void ClearButton(TRemoteButton& Button)
{
    std::memset(&Button, 0, sizeof Button);
}

// ---- Files -------------------------------------------------------------------------------

namespace {

// The length byte can say up to 255 whatever the field holds, so a record from a file can claim
// more characters than N.
template <std::size_t N>
bool LengthFits(const TShortString<N>& s)
{
    return s.Length <= N;
}

// Names of the entries in use, 1 .. count (a sample's length byte always fits its field).
bool NamesSound(const TRemoteButton* table, std::int32_t count)
{
    // The entry at count itself is included. The count must have passed CountSound first, as
    // nothing here keeps the index inside the table.
    for (std::int32_t i = 1; i <= count; ++i)
        if (!LengthFits(table[i].Name)) return false;
    return true;
}

// A button number indexes the button table: it must name an entry in use (or 0).
bool NumbersSound(const TRemoteButton* table, std::int32_t count, std::int32_t buttonCount)
{
    for (std::int32_t i = 1; i <= count; ++i)
        if (table[i].Number < 0 || table[i].Number > buttonCount) return false;
    return true;
}

bool CountSound(std::int32_t count)
{
    // Entry count is itself read, so the largest count allowed is the last index of the table. A
    // count of 1 stands for a remote with no learned button.
    return count >= 1 && count <= ButtonTableSize - 1;
}

// What a capture or a receiver can have given: durations are never negative, a TQX/TQY
// receiver's widths are bytes, and the pattern's last index lies within its 21 pulses.
bool RepeatCodeSound(const TRepeatCode& code, bool widths)
{
    // PulseCount is the index of the last pulse, so 20 already means all 21 of them.
    if (code.PulseCount < 0 || code.PulseCount > 20) return false;
    // Looks at every pulse, also those behind PulseCount, and widens to 64 bits so that one
    // comparison serves whatever integer type the record uses.
    for (std::int64_t p : code.Pulses)
        if (p < 0 || (widths && p > 255)) return false;
    return true;
}

}  // namespace

// Returns the first fault found. The counts must come first, because the checks of names and
// numbers use them as loop bounds into the tables.
TRecordError ValidateRemoteRecord(const TRemoteData& Data)
{
    if (!CountSound(Data.ButtonCount)) return TRecordError::reButtonCount;
    if (!CountSound(Data.LockCount)) return TRecordError::reLockCount;
    if (!LengthFits(Data.Producer) || !LengthFits(Data.Model) ||
        !NamesSound(Data.Buttons, Data.ButtonCount) || !NamesSound(Data.LockButtons, Data.LockCount))
        return TRecordError::reTextLength;
    // Lock-up entries are walked by LockCount, but their numbers are held against ButtonCount,
    // since they point into the button table.
    if (!NumbersSound(Data.Buttons, Data.ButtonCount, Data.ButtonCount) ||
        !NumbersSound(Data.LockButtons, Data.LockCount, Data.ButtonCount))
        return TRecordError::reButtonNumber;
    // The byte limit on widths applies only to records made with a receiver; for others a pulse of
    // 300 is accepted.
    if (!RepeatCodeSound(Data.RepeatCode, Data.UsesReceiver == 1)) return TRecordError::reRepeatCode;
    return TRecordError::reNone;
}

void ApplyOldVersionRule(TRemoteData& Data)
{
    // Only these two fields are replaced. Version keeps its old value, so the record can still be
    // told from a current one afterwards.
    if (Data.Version != RemoteDataVersion) {
        Data.ReceiverT = 32;
        Data.KeyDelay = 1;
    }
}

TRecordError ReadRemoteRecord(std::span<const std::uint8_t> Bytes, TRemoteData& Data)
{
    // The size must match exactly; this also keeps the copy below from reading past the end of
    // Bytes.
    if (Bytes.size() != RemoteDataSize) return TRecordError::reWrongSize;
    // A separate record lets every error return leave Data as it was, so a remote in use survives
    // a bad file.
    auto record = std::make_unique<TRemoteData>();
    std::memcpy(record.get(), Bytes.data(), RemoteDataSize);
    const TRecordError error = ValidateRemoteRecord(*record);
    if (error != TRecordError::reNone) return error;
    ApplyOldVersionRule(*record);
    std::memcpy(&Data, record.get(), RemoteDataSize);
    return TRecordError::reNone;
}

// True when two records differ at most in the fields cleared below, such as ReceiverT, KeyDelay
// and the levels. All else counts, including Version, the names and the codes.
bool SameStoredRemote(const TRemoteData& InUse, const TRemoteData& FromFile)
{
    auto stored = [](const TRemoteData& d) {
        auto r = std::make_unique<TRemoteData>();
        // A byte copy takes over padding and unused bytes too, which the comparison below also
        // covers.
        std::memcpy(r.get(), &d, sizeof d);
        r->ReceiverT = 0;
        r->KeyDelay = 0;
        std::memset(&r->RepeatCode, 0, sizeof r->RepeatCode);
        r->LastLevel = 0;
        std::memset(r->Levels, 0, sizeof r->Levels);
        return r;
    };
    // Both temporary records live until the end of this statement, so the pointers stay valid
    // during memcmp. Unused table entries are compared as well: bytes left in them make two
    // remotes differ.
    return std::memcmp(stored(InUse).get(), stored(FromFile).get(), sizeof(TRemoteData)) == 0;
}

std::vector<std::uint8_t> RemoteRecordBytes(const TRemoteData& Data)
{
    // Nothing is checked or converted on this way out; the bytes keep the layout and byte order
    // they have in memory.
    std::vector<std::uint8_t> bytes(RemoteDataSize);
    std::memcpy(bytes.data(), &Data, RemoteDataSize);
    return bytes;
}

// Answers in two stages: a state that says why the file could not be used returns its text at
// once, while fsDamaged goes on to the second switch, where Damage names the fault. Size,
// SystemError and OtherType are read only in the cases whose text shows them.
std::wstring RemoteFileFaultText(const TRemoteFileFault& Fault, std::uint8_t Language)
{
    switch (Fault.State) {
    case TRemoteFileState::fsGone:
        return InLanguage({L"It is no longer a file of the remote folder.", L"Вече не е файл в папката на ДУ."}, Language);
    case TRemoteFileState::fsInUse:
        return InLanguage({L"Another program is using it.", L"Друга програма го използва."}, Language);
    case TRemoteFileState::fsDenied:
        return InLanguage({L"Access to it is denied.", L"Достъпът до него е отказан."}, Language);
    case TRemoteFileState::fsUnreadable: {
        const std::wstring code = std::to_wstring(Fault.SystemError);
        return InLanguage({L"It cannot be read (Windows error " + code + L").", L"Не може да бъде прочетен (грешка на Windows " + code + L")."}, Language);
    }
    case TRemoteFileState::fsOtherRemote:
        return InLanguage({L"It holds another remote control now: \"" + Fault.OtherType + L"\".",
                           L"Сега съдържа друго ДУ: \"" + Fault.OtherType + L"\"."},
                          Language);
    case TRemoteFileState::fsDamaged:
        break;
    }
    switch (Fault.Damage) {
    case TRecordError::reWrongSize: {
        // An empty file also arrives as reWrongSize; it gets its own text instead of "0 of" the
        // record size.
        if (Fault.Size == 0) return InLanguage({L"The file is empty.", L"Файлът е празен."}, Language);
        const std::wstring size = std::to_wstring(Fault.Size), whole = std::to_wstring(RemoteDataSize);
        return InLanguage({L"The file is shorter than one remote record (" + size + L" of " + whole + L" bytes).",
                           L"Файлът е по-къс от един запис на ДУ (" + size + L" от " + whole + L" байта)."},
                          Language);
    }
    // The text counts learned buttons, the stored number one more: a stored 1 is a remote with 0
    // buttons.
    case TRecordError::reButtonCount:
        return InLanguage({L"Its number of buttons lies outside 0 to 98.", L"Броят на бутоните в него е извън границите от 0 до 98."}, Language);
    case TRecordError::reLockCount:
        return InLanguage({L"Its number of lock-up entries lies outside what the file can hold.", L"Броят на заключените бутони в него е извън това, което файлът побира."}, Language);
    case TRecordError::reTextLength:
        return InLanguage({L"A name in it is longer than its field.", L"Име в него е по-дълго от полето си."}, Language);
    case TRecordError::reButtonNumber:
        return InLanguage({L"A button in it has a number that names no button of the remote.", L"Бутон в него има номер, който не е на бутон от ДУ."}, Language);
    case TRecordError::reRepeatCode:
        return InLanguage({L"Its repeat pattern is not one a receiver gives.", L"Шаблонът за повторение в него не може да идва от приемник."}, Language);
    // A damaged file without a named fault ends at the general text below.
    case TRecordError::reNone:
        break;
    }
    return InLanguage({L"Its content is no remote record.", L"Съдържанието му не е запис на ДУ."}, Language);
}

std::wstring LeftOutFileMessage(std::wstring_view FileName, const TRemoteFileFault& Fault, std::uint8_t Language)
{
    // The parts are joined with fixed line breaks, so a language other than 0 or 1 has to end here
    // to give an empty message.
    if (Language > 1) return {};
    const std::wstring name(FileName);
    // a damaged file is "in error"; one that cannot be read now may be sound
    const bool damaged = Fault.State == TRemoteFileState::fsDamaged;
    const std::wstring heading = damaged ? InLanguage({L"Error in file: " + name + L" ", L"Грешка във файла: " + name + L" "}, Language)
                                         : InLanguage({L"Cannot read file: " + name, L"Файлът не може да бъде прочетен: " + name}, Language);
    return heading + L"\r\n\r\n" + RemoteFileFaultText(Fault, Language) + L"\r\n" +
           InLanguage({L"This remote control was left out of the remote control types; the file is kept as it is.",
                       L"Това ДУ не е включено в типовете ДУ; файлът е запазен непроменен."},
                      Language);
}

std::wstring RefusedRemoteChoiceMessage(std::wstring_view RemoteType, std::wstring_view FileName,
                                        const TRemoteFileFault& Fault, std::wstring_view InUse,
                                        std::uint8_t Language)
{
    if (Language > 1) return {};
    // Views cannot be joined to wide literals with +, hence the copies.
    const std::wstring type(RemoteType), name(FileName), inUse(InUse);
    // An empty InUse means that no type was chosen before, so there is no name to put between the
    // quotes.
    const std::wstring stays = inUse.empty() ? InLanguage({L"No remote control type is in use.", L"Няма избран тип ДУ."}, Language)
                                             : InLanguage({L"\"" + inUse + L"\" stays in use.", L"В употреба остава \"" + inUse + L"\"."}, Language);
    return InLanguage({L"The remote control type \"" + type + L"\" cannot be chosen:", L"Типът ДУ \"" + type + L"\" не може да бъде избран:"}, Language) +
           L"\r\n" + name + L": " + RemoteFileFaultText(Fault, Language) + L"\r\n\r\n" + stays;
}

// Only the producer goes through AsciiUpper, and two blanks separate the parts: "abc" and "X1"
// give "ABC  X1". Code that compares type names has to build them the same way.
std::wstring RemoteTypeOf(const TRemoteData& Data)
{
    return AsciiUpper(GetText(Data.Producer)) + L"  " + GetText(Data.Model);
}

std::wstring RemoteFolderOf(std::wstring_view ProgramFolder)
{
    std::wstring path(ProgramFolder);
    // The folder may come with or without its closing backslash; the result is the same and has
    // none itself.
    if (path.empty() || path.back() != L'\\') path += L'\\';
    return path + L"VIZidUvir";
}

std::wstring LearnedRemoteFileName(std::wstring_view Folder, std::wstring_view Producer,
                                   std::wstring_view Model)
{
    std::wstring path(Folder);
    // The separator is added without a look at Folder, which fits the result of RemoteFolderOf:
    // "C:\R", "abc" and "X1" give "C:\R\abc_X1.IRD".
    path += L'\\';
    path += Producer;
    path += L'_';
    path += Model;
    path += L".IRD";
    return path;
}

std::wstring OldDataQuestion(std::wstring_view RemoteType, std::uint8_t Language, TOldDataAsker Asker)
{
    const std::wstring type(RemoteType);
    // Asker changes only the Bulgarian wording; the English question is the same for both.
    const wchar_t* question = Asker == TOldDataAsker::oaRemoteChosen ? L"Желаете ли да се извърши корекция на данните?"
                                                                     : L"Желаете ли да извършите корекция на данните?";
    return InLanguage({L"\"" + type + L"\": Old data found! Correcting data?",
                       L"Данните за ДУ \"" + type + L"\" не са пълни!\r\n" + question},
                      Language);
}

std::wstring UnstorableRemoteTextMessage(TRemoteText Text, char32_t BadChar, std::uint8_t Language)
{
    const std::wstring ch = CharNameForMessage(BadChar);
    // Indexed by the value of Text, so both lists must keep the order of TRemoteText, and a new
    // value there needs an entry in each.
    static const wchar_t* const english[] = {L"the producer", L"the model", L"the button name"};
    static const wchar_t* const bulgarian[] = {L"производителя", L"модела", L"името на бутона"};
    const auto at = static_cast<std::size_t>(Text);
    return InLanguage({L"The character " + ch + L" of " + english[at] +
                           L" cannot be stored: a remote file holds only the characters of the code page Windows-1251.",
                       L"Символът " + ch + L" в " + bulgarian[at] +
                           L" не може да бъде записан: файлът на дистанционното съдържа само символите на кодовата таблица Windows-1251."},
                      Language);
}

std::wstring OverwriteQuestion(std::wstring_view FileName, std::uint8_t Language)
{
    const std::wstring name(FileName);
    return InLanguage({L"File " + name + L" exists!\r\nOverwrite?", L"Файлът " + name + L" съществува!\r\nЗапис върху него?"}, Language);
}

// ---- Evaluations -------------------------------------------------------------------------

namespace {

// The entries 1 .. last that readers take as the learned buttons.
std::int32_t LastLearnedEntry(const TRemoteData& Data)
{
    // Clamped before the subtraction: a count of 5 gives 4, and 0 or less gives 0, so loops from 1
    // do not run. The result stays inside the table even for a record that was not validated.
    return std::clamp(Data.ButtonCount, 1, ButtonTableSize - 1) - 1;
}

// A plain cast would turn a value beyond the range into an unrelated one, often with the wrong
// sign.
std::int32_t ClampToInt32(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

// Length of the longest start shared by the first samples of all learned buttons, or 0. Only
// Codes[0] is looked at; the other samples play no part.
std::int32_t CommonPrefixLength(const TRemoteData& Data)
{
    const std::int32_t last = LastLearnedEntry(Data);
    std::string_view s;
    std::int32_t i = 1;
    // Finds the first sample that is not empty, to serve as the pattern. Entry 1 is read even when
    // nothing was learned.
    do {
        s = TextBytes(Data.Buttons[i].Codes[0]);
        ++i;
    } while (s.empty() && i <= last);
    // A count of 2 means one learned button, whose whole code would otherwise pass as the prefix.
    if (s.empty() || Data.ButtonCount <= 2) return 0;
    // Tries the longest start first: for "0101" and "0110" lengths 4 and 3 fail and 2 gives "01".
    // A shared start of one character is not looked for and counts as none.
    for (std::size_t len = s.size(); len >= 2; --len) {
        const std::string_view head = s.substr(0, len);
        bool all = true;
        // Entries with an empty first sample are not skipped, so a single one makes each length
        // fail and the result 0.
        for (std::int32_t e = 1; e <= last && all; ++e)
            all = TextBytes(Data.Buttons[e].Codes[0]).substr(0, len) == head;
        if (all) return static_cast<std::int32_t>(len);
    }
    return 0;
}

// Derives the decoder's level count and length limits from the learned samples. LevelCount and
// LengthSpread are also input: each may keep the value the caller set, so Settings must be filled
// before the call.
bool CheckRemoteData(const TRemoteData& Data, TDecodeSettings& Settings)
{
    bool multiLevel = false;
    // These starting values cross over, so maxLen < minLen later means that no sample was found.
    std::int32_t minLen = 500;
    std::int32_t maxLen = 0;
    const std::int32_t last = LastLearnedEntry(Data);
    for (std::int32_t e = 1; e <= last; ++e) {
        for (const auto& sample : Data.Buttons[e].Codes) {
            const std::string_view code = TextBytes(sample);
            if (code.empty()) continue;
            const auto len = static_cast<std::int32_t>(code.size());
            minLen = std::min(minLen, len);
            maxLen = std::max(maxLen, len);
            for (char c : code) {
                if (c == '0' || c == '1') continue;
                // Any character but 0 and 1 counts here, even one that is no digit; such a
                // character leaves LevelCount alone.
                multiLevel = true;
                if (c >= '2' && c <= '9') {
                    // Levels[0..LevelCount] must fit the ten levels: at most 9.
                    const int levels = std::min(c - '0' + 1, MaxLevels - 1);
                    // Levels count from 0, so a digit 4 needs five of them. The count is only ever
                    // raised: a higher value that the caller brought along stays.
                    if (levels > Settings.LevelCount) Settings.LevelCount = static_cast<std::uint8_t>(levels);
                }
            }
        }
    }
    // Codes of 0 and 1 alone need two levels, whatever LevelCount held before.
    if (!multiLevel) Settings.LevelCount = 2;
    if (maxLen >= minLen) Settings.LengthSpread = maxLen - minLen;
    // Lengths 12 and 14 give a spread of 2. Lengths 4 and 12 would give 8, which is over the
    // limit, so 3 is taken, as it is when there are no samples.
    if (Settings.LengthSpread > 5 || maxLen < minLen) Settings.LengthSpread = 3;
    Settings.MaxCodeLength = maxLen;
    Settings.MinCodeLength = minLen;
    if (Settings.MaxCodeLength > 499 || Settings.MinCodeLength < 6 ||
        Settings.MaxCodeLength < Settings.MinCodeLength) {
        // The measured limits are no use here, so the nominal length takes their place: lengths 4
        // and 12 with CodeLength 12 and spread 3 give 9 to 15. The sum is made in 64 bits because
        // a stored CodeLength near the int32 limits would overflow.
        Settings.MinCodeLength = ClampToInt32(std::int64_t{Data.CodeLength} - Settings.LengthSpread);
        Settings.MaxCodeLength = ClampToInt32(std::int64_t{Data.CodeLength} + Settings.LengthSpread);
    }
    return multiLevel;
}

// ---- Saving a learned remote -------------------------------------------------------------

namespace {

std::wstring_view Cell(const TGridRows& rows, std::size_t r, std::size_t c)
{
    // Missing rows and cells read as empty text, so short rows need no check by the callers.
    if (r >= rows.size() || c >= rows[r].size()) return {};
    return rows[r][c];
}

// Name and samples of a table entry from grid row r, cut to their fields.
void FillEntry(TRemoteButton& b, const TGridRows& rows, std::size_t r)
{
    // Column 1 holds the name and columns 2 to 6 the five samples. Column 0 is the number, which
    // the caller sets because buttons and lock-up rows get theirs differently.
    SetText(b.Name, Cell(rows, r, 1));
    for (std::size_t k = 0; k < 5; ++k) SetText(b.Codes[k], Cell(rows, r, k + 2));
}

// A decimal button number of a lock-up row; -1 when the cell holds anything else.
std::int64_t ParseNumber(std::wstring_view text)
{
    // An empty cell is the number 0, which stands for no button and which validation accepts.
    if (text.empty()) return 0;
    // Nine digits always fit an int32, so the caller may narrow the result; longer text is refused
    // before it is read. Signs and blanks give -1 too.
    if (text.size() > 9) return -1;
    std::int64_t n = 0;
    for (wchar_t ch : text) {
        if (ch < L'0' || ch > L'9') return -1;
        n = n * 10 + (ch - L'0');
    }
    return n;
}

// Row count - 1, at least 1 (a grid always has its header row and its empty last row).
std::int32_t GridEntries(const TGridRows& rows)
{
    // The row count is capped before it is narrowed, so a huge grid cannot turn into a small or
    // negative number. Twelve rows give 11, and an empty grid gives 1.
    return std::max<std::int32_t>(static_cast<std::int32_t>(std::min<std::size_t>(rows.size(), 1000)) - 1, 1);
}

}  // namespace

// Makes a full record from the two grids, the settings of the learning window and the timing
// values in Working. Each refusal comes before anything is built, so Out changes only when the
// result is aeNone.
TAssembleError AssembleLearnedRemote(const TLearnedRemote& Learned, const TRemoteData& Working,
                                     TRemoteData& Out)
{
    const std::int32_t buttonCount = GridEntries(Learned.SG);
    const std::int32_t lockCount = GridEntries(Learned.SGError);
    // The extra 1 is the grid's empty last row: n buttons fill n + 2 rows and give a count of n +
    // 1.
    if (buttonCount > MaxLearnedButtons + 1) return TAssembleError::aeTooManyButtons;
    // Each pair takes two lock-up rows. The test must stand before the loop below, whose row index
    // also goes into lockNumbers.
    if (lockCount > 2 * MaxLockPairs + 1) return TAssembleError::aeTooManyPairs;
    std::int32_t lockNumbers[ButtonTableSize] = {};
    // Row 0 is the header. The numbers are read ahead of the record because one bad cell refuses
    // the whole remote.
    for (std::int32_t i = 1; i < static_cast<std::int32_t>(Learned.SGError.size()); ++i) {
        const std::int64_t n = ParseNumber(Cell(Learned.SGError, i, 0));
        // The same bound as in NumbersSound, so a record saved here is not refused for its numbers
        // when it is read again.
        if (n < 0 || n > buttonCount) return TAssembleError::aeBadLockNumber;
        lockNumbers[i] = static_cast<std::int32_t>(n);
    }

    // Built apart and copied at the end, so that Out may be Working itself.
    auto record = std::make_unique<TRemoteData>();
    TRemoteData& d = *record;
    // The current version makes ApplyOldVersionRule leave ReceiverT and KeyDelay as they are when
    // the file is read back.
    d.Version = RemoteDataVersion;
    d.ButtonCount = buttonCount;
    d.LockCount = lockCount;
    SetText(d.Producer, Learned.Producer);
    SetText(d.Model, Learned.Model);
    d.CodeLength = Learned.NominalLength;
    // With a receiver the repeat pattern is the one in Working; without one it comes from the hold
    // test of the learning.
    d.RepeatCode = Learned.ReceiverPresent ? Working.RepeatCode : Learned.HoldTestRepeatCode;
    d.HeaderPulse = Working.HeaderPulse;
    d.FrameGap = Working.FrameGap;
    d.MaxPulse = Working.MaxPulse;
    d.LastLevel = Working.LastLevel;
    std::memcpy(d.Levels, Working.Levels, sizeof d.Levels);
    // Runs through the grid's last row, so entry ButtonCount is filled as well, with its number
    // and whatever that row holds.
    for (std::int32_t i = 1; i < static_cast<std::int32_t>(Learned.SG.size()); ++i) {
        d.Buttons[i].Number = i;
        FillEntry(d.Buttons[i], Learned.SG, i);
    }
    // Reads ButtonCount and the first samples, so it has to follow the loop that fills the
    // buttons.
    d.PrefixLength = CommonPrefixLength(d);
    if (d.PrefixLength >= 2) {
        const std::string_view first = TextBytes(d.Buttons[1].Codes[0]);
        const std::size_t n = static_cast<std::size_t>(d.PrefixLength);
        d.CodePrefix.Length = static_cast<std::uint8_t>(n);
        // Every learned button shares these first n characters, so copying them from button 1
        // serves for all.
        std::memcpy(d.CodePrefix.Chars, first.data(), n);
    } else {
        d.PrefixLength = 0;
    }
    d.ReceiverT = Learned.ReceiverT;
    d.KeyDelay = Learned.KeyDelay;
    d.UsesReceiver = Learned.ReceiverPresent ? 1 : 0;
    for (std::int32_t i = 1; i < static_cast<std::int32_t>(Learned.SGError.size()); ++i) {
        // Here the number is the one typed in the row, which names an entry of the button table,
        // not the row's own position.
        d.LockButtons[i].Number = lockNumbers[i];
        FillEntry(d.LockButtons[i], Learned.SGError, i);
    }
    std::memcpy(&Out, &d, sizeof d);
    return TAssembleError::aeNone;
}

// Meant to be asked before a button is added: a LearnedCount equal to the maximum already refuses
// the next one. A full button table is reported ahead of full pairs, and at the pair limit a
// button whose code does not collide is still accepted.
TRememberLimit CheckRememberLimit(int LearnedCount, int LockPairs, bool Collides)
{
    if (LearnedCount >= MaxLearnedButtons) return TRememberLimit::rlButtonsFull;
    if (Collides && LockPairs >= MaxLockPairs) return TRememberLimit::rlPairsFull;
    return TRememberLimit::rlOk;
}

// The limits 98 and 49 are written out in the texts, so a change of MaxLearnedButtons or
// MaxLockPairs has to be made here too. With rlOk the message is empty.
std::wstring RememberLimitMessage(TRememberLimit Limit, std::uint8_t Language)
{
    if (Limit == TRememberLimit::rlButtonsFull)
        return InLanguage({L"A remote holds at most 98 buttons!\r\nSave the remote now.",
                           L"Дистанционното може да има най-много 98 бутона!\r\nЗапишете данните сега."},
                          Language);
    if (Limit == TRememberLimit::rlPairsFull)
        return InLanguage({L"This button's code equals the code of another button, and a remote holds at most "
                           L"49 such pairs!\r\nSave the remote now.",
                           L"Кодът на бутона съвпада с кода на друг бутон, а дистанционното може да има най-много "
                           L"49 такива двойки!\r\nЗапишете данните сега."},
                          Language);
    return {};
}
