#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "mainwindow/core/HotKeyPage.h"

namespace {

using Entries = std::vector<THotKeyEntry>;

TEST(HotKeyPage, ReadsEveryLineAndLosesNone)
{
    // "abc" has no comma: it stays as a command with no hot key
    const Entries entries = ReadHotKeyPage("Copy,^{c}\r\na,b,c\r\nabc\r\n\r\n\xca\xee\xef\xe8\xe5,^{&{x}}\nlast,");
    EXPECT_EQ(entries, (Entries{{L"Copy", L"^{c}"}, {L"a", L"b,c"}, {L"abc", L""}, {L"Копие", L"^{&{x}}"}, {L"last", L""}}));
    EXPECT_TRUE(ReadHotKeyPage("").empty());
}

TEST(HotKeyPage, WritesTheFileItWasReadFrom)
{
    const std::string bytes = "Copy,^{c}\r\nPaste,^{v}\r\n\xca\xee\xef\xe8\xe5,!{[f2]}\r\n";
    EXPECT_EQ(WriteHotKeyPage(ReadHotKeyPage(bytes)).value(), bytes);
    // an empty row is not written; a row without a hot key keeps its comma
    EXPECT_EQ(WriteHotKeyPage({{L"", L""}, {L"abc", L""}, {L"", L"^{z}"}}).value(), "abc,\r\n,^{z}\r\n");
}

TEST(HotKeyPage, ACommaInACommandCannotSplitIt)
{
    EXPECT_EQ(KeptCommandText(L"Copy, all"), L"Copy; all");
    EXPECT_EQ(KeptCommandText(L"a\r\nb\tc"), L"a  b c");
    const Entries back = ReadHotKeyPage(WriteHotKeyPage({{L"x,y", L"^{a},b"}}).value());
    EXPECT_EQ(back, (Entries{{L"x;y", L"^{a},b"}}));
    // nor a line break in a hot key start another entry
    EXPECT_EQ(ReadHotKeyPage(WriteHotKeyPage({{L"x", L"^{a}\r\n[Return]\r"}}).value()), (Entries{{L"x", L"^{a}  [Return] "}}));
}

// A cell the code page lacks a character of would come back as another: the page is not
// written, and the first such row and its character are named.
TEST(HotKeyPage, ACharacterTheCodePageLacksIsNeverWrittenAsAnother)
{
    const Entries page = {{L"\u041A\u043E\u043F\u0438\u0435 \u2116 1", L"^{c}"}, {L"", L""}, {L"Caf\u00E9", L"^{\u00FC}"}, {L"x", L"\u4E2D"}};
    const std::optional<TUnstorableEntry> bad = UnstorableHotKeyEntry(page);
    ASSERT_TRUE(bad.has_value());
    EXPECT_EQ(bad->Index, 2u);
    EXPECT_EQ(bad->Char, U'\u00E9');
    EXPECT_EQ(WriteHotKeyPage(page), std::nullopt);
    // in the hot key as well
    EXPECT_EQ(UnstorableHotKeyEntry({{L"a", L"^{\u00FC}"}})->Char, U'\u00FC');
    EXPECT_FALSE(UnstorableHotKeyEntry({page[0]}).has_value());
}

TEST(HotKeyPage, PageNames)
{
    const std::vector<std::wstring> pages = {L"Copy", L"Браузър"};
    struct Case {
        std::wstring name;
        TPageNameError error;
    };
    for (const Case& c : std::vector<Case>{{L"Paste", TPageNameError::None},
                                           {L"Видео 2", TPageNameError::None},
                                           {L"", TPageNameError::Empty},
                                           {L"copy", TPageNameError::Duplicate},
                                           {L"COPY", TPageNameError::Duplicate},
                                           {L"браузър", TPageNameError::Duplicate},
                                           {L"БРАУЗЪР", TPageNameError::Duplicate},
                                           {L"..\\x", TPageNameError::NotAFileName},
                                           {L"a/b", TPageNameError::NotAFileName},
                                           {L"C:x", TPageNameError::NotAFileName},
                                           {L"COM1", TPageNameError::NotAFileName},
                                           {L"nul", TPageNameError::NotAFileName},
                                           {L"x.", TPageNameError::NotAFileName},
                                           {L" x", TPageNameError::NotAFileName}})
        EXPECT_EQ(CheckPageName(c.name, pages), c.error) << std::string(c.name.begin(), c.name.end());
}

}  // namespace
