// The program's texts in its two languages and the one lookup of a text in a language.
#pragma once
#include <cstdint>
#include <string>

struct TText {
    std::wstring En;  // English
    std::wstring Bg;  // Bulgarian
};

// The text in a language: 0 English, 1 Bulgarian, any other value nothing.
inline std::wstring InLanguage(const TText& Text, uint8_t Language)
{
    return Language == 0 ? Text.En : Language == 1 ? Text.Bg : std::wstring();
}
