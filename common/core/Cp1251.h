// Windows-1251, the code page of every stored text of the program (remote records,
// configuration files, hot-key pages, wininit.ini). Converted with a table of our own so the
// result never depends on the machine's locale.
#pragma once
#include <optional>
#include <string>
#include <string_view>

// Bytes to UTF-16. Every byte has a character (0x98, unassigned in the code page, becomes U+0098).
std::wstring FromCp1251(std::string_view bytes);

// UTF-16 to bytes; a character that the code page lacks becomes '?'.
std::string ToCp1251(std::wstring_view text);

// UTF-16 to bytes when the code page holds every character of the text; nothing otherwise.
std::optional<std::string> ToCp1251Exact(std::wstring_view text);

// The first character of the text that the code page lacks, as a code point (a surrogate pair
// is one character, a lone surrogate is itself); 0 when the code page holds them all.
char32_t FirstCharNotInCp1251(std::wstring_view text);

// A code point as text: one character, or its surrogate pair where wchar_t is UTF-16.
std::wstring CodePointText(char32_t ch);

// Whether the code page holds the character.
bool InCp1251(char32_t ch);

// A character as a message names it: TAB, CR and LF by name, the others quoted; one the code
// page lacks also by its number, since it may be invisible or drawn like another.
std::wstring CharNameForMessage(char32_t ch);

// One character each way.
wchar_t Cp1251ToChar(unsigned char byte);
char CharToCp1251(wchar_t ch);
