/*
 * Edits the text of two lists of operations due at the next restart, a registry value and an ini
 * file, without touching the system itself. For the registry, PendingBytesWithout turns bytes into
 * units, WithoutPendingDeletion splits those into pairs and rebuilds the value, and the result
 * goes back to bytes. For the ini file, the caller splits the text with IniLines, changes the
 * lines in place and joins them with IniText. No state is kept between calls.
 */
#include "uninstaller/core/PendingRenames.h"

#include "common/core/AsciiText.h"

namespace {

constexpr std::wstring_view NtPrefix = L"\\??\\";
constexpr std::wstring_view RenameSection = L"[rename]";
constexpr std::wstring_view DeletionKey = L"NUL=";

bool IsDeletionOf(std::wstring_view Source, std::wstring_view Path)
{
    if (SameTextAscii(Source, Path)) return true;
    // The length test comes first so that both substr calls stay in range. For C:\A.exe, 8
    // characters, only a source of 12 characters can match with the prefix.
    return Source.size() == NtPrefix.size() + Path.size() && Source.substr(0, NtPrefix.size()) == NtPrefix &&
           SameTextAscii(Source.substr(NtPrefix.size()), Path);
}

bool IsSectionLine(std::wstring_view Line) { return !Line.empty() && Line.front() == L'['; }

}  // namespace

std::wstring UnitsFromBytes(std::string_view Bytes)
{
    std::wstring units(Bytes.size() / 2, L'\0');
    // The low byte comes first: 41 04 gives 0x0441. The casts to unsigned char keep a byte above
    // 0x7F from spreading its sign into the high half.
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<wchar_t>(static_cast<unsigned char>(Bytes[2 * i]) |
                                        (static_cast<unsigned char>(Bytes[2 * i + 1]) << 8));
    return units;
}

std::string BytesFromUnits(std::wstring_view Units)
{
    std::string bytes(Units.size() * 2, '\0');
    for (std::size_t i = 0; i < Units.size(); ++i) {
        // Where wchar_t is wider than 16 bits, the mask drops what a unit cannot hold.
        const auto unit = static_cast<unsigned>(Units[i]) & 0xFFFFu;
        bytes[2 * i] = static_cast<char>(unit & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(unit >> 8);
    }
    return bytes;
}

int SplitMultiString(std::wstring_view Value, std::vector<std::wstring>& List)
{
    List.clear();
    std::size_t at = 0;
    while (at < Value.size()) {
        std::size_t end = Value.find(L'\0', at);
        if (end == std::wstring_view::npos) end = Value.size();
        // An even count means a source is due. With zeros written as 0, "A00B0C00" gives A, empty,
        // B, C: the empty string after A is a destination and does not end the list.
        const bool source = List.size() % 2 == 0;
        if (source && end == at) break;  // the empty string that ends the list
        List.emplace_back(Value.substr(at, end - at));
        at = end + 1;
    }
    return static_cast<int>(List.size() / 2);
}

std::optional<std::wstring> WithoutPendingDeletion(std::wstring_view Value, std::wstring_view Path)
{
    // An empty Path would otherwise match a source that is the bare prefix.
    if (Path.empty()) return std::nullopt;
    std::vector<std::wstring> list;
    const int pairs = SplitMultiString(Value, list);
    if (list.size() % 2 != 0) return std::nullopt;  // a value cut short: not ours to rewrite
    // where the list ends: each string and its zero, then the empty source that closes it
    std::size_t consumed = 0;
    // A last string without its zero makes this sum one more than the value's size, hence the
    // comparison before substr below.
    for (const std::wstring& s : list) consumed += s.size() + 1;
    const std::wstring_view after = consumed < Value.size() ? Value.substr(consumed + 1) : std::wstring_view();
    std::wstring kept;
    bool changed = false;
    for (int p = 0; p < pairs; ++p) {
        const std::wstring& source = list[static_cast<std::size_t>(2 * p)];
        const std::wstring& destination = list[static_cast<std::size_t>(2 * p + 1)];
        // A rename that moves Path elsewhere has a destination and stays.
        if (destination.empty() && IsDeletionOf(source, Path)) {
            changed = true;
            continue;
        }
        kept += source;
        kept += L'\0';
        kept += destination;
        kept += L'\0';
    }
    if (!changed) return std::nullopt;
    // With text behind the list, the value must survive even when no pair is left: it then starts
    // with a zero, which reads as an empty list.
    if (kept.empty() && after.empty()) return kept;
    // what follows the list is another program's: it stays behind the list's end as it was
    kept += L'\0';
    kept += after;
    return kept;
}

std::optional<std::string> PendingBytesWithout(std::string_view Bytes, std::wstring_view Path)
{
    if (Bytes.size() > MaxPendingRenameBytes) return std::nullopt;
    std::optional<std::wstring> changed = WithoutPendingDeletion(UnitsFromBytes(Bytes), Path);
    if (!changed) return std::nullopt;
    // An empty text becomes empty bytes here, so the caller can still tell "delete the value" from
    // "nothing to write".
    if (Bytes.size() % 2 == 0) return BytesFromUnits(*changed);
    // an odd last byte is no unit, but it is the value's: it stays at the end, behind the list
    if (changed->empty()) *changed = std::wstring(1, L'\0');
    return BytesFromUnits(*changed) + std::string(1, Bytes.back());
}

std::vector<std::wstring> IniLines(std::wstring_view Text)
{
    std::vector<std::wstring> lines;
    std::size_t at = 0;
    // A line break at the very end adds no empty line: "a\r\nb\r\n" gives a and b, and IniText
    // restores the same text.
    while (at < Text.size()) {
        std::size_t end = Text.find(L'\n', at);
        if (end == std::wstring_view::npos) end = Text.size();
        std::wstring_view line = Text.substr(at, end - at);
        if (!line.empty() && line.back() == L'\r') line.remove_suffix(1);
        lines.emplace_back(line);
        at = end + 1;
    }
    return lines;
}

std::wstring IniText(const std::vector<std::wstring>& Lines)
{
    std::wstring text;
    for (const std::wstring& line : Lines) {
        text += line;
        text += L"\r\n";
    }
    return text;
}

void AddWininitDeletion(std::vector<std::wstring>& Lines, std::wstring_view ShortPath)
{
    std::size_t section = 0;
    while (section < Lines.size() && !SameTextAscii(Lines[section], RenameSection)) ++section;
    if (section == Lines.size()) Lines.emplace_back(RenameSection);
    // When the section was just added, its index is the old line count, so this position is the
    // end of the list.
    Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(section) + 1, std::wstring(DeletionKey) + std::wstring(ShortPath));
}

bool RemoveWininitDeletion(std::vector<std::wstring>& Lines, std::wstring_view ShortPath)
{
    const std::wstring line = std::wstring(DeletionKey) + std::wstring(ShortPath);
    bool inSection = false, removed = false;
    // The index stays put after an erase, because the next line has moved into its place; so
    // neighbouring duplicates go too.
    for (std::size_t i = 0; i < Lines.size();) {
        // Another section's header switches the flag off, so an equal line there is kept; a second
        // "[rename]" switches it on again.
        if (IsSectionLine(Lines[i])) inSection = SameTextAscii(Lines[i], RenameSection);
        if (inSection && SameTextAscii(Lines[i], line)) {
            Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        } else {
            ++i;
        }
    }
    return removed;
}
