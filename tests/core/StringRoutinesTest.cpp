/*
 * Pins down edge cases of the text helpers in KV_Str.h. Some helpers write into a caller's
 * variable, so the tests load it with a known value first, which tells an output left alone from
 * one that was cleared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/core/KV_Str.h"

namespace {

struct BracketCase {
    const wchar_t* text;
    TBracketMode mode;
    TBracketFields expected;
};

}  // namespace

TEST(ParseBracketFields, FieldsByMode)
{
    // A row that expects this marker proves the field was left alone, while an empty string proves
    // it was cleared: bmNested keeps the fourth field, bmPairs overwrites it.
    const std::wstring keep = L"keep";
    // One pair is repeated in the third field and the first of two pairs in the fourth, so a
    // filled field does not tell how many pairs the text had. Inner brackets stay in the outer
    // field, as in b[c].
    const BracketCase cases[] = {
        {L"[x]", bmPairs, {L"x", L"", L"x", L""}},
        {L"[x]", bmNested, {L"x", L"", L"x", keep}},
        {L"[a][b]", bmPairs, {L"a", L"b", L"", L"a"}},
        {L"x - [Group Key][Notepad][C:\\a.exe]", bmPairs, {L"Group Key", L"Notepad", L"C:\\a.exe", L""}},
        {L"u [n] - [Group Key][w][a]", bmPairs, {L"n", L"Group Key", L"w", L"a"}},
        {L"[a][b[c]][d]", bmPairs, {L"a", L"b[c]", L"d", L""}},
        {L"[a[b]]", bmNested, {L"a[b]", L"b", L"", keep}},
        {L"no brackets", bmPairs, {L"", L"", L"", L""}},
        {L"no brackets", bmHead, {L"no brackets", L"", L"", L""}},
        {L"12. POWER [TV] - [Group Key][w][a]", bmHead, {L"12. POWER", L"", L"", L""}},
        {L"12. POWER", bmHead, {L"12. POWER", L"", L"", L""}},
        {L"3. POWER - [Group Key][TV][C:\\tv.exe]", bmLast, {L"C:\\tv.exe", L"", L"", L""}},
        {L"]x[", bmLast, {L"", L"", L"", L""}},
    };
    for (const BracketCase& c : cases) {
        TBracketFields fields = {keep, keep, keep, keep};
        ParseBracketFields(c.text, L'[', L']', c.mode, fields);
        EXPECT_EQ(fields, c.expected) << "text " << testing::PrintToString(std::wstring(c.text))
                                      << " mode " << c.mode;
    }
}

TEST(ParseBracketFields, UnknownModeLeavesFieldsAndLongFieldsStayWhole)
{
    TBracketFields fields = {L"a", L"b", L"c", L"d"};
    ParseBracketFields(L"[x][y]", L'[', L']', 7, fields);
    EXPECT_EQ(fields, (TBracketFields{L"a", L"b", L"c", L"d"}));

    const std::wstring title(300, L'w');
    EXPECT_EQ(ParseBracketFields(L"[" + title + L"][p]", bmPairs)[0], title);
}

TEST(KeySequenceToText, ReadableForm)
{
    // Trailing blanks count: two closing braces end the first result with two spaces, the single
    // one in &a} leaves one.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"^{!{x}}", L"Control + Shift + x  "},
        {L"[Return]", L"[Return]"},
        {L"&a}", L"Alt a "},
        {L"", L""},
    };
    for (const auto& [keys, text] : cases)
        EXPECT_EQ(KeySequenceToText(keys), text) << testing::PrintToString(std::wstring(keys));
}

TEST(TrimSpaces, BlanksOnlyByMode)
{
    // Mode 0 cuts the end, 1 the start, 2 both and 3 neither; tabs and inner spaces stay.
    EXPECT_EQ(TrimSpaces(2, L"  a b  "), L"a b");
    EXPECT_EQ(TrimSpaces(0, L"  a  "), L"  a");
    EXPECT_EQ(TrimSpaces(1, L"  a  "), L"a  ");
    EXPECT_EQ(TrimSpaces(2, L"\ta\t"), L"\ta\t");
    EXPECT_EQ(TrimSpaces(2, L"   "), L"");
    EXPECT_EQ(TrimSpaces(3, L"  a  "), L"  a  ");
}

TEST(AddUniqueString, AddsOnlyNewNonBlankTexts)
{
    std::vector<std::wstring> list = {L"NOTEPAD"};
    EXPECT_FALSE(AddUniqueString(L"notepad", list));
    // Refused though no entry matches it: the leading blank is enough, and the same word without
    // it is added below.
    EXPECT_FALSE(AddUniqueString(L" calc", list));
    EXPECT_FALSE(AddUniqueString(L"", list));
    EXPECT_TRUE(AddUniqueString(L"Calc", list));
    EXPECT_TRUE(AddUniqueString(L"ж", list));
    EXPECT_TRUE(AddUniqueString(L"Ж", list));  // only ASCII letters fold
    EXPECT_EQ(list, (std::vector<std::wstring>{L"NOTEPAD", L"Calc", L"ж", L"Ж"}));
}

TEST(FindSubString, FirstCaseInsensitivePieceDecides)
{
    int position = -1;
    // ABC matches when case is ignored but not exactly, and that settles the result: the exact abc
    // behind it is not tried.
    EXPECT_FALSE(FindSubString(L"abc", L"xxABCabc", position));
    EXPECT_EQ(position, -1);
    EXPECT_TRUE(FindSubString(L"abc", L"xxabc", position));
    // Positions count from 1, so two characters before the match give 3.
    EXPECT_EQ(position, 3);
    EXPECT_TRUE(FindSubString(L"NUL=", L"NUL=C:\\x", position));
    EXPECT_EQ(position, 1);

    // The last success left 1 here; the reset lets the final check show that failing calls do not
    // write it.
    position = -1;
    EXPECT_FALSE(FindSubString(L"", L"abc", position));
    EXPECT_FALSE(FindSubString(L"abc", L"", position));
    EXPECT_FALSE(FindSubString(L"abcd", L"abc", position));
    EXPECT_FALSE(FindSubString(L"zz", L"abc", position));
    EXPECT_EQ(position, -1);
}
