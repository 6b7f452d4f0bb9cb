/*
 * Checks the validation of a typed key string: KeyStringProblems lists what looks wrong, and
 * KeyStringQuestion words one such problem as a question to the user.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainwindow/core/KeyString.h"

namespace {

using K = TKeyStringProblemKind;

TEST(KeyString, ProblemsInTheOrderTheyAreAsked)
{
    struct Case {
        std::wstring keys;
        std::vector<TKeyStringProblem> problems;
    };
    // Count mismatches come before unknown names, and names follow in the order of the string. In
    // "{[x]]}[y]" the braces balance at 1 and 1, so only the brackets, 2 against 3, are reported
    // ahead of "[x]" and "[y]".
    const std::vector<Case> cases = {
        {L"^{&{!{x}}}", {}},
        {L"^{s}[return][numpad0][f5]", {}},
        {L"^{[f1]", {{K::Braces, 1, 0, L""}}},
        {L"[F1]", {{K::UnknownKey, 0, 0, L"[F1]"}}},  // names compare as written
        {L"[f1", {{K::Brackets, 1, 0, L""}}},
        {L"{[x]]}[y]", {{K::Brackets, 2, 3, L""}, {K::UnknownKey, 0, 0, L"[x]"}, {K::UnknownKey, 0, 0, L"[y]"}}},
        {L"[]", {{K::UnknownKey, 0, 0, L"[]"}}},
        {L"[num lock]", {{K::UnknownKey, 0, 0, L"[num lock]"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyStringProblems(c.keys), c.problems) << c.keys;
}

TEST(KeyString, Questions)
{
    EXPECT_EQ(KeyStringQuestion({K::Braces, 1, 0, L""}, 0), L"Number of \"{\" = 1, and number of \"}\" = 0\r\nContinue?");
    EXPECT_EQ(KeyStringQuestion({K::Brackets, 2, 3, L""}, 1),
              L"Броя на \"[\" е = 2, а броя на \"]\" = 3\r\nПрисвояване на функцията?");
    EXPECT_EQ(KeyStringQuestion({K::UnknownKey, 0, 0, L"[F1]"}, 0), L"Special key [F1] not found!\r\nContinue?");
    EXPECT_EQ(KeyStringQuestion({K::UnknownKey, 0, 0, L"[F1]"}, 1),
              L"Специалния клавиш [F1] не е намерен!\r\nПрисвояване на функцията?");
    // Language 0 is English and 1 Bulgarian; any other number gives an empty text.
    EXPECT_EQ(KeyStringQuestion({K::Braces, 1, 0, L""}, 2), L"");
}

}  // namespace
