#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mainwindow/core/ConfigEdit.h"
#include "mainwindow/core/KeyCapture.h"
#include "mainwindow/core/NodeText.h"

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

}  // namespace

namespace {

TEST(KeyCapture, DeletionTakesNamedKeysWhole)
{
    struct Case {
        std::wstring text;
        std::size_t start, length;
        bool shift;
        TKeyEdit after;
    };
    const std::wstring s = L"a[space]b";  // "[space]" is characters 2 .. 8
    for (const Case& c : std::vector<Case>{
             {s, 8, 0, false, {L"ab", 1}},            // right after "]": the key goes whole
             {s, 8, 0, true, {L"a[spaceb", 7}},       // Shift: only the "]"
             {L"[space]", 7, 0, true, {L"[space", 6}},  // Shift at the end after a "]": the "]"
             {s, 4, 0, false, {L"ab", 1}},            // inside the key: the key, caret where it began
             {s, 2, 0, false, {L"ab", 1}},            // right after its "["
             {L"x[", 2, 0, false, {L"x", 1}},         // a "[" with no "]" after it: up to the caret
             {L"[a]", 2, 0, true, {L"", 0}},          // Shift after a name's only character: the key
             {L"[spac", 5, 0, false, {L"[spa", 4}},   // an unclosed name loses one character
             {L"[spac", 3, 0, false, {L"[sac", 2}},
             {L"a]b", 2, 0, false, {L"ab", 1}},       // a "]" without its "[" goes alone
             {s, 9, 0, false, {L"a[space]", 8}},      // a plain character goes alone
             {s, 0, 0, false, {s, 0}},                // nothing before the caret
             {s, 3, 3, false, {L"ab", 1}},            // a selection inside the key widens to it
             {s, 0, 4, false, {L"b", 0}},             // a selection that ends inside the key
             {L"[f5]", 2, 2, false, {L"", 0}},        // one that starts inside it
             {L"x[f5]y", 3, 3, false, {L"x", 1}},
             {L"x[f5]y[g1]", 3, 5, false, {L"x", 1}},  // cuts into two keys: both go
             {L"[a][b]", 1, 2, false, {L"[b]", 0}},
             {L"x[f5", 0, 2, false, {L"f5", 0}},      // no "]" to widen to
             {L"[f5]", 2, 1, true, {L"[f]", 2}},      // Shift: the selection as it stands
             {s, 0, 9, false, {L"", 0}},              // the whole text
             {L"^{c}", 4, 0, false, {L"^{c", 3}},
         }) {
        EXPECT_EQ(DeleteKeyText(c.text, c.start, c.length, c.shift), c.after)
            << std::string(c.text.begin(), c.text.end()) << " " << c.start << "+" << c.length << (c.shift ? " shift" : "");
    }
}

TEST(KeyCapture, AKeyReplacesTheSelectionWidenedToWholeNamedKeys)
{
    EXPECT_EQ(ReplacedSelection(L"[f5]", 2, 2), (TKeyEdit{L"", 0}));
    EXPECT_EQ(ReplacedSelection(L"ab[f5]", 1, 2), (TKeyEdit{L"a", 1}));
    EXPECT_EQ(ReplacedSelection(L"ab[f5]", 2, 0), (TKeyEdit{L"ab[f5]", 2}));  // no selection: nothing goes
}

TEST(KeyCapture, TypedCapitalsAreShiftGroups)
{
    struct Case {
        wchar_t key;
        std::optional<std::wstring> written, readable;
    };
    for (const Case& c : std::vector<Case>{{L'A', L"!{a}", L"Shift + a"},
                                           {L'Z', L"!{z}", L"Shift + z"},
                                           {L'А', L"!{А}", L"Shift + А"},  // code page 1251 byte 192
                                           {L'Я', L"!{Я}", L"Shift + Я"},  // byte 223
                                           {L'Ё', std::nullopt, std::nullopt},  // byte 168: not among them
                                           {L'я', std::nullopt, std::nullopt},
                                           {L'a', std::nullopt, std::nullopt},
                                           {L'[', std::nullopt, std::nullopt}}) {
        const std::optional<TComposed> typed = TypedCapital(c.key);
        ASSERT_EQ(typed.has_value(), c.written.has_value()) << int(c.key);
        if (typed) {
            EXPECT_EQ(typed->Written, *c.written);
            EXPECT_EQ(typed->Readable, *c.readable);
        }
    }
}

TEST(KeyCapture, TheLongestCaptureAfterTheLimitStillFitsANode)
{
    // a capture is taken while the text has at most MaxKeyStringLength characters
    const std::size_t room = MaxNodeTextLength - SendKeyNodeText(L"").size() - MaxKeyStringLength;
    std::size_t longest = 0;
    for (int vk = 0; vk < 256; ++vk) {
        const std::optional<TCapturedKey> key = CapturedKeyName(static_cast<std::uint8_t>(vk));
        if (key) longest = std::max(longest, ComposeKey(*key, {true, true, true}).Written.size());
        for (const TModifiers held : {TModifiers{true, false, false}, TModifiers{true, true, false}, TModifiers{true, false, true}})
            longest = std::max(longest, ComposeRelease(static_cast<std::uint8_t>(vk), held).Written.size());
    }
    EXPECT_EQ(longest, std::wstring(L"^{&{!{[popupmenu]}}}").size());
    EXPECT_LE(longest, room);
}

}  // namespace
