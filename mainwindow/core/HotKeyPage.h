// Hot-key pages (".kcn" in the program's "Keys" folder): one line per entry, "command,hotkey",
// split at the first comma (the command holds none, the hot key may), lines ending in CR LF,
// Windows-1251, no header. A page's name is its file name without the extension.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::wstring_view HotKeyPageExt = L".kcn";

struct THotKeyEntry {
    std::wstring Command;
    std::wstring HotKey;

    bool operator==(const THotKeyEntry&) const = default;
};

// One line into its cells: the text before the first "," and the text after it; a line without
// a comma is kept whole as the command (nothing of it is lost when the page is saved again).
THotKeyEntry SplitHotKeyLine(std::wstring_view Line);

// The entries of a page file in file order; empty lines are skipped.
std::vector<THotKeyEntry> ReadHotKeyPage(std::string_view Bytes);
// The first entry whose command or hot key holds a character the code page lacks (it would be
// stored as another): its index in Entries and the character. Nothing when every entry can be
// stored.
struct TUnstorableEntry {
    std::size_t Index = 0;
    char32_t Char = 0;
};
std::optional<TUnstorableEntry> UnstorableHotKeyEntry(const std::vector<THotKeyEntry>& Entries);

// The bytes of a page: an entry with both cells empty is not written; a line break in a hot key
// is written as a blank (each line is one entry). Nothing when an entry cannot be stored
// (UnstorableHotKeyEntry): no text is ever written changed into another character.
std::optional<std::string> WriteHotKeyPage(const std::vector<THotKeyEntry>& Entries);

// A command cell as it is kept once it is left: a comma (typed or pasted) would split the
// command when the page is read again, so each becomes ";"; line breaks and TABs become blanks.
std::wstring KeptCommandText(std::wstring_view Command);

enum class TPageNameError : std::uint8_t {
    None,
    Empty,
    NotAFileName,  // a path separator, a device name, a character file names cannot hold...
    Duplicate,     // a page of that name exists (file names ignore case)
};
// Whether Name can be a new page beside Existing. Letter case is ignored as the file system
// ignores it (Latin and Cyrillic alike), so "copy" and "Copy" are one file.
TPageNameError CheckPageName(std::wstring_view Name, const std::vector<std::wstring>& Existing);

// Whether two page names name one file.
bool SamePageName(std::wstring_view A, std::wstring_view B);
