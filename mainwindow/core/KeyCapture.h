// Key presses written as a key sequence: the name of a captured key, the modifier groups
// around it, and what a lone modifier's release writes. The readable form goes to the hint.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A key is captured while the key string has at most this many characters, so one capture may
// pass it; a "<SendKey>[...]" node holds 255 characters, room for the longest capture after it.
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

// The delete button (also Backspace in typing mode): a named key goes as a whole when the caret
// stands right after it or inside it, and a selection that cuts into a named key is widened to
// all of it; any other character goes alone. With Shift held the selection, or the one
// character before the caret, goes as written, unless the caret stands after the only character
// of a name ("[a]" with the caret after "a") or at either end of the text after anything but
// a "]": there the rules without Shift apply.
TKeyEdit DeleteKeyText(std::wstring_view Text, std::size_t SelStart, std::size_t SelLength, bool ShiftHeld);

// A selection given way to a captured or typed key: widened to the named keys it cuts into, as
// the delete button does without Shift. Text and caret unchanged without a selection.
TKeyEdit ReplacedSelection(std::wstring_view Text, std::size_t SelStart, std::size_t SelLength);

// The selection tests of the deletion. Start is the number of characters before the selection;
// the selected characters are Start + 1 .. Start + Length, numbered from 1. False when Length
// is 0 or the selection passes the end.
// The first bracket among the selected characters is "]".
bool ClosingBracketAhead(std::wstring_view Text, std::size_t Start, std::size_t Length);
// Walking from character Start + Length down to character Start (1 at the least), the first
// bracket met is "[".
bool OpeningBracketBehind(std::wstring_view Text, std::size_t Start, std::size_t Length);
// The selection lies wholly inside the name of a named key: no bracket selected, a "[" before it
// and a "]" after it, and it ends before the last character of the text.
bool SelectionInsideSpecialKey(std::wstring_view Text, std::size_t Start, std::size_t Length);
// The position (from 1) of the "[" met walking from character Pos down to 1, or of the "]" met
// walking from Pos up to the end; 0 when there is none or Pos is outside 1 .. length.
std::size_t SpecialKeyStart(std::wstring_view Text, std::size_t Pos);
std::size_t SpecialKeyEnd(std::wstring_view Text, std::size_t Pos);

// A capital letter typed in typing mode, written as Shift with the letter: "A" to "Z" lower-cased
// ("!{a}", readable "Shift + a"), a Cyrillic capital of code page 1251 (bytes 192 to 223) as it
// is ("!{Я}"); nothing for any other character.
std::optional<TComposed> TypedCapital(wchar_t Key);
