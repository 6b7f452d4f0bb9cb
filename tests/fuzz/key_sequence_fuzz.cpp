// Key sequences of any text through the interpreter with a US layout: no modifier stays down
// at the end, every typed key goes down and up at once, Num Lock ends as it began unless the
// sequence pressed Num Lock itself, and no shifted punctuation survives the rewriting.
//
// Input: the Num Lock state, then the key sequence (UTF-16).
#include <algorithm>
#include <map>

#include "FuzzSupport.h"
#include "common/core/KV_Keys.h"
#include "common/core/KeySequence.h"
#include "common/core/KV_Str.h"

namespace {

class TUsLayout final : public TKeyboardLayout {
public:
    std::int16_t KeyForChar(wchar_t ch) const override
    {
        if (ch >= L'a' && ch <= L'z') return static_cast<std::int16_t>(ch - L'a' + 'A');
        if (ch >= L'A' && ch <= L'Z') return static_cast<std::int16_t>(0x100 | ch);
        if (ch >= L'0' && ch <= L'9') return static_cast<std::int16_t>(ch);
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
        case L'\x0444': return 0x41;  // a Cyrillic letter on the A key
        case L'\x00ff': return 0x2ff; // a key code of 0xFF: no key
        default: return -1;
        }
    }
    std::uint32_t MapKeyCode(std::uint32_t code, std::uint32_t mapType) const override
    {
        if (mapType == 0) return code == 16 ? 0x1002A : code + 0x100;
        return code >= 'A' && code <= 'Z' ? code : 0;
    }
};

bool IsModifier(std::uint8_t vk) { return vk == VK_SHIFT_KEY || vk == VK_CONTROL_KEY || vk == VK_ALT_KEY; }

}  // namespace

FUZZ_TARGET
{
    TFuzzReader in(Data, Size);
    const bool numLockOn = in.Bool();
    const std::wstring keys = in.RestText();

    const std::wstring rewritten = RewriteShiftedPunctuation(keys);
    FUZZ_CHECK(rewritten.find_first_of(L"\"#$%()*+:@<>?_|~") == std::wstring::npos);

    const TUsLayout layout;
    const std::vector<TKeyAction> actions = InterpretKeySequence(keys, layout, numLockOn);
    std::map<std::uint8_t, bool> down;
    bool numLock = numLockOn;
    bool pressedNumLock = false;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const TKeyAction& a = actions[i];
        if (a.Kind == TKeyActionKind::ToggleNumLock) {
            numLock = !numLock;
            continue;
        }
        if (a.Kind != TKeyActionKind::Key) continue;
        const TKeyEvent& e = a.Event;
        if (IsModifier(e.VirtualKey)) {
            down[e.VirtualKey] = !e.KeyUp;
            continue;
        }
        if (e.KeyUp) continue;
        // A typed or named key: its release follows at once.
        FUZZ_CHECK(i + 1 < actions.size() && actions[i + 1].Kind == TKeyActionKind::Key);
        FUZZ_CHECK(actions[i + 1].Event.VirtualKey == e.VirtualKey && actions[i + 1].Event.KeyUp);
        FUZZ_CHECK(e.VirtualKey != 0xFF);
        if (e.VirtualKey == VK_NUMLOCK_KEY) {
            numLock = !numLock;
            pressedNumLock = true;
        }
    }
    for (const auto& [vk, isDown] : down) FUZZ_CHECK(!isDown);
    if (!pressedNumLock) FUZZ_CHECK(numLock == numLockOn);
    FUZZ_CHECK(std::count_if(actions.begin(), actions.end(),
                             [](const TKeyAction& a) { return a.Kind == TKeyActionKind::StepDone; }) <=
               static_cast<std::ptrdiff_t>(rewritten.size()));

    KeySequenceToText(keys);
    return 0;
}

FUZZ_SEEDS
{
    for (std::wstring_view keys :
         {L"abc", L"^{c}", L"!{abc}def", L"&{[Tab]}", L"^!{[Delete]}", L"[NumPad5][NumLock][numpad0]", L"%(a)~|",
          L"[Return][F1][F12][Left][rigth]", L"!{^{&{a}}}}}}", L"[", L"a[", L"[]", L"[ return ]", L"Звук фа",
          L"^{!{&{^{!{&{^{!{&{x", L"!!!^^^&&&{{{", L"\x00ff\x0444", L"{}{}{}{}"}) {
        for (bool numLock : {false, true}) {
            TFuzzWriter w;
            w.Bool(numLock).RestText(keys);
            Seeds.Add(w);
        }
    }
}
