// Key presses written as a key sequence: the name of a captured key, the modifier groups
// around it, and what a lone modifier's release writes. The readable form goes to the hint.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The longest key string the editor keeps (a "<SendKey>[...]" node holds 255 characters).
constexpr std::size_t MaxKeyStringLength = 220;

struct TCapturedKey {
    std::wstring Name;  // "[f5]", "[return]", or one character such as "x", "5", ";"
    bool Named = false; // a key of the named-key table (shown in the hint even alone)
};

// A named key as "[" its lower-case name without blanks "]"; a digit, letter or punctuation
// key as its character; nothing for any other key (a media key, a modifier).
std::optional<TCapturedKey> CapturedKeyName(std::uint8_t VirtualKey);

struct TModifiers {
    bool Shift = false;
    bool Control = false;
    bool Alt = false;
};

struct TComposed {
    std::wstring Written;   // what goes into the key string
    std::wstring Readable;  // what the hint shows; empty for none
};

// A captured press with the modifiers held: "^{&{!{x}}}" and "Control + Alt + Shift + x" for
// Control, Alt and Shift with X.
TComposed ComposeKey(const TCapturedKey& Key, TModifiers Held);

// What the release of a key writes when no press was captured since the last release: Control
// alone "^", Alt alone "&", Tab "[tab]", inside the groups of the modifiers still held (Alt
// released while Control is held: "^{&}"); empty for any other key.
TComposed ComposeRelease(std::uint8_t VirtualKey, TModifiers Held);

// A key string kept to MaxKeyStringLength: a longer one is cut back to the length, and then to
// before any group or name the cut left open, so that no brace or bracket is left unclosed.
std::wstring KeyStringWithinLimit(std::wstring_view Keys);

// The bracket met walking from the caret (characters before it) towards the start: "[", "]"
// or 0 for none; and the one met walking from the caret towards the end.
wchar_t BracketBeforeCaret(std::wstring_view Text, std::size_t Caret);
wchar_t BracketAfterCaret(std::wstring_view Text, std::size_t Caret);
// Whether a "[" or "]" put in at the caret (typed, or its key captured alone) would leave the
// named keys unbalanced: "[" only outside every name and not after a "["; "]" only to close
// the name the caret stands in, and not right after its "[".
bool BracketRefused(std::wstring_view Text, std::size_t Caret, wchar_t Bracket);

// The key string after a deletion, and where the caret goes.
struct TKeyEdit {
    std::wstring Text;
    std::size_t Caret = 0;

    bool operator==(const TKeyEdit&) const = default;
};

// The delete button (and Backspace in typing mode): a named key goes as a whole when the caret
// stands right after it or inside it, and a selection that cuts into a named key is widened to
// all of it; any other character goes alone. OneSymbol (Shift held) deletes the selection, or
// the one character before the caret, as written.
TKeyEdit DeleteKeyText(std::wstring_view Text, std::size_t SelStart, std::size_t SelLength, bool OneSymbol);
