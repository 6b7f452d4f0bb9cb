// Texts of the receiver side: the English or the Bulgarian one by the language byte, and
// nothing for any other value.
#pragma once
#include <cstdint>
#include <string>

inline std::wstring LanguageText(uint8_t Language, const wchar_t* English, const wchar_t* Bulgarian)
{
    if (Language == 0) return English;
    if (Language == 1) return Bulgarian;
    return std::wstring();
}
