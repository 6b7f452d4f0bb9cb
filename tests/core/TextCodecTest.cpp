/*
 * Covers conversion between wide text and the Cp1251 code page, and case handling limited to ASCII
 * letters. Conversion comes in two kinds: ToCp1251 always gives a result and puts a question mark
 * for what it cannot encode, while ToCp1251Exact gives nothing in that case and
 * FirstCharNotInCp1251 names the cause.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/core/AsciiText.h"
#include "common/core/Cp1251.h"

TEST(Cp1251, EveryByteRoundTrips)
{
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        // Getting the same byte back for all 256 values also proves that no two bytes share a
        // character.
        EXPECT_EQ(CharToCp1251(Cp1251ToChar(static_cast<unsigned char>(b))), byte) << "byte " << b;
    }
}

TEST(Cp1251, CyrillicAndPunctuation)
{
    EXPECT_EQ(ToCp1251(L"Грешка"), "\xC3\xF0\xE5\xF8\xEA\xE0");
    EXPECT_EQ(FromCp1251("\xC4\xE0 \xB9 \x96"), L"Да № –");
    EXPECT_EQ(FromCp1251("\xA8\xB8"), L"Ёё");
}

TEST(Cp1251, CharacterOutsideTheCodePageBecomesQuestionMark)
{
    EXPECT_EQ(ToCp1251(L"a\u4E2Db\u00E9"), "a?b?");
}

// What a file writer uses: the bytes only when every character has one, and the character
// that stops it, whole.
TEST(Cp1251, ExactConversionNamesTheFirstLackingCharacter)
{
    // The question mark here belongs to the text, so it must not be taken for a failed conversion.
    EXPECT_EQ(ToCp1251Exact(L"Грешка? № \u20AC"), std::optional<std::string>("\xC3\xF0\xE5\xF8\xEA\xE0? \xB9 \x88"));
    EXPECT_EQ(ToCp1251Exact(L"C:\\Apps\\caf\u00E9.exe"), std::nullopt);
    // Each text is paired with the first character that has no byte, or 0 when there is none; in
    // the second row é is reported and the later Ü is not.
    const std::vector<std::pair<std::wstring, char32_t>> cases = {
        {L"Tamrel Ёё \u0098", 0},
        {L"[Caf\u00E9 - \u00DCbersicht]", U'\u00E9'},
        {L"\u200E\u4E2D", U'\u200E'},        // an invisible mark first
        {CodePointText(U'\U0001F3B5') + L"x", U'\U0001F3B5'},  // beyond UTF-16's plane: one character
        {L"", 0},
    };
    for (const auto& [text, lacking] : cases) {
        EXPECT_EQ(FirstCharNotInCp1251(text), lacking) << static_cast<unsigned>(lacking);
        // Both functions must agree: a result exists exactly when no character is lacking, which
        // includes the empty text.
        EXPECT_EQ(ToCp1251Exact(text).has_value(), lacking == 0);
    }
}

TEST(AsciiText, OnlyLatinLettersChangeCase)
{
    EXPECT_EQ(AsciiUpper(std::wstring_view(L"abc xyz Ёж ä")), L"ABC XYZ Ёж ä");
    EXPECT_EQ(AsciiLower(std::wstring_view(L"ABC Ж")), L"abc Ж");
    EXPECT_TRUE(SameTextAscii(L"Check_Install", L"CHECK_INSTALL"));
    EXPECT_FALSE(SameTextAscii(L"ж", L"Ж"));
    EXPECT_FALSE(SameTextAscii(L"ab", L"abc"));
}
