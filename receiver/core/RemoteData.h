// The record of one learned remote (TRemoteData) and its ".IRD" file: the byte-exact layout,
// the texts it stores, reading a file's bytes into a record with its checks, the bytes a file
// is written from, and the record assembled from the learn grids when a remote is saved.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

static_assert(std::endian::native == std::endian::little, "the record is stored little-endian");

// A counted string of at most N characters: a length byte and N Windows-1251 bytes.
template <std::size_t N>
struct TShortString {
    std::uint8_t Length;
    char Chars[N];
};
static_assert(sizeof(TShortString<64>) == 65 && sizeof(TShortString<255>) == 256);

// The stored bytes of a counted string; a length byte beyond the field counts as the whole field.
template <std::size_t N>
std::string_view TextBytes(const TShortString<N>& s)
{
    return std::string_view(s.Chars, s.Length <= N ? s.Length : N);
}

std::wstring GetTextOf(std::string_view bytes);
void SetTextOf(std::uint8_t& length, char* chars, std::size_t size, std::wstring_view text);

// The text of a counted string.
template <std::size_t N>
std::wstring GetText(const TShortString<N>& s)
{
    return GetTextOf(TextBytes(s));
}

// Stores text cut to N characters; the bytes after the last character become zero.
template <std::size_t N>
void SetText(TShortString<N>& s, std::wstring_view text)
{
    SetTextOf(s.Length, s.Chars, N, text);
}

// One learned button. Codes[0] .. Codes[4] hold the samples 1 .. 5.
struct TRemoteButton {
    std::int32_t Number;
    TShortString<64> Name;
    TShortString<255> Codes[5];
    std::uint8_t Padding[3];
};

// The special repeat pattern: Pulses[0 .. PulseCount] (PulseCount is the index of its last pulse).
struct TRepeatCode {
    std::uint8_t HasRepeatCode;  // 0 or 1
    std::uint8_t Padding1[3];
    std::int32_t SampleIndex;
    std::int32_t PulseCount;
    std::uint8_t Padding2[4];
    std::int64_t Pulses[21];
};

constexpr std::int32_t RemoteDataVersion = 1600;
constexpr std::size_t RemoteDataSize = 271648;
constexpr int ButtonTableSize = 100;
// Entry 0 and one empty last entry of each table are always spent.
constexpr int MaxLearnedButtons = 98;
constexpr int MaxLockPairs = 49;
constexpr int MaxLevels = 10;

struct TRemoteData {
    std::int32_t Version;
    TShortString<64> Producer;
    TShortString<64> Model;
    std::uint8_t Padding1[2];
    std::int32_t ButtonCount;
    std::uint8_t Reserved1;
    TShortString<255> CodePrefix;
    std::uint8_t Padding2[3];
    std::int32_t CodeLength;
    TRemoteButton Buttons[ButtonTableSize];
    std::int32_t LockCount;
    TRemoteButton LockButtons[ButtonTableSize];
    TRepeatCode RepeatCode;
    std::int64_t HeaderPulse;
    std::int64_t FrameGap;
    std::int64_t MaxPulse;
    std::int64_t PrefixLength;
    std::uint8_t LastLevel;
    std::uint8_t Padding3[7];
    std::int64_t Levels[MaxLevels];
    std::uint8_t ReceiverT;
    std::uint8_t Padding4[3];
    std::int32_t KeyDelay;
    std::uint8_t Reserved2[520];
    std::uint8_t UsesReceiver;  // 0 or 1
    std::uint8_t Padding5[7];
};

static_assert(sizeof(TRemoteButton) == 1352);
static_assert(offsetof(TRemoteButton, Number) == 0);
static_assert(offsetof(TRemoteButton, Name) == 4);
static_assert(offsetof(TRemoteButton, Codes) == 69);
static_assert(offsetof(TRemoteButton, Padding) == 1349);

static_assert(sizeof(TRepeatCode) == 184);
static_assert(offsetof(TRepeatCode, HasRepeatCode) == 0);
static_assert(offsetof(TRepeatCode, SampleIndex) == 4);
static_assert(offsetof(TRepeatCode, PulseCount) == 8);
static_assert(offsetof(TRepeatCode, Padding2) == 12);
static_assert(offsetof(TRepeatCode, Pulses) == 16);

static_assert(sizeof(TRemoteData) == RemoteDataSize);
static_assert(offsetof(TRemoteData, Version) == 0x00000);
static_assert(offsetof(TRemoteData, Producer) == 0x00004);
static_assert(offsetof(TRemoteData, Model) == 0x00045);
static_assert(offsetof(TRemoteData, Padding1) == 0x00086);
static_assert(offsetof(TRemoteData, ButtonCount) == 0x00088);
static_assert(offsetof(TRemoteData, Reserved1) == 0x0008C);
static_assert(offsetof(TRemoteData, CodePrefix) == 0x0008D);
static_assert(offsetof(TRemoteData, Padding2) == 0x0018D);
static_assert(offsetof(TRemoteData, CodeLength) == 0x00190);
static_assert(offsetof(TRemoteData, Buttons) == 0x00194);
static_assert(offsetof(TRemoteData, LockCount) == 0x211B4);
static_assert(offsetof(TRemoteData, LockButtons) == 0x211B8);
static_assert(offsetof(TRemoteData, RepeatCode) == 0x421D8);
static_assert(offsetof(TRemoteData, HeaderPulse) == 0x42290);
static_assert(offsetof(TRemoteData, FrameGap) == 0x42298);
static_assert(offsetof(TRemoteData, MaxPulse) == 0x422A0);
static_assert(offsetof(TRemoteData, PrefixLength) == 0x422A8);
static_assert(offsetof(TRemoteData, LastLevel) == 0x422B0);
static_assert(offsetof(TRemoteData, Padding3) == 0x422B1);
static_assert(offsetof(TRemoteData, Levels) == 0x422B8);
static_assert(offsetof(TRemoteData, ReceiverT) == 0x42308);
static_assert(offsetof(TRemoteData, Padding4) == 0x42309);
static_assert(offsetof(TRemoteData, KeyDelay) == 0x4230C);
static_assert(offsetof(TRemoteData, Reserved2) == 0x42310);
static_assert(offsetof(TRemoteData, UsesReceiver) == 0x42518);
static_assert(offsetof(TRemoteData, Padding5) == 0x42519);

// The current remote (all zero at start). 271648 bytes: keep other records on the heap.
extern TRemoteData RemoteData;

// Every byte of a record to zero.
void ClearRemoteData(TRemoteData& Data);
void ClearButton(TRemoteButton& Button);

// ---- Files -------------------------------------------------------------------------------

// Why a file's bytes were refused.
enum class TRecordError : std::uint8_t {
    reNone,
    reWrongSize,      // not exactly 271648 bytes
    reButtonCount,    // ButtonCount outside 1..99
    reLockCount,      // LockCount outside 1..99
    reTextLength,     // a length byte beyond its field (names of the record and of the entries in use)
    reButtonNumber,   // an entry in use whose Number lies outside 0..ButtonCount
    reRepeatCode,     // a repeat pattern no receiver gives: its last index outside 0..20, a
                      // negative pulse, or a TQX/TQY width above 255
};

// The checks a record from a file must pass before any reader indexes with its values.
TRecordError ValidateRemoteRecord(const TRemoteData& Data);

// A file's bytes into Data: exactly one sound record, else an error and Data untouched.
// A record of another version gets ReceiverT 32 and KeyDelay 1 (its values are not meaningful).
TRecordError ReadRemoteRecord(std::span<const std::uint8_t> Bytes, TRemoteData& Data);

// The reading rule for a record of another version than 1600.
void ApplyOldVersionRule(TRemoteData& Data);

// Whether InUse is the record FromFile was read as, apart from what the program changes in the
// record of the remote in use: the receiver parameter, the time between two keys, the repeat
// pattern of the receiver's hold test and the decoder's levels.
bool SameStoredRemote(const TRemoteData& InUse, const TRemoteData& FromFile);

// The whole content of a remote file: exactly 271648 bytes.
std::vector<std::uint8_t> RemoteRecordBytes(const TRemoteData& Data);

// Why a remote file gave no record.
enum class TRemoteFileState : std::uint8_t {
    fsGone,         // no file of that name any more (deleted, or a folder now)
    fsInUse,        // another program holds it open and shares it with no reader
    fsDenied,       // the system refuses access to it
    fsUnreadable,   // it cannot be opened or read for another reason (SystemError)
    fsDamaged,      // its content is no remote record (Damage, Size)
    fsOtherRemote,  // it holds the record of another remote type now (OtherType)
};
struct TRemoteFileFault {
    TRemoteFileState State = TRemoteFileState::fsGone;
    TRecordError Damage = TRecordError::reNone;
    std::uint64_t Size = 0;          // the file's size, for reWrongSize
    std::uint32_t SystemError = 0;   // the system's error code, for fsUnreadable
    std::wstring OtherType;
};

// What is wrong with the file, as one sentence in the language (0 English, 1 Bulgarian; any
// other value gives an empty text).
std::wstring RemoteFileFaultText(const TRemoteFileFault& Fault, std::uint8_t Language);

// A remote file left out of the remote types (FileName without its folder): "Error in file: "
// and the name for a damaged one, "Cannot read file: " and the name for one that cannot be
// read now; then what is wrong, and that the remote was left out and the file kept.
std::wstring LeftOutFileMessage(std::wstring_view FileName, const TRemoteFileFault& Fault, std::uint8_t Language);

// A remote type chosen in the list whose file gives no record: the choice is refused and
// InUse (empty for none) stays the remote in use.
std::wstring RefusedRemoteChoiceMessage(std::wstring_view RemoteType, std::wstring_view FileName,
                                        const TRemoteFileFault& Fault, std::wstring_view InUse,
                                        std::uint8_t Language);

// The remote type that names the remote of a record: its producer in upper case (only A-Z
// change), two blanks, its model as stored.
std::wstring RemoteTypeOf(const TRemoteData& Data);

// The remote folder beside the program: ProgramFolder + "\" (unless it ends with one) + "VIZidUvir".
std::wstring RemoteFolderOf(std::wstring_view ProgramFolder);
// Folder + "\" + producer + "_" + model + ".IRD", the texts taken whole.
std::wstring LearnedRemoteFileName(std::wstring_view Folder, std::wstring_view Producer,
                                   std::wstring_view Model);
// Whether a remote of the older format (its type as the main window shows it) is to be
// corrected with the receiver. The two places that ask word the Bulgarian question each in
// their own way: when the receiver is found, and when the remote type is chosen.
enum class TOldDataAsker : std::uint8_t { oaReceiverFound, oaRemoteChosen };
std::wstring OldDataQuestion(std::wstring_view RemoteType, std::uint8_t Language, TOldDataAsker Asker);
// A text of a remote record (a producer, a model, a button name) holds a character that the
// file's code page lacks: what the message names. Nothing is stored then: a "?" in its place
// would make another name.
enum class TRemoteText : std::uint8_t { rtProducer, rtModel, rtButtonName };
std::wstring UnstorableRemoteTextMessage(TRemoteText Text, char32_t BadChar, std::uint8_t Language);
// The question before a remote file is overwritten (FileName without its folder).
std::wstring OverwriteQuestion(std::wstring_view FileName, std::uint8_t Language);

// ---- Evaluations -------------------------------------------------------------------------

// The decoder's globals that a loaded or learned remote sets (read by the pulse decoder).
struct TDecodeSettings {
    std::uint8_t MultiLevelRemote = 0;  // 0: two-level digits, else multi-level digits
    std::uint8_t LevelCount = 3;        // levels searched below the longest one (at most 9)
    std::int32_t MinCodeLength = 0;     // accepted number of body pulses, inclusive
    std::int32_t MaxCodeLength = 0;
    std::int32_t LengthSpread = 0;
};

// Length of the common leading part of the first samples of the learned buttons; 0 with fewer
// than two learned buttons or when they share fewer than two leading characters.
std::int32_t CommonPrefixLength(const TRemoteData& Data);

// Sets LevelCount, LengthSpread, MinCodeLength and MaxCodeLength of Settings from the samples of
// Data and returns whether the remote is multi-level (store it in MultiLevelRemote). LevelCount
// only grows here (at most to 9). Safe on any record; whether a file is damaged is decided by
// ValidateRemoteRecord.
bool CheckRemoteData(const TRemoteData& Data, TDecodeSettings& Settings);

// ---- Saving a learned remote -------------------------------------------------------------

// The cells of a learn grid: Rows[r][c]; row 0 holds the headers and the last row is empty.
// A missing cell counts as empty.
using TGridRows = std::vector<std::vector<std::wstring>>;

struct TLearnedRemote {
    std::wstring Producer;            // text of the save dialog's producer edit
    std::wstring Model;               // text of its model edit
    TGridRows SG;                     // the button grid: number, name, five samples
    TGridRows SGError;                // the lock-up grid, rows in pairs (earlier, later button)
    std::int32_t NominalLength = 0;   // found by the signal-length test
    TRepeatCode HoldTestRepeatCode{}; // result of the hold-test analysis (simple receiver)
    bool ReceiverPresent = false;     // a TQX/TQY receiver: the pattern is Working.RepeatCode
    std::uint8_t ReceiverT = 0;       // receiver parameter in use
    std::int32_t KeyDelay = 0;        // interval of the key lock-out timer
};

enum class TAssembleError : std::uint8_t {
    aeNone,
    aeTooManyButtons,  // SG holds more than 98 buttons
    aeTooManyPairs,    // SGError holds more than 49 pairs
    aeBadLockNumber,   // a lock-up row's number is not a button of SG
};

// Builds the record to save from the grids, Learned's values and the timing fields of Working
// (the working record, normally RemoteData). Out may be Working itself. On an error Out is
// untouched.
TAssembleError AssembleLearnedRemote(const TLearnedRemote& Learned, const TRemoteData& Working,
                                     TRemoteData& Out);

// What "Remember" does with one more button: LearnedCount buttons and LockPairs pairs stored,
// Collides when the new button's samples collide with an earlier button (it needs a pair). A
// refused button keeps its samples: the user may save the remote first.
enum class TRememberLimit : std::uint8_t {
    rlOk,                   // remember it (with its pair when it collides)
    rlButtonsFull,          // the record holds 98 buttons: refuse it
    rlPairsFull,            // it needs a pair and the pair table is full: refuse it
};
TRememberLimit CheckRememberLimit(int LearnedCount, int LockPairs, bool Collides);
// The message for a refused button or a pair left out (empty for rlOk or a language other
// than 0 and 1).
std::wstring RememberLimitMessage(TRememberLimit Limit, std::uint8_t Language);
