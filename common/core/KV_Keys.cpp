/*
 * Holds two fixed key tables and the lookups over them, plus an unrelated maximum over the start
 * of an integer array. FindNamedKey trims the name it is given and scans NamedKeys from the top;
 * IsNumPadDigitKey then classifies the row found by its code alone. Nothing here keeps mutable
 * state, so the routines may be called in any order. A returned row points into the constant table
 * and must not be freed.
 */
#include "common/core/KV_Keys.h"

#include <algorithm>

#include "common/core/AsciiText.h"

// The array size must equal the number of rows: a spare row would hold an empty name, which an
// empty bracket could match. The rows are not in code order ("Menu", 91, stands before "Pause",
// 19), so a search has to be linear.
const std::array<TKeyNameEntry, 73> NamedKeys = {{
    {L"LButton", 1},    {L"RButton", 2},    {L"Cancel", 3},     {L"MButton", 4},
    {L"Back", 8},       {L"Tab", 9},        {L"Clear", 12},     {L"Return", 13},
    {L"Shift", 16},     {L"Control", 17},   {L"Menu", 91},      {L"PopUpMenu", 93},
    {L"Pause", 19},     {L"Capital", 20},   {L"Escape", 27},    {L"Space", 32},
    {L"Prior", 33},     {L"Next", 34},      {L"End", 35},       {L"Home", 36},
    {L"Left", 37},      {L"Up", 38},        {L"Right", 39},     {L"Down", 40},
    {L"Select", 41},    {L"Print", 42},     {L"Execute", 43},   {L"SnapShot", 44},
    {L"Insert", 45},    {L"Delete", 46},    {L"Help", 47},      {L"NumPad0", 96},
    {L"NumPad1", 97},   {L"NumPad2", 98},   {L"NumPad3", 99},   {L"NumPad4", 100},
    {L"NumPad5", 101},  {L"NumPad6", 102},  {L"NumPad7", 103},  {L"NumPad8", 104},
    {L"NumPad9", 105},  {L"Multiply", 106}, {L"Add", 107},      {L"Separator", 108},
    {L"Subtract", 109}, {L"Decimal", 110},  {L"Divide", 111},   {L"F1", 112},
    {L"F2", 113},       {L"F3", 114},       {L"F4", 115},       {L"F5", 116},
    {L"F6", 117},       {L"F7", 118},       {L"F8", 119},       {L"F9", 120},
    {L"F10", 121},      {L"F11", 122},      {L"F12", 123},      {L"F13", 124},
    {L"F14", 125},      {L"F15", 126},      {L"F16", 127},      {L"F17", 128},
    {L"F18", 129},      {L"F19", 130},      {L"F20", 131},      {L"F21", 132},
    {L"F22", 133},      {L"F23", 134},      {L"F24", 135},      {L"NumLock", 144},
    {L"Scroll", 145},
}};

// The codes are unique but the names are not: "Menu" stands for both 91 and 92. A code therefore
// leads to one name, while a name may not lead back to one code.
const std::array<TKeyNameEntry, 100> KeyNames = {{
    {L"Back Space", 8}, {L"Tab", 9},        {L"Num5", 12},      {L"Enter", 13},
    {L"Shift", 16},     {L"Ctrl", 17},      {L"Alt", 18},       {L"Pause Break", 19},
    {L"Caps Lock", 20}, {L"Esc", 27},       {L"Space", 32},     {L"Page Up", 33},
    {L"Page Down", 34}, {L"End", 35},       {L"Home", 36},      {L"Left", 37},
    {L"Up", 38},        {L"Rigth", 39},     {L"Down", 40},      {L"Ins", 45},
    {L"Del", 46},
    {L"0", 48}, {L"1", 49}, {L"2", 50}, {L"3", 51}, {L"4", 52},
    {L"5", 53}, {L"6", 54}, {L"7", 55}, {L"8", 56}, {L"9", 57},
    {L"a", 65}, {L"b", 66}, {L"c", 67}, {L"d", 68}, {L"e", 69}, {L"f", 70}, {L"g", 71},
    {L"h", 72}, {L"i", 73}, {L"j", 74}, {L"k", 75}, {L"l", 76}, {L"m", 77}, {L"n", 78},
    {L"o", 79}, {L"p", 80}, {L"q", 81}, {L"r", 82}, {L"s", 83}, {L"t", 84}, {L"u", 85},
    {L"v", 86}, {L"w", 87}, {L"x", 88}, {L"y", 89}, {L"z", 90},
    {L"Menu", 91},      {L"Menu", 92},      {L"PopUp", 93},     {L"Sleep", 95},
    {L"Num 0", 96},     {L"Num 1", 97},     {L"Num 2", 98},     {L"Num 3", 99},
    {L"Num 4", 100},    {L"Num 5", 101},    {L"Num 6", 102},    {L"Num 7", 103},
    {L"Num 8", 104},    {L"Num 9", 105},    {L"Num *", 106},    {L"Num +", 107},
    {L"Num -", 109},    {L"Num /", 111},
    {L"F1", 112}, {L"F2", 113}, {L"F3", 114}, {L"F4", 115},  {L"F5", 116},  {L"F6", 117},
    {L"F7", 118}, {L"F8", 119}, {L"F9", 120}, {L"F10", 121}, {L"F11", 122}, {L"F12", 123},
    {L";", 186},        {L"=", 187},        {L",", 188},        {L"-", 189},
    {L".", 190},        {L"/", 191},        {L"`", 192},        {L"\\", 220},
    {L"NumLock", 144},  {L"Scroll", 145},   {L"[", 219},        {L"]", 221},
    {L"'", 222},
}};

namespace {

// Strips characters with codes 0 to 32 from both ends. The result is a view into the caller's
// text, so it is valid only as long as that text.
std::wstring_view TrimControls(std::wstring_view s)
{
    while (!s.empty() && s.front() <= L' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() <= L' ')
        s.remove_suffix(1);
    return s;
}

}  // namespace

const TKeyNameEntry* FindNamedKey(std::wstring_view Name)
{
    const std::wstring_view name = TrimControls(Name);
    // " numpad0 " is trimmed to "numpad0" and matches the row with code 96.
    for (const TKeyNameEntry& row : NamedKeys)
        if (SameTextAscii(row.Name, name))
            return &row;
    return nullptr;
}

bool IsNumPadDigitKey(const TKeyNameEntry& Entry)
{
    // Both ends count: 96 is "NumPad0" and 105 "NumPad9", while "Multiply" at 106 is not a digit.
    return Entry.VirtualKey >= 96 && Entry.VirtualKey <= 105;
}

std::int32_t MaxInArray(std::span<const std::int32_t> Values, int Count)
{
    std::int32_t result = -2147483647;
    // Count is raised to 1 before the cast, because a negative int would become a huge size and
    // the whole array would be examined. With the values 5, 9, 2, a Count of 2 gives 9 and a Count
    // of -3 gives 5.
    const std::size_t examined =
        std::min(Values.size(), static_cast<std::size_t>(std::max(Count, 1)));
    for (std::size_t i = 0; i < examined; ++i)
        result = std::max(result, Values[i]);
    return result;
}
