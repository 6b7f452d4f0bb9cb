// Key tables: the keys that a key sequence names in square brackets (NamedKeys) and the display
// names of captured keys (KeyNames); and the array maximum of the hold-test analysis.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// One row of a key table: a name of at most 13 characters and a Windows virtual-key code.
struct TKeyNameEntry {
    std::wstring_view Name;
    std::uint8_t VirtualKey;
};

// The 73 keys a key sequence names in square brackets. Row r of the tables is index r - 1.
// Names are stored trimmed; they are compared lower-cased, as "[return]" or "[numpad0]".
extern const std::array<TKeyNameEntry, 73> NamedKeys;

// The 100 display names of captured keys, exactly as shown ("Rigth" included).
extern const std::array<TKeyNameEntry, 100> KeyNames;

// The NamedKeys row that a bracketed name means: compared without regard to ASCII case, with
// leading and trailing blanks and control characters removed. nullptr when there is none.
const TKeyNameEntry* FindNamedKey(std::wstring_view Name);

// True for the rows "NumPad0" to "NumPad9", which need Num Lock on.
bool IsNumPadDigitKey(const TKeyNameEntry& Entry);

// The largest of the first Count values, starting from -2147483647 (so the smallest integer is
// never the result). Values[0] is examined also when Count is 0 or less; nothing beyond the
// array is ever read, and an empty array gives the start value.
std::int32_t MaxInArray(std::span<const std::int32_t> Values, int Count);
