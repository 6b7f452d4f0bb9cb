#include <gtest/gtest.h>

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
    EXPECT_EQ(WriteHotKeyPage(ReadHotKeyPage(bytes)), bytes);
    // an empty row is not written; a row without a hot key keeps its comma
    EXPECT_EQ(WriteHotKeyPage({{L"", L""}, {L"abc", L""}, {L"", L"^{z}"}}), "abc,\r\n,^{z}\r\n");
}

TEST(HotKeyPage, ACommaInACommandCannotSplitIt)
{
    EXPECT_EQ(KeptCommandText(L"Copy, all"), L"Copy; all");
    EXPECT_EQ(KeptCommandText(L"a\r\nb\tc"), L"a  b c");
    const Entries back = ReadHotKeyPage(WriteHotKeyPage({{L"x,y", L"^{a},b"}}));
    EXPECT_EQ(back, (Entries{{L"x;y", L"^{a},b"}}));
    // nor a line break in a hot key start another entry
    EXPECT_EQ(ReadHotKeyPage(WriteHotKeyPage({{L"x", L"^{a}\r\n[Return]\r"}})), (Entries{{L"x", L"^{a}  [Return] "}}));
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
