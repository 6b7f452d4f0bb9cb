// The program's texts in its two languages and the one lookup of a text in a language.
#pragma once
#include <cstdint>
#include <cstddef>
#include <optional>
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

// The language a stored "Language" value names, the same in Tamrel and Ondrel: only 1 is
// Bulgarian; a missing value, any other number (257 included, whose low byte is 1) is English.
inline std::uint8_t LanguageFromStored(std::optional<std::int32_t> Stored) { return Stored && *Stored == 1 ? 1 : 0; }

// The value stored for a language: 1 for Bulgarian, 0 for anything else.
inline std::int32_t StoredLanguage(std::uint8_t Language) { return Language == 1 ? 1 : 0; }

// A size limit in whole megabytes (of 1,048,576 bytes) as the messages give it: "16 MB", "16 МБ".
inline TText MegabytesText(std::size_t Bytes)
{
    const std::wstring n = std::to_wstring(Bytes / (std::size_t{1} << 20));
    return {n + L" MB", n + L" МБ"};
}
