/*
 * Converts between UTF-16 and Windows-1251 by arithmetic for ASCII and the main Cyrillic block,
 * and by a 64-entry table for the bytes between them. Encode is the one place that decides whether
 * a character has a byte. The lenient conversion turns its refusal into '?', the exact one gives
 * up, and the search for the first foreign character reports it.
 */
#include "common/core/Cp1251.h"

#include <cwchar>
#include <iterator>

namespace {

// 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F.
constexpr char16_t kHigh[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// The byte of a character; false when the code page has none for it.
bool Encode(wchar_t ch, char& byte)
{
    const char32_t c = static_cast<char32_t>(ch);
    if (c < 0x80) {
        byte = static_cast<char>(c);
        return true;
    }
    // The main Cyrillic letters are in the same order in both sets: U+0416 is 6 past U+0410 and
    // becomes 0xC6.
    if (c >= 0x0410 && c <= 0x044F) {
        byte = static_cast<char>(0xC0 + (c - 0x0410));
        return true;
    }
    // The table is searched backwards from character to byte: U+20AC stands at index 8, so its
    // byte is 0x88.
    for (int i = 0; i < 64; ++i)
        if (static_cast<char32_t>(kHigh[i]) == c) {
            byte = static_cast<char>(0x80 + i);
            return true;
        }
    return false;
}

}  // namespace

wchar_t Cp1251ToChar(unsigned char byte)
{
    if (byte < 0x80) return static_cast<wchar_t>(byte);
    if (byte >= 0xC0) return static_cast<wchar_t>(0x0410 + (byte - 0xC0));
    return static_cast<wchar_t>(kHigh[byte - 0x80]);
}

char CharToCp1251(wchar_t ch)
{
    char byte = '?';
    return Encode(ch, byte) ? byte : '?';
}

std::wstring FromCp1251(std::string_view bytes)
{
    std::wstring out;
    out.reserve(bytes.size());
    for (char c : bytes) out.push_back(Cp1251ToChar(static_cast<unsigned char>(c)));
    return out;
}

std::string ToCp1251(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t ch : text) out.push_back(CharToCp1251(ch));
    return out;
}

std::optional<std::string> ToCp1251Exact(std::wstring_view text)
{
    std::string out(text.size(), '\0');
    // Each byte is written straight into its place; the first character without one discards the
    // whole result.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!Encode(text[i], out[i])) return std::nullopt;
    return out;
}

char32_t FirstCharNotInCp1251(std::wstring_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        char byte = 0;
        if (Encode(text[i], byte)) continue;
        const char32_t unit = static_cast<char32_t>(text[i]);
        // Only a 16-bit wchar_t splits a character into surrogates; a wider one already holds the
        // code point.
        if constexpr (sizeof(wchar_t) == 2) {
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size()) {
                const char32_t low = static_cast<char32_t>(text[i + 1]);
                // Ten bits from each half: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600.
                if (low >= 0xDC00 && low <= 0xDFFF) return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            }
        }
        return unit;
    }
    // Not ambiguous, since U+0000 itself has a byte and is never reported as lacking.
    return 0;
}

std::wstring CodePointText(char32_t ch)
{
    if constexpr (sizeof(wchar_t) == 2) {
        if (ch >= 0x10000 && ch <= 0x10FFFF) {
            const char32_t v = ch - 0x10000;
            // The reverse split: 0x1F600 less 0x10000 is 0xF600, whose upper part 0x3D gives D83D
            // and lower ten bits 0x200 give DE00.
            return {static_cast<wchar_t>(0xD800 + (v >> 10)), static_cast<wchar_t>(0xDC00 + (v & 0x3FF))};
        }
    }
    return std::wstring(1, static_cast<wchar_t>(ch));
}

bool InCp1251(char32_t ch) { return FirstCharNotInCp1251(CodePointText(ch)) == 0; }

std::wstring CharNameForMessage(char32_t ch)
{
    switch (ch) {
    case U'\t': return L"TAB";
    case U'\r': return L"CR";
    case U'\n': return L"LF";
    default: break;
    }
    const std::wstring quoted = L"\"" + CodePointText(ch) + L"\"";
    if (InCp1251(ch)) return quoted;
    wchar_t number[16] = {};
    // At least four digits, so U+00E9 is written in full; the longest code point, U+10FFFF, still
    // fits the 16 characters.
    std::swprintf(number, std::size(number), L" (U+%04X)", static_cast<unsigned>(ch));
    return quoted + number;
}
