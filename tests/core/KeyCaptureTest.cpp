#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mainwindow/core/KeyCapture.h"

namespace {

TEST(KeyCapture, NamesOfCapturedKeys)
{
    struct Case {
        std::uint8_t vk;
        std::optional<std::wstring> name;
        bool named;
    };
    for (const Case& c : std::vector<Case>{{116, L"[f5]", true},
                                           {13, L"[return]", true},
                                           {96, L"[numpad0]", true},
                                           {144, L"[numlock]", true},
                                           {88, L"x", false},
                                           {53, L"5", false},
                                           {186, L";", false},
                                           {219, L"[", false},
                                           {222, L"'", false},
                                           {18, std::nullopt, false},   // Alt: written on release
                                           {173, std::nullopt, false}}) {  // a media key
        const auto key = CapturedKeyName(c.vk);
        ASSERT_EQ(key.has_value(), c.name.has_value()) << int(c.vk);
        if (key) {
            EXPECT_EQ(key->Name, *c.name);
            EXPECT_EQ(key->Named, c.named);
        }
    }
}

TEST(KeyCapture, ModifierGroups)
{
    struct Case {
        TModifiers held;
        std::wstring written, readable;
    };
    const TCapturedKey x{L"x", false}, f5{L"[f5]", true};
    for (const Case& c : std::vector<Case>{{{}, L"x", L""},
                                           {{true, false, false}, L"!{x}", L"Shift + x"},
                                           {{false, true, false}, L"^{x}", L"Control + x"},
                                           {{false, false, true}, L"&{x}", L"Alt + x"},
                                           {{true, false, true}, L"&{!{x}}", L"Alt + Shift + x"},
                                           {{true, true, false}, L"^{!{x}}", L"Control + Shift + x"},
                                           {{false, true, true}, L"^{&{x}}", L"Control + Alt + x"},
                                           {{true, true, true}, L"^{&{!{x}}}", L"Control + Alt + Shift + x"}}) {
        const TComposed composed = ComposeKey(x, c.held);
        EXPECT_EQ(composed.Written, c.written);
        EXPECT_EQ(composed.Readable, c.readable);
    }
    EXPECT_EQ(ComposeKey(f5, {}).Readable, L"[f5]");  // a named key shows even alone
    EXPECT_EQ(ComposeKey(f5, {false, true, false}).Written, L"^{[f5]}");
}

TEST(KeyCapture, Releases)
{
    EXPECT_EQ(ComposeRelease(17, {}).Written, L"^");
    EXPECT_EQ(ComposeRelease(17, {}).Readable, L"Control");
    EXPECT_EQ(ComposeRelease(18, {}).Written, L"&");
    EXPECT_EQ(ComposeRelease(18, {false, true, false}).Written, L"^{&}");
    EXPECT_EQ(ComposeRelease(9, {}).Written, L"[tab]");
    EXPECT_EQ(ComposeRelease(16, {}).Written, L"");                      // Shift alone: nothing
    EXPECT_EQ(ComposeRelease(88, {false, true, false}).Written, L"");    // a group without a key
    EXPECT_EQ(ComposeRelease(17, {true, true, true}).Written, L"^");     // all three: no group
}

TEST(KeyCapture, BracketsOnlyOpenAndCloseNamedKeys)
{
    struct Case {
        const wchar_t* text;
        std::size_t caret;
        wchar_t bracket;
        bool refused;
    };
    for (const Case& c : std::vector<Case>{
             {L"", 0, L'[', false},
             {L"a[f5]b", 6, L'[', false},
             {L"a[", 2, L'[', true},        // right after a "["
             {L"[f", 2, L'[', true},        // inside a name
             {L"[f5]", 1, L'[', true},      // the bracket before the caret is "["
             {L"[f", 2, L']', false},       // closes the open name
             {L"", 0, L']', true},          // as the first character
             {L"a", 1, L']', true},         // no name open
             {L"[", 1, L']', true},         // right after the "["
             {L"[f5]", 4, L']', true},      // the name is closed
             {L"[f5]x[f", 2, L']', true},   // a "]" follows the caret
             {L"[space", 3, L']', false},   // closes it early: "[sp]ace" is the user's to see
         }) {
        EXPECT_EQ(BracketRefused(c.text, c.caret, c.bracket), c.refused) << c.text << " " << c.caret << " " << char(c.bracket);
    }
}

TEST(KeyCapture, TheLimitLeavesNoGroupOpen)
{
    const std::wstring fits(MaxKeyStringLength, L'a');
    EXPECT_EQ(KeyStringWithinLimit(fits), fits);
    // a group cut by the limit goes whole, and so does its modifier sign
    const std::wstring head(MaxKeyStringLength - 4, L'a');
    EXPECT_EQ(KeyStringWithinLimit(head + L"^{&{x}}"), head);
    EXPECT_EQ(KeyStringWithinLimit(head + L"[f12]"), head);
    EXPECT_EQ(KeyStringWithinLimit(head + L"b^{x}"), head + L"b");
    EXPECT_EQ(KeyStringWithinLimit(head + L"b[x]z"), head + L"b[x]");
}

}  // namespace

namespace {

TEST(KeyCapture, DeletionTakesNamedKeysWhole)
{
    struct Case {
        std::wstring text;
        std::size_t start, length;
        bool oneSymbol;
        TKeyEdit after;
    };
    const std::wstring s = L"a[space]b";  // "[space]" holds positions 1 .. 7
    for (const Case& c : std::vector<Case>{
             {s, 8, 0, false, {L"ab", 1}},           // right after "]": the key goes whole
             {s, 8, 0, true, {L"a[spaceb", 7}},      // Shift: only the "]"
             {s, 4, 0, false, {L"ab", 1}},           // inside the key: the key, caret where it began
             {s, 2, 0, false, {L"ab", 1}},           // right after its "["
             {s, 9, 0, false, {L"a[space]", 8}},     // a plain character goes alone
             {s, 0, 0, false, {s, 0}},               // nothing before the caret
             {s, 3, 3, false, {L"ab", 1}},           // a selection inside the key widens to it
             {s, 0, 4, false, {L"b", 0}},            // a selection that ends inside the key
             {s, 0, 9, false, {L"", 0}},             // the whole text
             {L"x[f1", 4, 0, false, {L"x", 1}},      // an unclosed name goes up to the caret
             {L"^{c}", 4, 0, false, {L"^{c", 3}},
         }) {
        EXPECT_EQ(DeleteKeyText(c.text, c.start, c.length, c.oneSymbol), c.after)
            << std::string(c.text.begin(), c.text.end()) << " " << c.start << "+" << c.length;
    }
}

}  // namespace
