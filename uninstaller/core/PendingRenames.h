// The system's list of operations carried out at the next restart, as Ondrel reads and changes
// it: the NT family's registry value PendingFileRenameOperations (REG_MULTI_SZ, source and
// destination strings in pairs, an empty destination for a deletion) and the 9x family's
// "[rename]" section of wininit.ini ("NUL=" and the short path for a deletion).
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The largest value Ondrel reads and writes back; a larger one is left alone.
constexpr std::size_t MaxPendingRenameBytes = 1 << 20;

// The registry value's text: each element one UTF-16 unit of the value, whatever the width of
// wchar_t. An odd last byte is no unit and is not in the text.
std::wstring UnitsFromBytes(std::string_view Bytes);
std::string BytesFromUnits(std::wstring_view Units);

// Splits the value into its strings, source and destination by turns, into List (cleared
// first) and returns the number of pairs. The list ends where a source is expected and an
// empty string or the end of the value comes; a destination may be empty. Nothing beyond the
// value is read: without its closing zeros the last string runs to the value's end, and a
// source cut off before its destination stays in List alone (List then has an odd size and
// that source is no pair).
int SplitMultiString(std::wstring_view Value, std::vector<std::wstring>& List);

// The value without every pending deletion of Path: the pairs whose destination is empty and
// whose source equals Path or "\??\" + Path, without regard to ASCII case. Every other pair
// is kept as it was, in its order, and so is whatever follows the empty source that ends the
// list. Nothing when no pair matched or the value is cut short in a pair (write nothing, as a
// rewrite could turn another program's rename into a deletion); an empty text when nothing
// remains (delete the value); else the new value with its closing zero.
std::optional<std::wstring> WithoutPendingDeletion(std::wstring_view Value, std::wstring_view Path);

// WithoutPendingDeletion on the value's bytes as the registry gives them (UTF-16LE), with the
// bytes to write back; an odd last byte stays the last byte. A value larger than
// MaxPendingRenameBytes is left alone: nothing.
std::optional<std::string> PendingBytesWithout(std::string_view Bytes, std::wstring_view Path);

// wininit.ini as lines (split at CR LF or LF; the file is rejoined with CR LF).
std::vector<std::wstring> IniLines(std::wstring_view Text);
std::wstring IniText(const std::vector<std::wstring>& Lines);

// Adds "NUL=" + ShortPath right below the "[rename]" line (compared without regard to ASCII
// case; the section is added at the end when missing), above any earlier deletion.
void AddWininitDeletion(std::vector<std::wstring>& Lines, std::wstring_view ShortPath);

// Removes every line "NUL=" + ShortPath (without regard to ASCII case) of the "[rename]"
// section; true when a line went.
bool RemoveWininitDeletion(std::vector<std::wstring>& Lines, std::wstring_view ShortPath);
