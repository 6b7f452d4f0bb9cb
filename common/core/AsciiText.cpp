/*
 * Changes case and compares text for the ASCII letters alone, one character at a time and without
 * any locale, so a result keeps the length of its input.
 */
#include "common/core/AsciiText.h"

// The two cases lie 32 apart: 'a' is 97 and 'A' is 65.
wchar_t AsciiUpper(wchar_t ch) { return (ch >= L'a' && ch <= L'z') ? static_cast<wchar_t>(ch - 32) : ch; }
wchar_t AsciiLower(wchar_t ch) { return (ch >= L'A' && ch <= L'Z') ? static_cast<wchar_t>(ch + 32) : ch; }

std::wstring AsciiUpper(std::wstring_view text)
{
    std::wstring out(text);
    for (auto& ch : out) ch = AsciiUpper(ch);
    return out;
}

std::wstring AsciiLower(std::wstring_view text)
{
    std::wstring out(text);
    for (auto& ch : out) ch = AsciiLower(ch);
    return out;
}

std::string AsciiUpper(std::string_view text)
{
    std::string out(text);
    for (auto& ch : out)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
    return out;
}

bool SameTextAscii(std::wstring_view a, std::wstring_view b)
{
    // Equal lengths are also what lets the loop index both texts with one counter.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}
