// Windows-1251, the code page of every stored text of the program (remote records,
// configuration files, hot-key pages, wininit.ini). Converted with a table of our own so the
// result never depends on the machine's locale.
#pragma once
#include <string>
#include <string_view>

// Bytes to UTF-16. Every byte has a character (0x98, unassigned in the code page, becomes U+0098).
std::wstring FromCp1251(std::string_view bytes);

// UTF-16 to bytes; a character that the code page lacks becomes '?'.
std::string ToCp1251(std::wstring_view text);

// One character each way.
wchar_t Cp1251ToChar(unsigned char byte);
char CharToCp1251(wchar_t ch);
