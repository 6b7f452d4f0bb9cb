/*
 * Cuts bracketed fields out of texts and offers small helpers for lists, key sequences, trimming
 * and searching. ParseBracketFields first collects bracket positions with FindCharAfter, then
 * picks pairs of them by mode and lets TextBetween copy what lies inside. Positions count from 1
 * so that 0 can mean "not found", and that 0 is passed on as an ordinary position, which decides
 * the result for incomplete brackets. The routines share no state.
 */
#include "common/core/KV_Str.h"

#include "common/core/AsciiText.h"

namespace {

std::size_t FindLast(std::wstring_view text, wchar_t ch)
{
    const std::size_t at = text.rfind(ch);
    return at == std::wstring_view::npos ? 0 : at + 1;
}

}  // namespace

std::size_t FindCharAfter(std::wstring_view Text, wchar_t Ch, std::size_t After)
{
    // A position counted from 1 is also the zero-based index of the character after it, so After
    // needs no adjustment.
    const std::size_t at = Text.find(Ch, After);
    return at == std::wstring_view::npos ? 0 : at + 1;
}

std::wstring TextBetween(std::wstring_view Text, std::size_t A, std::size_t B)
{
    // Past this check A is less than Text.size(), so substr cannot throw. An A of 0 takes the text
    // from its start; a B of 0 gives an empty result.
    if (B <= A + 1 || B - 1 > Text.size())
        return {};
    return std::wstring(Text.substr(A, B - A - 1));
}

void ParseBracketFields(std::wstring_view Text, wchar_t OpenChar, wchar_t CloseChar,
                        std::int32_t Mode, TBracketFields& Fields)
{
    // Each search starts after the previous position; after a miss (0) it covers the whole text
    // again, which is what shapes the fields of texts with few brackets.
    std::size_t o[4];
    std::size_t c[4];
    for (int k = 0; k < 4; ++k) {
        // For "a[b]" the opening positions become 2, 0, 2, 0 and the closing ones 4, 0, 4, 0, so
        // bmPairs yields "b" as the first and again as the third field.
        o[k] = FindCharAfter(Text, OpenChar, k == 0 ? 0 : o[k - 1]);
        c[k] = FindCharAfter(Text, CloseChar, k == 0 ? 0 : c[k - 1]);
    }

    switch (Mode) {
    case bmPairs:
        // In "[a][b[c]d]" the third opening bracket (6) comes before the second closing one (8),
        // so the second field runs to the third closing bracket and is "b[c]d".
        if (o[2] != 0 && o[2] < c[1]) {  // an opening bracket inside the second pair
            Fields[0] = TextBetween(Text, o[0], c[0]);
            Fields[1] = TextBetween(Text, o[1], c[2]);
            Fields[2] = TextBetween(Text, o[3], c[3]);
            Fields[3].clear();
        } else {
            for (int k = 0; k < 4; ++k)
                Fields[k] = TextBetween(Text, o[k], c[k]);
        }
        break;
    case bmNested:
        // The number of closing brackets found tells the depth. "[a[b[c]]]" gives "a[b[c]]",
        // "b[c]" and "c"; "a[b[c]d]" has only two and gives "b[c]d" and "c".
        if (c[2] != 0) {
            Fields[0] = TextBetween(Text, o[0], c[2]);
            Fields[1] = TextBetween(Text, o[1], c[1]);
        } else if (c[1] != 0) {
            Fields[0] = TextBetween(Text, o[0], c[1]);
            Fields[1] = TextBetween(Text, o[1], c[0]);
        } else {
            Fields[0] = TextBetween(Text, o[0], c[0]);
            Fields[1].clear();
        }
        Fields[2] = o[2] != 0 ? TextBetween(Text, o[2], c[0]) : std::wstring();
        break;
    case bmLast:
        // The two searches are independent: when the last closing bracket stands before the last
        // opening one, the field is empty.
        Fields = {TextBetween(Text, FindLast(Text, OpenChar), FindLast(Text, CloseChar)), L"", L"", L""};
        break;
    case bmHead:
        // Only trailing blanks are cut, and a text without an opening bracket is returned whole,
        // untrimmed.
        Fields = {o[0] > 0 ? TrimSpaces(0, Text.substr(0, o[0] - 1)) : std::wstring(Text), L"", L"",
                  L""};
        break;
    default:
        break;
    }
}

TBracketFields ParseBracketFields(std::wstring_view Text, TBracketMode Mode)
{
    TBracketFields fields;
    ParseBracketFields(Text, L'[', L']', Mode, fields);
    return fields;
}

bool AddUniqueString(const std::wstring& S, std::vector<std::wstring>& List)
{
    if (S.empty() || S.front() == L' ')
        return false;
    // The spelling added first stays in the list; a later one that differs only in case is
    // refused.
    for (const std::wstring& item : List)
        if (SameTextAscii(item, S))
            return false;
    List.push_back(S);
    return true;
}

std::wstring KeySequenceToText(std::wstring_view Keys)
{
    std::wstring text;
    text.reserve(Keys.size() * 4);
    // "^{c}" becomes "Control + c " with a trailing blank from the closing brace.
    for (wchar_t ch : Keys) {
        switch (ch) {
        case L'^': text += L"Control "; break;
        case L'!': text += L"Shift "; break;
        case L'&': text += L"Alt "; break;
        case L'{': text += L"+ "; break;
        case L'}': text += L' '; break;
        default: text += ch; break;
        }
    }
    return text;
}

std::wstring TrimSpaces(std::uint8_t Mode, std::wstring_view S)
{
    if (Mode > 2)
        return std::wstring(S);
    if (Mode == 0 || Mode == 2)
        while (!S.empty() && S.back() == L' ')
            S.remove_suffix(1);
    if (Mode == 1 || Mode == 2)
        while (!S.empty() && S.front() == L' ')
            S.remove_prefix(1);
    return std::wstring(S);
}

bool FindSubString(std::wstring_view Sub, std::wstring_view S, int& Position)
{
    if (Sub.empty() || S.empty() || Sub.size() > S.size())
        return false;
    // Searching "abc" in "ABC abc" fails, because the piece at the start already decides; in "x
    // abc" it sets Position to 3.
    for (std::size_t at = 0; at + Sub.size() <= S.size(); ++at) {
        const std::wstring_view piece = S.substr(at, Sub.size());
        if (!SameTextAscii(piece, Sub))
            continue;
        // The first piece equal without regard to case decides, even when it differs in case.
        if (piece != Sub)
            return false;
        Position = static_cast<int>(at + 1);
        return true;
    }
    return false;
}
