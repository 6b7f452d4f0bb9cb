/*
 * Finds what is doubtful in a key string and words each finding as a question in one of two
 * languages. Bracketed names are looked up by passing the table's names through WrittenKeyName,
 * the same function that key capture writes them with, so the names it captures are found here. A
 * change to that spelling therefore affects both sides, and key strings already stored.
 */
#include "mainwindow/core/KeyString.h"

#include <algorithm>

#include "common/core/AsciiText.h"
#include "common/core/KV_Keys.h"

std::wstring WrittenKeyName(std::wstring_view TableName)
{
    std::wstring name;
    for (wchar_t ch : TableName)
        if (ch != L' ')
            name += AsciiLower(ch);
    return name;
}

std::vector<TKeyStringProblem> KeyStringProblems(std::wstring_view Keys)
{
    std::vector<TKeyStringProblem> problems;
    auto count = [&](wchar_t ch) { return static_cast<int>(std::count(Keys.begin(), Keys.end(), ch)); };
    // Only the totals are compared, not order or nesting, so "}x{" raises no problem.
    if (count(L'{') != count(L'}'))
        problems.push_back({TKeyStringProblemKind::Braces, count(L'{'), count(L'}'), {}});
    if (count(L'[') != count(L']'))
        problems.push_back({TKeyStringProblemKind::Brackets, count(L'['), count(L']'), {}});
    for (std::size_t i = 0; i < Keys.size(); ++i) {
        if (Keys[i] != L'[')
            continue;
        // A name runs to the nearest "]", whatever lies between: "[a[f1]" is looked up as the
        // single name "a[f1".
        const std::size_t close = Keys.find(L']', i + 1);
        // With no "]" ahead, no later "[" can be closed either, so the search ends.
        if (close == std::wstring_view::npos)
            break;
        const std::wstring_view name = Keys.substr(i + 1, close - i - 1);
        const bool known = std::any_of(NamedKeys.begin(), NamedKeys.end(),
                                       [&](const TKeyNameEntry& e) { return WrittenKeyName(e.Name) == name; });
        if (!known)
            problems.push_back({TKeyStringProblemKind::UnknownKey, 0, 0, std::wstring(Keys.substr(i, close - i + 1))});
        // Goes on after the closing bracket, so a "[" inside the name just read does not start
        // another one.
        i = close;
    }
    return problems;
}

std::wstring KeyStringQuestion(const TKeyStringProblem& p, std::uint8_t Language)
{
    // Any other language is turned away first, so below "not English" means Bulgarian.
    if (Language > 1)
        return {};
    const bool en = Language == 0;
    const std::wstring next = en ? L"\r\nContinue?" : L"\r\nПрисвояване на функцията?";
    auto counts = [&](const wchar_t* open, const wchar_t* close) {
        const std::wstring o = std::to_wstring(p.Opening), c = std::to_wstring(p.Closing);
        if (en)
            return L"Number of \"" + std::wstring(open) + L"\" = " + o + L", and number of \"" + close + L"\" = " + c + next;
        return L"Броя на \"" + std::wstring(open) + L"\" е = " + o + L", а броя на \"" + close + L"\" = " + c + next;
    };
    switch (p.Kind) {
    case TKeyStringProblemKind::Braces: return counts(L"{", L"}");
    case TKeyStringProblemKind::Brackets: return counts(L"[", L"]");
    case TKeyStringProblemKind::UnknownKey:
        return en ? L"Special key " + p.Key + L" not found!" + next : L"Специалния клавиш " + p.Key + L" не е намерен!" + next;
    }
    return {};
}
