/*
 * Turns key presses into key-string text and edits that text so that bracketed key names stay
 * whole. A press or release is wrapped in one brace group for each modifier held, and the closing
 * braces are counted from the opening ones. Deletion and replacement share one path, which widens
 * a selection to the names it cuts into. Two ways of counting meet here: carets and selection
 * starts are the number of characters before them, while At, Erase and the SpecialKey searches
 * number characters from 1, so a selection begins at Start + 1.
 */
#include "mainwindow/core/KeyCapture.h"

#include <algorithm>

#include "common/core/AsciiText.h"
#include "common/core/Cp1251.h"
#include "common/core/KV_Keys.h"
#include "mainwindow/core/KeyString.h"

std::optional<TCapturedKey> CapturedKeyName(std::uint8_t VirtualKey)
{
    // The named table is asked first, so a key code found in both tables comes out in its
    // bracketed form.
    for (const TKeyNameEntry& row : NamedKeys)
        if (row.VirtualKey == VirtualKey)
            return TCapturedKey{L"[" + WrittenKeyName(row.Name) + L"]", true};
    for (std::size_t i = 0; i < KeyNames.size(); ++i) {
        if (KeyNames[i].VirtualKey != VirtualKey)
            continue;
        // The ranges below count table rows from 1, while the index counts from 0. Inserting or
        // reordering rows in KeyNames shifts which keys can be captured. The first row with the
        // code decides; a later row with the same code is not looked at.
        const std::size_t row = i + 1;
        if ((row >= 22 && row <= 57) || (row >= 88 && row <= 95) || (row >= 98 && row <= 100))
            return TCapturedKey{std::wstring(KeyNames[i].Name), false};
        return std::nullopt;
    }
    return std::nullopt;
}

namespace {

// The group prefix of a set of modifiers and its readable form, outermost first.
void Prefix(TModifiers held, std::wstring& written, std::wstring& readable)
{
    if (held.Control) {
        written += L"^{";
        readable += L"Control + ";
    }
    if (held.Alt) {
        written += L"&{";
        readable += L"Alt + ";
    }
    if (held.Shift) {
        written += L"!{";
        readable += L"Shift + ";
    }
}

std::wstring Closing(std::wstring_view written)
{
    std::size_t open = 0;
    // Every "{" counts, whatever wrote it, so callers must pass text whose braces are all group
    // openings.
    for (wchar_t ch : written)
        if (ch == L'{')
            ++open;
    return std::wstring(open, L'}');
}

}  // namespace

TComposed ComposeKey(const TCapturedKey& Key, TModifiers Held)
{
    TComposed c;
    Prefix(Held, c.Written, c.Readable);
    const bool none = c.Written.empty();
    c.Written += Key.Name;
    // The key's own text is cut off before counting, so a key whose name is "{" gets no closing
    // brace of its own. For Control with "x" the prefix "^{" holds one brace and the result is
    // "^{x}".
    c.Written += Closing(c.Written.substr(0, c.Written.size() - Key.Name.size()));
    c.Readable = none ? (Key.Named ? Key.Name : L"") : c.Readable + Key.Name;
    return c;
}

TComposed ComposeRelease(std::uint8_t VirtualKey, TModifiers Held)
{
    TComposed c;
    // all three held, or none: no group
    if (!(Held.Shift && Held.Control && Held.Alt))
        Prefix(Held, c.Written, c.Readable);
    switch (VirtualKey) {
    case 18:
        c.Written += L"&";
        c.Readable += L"Alt";
        break;
    case 17:
        c.Written += L"^";
        c.Readable += L"Control";
        break;
    case 9:
        c.Written += L"[tab]";
        c.Readable += L"[tab]";
        break;
    default: break;
    }
    // An open brace at the end means the key added nothing. Without this test another key released
    // while Control is held would write the empty group "^{}".
    if (c.Written.empty() || c.Written.back() == L'{')
        return {};
    c.Written += Closing(c.Written);
    return c;
}

namespace {

bool IsBracket(wchar_t ch) { return ch == L'[' || ch == L']'; }

// Character Pos of the text, numbered from 1 (within 1 .. size).
wchar_t At(std::wstring_view text, std::size_t pos) { return text[pos - 1]; }

// Characters First .. Last (from 1) deleted, the caret where they began.
TKeyEdit Erase(std::wstring_view text, std::size_t first, std::size_t last)
{
    std::wstring t(text);
    t.erase(first - 1, last - first + 1);
    return {t, first - 1};
}

bool SelectionFits(std::wstring_view text, std::size_t start, std::size_t length)
{
    // The subtraction comes after the start is checked and cannot wrap, whereas start + length
    // could overflow for huge values.
    return length >= 1 && start <= text.size() && length <= text.size() - start;
}

// The selection widened to the named keys it cuts into (the rules without Shift).
TKeyEdit WidenedDeletion(std::wstring_view text, std::size_t start, std::size_t length)
{
    std::size_t first = start + 1, last = start + length;
    if (SelectionInsideSpecialKey(text, start, length)) {
        first = SpecialKeyStart(text, start);
        last = SpecialKeyEnd(text, last);
    } else {
        // Here the start cuts a name. In "a[f5]b" with "5]b" selected (start 3, length 3) the
        // first selected bracket is "]", so the start moves back to the "[" at 2 and characters 2
        // to 6 go, leaving "a" with the caret at 1.
        if (ClosingBracketAhead(text, start, length))
            if (const std::size_t open = SpecialKeyStart(text, start))
                first = open;
        // The same for the end, measured on the range as widened so far. With "a[f" selected in
        // "a[f5]b" the last bracket is "[", so the end moves on to the "]" at 5 and "b" remains.
        if (OpeningBracketBehind(text, first - 1, last - first + 1))
            if (const std::size_t close = SpecialKeyEnd(text, last))
                last = close;
    }
    return Erase(text, first, last);
}

}  // namespace

bool ClosingBracketAhead(std::wstring_view Text, std::size_t Start, std::size_t Length)
{
    if (!SelectionFits(Text, Start, Length))
        return false;
    for (std::size_t i = Start + 1; i <= Start + Length; ++i)
        if (IsBracket(At(Text, i)))
            return At(Text, i) == L']';
    return false;
}

bool OpeningBracketBehind(std::wstring_view Text, std::size_t Start, std::size_t Length)
{
    if (!SelectionFits(Text, Start, Length))
        return false;
    // The walk also takes in the character just before the selection. The lower bound of 1 matters
    // because i is unsigned: with 0 as the bound the loop would never end.
    for (std::size_t i = Start + Length; i >= std::max<std::size_t>(Start, 1); --i)
        if (IsBracket(At(Text, i)))
            return At(Text, i) == L'[';
    return false;
}

bool SelectionInsideSpecialKey(std::wstring_view Text, std::size_t Start, std::size_t Length)
{
    // A "[" must stand before the selection and a "]" after it, so a selection touching either end
    // of the text cannot qualify.
    if (Start < 1 || !SelectionFits(Text, Start, Length) || Start + Length >= Text.size())
        return false;
    for (std::size_t i = Start + 1; i <= Start + Length; ++i)
        if (IsBracket(At(Text, i)))
            return false;
    return BracketBeforeCaret(Text, Start) == L'[' && BracketAfterCaret(Text, Start + Length) == L']';
}

std::size_t SpecialKeyStart(std::wstring_view Text, std::size_t Pos)
{
    if (Pos < 1 || Pos > Text.size())
        return 0;
    // A "]" on the way does not stop the walk: in "[a]b" position 4 still gives 1.
    for (std::size_t i = Pos; i >= 1; --i)
        if (At(Text, i) == L'[')
            return i;
    return 0;
}

std::size_t SpecialKeyEnd(std::wstring_view Text, std::size_t Pos)
{
    if (Pos < 1 || Pos > Text.size())
        return 0;
    for (std::size_t i = Pos; i <= Text.size(); ++i)
        if (At(Text, i) == L']')
            return i;
    return 0;
}

TKeyEdit DeleteKeyText(std::wstring_view Text, std::size_t SelStart, std::size_t SelLength, bool ShiftHeld)
{
    const std::size_t size = Text.size();
    const std::size_t p = std::min(SelStart, size);  // the caret: characters before it
    const std::size_t length = std::min(SelLength, size - p);
    if (ShiftHeld && size > 0) {
        // True when the caret has two characters before it and one after, which keeps both At
        // calls below within the text.
        const bool inner = p >= 2 && p + 1 <= size;
        const bool oneSymbol = inner ? !(At(Text, p - 1) == L'[' && At(Text, p + 1) == L']')
                                     : p >= 1 && At(Text, p) == L']';
        // Both ways to get here need p to be at least 1, so erasing the character before the caret
        // is in range.
        if (oneSymbol)
            return length > 0 ? Erase(Text, p + 1, p + length) : Erase(Text, p, p);
    }
    // This also catches an empty text, where size and length are both 0.
    if (p == 0 && length == size)
        return {};
    if (length > 0)
        return WidenedDeletion(Text, p, length);
    if (p == 0)
        return {std::wstring(Text), 0};
    // The single character before the caret is tested as if it were selected. In "[f5]" with the
    // caret at 2 that is "f", which lies inside the name, so characters 1 to 4 go.
    if (At(Text, p) == L'[' || SelectionInsideSpecialKey(Text, p - 1, 1)) {
        // the whole named key; an unclosed one up to the caret
        const std::size_t close = SpecialKeyEnd(Text, p);
        return Erase(Text, SpecialKeyStart(Text, p), close != 0 ? close : p);
    }
    // The caret stands right after a name. A "]" with no "[" before it is erased alone.
    if (At(Text, p) == L']') {
        const std::size_t open = SpecialKeyStart(Text, p);
        return Erase(Text, open != 0 ? open : p, p);
    }
    return Erase(Text, p, p);
}

TKeyEdit ReplacedSelection(std::wstring_view Text, std::size_t SelStart, std::size_t SelLength)
{
    const std::size_t p = std::min(SelStart, Text.size());
    const std::size_t length = std::min(SelLength, Text.size() - p);
    // This return is needed: without a selection DeleteKeyText would erase the character before
    // the caret.
    if (length == 0)
        return {std::wstring(Text), p};
    return DeleteKeyText(Text, p, length, false);
}

std::optional<TComposed> TypedCapital(wchar_t Key)
{
    std::wstring letter;
    if (Key >= L'A' && Key <= L'Z')
        letter = AsciiLower(Key);
    else if (Key >= Cp1251ToChar(192) && Key <= Cp1251ToChar(223))
        letter = Key;  // the Cyrillic capitals stay as they are
    else
        return std::nullopt;
    return TComposed{L"!{" + letter + L"}", L"Shift + " + letter};
}

wchar_t BracketBeforeCaret(std::wstring_view Text, std::size_t Caret)
{
    for (std::size_t i = std::min(Caret, Text.size()); i > 0; --i)
        if (Text[i - 1] == L'[' || Text[i - 1] == L']') return Text[i - 1];
    return 0;
}

wchar_t BracketAfterCaret(std::wstring_view Text, std::size_t Caret)
{
    for (std::size_t i = Caret; i < Text.size(); ++i)
        if (Text[i] == L'[' || Text[i] == L']') return Text[i];
    return 0;
}

bool BracketRefused(std::wstring_view Text, std::size_t Caret, wchar_t Bracket)
{
    Caret = std::min(Caret, Text.size());
    int depth = 0;
    // Openings minus closings over the whole text, not just up to the caret; above 0 means some
    // name is still unclosed.
    for (wchar_t ch : Text) depth += ch == L'[' ? 1 : ch == L']' ? -1 : 0;
    if (Bracket == L'[')
        return (!Text.empty() && Text.back() == L'[') || depth > 0 || BracketBeforeCaret(Text, Caret) == L'[';
    // In "[f5" with the caret at 3 the depth is 1 and the nearest bracket is "[", so "]" is
    // accepted. In "[f5]" at the same caret the depth is 0 and it is refused.
    if (Bracket == L']')
        return Caret == 0 || Text[Caret - 1] == L'[' || depth < 1 || BracketBeforeCaret(Text, Caret) != L'[' ||
               BracketAfterCaret(Text, Caret) == L']';
    return false;
}
