/*
 * Runs the key-sequence interpreter and the target-window search on plain data, so no key is sent
 * and no real window is touched. InterpretKeySequence gets a string, a fake keyboard layout and
 * the Num Lock state, and hands back a list of actions; Trace turns that list into one line of
 * text for the table-driven cases. Trace drops scan codes and extra values, so a separate test
 * compares complete events. The window tests pass hand-made title lists, topmost window first, to
 * ChooseTargetWindow.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/core/KeySequence.h"

namespace {

// A US keyboard: letters and digits, a few punctuation keys; no key for anything else.
class TFakeUsLayout final : public TKeyboardLayout {
public:
    // The low byte is the virtual key and 0x100 marks a character that needs Shift: 'a' gives
    // 0x41, 'A' gives 0x141. A character without a key gives -1, which the interpreter must tell
    // apart from a key.
    std::int16_t KeyForChar(wchar_t ch) const override
    {
        if (ch >= L'a' && ch <= L'z')
            return static_cast<std::int16_t>(ch - L'a' + 'A');
        if (ch >= L'A' && ch <= L'Z')
            return static_cast<std::int16_t>(0x100 | ch);
        if (ch >= L'0' && ch <= L'9')
            return static_cast<std::int16_t>(ch);
        switch (ch) {
        case L' ': return 0x20;
        case L';': return 0xBA;
        case L'=': return 0xBB;
        case L',': return 0xBC;
        case L'-': return 0xBD;
        case L'.': return 0xBE;
        case L'/': return 0xBF;
        case L'`': return 0xC0;
        case L'\\': return 0xDC;
        case L']': return 0xDD;
        case L'\'': return 0xDE;
        default: return -1;
        }
    }
    // Map type 0 gives scan codes and any other type takes the second branch. The two answer
    // differently for the same key, so an expected event reveals which type was asked for: key 17
    // gives 0x111 in type 0 but 0 otherwise.
    std::uint32_t MapKeyCode(std::uint32_t code, std::uint32_t mapType) const override
    {
        if (mapType == 0) {
            switch (code) {
            case 16: return 0x1002A;  // more than 16 bits: cut before use
            case 'A': return 0x1E;
            case 144: return 0x45;
            default: return code + 0x100;
            }
        }
        if (code >= 'A' && code <= 'Z')
            return code;
        return code == 13 ? 0x0D : 0;
    }
};

// Keys without a readable name appear as "#" and the decimal code, so 0xDD, the key for "]", shows
// as "#221" in the expected traces.
std::wstring KeyName(std::uint8_t vk)
{
    switch (vk) {
    case 16: return L"Shift";
    case 17: return L"Ctrl";
    case 18: return L"Alt";
    default: break;
    }
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return std::wstring(1, static_cast<wchar_t>(vk));
    return L"#" + std::to_wstring(vk);
}

// "Shift+" a press, "Shift-" a release, "NL~" a Num Lock toggle, "|" the end of a step.
std::wstring Trace(std::wstring_view keys, bool numLockOn = false)
{
    std::wstring trace;
    for (const TKeyAction& action : InterpretKeySequence(keys, TFakeUsLayout(), numLockOn)) {
        // The blank goes in front of every action but the first, so a trace never ends in one and
        // an empty list gives an empty string.
        if (!trace.empty())
            trace += L' ';
        switch (action.Kind) {
        case TKeyActionKind::Key:
            trace += KeyName(action.Event.VirtualKey) + (action.Event.KeyUp ? L"-" : L"+");
            break;
        case TKeyActionKind::ToggleNumLock: trace += L"NL~"; break;
        case TKeyActionKind::StepDone: trace += L"|"; break;
        }
    }
    return trace;
}

}  // namespace

TEST(KeySequence, ModifiersGroupsAndCharacters)
{
    // A modifier holds only when "{" follows it; in "!a" Shift is pressed and released as a step
    // of its own, before the A. A "}" releases the group opened last, and with nothing open it is
    // still a step. Groups left open at the end are released in a fixed order, not by nesting:
    // "&{^{!{1" opens Alt before Ctrl, yet Alt is released first. No step end follows that
    // release.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"!{a}", L"Shift+ | A+ A- | Shift- |"},
        {L"!a", L"Shift+ Shift- | A+ A- |"},
        {L"A", L"A+ A- |"},  // the layout's shift state is not applied
        {L"^{!{x}}", L"Ctrl+ | Shift+ | X+ X- | Shift- | Ctrl- |"},
        {L"^{c", L"Ctrl+ | C+ C- | Ctrl-"},  // an open group is released at the end
        {L"&{^{!{1", L"Alt+ | Ctrl+ | Shift+ | 1+ 1- | Shift- Alt- Ctrl-"},  // Shift, Alt, Control
        {L"}}", L"| |"},
        {L"{", L"|"},
        {L"]", L"#221+ #221- |"},
        {L"a\u0436b", L"A+ A- | | B+ B- |"},  // no key for the character: nothing is sent
    };
    for (const auto& [keys, trace] : cases)
        EXPECT_EQ(Trace(keys), trace) << testing::PrintToString(std::wstring(keys));
}

TEST(KeySequence, ShiftedPunctuationBecomesShiftGroups)
{
    // The characters tried here leave out "!", "^", "&" and the braces, which the sequence syntax
    // uses itself. The last check shows that the interpreter applies the rewriting too: "%"
    // becomes "!{5}" and so does get Shift, unlike the capital "A" in the test above.
    EXPECT_EQ(RewriteShiftedPunctuation(L"a%\"~|b"), L"a!{5}!{'}!{`}!{\\}b");
    EXPECT_EQ(RewriteShiftedPunctuation(L"#$()*+:@<>?_"),
              L"!{3}!{4}!{9}!{0}!{8}!{=}!{;}!{2}!{,}!{.}!{/}!{-}");
    EXPECT_EQ(Trace(L"%"), L"Shift+ | 5+ 5- | Shift- |");
}

TEST(KeySequence, NamedKeys)
{
    // An unknown name such as "[Foo]" is consumed whole and still ends a step. With Num Lock off,
    // a number pad digit needs it on, so a toggle goes before the key and another after it to
    // restore the state.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"[ RETURN ]", L"#13+ #13- |"},
        {L"[return]", L"#13+ #13- |"},
        {L"[Foo]", L"|"},
        {L"[Home]", L"#36+ #36- |"},
        {L"[NumPad5]", L"NL~ #101+ #101- NL~ |"},
        {L"x[", L"X+ X- | |"},             // no "]": skipped
        {L"[]a", L"| A+ A- |"},            // an empty name sends nothing
        {L"a[b", L"A+ A- | | B+ B- |"},    // an "[" among the last two characters names nothing
        {L"^{[f5]}", L"Ctrl+ | #116+ #116- | Ctrl- |"},
    };
    for (const auto& [keys, trace] : cases)
        EXPECT_EQ(Trace(keys), trace) << testing::PrintToString(std::wstring(keys));

    // With Num Lock on, the need is reversed: Home is wrapped in toggles and the number pad digit
    // goes out bare.
    EXPECT_EQ(Trace(L"[Home]", true), L"NL~ #36+ #36- NL~ |");
    EXPECT_EQ(Trace(L"[NumPad5]", true), L"#101+ #101- |");
    // Pressing Num Lock itself changes the state the next key finds.
    EXPECT_EQ(Trace(L"[NumLock][NumPad1]"), L"#144+ #144- | #97+ #97- |");
}

TEST(KeySequence, KeyEventArguments)
{
    const TFakeUsLayout layout;
    const auto actions = InterpretKeySequence(L"!{a}[return]^", layout, false);
    // Builds a key action from its four event fields, in the order key, scan code, release flag,
    // extra value.
    const auto key = [](std::uint8_t vk, std::uint8_t scan, bool up, std::uint32_t extra) {
        return TKeyAction{TKeyActionKind::Key, {vk, scan, up, extra}};
    };
    const TKeyAction step{TKeyActionKind::StepDone, {}};
    // The extra value holds the mapped code in its second byte. For Shift, 0x1002A is cut to 0x2A,
    // and the press carries 0x2A01. A modifier's release has scan code 0 and a low byte of 0,
    // while the release of a letter or named key repeats the values of its press.
    const std::vector<TKeyAction> expected = {
        key(16, 0x2A, false, 0x2A01), step,                             // Shift: scan code
        key('A', 0x1E, false, 0x1E01), key('A', 0x1E, true, 0x1E01), step,
        key(16, 0, true, 0x2A00), step,
        key(13, 0x0D, false, 0x0D01), key(13, 0x0D, true, 0x0D01), step,  // named: mode 2
        key(17, 0, false, 1), key(17, 0, true, 0), step,
    };
    EXPECT_EQ(actions, expected);

    // A toggle is a press and a release of key 144, with the scan code filled in but the extra
    // value left at 0.
    EXPECT_EQ(NumLockToggleEvents(layout),
              (std::vector<TKeyEvent>{{144, 0x45, false, 0}, {144, 0x45, true, 0}}));
}

TEST(KeySequence, GroupStackIsBounded)
{
    std::wstring keys;
    // The bound is inclusive, so this writes one group more than fits on the stack.
    for (std::size_t i = 0; i <= MaxOpenGroups; ++i)
        keys += L"^{";
    keys += L"a";
    const auto actions = InterpretKeySequence(keys, TFakeUsLayout(), false);
    std::vector<TKeyEvent> events;
    // Step ends are dropped, so that the indexes below count key events only.
    for (const TKeyAction& action : actions)
        if (action.Kind == TKeyActionKind::Key)
            events.push_back(action.Event);
    // 255 groups open; the next Control is pressed and released at once, its "{" ignored.
    ASSERT_EQ(events.size(), MaxOpenGroups + 1 + 1 + 2);
    // The first MaxOpenGroups events are the presses of the groups that fit, which makes this
    // index the press of the one too many. The asserted total leaves no room for another Control
    // release after the A.
    EXPECT_EQ(events[MaxOpenGroups].VirtualKey, 17);
    EXPECT_FALSE(events[MaxOpenGroups].KeyUp);
    EXPECT_EQ(events[MaxOpenGroups + 1].VirtualKey, 17);
    EXPECT_TRUE(events[MaxOpenGroups + 1].KeyUp);
    EXPECT_EQ(events[MaxOpenGroups + 2].VirtualKey, 'A');
}

TEST(KeySequence, EmptySequenceDoesNothing)
{
    // Not even a step end comes out, whereas a lone "{" does produce one.
    EXPECT_TRUE(InterpretKeySequence(L"", TFakeUsLayout(), false).empty());
}

TEST(TargetWindow, SubstringMatchCollectsAllButOwnWindows)
{
    const std::vector<TTopWindow> windows = {
        {1, L"Program Manager"}, {2, L"Untitled - Notepad"}, {3, L"Tamrel notepad"},
        {4, L"notepad Help"},    {5, L"Calculator"},         {6, L"NOTEPAD++"},
    };
    // Case is ignored. Window 3 contains the text as well but is one of the program's own, so it
    // is left out; the first match, 2, is the one to activate.
    const TTargetChoice choice = ChooseTargetWindow(L"Notepad", windows);
    EXPECT_TRUE(choice.Found);
    EXPECT_EQ(choice.Activate, 2u);
    EXPECT_EQ(choice.MatchedWindows, (std::vector<std::uintptr_t>{2, 4, 6}));

    // The topmost window matches: only it, no list.
    const TTargetChoice top = ChooseTargetWindow(L"Manager", windows);
    EXPECT_TRUE(top.Found);
    EXPECT_EQ(top.Activate, 1u);
    EXPECT_TRUE(top.MatchedWindows.empty());
}

TEST(TargetWindow, OwnWindowsOnlyByWholeTitle)
{
    // "[TV]" is only part of an own title, so window 2 does not count. "tamrel" equals the whole
    // title of window 3 apart from case, and such a match returns no list.
    const std::vector<TTopWindow> windows = {{1, L"Desktop"}, {2, L"Tamrel  [TV]"}, {3, L"TAMREL"}};
    EXPECT_FALSE(ChooseTargetWindow(L"[TV]", windows).Found);
    const TTargetChoice exact = ChooseTargetWindow(L"tamrel", windows);
    EXPECT_TRUE(exact.Found);
    EXPECT_EQ(exact.Activate, 3u);
    EXPECT_TRUE(exact.MatchedWindows.empty());
    EXPECT_TRUE(IsOwnWindowTitle(L"TamRel IR Learn"));
    EXPECT_FALSE(IsOwnWindowTitle(L"Tamr"));
}

TEST(TargetWindow, StepLimits)
{
    std::vector<TTopWindow> windows;
    // The topmost window is looked at before the steps are counted, so MaxWindowSteps + 1 windows
    // are exactly as many as the search can reach.
    for (std::uintptr_t i = 1; i <= MaxWindowSteps + 1; ++i)
        windows.push_back({i, L"Window " + std::to_wstring(i)});
    // Every step used with windows left: not found, so nothing is sent anywhere.
    const TTargetChoice none = ChooseTargetWindow(L"absent", windows);
    EXPECT_FALSE(none.Found);
    EXPECT_EQ(none.Activate, 0u);
    // A match beyond the last step is not looked at; one at the last step is found.
    windows.push_back({5000, L"absent"});
    EXPECT_FALSE(ChooseTargetWindow(L"absent", windows).Found);
    windows.pop_back();
    windows.back().Title = L"the absent one";
    const TTargetChoice last = ChooseTargetWindow(L"absent", windows);
    EXPECT_TRUE(last.Found);
    EXPECT_EQ(last.Activate, static_cast<std::uintptr_t>(MaxWindowSteps + 1));
    windows.pop_back();
    // Here the list runs out within the step limit, which must also end as not found.
    EXPECT_FALSE(ChooseTargetWindow(L"absent", windows).Found);

    // At most 100 windows are collected.
    EXPECT_EQ(CollectMatchingWindows(L"window", windows).size(), MatchedWindowsSize - 1);
}
