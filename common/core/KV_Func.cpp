#include "common/core/KV_Func.h"

#include <limits>

#include "common/core/AsciiText.h"

namespace {

// A signed decimal integer that fits 32 bits; anything else reads as 0.
std::int32_t DecimalOrZero(std::wstring_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == L'-' || text.front() == L'+')) {
        negative = text.front() == L'-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return 0;
    std::int64_t value = 0;
    for (wchar_t ch : text) {
        if (ch < L'0' || ch > L'9')
            return 0;
        value = value * 10 + (ch - L'0');
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            return 0;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return 0;
    return static_cast<std::int32_t>(value);
}

}  // namespace

bool ParseMessageCommand(std::wstring_view Text, std::int32_t& Msg, std::int32_t& WParam,
                         std::int32_t& LParam)
{
    Msg = 0;
    WParam = 0;
    LParam = 0;
    // The first two commas among the characters before the last one.
    std::size_t comma[2] = {std::wstring_view::npos, std::wstring_view::npos};
    int found = 0;
    for (std::size_t i = 0; i + 1 < Text.size() && found < 2; ++i)
        if (Text[i] == L',')
            comma[found++] = i;

    // A missing comma ends the part before it at the end of the text, and the parts after it
    // are missing (0).
    const std::wstring_view name = Text.substr(0, comma[0]);
    if (found >= 1) {
        const std::size_t start = comma[0] + 1;
        WParam = DecimalOrZero(Text.substr(start, found >= 2 ? comma[1] - start : Text.npos));
    }
    if (found >= 2)
        LParam = DecimalOrZero(Text.substr(comma[1] + 1));

    const std::wstring upper = AsciiUpper(name);
    if (upper == L"WM_COMMAND")
        Msg = WM_COMMAND_CODE;
    else if (upper == L"WM_CLOSE")
        Msg = WM_CLOSE_CODE;
    return Msg != 0;
}
