// The options value and its table: the value's defaults are the table's, every value is kept
// within its range, and each name is stored once.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "receiver/core/Options.h"

TEST(OptionValue, DefaultsRangesAndNamesAgreeWithTheTable)
{
    const TOptions defaults;
    std::set<std::wstring> names;
    for (const TOptionField& f : OptionFields()) {
        SCOPED_TRACE(std::string(f.Name, f.Name + std::wcslen(f.Name)));
        // The two null tests must differ, so exactly one pointer is set; both set or both null
        // would fail.
        EXPECT_TRUE((f.Number == nullptr) != (f.Flag == nullptr)) << "a number or a flag";
        EXPECT_EQ(f.Get(defaults), f.Default);
        EXPECT_LE(f.Min, f.Default);
        EXPECT_GE(f.Max, f.Default);
        EXPECT_TRUE(names.insert(f.Name).second);
    }
}

TEST(OptionValue, SetKeepsEachValueWithinItsRange)
{
    struct Case {
        const wchar_t* name;
        std::int32_t stored, kept;
    };
    // KeysDelay shows both ends: 1000 is cut to 300 and 0 is raised to 1. A value already in
    // range, such as SignalLength 300, comes back unchanged.
    const Case cases[] = {
        {L"ImpulseNumber", 50, 100}, {L"KeysDelay", 1000, 300}, {L"KeysDelay", 0, 1},
        {L"SignalLength", 300, 300}, {L"ShowUnknownButton", 7, 1}, {L"ShowHint", 0, 0},
        {L"DifferentImp", 9, 4},     {L"ImpulseDiv", -3, 0},
    };
    for (const Case& c : cases) {
        TOptions options;
        // A row is checked only when a field carries its name, so the names above must be spelled
        // as in the table.
        for (const TOptionField& f : OptionFields())
            if (std::wstring(f.Name) == c.name) {
                f.Set(options, c.stored);
                EXPECT_EQ(f.Get(options), c.kept) << std::string(c.name, c.name + std::wcslen(c.name));
            }
    }
}
