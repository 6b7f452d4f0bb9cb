// The portable routines of the system unit: the parser of window-message functions.
#pragma once
#include <cstdint>
#include <string_view>

constexpr std::int32_t WM_COMMAND_CODE = 273;
constexpr std::int32_t WM_CLOSE_CODE = 16;

// Parses "name,wParam,lParam" (the parameter of a window-message function). The name is
// "WM_COMMAND" or "WM_CLOSE" in any ASCII case; each number is a signed 32-bit decimal, 0 when
// it is missing or not a number. A comma in the last position is not seen. True when the name
// is known; Msg, WParam and LParam are always written.
bool ParseMessageCommand(std::wstring_view Text, std::int32_t& Msg, std::int32_t& WParam,
                         std::int32_t& LParam);
