// The system's list of operations at the next restart, as any registry value or wininit.ini
// delivers it. Splitting reads nothing beyond the value and every string is a piece of it;
// withdrawing a deletion removes exactly the matching deletions and keeps every other pair unit
// for unit and in order, and whatever follows the list's end (and an odd last byte) as it was;
// a value cut short in a pair, or larger than the limit, is left alone.
// In wininit.ini adding then removing a deletion leaves the other lines as they were.
//
// Input: the path (UTF-16), the short path (UTF-16), then the value's bytes (UTF-16LE).
#include "FuzzSupport.h"
#include "common/core/AsciiText.h"
#include "uninstaller/core/PendingRenames.h"

namespace {

bool Matches(std::wstring_view source, std::wstring_view path)
{
    if (SameTextAscii(source, path)) return true;
    return source.starts_with(L"\\??\\") && SameTextAscii(source.substr(4), path);
}

}  // namespace

FUZZ_TARGET
{
    TFuzzReader in(Data, Size);
    const std::wstring path = in.Text();
    const std::wstring shortPath = in.Text();
    const std::string bytes = in.Rest();

    const std::wstring value = UnitsFromBytes(bytes);
    FUZZ_CHECK(value.size() == bytes.size() / 2);
    FUZZ_CHECK(BytesFromUnits(value) == bytes.substr(0, bytes.size() / 2 * 2));

    std::vector<std::wstring> list{L"left over"};
    const int pairs = SplitMultiString(value, list);
    FUZZ_CHECK(pairs >= 0 && static_cast<std::size_t>(pairs) == list.size() / 2);
    // The strings lie one after the other from the value's start, each closed by a zero or by
    // the value's end.
    std::size_t at = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        FUZZ_CHECK(list[i].find(L'\0') == std::wstring::npos);
        FUZZ_CHECK(value.compare(at, list[i].size(), list[i]) == 0);
        if (i % 2 == 0) FUZZ_CHECK(!list[i].empty());  // a source is never empty
        at += list[i].size();
        FUZZ_CHECK(at == value.size() || value[at] == L'\0');
        ++at;
    }
    // The list ends at the value's end or at an empty source; what follows that is not the list's.
    if (list.size() % 2 == 0) FUZZ_CHECK(at >= value.size() || value[at] == L'\0');
    const std::wstring after = at < value.size() ? value.substr(at + 1) : std::wstring();

    const std::optional<std::wstring> without = WithoutPendingDeletion(value, path);
    std::vector<std::wstring> expected;
    bool matched = false;
    for (int p = 0; p < pairs; ++p) {
        const std::wstring& source = list[static_cast<std::size_t>(2 * p)];
        const std::wstring& destination = list[static_cast<std::size_t>(2 * p + 1)];
        if (!path.empty() && destination.empty() && Matches(source, path)) {
            matched = true;
            continue;
        }
        expected.push_back(source);
        expected.push_back(destination);
    }
    if (list.size() % 2 != 0 || !matched) {
        FUZZ_CHECK(!without.has_value());
    } else {
        FUZZ_CHECK(without.has_value());
        if (expected.empty() && after.empty()) {
            FUZZ_CHECK(without->empty());
        } else {
            // The kept pairs, unit for unit, the list's ending zero, then what followed it.
            std::wstring joined;
            for (const std::wstring& s : expected) joined += s + L'\0';
            FUZZ_CHECK(*without == joined + L'\0' + after);
            std::vector<std::wstring> kept;
            FUZZ_CHECK(SplitMultiString(*without, kept) == static_cast<int>(expected.size() / 2));
            FUZZ_CHECK(kept == expected);
            // Nothing of the path's deletions is left to withdraw.
            FUZZ_CHECK(!WithoutPendingDeletion(*without, path).has_value());
        }
    }
    const std::optional<std::string> withoutBytes = PendingBytesWithout(bytes, path);
    if (bytes.size() > MaxPendingRenameBytes) {
        FUZZ_CHECK(!withoutBytes.has_value());
    } else {
        FUZZ_CHECK(withoutBytes.has_value() == without.has_value());
        if (without && bytes.size() % 2 == 0) FUZZ_CHECK(*withoutBytes == BytesFromUnits(*without));
        // an odd last byte stays last, behind at least the list's ending zero
        if (without && bytes.size() % 2 != 0)
            FUZZ_CHECK(*withoutBytes == BytesFromUnits(without->empty() ? std::wstring(1, L'\0') : *without) + bytes.back());
    }

    // wininit.ini: the value's text as the file's lines.
    const std::vector<std::wstring> lines = IniLines(value);
    const std::vector<std::wstring> before = lines;
    FUZZ_CHECK(IniLines(IniText(lines)) == lines);
    if (shortPath.find_first_of(L"\r\n") == std::wstring::npos) {
        std::vector<std::wstring> added = lines;
        AddWininitDeletion(added, shortPath);
        FUZZ_CHECK(added.size() == lines.size() + 1 || added.size() == lines.size() + 2);
        FUZZ_CHECK(RemoveWininitDeletion(added, shortPath));
        // Every line but the added one and those of the same deletion stays, in its order.
        std::vector<std::wstring> others;
        bool inSection = false;
        for (const std::wstring& line : before) {
            if (!line.empty() && line.front() == L'[') inSection = SameTextAscii(line, L"[rename]");
            if (!(inSection && SameTextAscii(line, L"NUL=" + shortPath))) others.push_back(line);
        }
        if (added.size() == others.size() + 1) {
            FUZZ_CHECK(SameTextAscii(added.back(), L"[rename]"));
            added.pop_back();
        }
        FUZZ_CHECK(added == others);
    }
    return 0;
}

FUZZ_SEEDS
{
    auto value = [](std::initializer_list<std::wstring_view> strings, bool closed) {
        std::wstring v;
        for (std::wstring_view s : strings) {
            v += s;
            v += L'\0';
        }
        if (closed) v += L'\0';
        return BytesFromUnits(v);
    };
    const std::wstring path = L"C:\\Program Files\\Quillon\\Ondrel.exe";
    const std::wstring shortPath = L"C:\\PROGRA~1\\QUILLON\\ONDREL.EXE";
    for (const std::string& bytes :
         {value({L"\\??\\C:\\Program Files\\Quillon\\Ondrel.exe", L"", L"\\??\\C:\\a.tmp", L"\\??\\C:\\a.dll"}, true),
          value({L"\\??\\c:\\program files\\quillon\\ONDREL.EXE", L"", L"\\??\\C:\\x", L""}, true),
          value({L"\\??\\C:\\Program Files\\Quillon\\Ondrel.exe", L""}, false),
          value({L"\\??\\C:\\b", L"", L"\\??\\C:\\Program Files\\Quillon\\Ondrel.exe"}, false),
          value({L"C:\\Program Files\\Quillon\\Ondrel.exe", L"", L"", L"\\??\\C:\\after", L""}, true),
          BytesFromUnits(L"[rename]\r\nNUL=C:\\PROGRA~1\\QUILLON\\ONDREL.EXE\r\nC:\\NEW.DLL=C:\\OLD.DLL\r\n[other]\nNUL=C:\\PROGRA~1\\QUILLON\\ONDREL.EXE\n"),
          std::string("\x41\x00\x00\x00\x42", 5)}) {
        TFuzzWriter w;
        w.Text(path).Text(shortPath).Rest(bytes);
        Seeds.Add(w);
    }
}
