/*
 * Checks the editing of two lists of file operations left for the next Windows start: the registry
 * value of zero-terminated source and destination strings, and the rename section of an ini file.
 * SplitMultiString reads the pairs, WithoutPendingDeletion drops the deletions of one path, and
 * PendingBytesWithout does the same on the raw registry bytes, with a size limit. The literals
 * carry the s suffix because they hold zeros, at which a plain C string would end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uninstaller/core/PendingRenames.h"

namespace {

using namespace std::string_literals;

std::vector<std::wstring> Split(const std::wstring& value, int& pairs)
{
    // The leftover entry shows that SplitMultiString replaces the list's content and does not
    // append to it.
    std::vector<std::wstring> list{L"left over"};
    pairs = SplitMultiString(value, list);
    return list;
}

// Strings alternate between source and destination. An empty destination means that the source is
// to be deleted, so only an empty string in a source's place ends the list.
TEST(PendingRenames, SplitMultiStringEndsOnlyWhereASourceIsExpected)
{
    struct Case {
        std::wstring value;
        int pairs;
        std::vector<std::wstring> list;
    };
    // The list holds two strings for each pair, plus one when the last source has no destination:
    // three strings with one pair, as in the row without closing zeros, mean a pair cut short.
    const Case cases[] = {
        {L""s, 0, {}},
        {L"\0"s, 0, {}},
        {L"\\??\\C:\\a\0\0\0"s, 1, {L"\\??\\C:\\a", L""}},
        // an empty destination does not end the list: the rename after it stays
        {L"\\??\\C:\\a\0\0\\??\\C:\\b\0!\\??\\C:\\c\0\0"s, 2, {L"\\??\\C:\\a", L"", L"\\??\\C:\\b", L"!\\??\\C:\\c"}},
        // no closing zeros: nothing beyond the value is read
        {L"\\??\\C:\\a\0\0\\??\\C:\\b"s, 1, {L"\\??\\C:\\a", L"", L"\\??\\C:\\b"}},
        {L"\\??\\C:\\a\0\\??\\C:\\x"s, 1, {L"\\??\\C:\\a", L"\\??\\C:\\x"}},
        {L"\\??\\C:\\a"s, 0, {L"\\??\\C:\\a"}},
        // what follows the list's end is not read as pairs
        {L"a\0\0\0b\0\0\0"s, 1, {L"a", L""}},
    };
    for (const Case& c : cases) {
        // No row expects -1, so a count that was never written fails the check.
        int pairs = -1;
        EXPECT_EQ(Split(c.value, pairs), c.list) << testing::PrintToString(c.value);
        EXPECT_EQ(pairs, c.pairs) << testing::PrintToString(c.value);
    }
}

TEST(PendingRenames, WithdrawingMatchesExactDeletionsOnlyAndKeepsTheRest)
{
    const std::wstring path = L"C:\\Program Files\\Quillon\\Ondrel.exe";
    struct Case {
        const char* what;
        std::wstring value;
        // No value means that the registry value is to be left as it is; an empty string means
        // that nothing remains and the value goes.
        std::optional<std::wstring> result;
    };
    const Case cases[] = {
        {"the only deletion: the value goes", L"\\??\\C:\\Program Files\\Quillon\\Ondrel.exe\0\0\0"s, L""s},
        {"without the prefix, in another case", L"c:\\program files\\QUILLON\\ondrel.EXE\0\0\0"s, L""s},
        {"the second of two: the first stays",
         L"\\??\\C:\\Other\\x.dll\0\0\\??\\C:\\Program Files\\Quillon\\Ondrel.exe\0\0\0"s,
         L"\\??\\C:\\Other\\x.dll\0\0\0"s},
        {"every duplicate goes",
         L"\\??\\C:\\Program Files\\Quillon\\Ondrel.exe\0\0\\??\\C:\\k\0\0\\??\\C:\\Program Files\\Quillon\\Ondrel.exe\0\0\0"s,
         L"\\??\\C:\\k\0\0\0"s},
        {"a rename of the same source is no deletion",
         L"\\??\\C:\\Program Files\\Quillon\\Ondrel.exe\0!\\??\\C:\\new.exe\0\0"s, std::nullopt},
        {"a source that merely holds the path is another's",
         L"\\??\\C:\\Program Files\\Quillon\\Ondrel.exe.bak\0\0\\??\\D:\\C:\\Program Files\\Quillon\\Ondrel.exe\0\0\0"s,
         std::nullopt},
        {"a rename with its destination is kept exactly, after an empty destination",
         L"\\??\\C:\\Program Files\\Quillon\\Ondrel.exe\0\0\\??\\C:\\Друго\\a.tmp\0!\\??\\C:\\Друго\\a.dll\0\0"s,
         L"\\??\\C:\\Друго\\a.tmp\0!\\??\\C:\\Друго\\a.dll\0\0"s},
        {"no closing zero", L"\\??\\C:\\k\0\0\\??\\C:\\Program Files\\Quillon\\Ondrel.exe\0\0"s, L"\\??\\C:\\k\0\0\0"s},
        {"a pair cut short is not rewritten",
         L"\\??\\C:\\Program Files\\Quillon\\Ondrel.exe\0\0\\??\\C:\\cut"s, std::nullopt},
        {"nothing pending", L""s, std::nullopt},
        // what follows the empty source that ends the list is another program's and stays
        {"after the list's end", L"\\??\\C:\\k\0\0\\??\\C:\\Program Files\\Quillon\\Ondrel.exe\0\0\0tail\0\0x"s,
         L"\\??\\C:\\k\0\0\0tail\0\0x"s},
        {"after the list's end, the only pair gone", L"\\??\\C:\\Program Files\\Quillon\\Ondrel.exe\0\0\0\0"s, L"\0\0"s},
    };
    for (const Case& c : cases) EXPECT_EQ(WithoutPendingDeletion(c.value, path), c.result) << c.what;
    EXPECT_EQ(WithoutPendingDeletion(L"\0\0"s, L""), std::nullopt);
}

TEST(PendingRenames, RegistryBytesRoundTripAsUtf16Units)
{
    const std::string bytes("C\0:\0\x14\x04\0\0\0\0"s);  // "C:Д" and the closing zeros
    // Two bytes make a unit, the low one first: 0x14 and 0x04 give 0x0414. The ten bytes thus
    // become five units.
    EXPECT_EQ(UnitsFromBytes(bytes), L"C:\u0414\0\0"s);
    EXPECT_EQ(BytesFromUnits(UnitsFromBytes(bytes)), bytes);
    EXPECT_EQ(UnitsFromBytes("A\0B"s), L"A");  // an odd last byte is no unit
}

TEST(PendingRenames, AValueAtTheSizeLimitIsChangedOneAboveItIsLeftAlone)
{
    const std::wstring path = L"C:\\Quillon\\Ondrel.exe";
    // The second zero is the empty destination, which makes this pair a deletion.
    const std::wstring ours = L"\\??\\" + path + L"\0\0"s;
    // another program's rename whose destination fills the value up to the size
    const auto value = [&](std::size_t bytes) {
        // The 4 units are "a" with its zero and the two closing zeros, so the whole value comes to
        // exactly the requested bytes.
        const std::size_t fill = bytes / 2 - ours.size() - 4;
        return BytesFromUnits(ours + L"a\0"s + std::wstring(fill, L'b') + L"\0\0"s);
    };
    const std::string atLimit = value(MaxPendingRenameBytes);
    ASSERT_EQ(atLimit.size(), MaxPendingRenameBytes);
    const std::optional<std::string> changed = PendingBytesWithout(atLimit, path);
    ASSERT_TRUE(changed);
    // Our pair stands first and takes two bytes a unit: 27 units, so the first 54 bytes go and the
    // rest stays byte for byte.
    EXPECT_EQ(*changed, atLimit.substr(ours.size() * 2));
    // Two bytes more is the smallest step that still gives whole units, and the deletion in it is
    // left standing.
    EXPECT_EQ(PendingBytesWithout(value(MaxPendingRenameBytes + 2), path), std::nullopt);
    EXPECT_EQ(PendingBytesWithout(BytesFromUnits(ours + L"\0"s), path), ""s) << "the only pair: delete the value";

    // an odd last byte is no unit of the list, but the value's own: it stays last
    const std::string other = BytesFromUnits(L"\\??\\C:\\k\0\0"s);
    EXPECT_EQ(PendingBytesWithout(BytesFromUnits(ours) + other + "\0\0\x7F"s, path), other + "\0\0\x7F"s);
    // Unlike the value above that becomes empty, this one keeps its closing zero unit and the odd
    // byte, so it is not to be deleted.
    EXPECT_EQ(PendingBytesWithout(BytesFromUnits(ours + L"\0"s) + "\x7F"s, path), "\0\0\x7F"s);
}

TEST(PendingRenames, WininitDeletionsGoRightBelowTheRenameSection)
{
    std::vector<std::wstring> lines = IniLines(L"[other]\r\nNUL=C:\\KEEP\r\n[Rename]\nNUL=C:\\OLD.EXE\r\n");
    AddWininitDeletion(lines, L"C:\\PROGRA~1\\QUILLON\\ONDREL.EXE");
    // Each deletion goes directly under the section line, so the one added last comes first: the
    // folder ends up above the file. The section is found as "[Rename]" too, and lone line feeds
    // are written back as CR LF.
    AddWininitDeletion(lines, L"C:\\PROGRA~1\\QUILLON");
    EXPECT_EQ(IniText(lines), L"[other]\r\nNUL=C:\\KEEP\r\n[Rename]\r\nNUL=C:\\PROGRA~1\\QUILLON\r\n"
                              L"NUL=C:\\PROGRA~1\\QUILLON\\ONDREL.EXE\r\nNUL=C:\\OLD.EXE\r\n");

    std::vector<std::wstring> empty;
    // Without a rename section one is created.
    AddWininitDeletion(empty, L"C:\\A");
    EXPECT_EQ(IniText(empty), L"[rename]\r\nNUL=C:\\A\r\n");

    // withdrawn from the rename section only, every copy, in any case
    lines = IniLines(L"[other]\r\nNUL=C:\\A\r\n[rename]\r\nnul=c:\\a\r\nNUL=C:\\B\r\nNUL=C:\\A\r\n");
    EXPECT_TRUE(RemoveWininitDeletion(lines, L"C:\\A"));
    EXPECT_EQ(IniText(lines), L"[other]\r\nNUL=C:\\A\r\n[rename]\r\nNUL=C:\\B\r\n");
    // The second call finds nothing, although the same line still stands under "[other]".
    EXPECT_FALSE(RemoveWininitDeletion(lines, L"C:\\A"));
    EXPECT_FALSE(RemoveWininitDeletion(lines, L"C:\\"));  // a prefix of a line is no match
}

}  // namespace
