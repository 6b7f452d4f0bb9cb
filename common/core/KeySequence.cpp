/*
 * Turns a key sequence into key events and picks the windows that are to receive them.
 * SendKeySequence runs a fresh TInterpreter, which rewrites shifted punctuation, walks the text
 * once, asks the layout for codes and hands its events to a TKeyOutput. InterpretKeySequence takes
 * the same path with a TRecorder as output, so the recorded list follows the same logic as real
 * sending. The interpreter remembers open groups and held modifiers, and releases what is still
 * held at the end. The window routines are separate and work only on the list they are given.
 */
#include "common/core/KeySequence.h"

#include <algorithm>

#include "common/core/AsciiText.h"
#include "common/core/KV_Keys.h"

namespace {

// keybd_event takes the extra information as value * 256 (+ 1 for a press), with the
// MapVirtualKey result cut to 16 bits first, and the scan code as one byte.
std::uint32_t Extra(std::uint32_t mapped, bool press)
{
    // A mapped value of 30 gives 7681 for a press and 7680 otherwise. After the cut to 16 bits the
    // product always fits 32 bits.
    return (mapped & 0xFFFFu) * 256u + (press ? 1u : 0u);
}

std::uint8_t ScanByte(std::uint32_t mapped)
{
    return static_cast<std::uint8_t>(mapped & 0xFFu);
}

// Interprets one sequence. It keeps references to the layout and the output, so both must outlive
// it.
class TInterpreter {
public:
    TInterpreter(const TKeyboardLayout& layout, TKeyOutput& output) : layout_(layout), out_(output) {}

    void Run(std::wstring_view keys)
    {
        // Rewriting comes first so that the loop meets shifted punctuation as ordinary groups; "%"
        // thus takes three steps: "!{", "5" and "}".
        const std::wstring text = RewriteShiftedPunctuation(keys);
        const std::size_t n = text.size();
        std::size_t p = 0;
        while (p < n) {
            const wchar_t ch = text[p];
            if (ch == L'}') {
                CloseGroup();
                ++p;
            } else if (ch == L'!' || ch == L'^' || ch == L'&') {
                const char modifier = ch == L'!' ? 's' : ch == L'^' ? 'c' : 'a';
                Press(modifier);
                // The modifier and its "{" are consumed together as one step. Without a "{", or
                // with the stack full, the modifier is only tapped and a following "{" is skipped
                // by the last branch.
                if (p + 1 < n && text[p + 1] == L'{' && stack_.size() < MaxOpenGroups) {
                    stack_.push_back(modifier);
                    p += 2;
                } else {
                    Release(modifier);
                    ++p;
                }
            } else if (ch == L'[') {
                // A named key needs its "]", and an "[" among the last two characters names none.
                const std::size_t close = p + 3 <= n ? text.find(L']', p + 1) : std::wstring::npos;
                if (close != std::wstring::npos) {
                    // For "[F1]" at index 0, close is 3, the name is "F1" and reading goes on at
                    // index 4. An unknown name is consumed just the same.
                    SendNamedKey(std::wstring_view(text).substr(p + 1, close - p - 1));
                    p = close + 1;
                } else {
                    ++p;
                }
            } else {
                if (ch != L'{')
                    TypeChar(ch);
                ++p;
            }
            // Reached once per pass, also for characters that send nothing, so a stray "}" or an
            // untypable character still costs one delay.
            out_.StepDone();
        }
        // Groups left open, as in "!{a", would leave keys held down in the system. The flags
        // decide here, not the stack, so a modifier opened twice is released once.
        if (shift_)
            Release('s');
        if (alt_)
            Release('a');
        if (control_)
            Release('c');
    }

private:
    static std::uint8_t KeyOf(char modifier)
    {
        return modifier == 's' ? VK_SHIFT_KEY : modifier == 'c' ? VK_CONTROL_KEY : VK_ALT_KEY;
    }

    // Returns a reference so that Press and Release can set the flag. As in KeyOf, a letter other
    // than 's' and 'c' means Alt.
    bool& Flag(char modifier) { return modifier == 's' ? shift_ : modifier == 'c' ? control_ : alt_; }

    // Shift carries its scan code, Control and Alt their character value (mode 2).
    std::uint32_t Mapped(char modifier) const
    {
        const std::uint8_t key = KeyOf(modifier);
        return layout_.MapKeyCode(key, modifier == 's' ? 0 : 2);
    }

    void Press(char modifier)
    {
        Flag(modifier) = true;
        const std::uint32_t mapped = Mapped(modifier);
        out_.SendKeyEvent({KeyOf(modifier), ScanByte(mapped), false, Extra(mapped, true)});
    }

    void Release(char modifier)
    {
        Flag(modifier) = false;
        out_.SendKeyEvent({KeyOf(modifier), 0, true, Extra(Mapped(modifier), false)});
    }

    void CloseGroup()
    {
        // A "}" with no open group is ignored. Otherwise the innermost group closes first: in
        // "^{!{a}b}" the first "}" releases Shift and the second Control.
        if (stack_.empty())
            return;
        const char modifier = stack_.back();
        stack_.pop_back();
        Release(modifier);
    }

    // Presses and releases one key. The caller chooses the mapping: TypeChar passes the scan code,
    // SendNamedKey the character value.
    void Stroke(std::uint8_t key, std::uint32_t mapped)
    {
        out_.SendKeyEvent({key, ScanByte(mapped), false, Extra(mapped, true)});
        out_.SendKeyEvent({key, ScanByte(mapped), true, Extra(mapped, true)});
    }

    void TypeChar(wchar_t ch)
    {
        const std::int16_t scan = layout_.KeyForChar(ch);
        // The shift state in the high byte is dropped, since modifiers come only from the
        // notation. A result of 0x0141 for "A" gives key 0x41, the same as for "a".
        const std::uint8_t key = static_cast<std::uint8_t>(scan & 0xFF);
        if (scan == -1 || key == 0xFF)
            return;  // no key of the layout types this character
        Stroke(key, layout_.MapKeyCode(key, 0));
    }

    void SendNamedKey(std::wstring_view name)
    {
        const TKeyNameEntry* row = FindNamedKey(name);
        if (row == nullptr)
            return;
        // The keypad digits need Num Lock on, every other key needs it off.
        const bool wantOn = IsNumPadDigitKey(*row);
        // The decision is kept in a variable because the stroke may itself change Num Lock. For
        // "[NumLock]" starting from off, asking again afterwards would find it on and undo the
        // change; starting from on, the two toggles and the stroke leave it off.
        const bool toggle = out_.IsNumLockOn() != wantOn;
        if (toggle)
            out_.ToggleNumLock();
        Stroke(row->VirtualKey, layout_.MapKeyCode(row->VirtualKey, 2));
        if (toggle)
            out_.ToggleNumLock();
    }

    const TKeyboardLayout& layout_;
    TKeyOutput& out_;
    // Modifiers of the open groups, innermost last, at most MaxOpenGroups of them.
    std::vector<char> stack_;
    bool shift_ = false;
    bool control_ = false;
    bool alt_ = false;
};

// Records what the interpreter does and simulates Num Lock, so that later named keys see the state
// that earlier steps left.
class TRecorder final : public TKeyOutput {
public:
    explicit TRecorder(bool numLockOn) : numLock_(numLockOn) {}

    void SendKeyEvent(const TKeyEvent& event) override
    {
        actions.push_back({TKeyActionKind::Key, event});
        // Only the press flips the state; counting the release too would cancel it.
        if (event.VirtualKey == VK_NUMLOCK_KEY && !event.KeyUp)
            numLock_ = !numLock_;
    }
    bool IsNumLockOn() override { return numLock_; }
    void ToggleNumLock() override
    {
        // A toggle is recorded as one action, without its key events, so the state has to be
        // flipped here and not in SendKeyEvent.
        actions.push_back({TKeyActionKind::ToggleNumLock, {}});
        numLock_ = !numLock_;
    }
    void StepDone() override { actions.push_back({TKeyActionKind::StepDone, {}}); }

    std::vector<TKeyAction> actions;

private:
    bool numLock_;
};

// "contains" and "equals" of the window search: ASCII letters only change case.
bool TitleContains(std::wstring_view windowTitle, const std::wstring& lowerTitle)
{
    // The caller must pass the title already lower-cased. An empty one is found in any window
    // title.
    return AsciiLower(windowTitle).find(lowerTitle) != std::wstring::npos;
}

}  // namespace

std::wstring RewriteShiftedPunctuation(std::wstring_view Keys)
{
    std::wstring text;
    text.reserve(Keys.size() * 2);
    // The loop reads Keys, never its own output, so nothing is rewritten twice: "a+b" becomes
    // "a!{=}b". "!", "^" and "&" are left alone because they are the notation's modifiers.
    for (wchar_t ch : Keys) {
        wchar_t key = 0;
        switch (ch) {
        case L'"': key = L'\''; break;
        case L'#': key = L'3'; break;
        case L'$': key = L'4'; break;
        case L'%': key = L'5'; break;
        case L'(': key = L'9'; break;
        case L')': key = L'0'; break;
        case L'*': key = L'8'; break;
        case L'+': key = L'='; break;
        case L':': key = L';'; break;
        case L'@': key = L'2'; break;
        case L'<': key = L','; break;
        case L'>': key = L'.'; break;
        case L'?': key = L'/'; break;
        case L'_': key = L'-'; break;
        case L'|': key = L'\\'; break;
        case L'~': key = L'`'; break;
        default: break;
        }
        if (key == 0) {
            text += ch;
        } else {
            text += L"!{";
            text += key;
            text += L'}';
        }
    }
    return text;
}

void SendKeySequence(std::wstring_view Keys, const TKeyboardLayout& Layout, TKeyOutput& Output)
{
    if (Keys.empty())
        return;
    TInterpreter(Layout, Output).Run(Keys);
}

std::vector<TKeyEvent> NumLockToggleEvents(const TKeyboardLayout& Layout)
{
    // Both events carry the scan code, and their extra information stays 0, unlike the events the
    // interpreter builds.
    const std::uint8_t scan = ScanByte(Layout.MapKeyCode(VK_NUMLOCK_KEY, 0));
    return {{VK_NUMLOCK_KEY, scan, false, 0}, {VK_NUMLOCK_KEY, scan, true, 0}};
}

std::vector<TKeyAction> InterpretKeySequence(std::wstring_view Keys, const TKeyboardLayout& Layout,
                                             bool NumLockOn)
{
    TRecorder recorder(NumLockOn);
    SendKeySequence(Keys, Layout, recorder);
    return std::move(recorder.actions);
}

bool IsOwnWindowTitle(std::wstring_view WindowTitle)
{
    constexpr std::wstring_view own = L"tamrel";
    // Only the start of the title counts, so "Tamrel - Options" is an own window too. A title
    // shorter than six characters never compares equal.
    return AsciiLower(WindowTitle.substr(0, own.size())) == own;
}

TTargetChoice ChooseTargetWindow(std::wstring_view Title, std::span<const TTopWindow> Windows)
{
    TTargetChoice choice;
    if (Windows.empty())
        return choice;
    const std::wstring lowerTitle = AsciiLower(Title);
    const TTopWindow& first = Windows[0];
    // The first window gets no separate test for equality, since an equal title also contains the
    // text; an own window in this place is passed over.
    if (!IsOwnWindowTitle(first.Title) && TitleContains(first.Title, lowerTitle)) {
        choice.Found = true;
        choice.Activate = first.Handle;
        return choice;
    }
    // The subtraction cannot wrap because an empty list has already returned. The highest index
    // looked at is 1000.
    const std::size_t last = std::min(Windows.size() - 1, static_cast<std::size_t>(MaxWindowSteps));
    for (std::size_t i = 1; i <= last; ++i) {
        const TTopWindow& w = Windows[i];
        // Equality is tested before the own-window check, so an own window can still be chosen by
        // its full title. Whichever window matches first in Z order wins, even if an equal title
        // follows a mere containing one.
        if (AsciiLower(w.Title) == lowerTitle) {
            choice.Found = true;
            choice.Activate = w.Handle;
            return choice;
        }
        if (IsOwnWindowTitle(w.Title))
            continue;
        if (TitleContains(w.Title, lowerTitle)) {
            choice.Found = true;
            choice.Activate = w.Handle;
            // The list is built by a second scan with the same tests. No earlier window matched,
            // so its first entry is the window chosen here.
            choice.MatchedWindows = CollectMatchingWindows(Title, Windows);
            return choice;
        }
    }
    // No window matched, whether the windows ran out or the steps did: nothing is found, so
    // nothing is typed into whatever window happens to have the focus.
    return choice;
}

std::vector<std::uintptr_t> CollectMatchingWindows(std::wstring_view Title,
                                                   std::span<const TTopWindow> Windows)
{
    // One place of the 101 is kept for the closing 0, which leaves 100 windows.
    constexpr std::size_t maxCount = MatchedWindowsSize - 1;
    std::vector<std::uintptr_t> list;
    if (Windows.empty())
        return list;
    const std::wstring lowerTitle = AsciiLower(Title);
    if (!IsOwnWindowTitle(Windows[0].Title) && TitleContains(Windows[0].Title, lowerTitle))
        list.push_back(Windows[0].Handle);
    const std::size_t last = std::min(Windows.size() - 1, static_cast<std::size_t>(MaxWindowSteps));
    for (std::size_t i = 1; i <= last && list.size() < maxCount; ++i) {
        const TTopWindow& w = Windows[i];
        // These tests must stay in step with ChooseTargetWindow, or the list could miss the window
        // that was activated.
        if (AsciiLower(w.Title) == lowerTitle)
            list.push_back(w.Handle);
        else if (!IsOwnWindowTitle(w.Title) && TitleContains(w.Title, lowerTitle))
            list.push_back(w.Handle);
    }
    return list;
}
