// Case rules of the program's own comparisons: only the ASCII letters A-Z change case;
// Cyrillic and every other letter compares as written.
#pragma once
#include <string>
#include <string_view>

wchar_t AsciiUpper(wchar_t ch);
wchar_t AsciiLower(wchar_t ch);
std::wstring AsciiUpper(std::wstring_view text);
std::wstring AsciiLower(std::wstring_view text);
std::string AsciiUpper(std::string_view text);
bool SameTextAscii(std::wstring_view a, std::wstring_view b);
