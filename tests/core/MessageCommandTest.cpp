/*
 * Checks how a text such as "WM_COMMAND,1001,0" is split into a message number and two parameters.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/core/KV_Func.h"

TEST(ParseMessageCommand, NameAndNumbers)
{
    struct Case {
        const wchar_t* text;
        bool ok;
        std::int32_t msg, wParam, lParam;
    };
    // Success depends on the name alone: a bad number becomes 0 and the call still succeeds, while
    // an unknown name fails with the numbers still read, as in ",5,6". 2147483648 is one above the
    // 32-bit range and gives 0; in "1,2,3" the last parameter is the text "2,3", which is no
    // number.
    const Case cases[] = {
        {L"wm_close,0,0", true, 16, 0, 0},
        {L"WM_COMMAND,1001,0", true, 273, 1001, 0},
        {L"WM_PAINT,0,0", false, 0, 0, 0},
        {L"WM_COMMAND,x,7", true, 273, 0, 7},
        {L"WM_COMMAND,40001,-1", true, 273, 40001, -1},
        {L"WM_COMMAND,2147483648,-2147483648", true, 273, 0, -2147483647 - 1},
        {L"WM_COMMAND,1,2,3", true, 273, 1, 0},
        // Fewer than two commas: what is missing is 0, and only commas that are there are used.
        {L"WM_CLOSE", true, 16, 0, 0},
        {L"WM_COMMAND,5", true, 273, 5, 0},
        {L"WM_COMMAND,", false, 0, 0, 0},   // a comma in the last position is not seen
        {L",5,6", false, 0, 5, 6},
        {L"", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 proves that all three outputs are written, even on failure.
        std::int32_t msg = -1, wParam = -1, lParam = -1;
        EXPECT_EQ(ParseMessageCommand(c.text, msg, wParam, lParam), c.ok)
            << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(msg, c.msg) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(wParam, c.wParam) << testing::PrintToString(std::wstring(c.text));
        EXPECT_EQ(lParam, c.lParam) << testing::PrintToString(std::wstring(c.text));
    }
}
