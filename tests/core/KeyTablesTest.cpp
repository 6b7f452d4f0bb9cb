/*
 * Pins the contents of the two key tables and the behaviour of the lookup and maximum helpers.
 * NamedKeys is what FindNamedKey searches, while KeyNames holds display names with an order of its
 * own.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "common/core/KV_Keys.h"

TEST(KeyTables, RowsAsListed)
{
    for (const TKeyNameEntry& row : NamedKeys) {
        EXPECT_FALSE(row.Name.empty());
        EXPECT_LE(row.Name.size(), 13u);
        EXPECT_NE(row.VirtualKey, 0);
    }
    for (const TKeyNameEntry& row : KeyNames) {
        EXPECT_FALSE(row.Name.empty());
        EXPECT_LE(row.Name.size(), 13u);
    }
    // Row numbers count from 1.
    const auto named = [](int row) { return NamedKeys[row - 1]; };
    // Rows are checked at scattered positions, so a row inserted or dropped in the middle shifts
    // the later ones and fails the test.
    const auto display = [](int row) { return KeyNames[row - 1]; };
    EXPECT_EQ(named(8).Name, L"Return");
    EXPECT_EQ(named(11).VirtualKey, 91);   // "Menu" is the left Windows key
    EXPECT_EQ(named(12).VirtualKey, 93);
    EXPECT_EQ(named(32).Name, L"NumPad0");
    EXPECT_EQ(named(41).VirtualKey, 105);
    EXPECT_EQ(named(71).Name, L"F24");
    EXPECT_EQ(named(73).Name, L"Scroll");
    EXPECT_EQ(named(73).VirtualKey, 145);

    EXPECT_EQ(display(18).Name, L"Rigth");
    // Digits and letters form unbroken runs: rows 22 to 31 are "0" to "9", and rows 32 to 57 are
    // "a" to "z", with codes 65 to 65 + 25 = 90.
    EXPECT_EQ(display(22).Name, L"0");
    EXPECT_EQ(display(31).VirtualKey, 57);
    EXPECT_EQ(display(32).Name, L"a");
    EXPECT_EQ(display(32).VirtualKey, 65);
    EXPECT_EQ(display(57).Name, L"z");
    EXPECT_EQ(display(57).VirtualKey, 90);
    EXPECT_EQ(display(59).Name, L"Menu");
    EXPECT_EQ(display(59).VirtualKey, 92);
    EXPECT_EQ(display(74).Name, L"Num -");
    EXPECT_EQ(display(74).VirtualKey, 109);
    EXPECT_EQ(display(94).Name, L"`");
    EXPECT_EQ(display(95).Name, L"\\");
    EXPECT_EQ(display(96).VirtualKey, 144);
    EXPECT_EQ(display(100).Name, L"'");
    EXPECT_EQ(display(100).VirtualKey, 222);
}

TEST(KeyTables, NamedKeyLookupIgnoresCaseAndBlanks)
{
    // An assertion that stops the test, because the next line dereferences the result.
    ASSERT_NE(FindNamedKey(L" RETURN "), nullptr);
    EXPECT_EQ(FindNamedKey(L" RETURN ")->VirtualKey, 13);
    EXPECT_EQ(FindNamedKey(L"\tnumpad5\r")->VirtualKey, 101);
    EXPECT_EQ(FindNamedKey(L"Foo"), nullptr);
    EXPECT_EQ(FindNamedKey(L""), nullptr);
    EXPECT_TRUE(IsNumPadDigitKey(*FindNamedKey(L"numpad0")));
    EXPECT_FALSE(IsNumPadDigitKey(*FindNamedKey(L"multiply")));
}

TEST(MaxInArray, FirstValuesAndStartValue)
{
    // With a count of 2 only -5 and -9 are compared, so the later 3 must not show up.
    const std::array<std::int32_t, 3> values = {-5, -9, 3};
    EXPECT_EQ(MaxInArray(values, 2), -5);
    EXPECT_EQ(MaxInArray(values, 0), -5);   // Values[0] is always examined
    EXPECT_EQ(MaxInArray(values, 3), 3);
    EXPECT_EQ(MaxInArray(values, 50), 3);   // never beyond the array
    // The search starts from -2147483647, so the one smaller 32-bit value cannot win, and an empty
    // array returns the start value itself.
    const std::array<std::int32_t, 1> smallest = {-2147483647 - 1};
    EXPECT_EQ(MaxInArray(smallest, 1), -2147483647);
    EXPECT_EQ(MaxInArray(std::span<const std::int32_t>(), 1), -2147483647);
}
