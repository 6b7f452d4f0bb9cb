#include "mainwindow/core/KeyCapture.h"

#include <algorithm>

#include "common/core/KV_Keys.h"
#include "mainwindow/core/KeyString.h"

std::optional<TCapturedKey> CapturedKeyName(std::uint8_t VirtualKey)
{
    for (const TKeyNameEntry& row : NamedKeys)
        if (row.VirtualKey == VirtualKey)
            return TCapturedKey{L"[" + WrittenKeyName(row.Name) + L"]", true};
    for (std::size_t i = 0; i < KeyNames.size(); ++i) {
        if (KeyNames[i].VirtualKey != VirtualKey)
            continue;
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
    if (c.Written.empty() || c.Written.back() == L'{')
        return {};
    c.Written += Closing(c.Written);
    return c;
}

std::wstring KeyStringWithinLimit(std::wstring_view Keys)
{
    if (Keys.size() <= MaxKeyStringLength)
        return std::wstring(Keys);
    std::wstring_view cut = Keys.substr(0, MaxKeyStringLength);
    // Back to the last place where every group and name opened before it is closed.
    std::size_t keep = 0;
    int braces = 0, brackets = 0;
    for (std::size_t i = 0; i < cut.size(); ++i) {
        const wchar_t ch = cut[i];
        if (ch == L'[' && brackets == 0)
            brackets = 1;
        else if (ch == L']' && brackets > 0)
            brackets = 0;
        else if (brackets == 0 && ch == L'{')
            ++braces;
        else if (brackets == 0 && ch == L'}' && braces > 0)
            --braces;
        // a modifier sign opens the group that follows it: it goes with that group
        const bool opensGroup = std::wstring_view(L"^&!").find(ch) != std::wstring_view::npos &&
                                i + 1 < Keys.size() && Keys[i + 1] == L'{';
        if (braces == 0 && brackets == 0 && !opensGroup)
            keep = i + 1;
    }
    return std::wstring(cut.substr(0, keep));
}

namespace {

// The position (from 0) of the nearest "[" or "]" before index End, or npos.
std::size_t BracketBefore(std::wstring_view text, std::size_t end)
{
    for (std::size_t i = std::min(end, text.size()); i > 0; --i)
        if (text[i - 1] == L'[' || text[i - 1] == L']')
            return i - 1;
    return std::wstring_view::npos;
}

// The position of the nearest "[" or "]" at or after index Start, or npos.
std::size_t BracketFrom(std::wstring_view text, std::size_t start)
{
    for (std::size_t i = start; i < text.size(); ++i)
        if (text[i] == L'[' || text[i] == L']')
            return i;
    return std::wstring_view::npos;
}

TKeyEdit Erase(std::wstring_view text, std::size_t from, std::size_t to)
{
    std::wstring t(text);
    t.erase(from, to - from);
    return {t, from};
}

}  // namespace

TKeyEdit DeleteKeyText(std::wstring_view Text, std::size_t SelStart, std::size_t SelLength, bool OneSymbol)
{
    const std::size_t size = Text.size();
    const std::size_t start = std::min(SelStart, size);
    const std::size_t end = std::min(start + SelLength, size);
    if (OneSymbol) {
        if (end > start)
            return Erase(Text, start, end);
        return start == 0 ? TKeyEdit{std::wstring(Text), 0} : Erase(Text, start - 1, start);
    }
    if (end > start) {
        if (start == 0 && end == size)
            return {};
        std::size_t from = start, to = end;
        // a start inside a named key moves to its "["; an end inside one moves past its "]"
        const std::size_t before = BracketBefore(Text, start);
        if (before != std::wstring_view::npos && Text[before] == L'[')
            from = before;
        const std::size_t inner = BracketBefore(Text, end);
        const std::size_t after = BracketFrom(Text, end);
        if (inner != std::wstring_view::npos && Text[inner] == L'[' && inner >= from && after != std::wstring_view::npos &&
            Text[after] == L']')
            to = after + 1;
        return Erase(Text, from, to);
    }
    if (start == 0)
        return {std::wstring(Text), 0};
    const wchar_t last = Text[start - 1];
    if (last == L']') {
        const std::size_t open = Text.rfind(L'[', start - 1);
        return Erase(Text, open == std::wstring_view::npos ? start - 1 : open, start);
    }
    const std::size_t before = BracketBefore(Text, start);
    if (before != std::wstring_view::npos && Text[before] == L'[') {
        // inside a named key (or right after its "["): the whole key
        const std::size_t close = BracketFrom(Text, start);
        const std::size_t to = close != std::wstring_view::npos && Text[close] == L']' ? close + 1 : start;
        return Erase(Text, before, to);
    }
    return Erase(Text, start - 1, start);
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
    for (wchar_t ch : Text) depth += ch == L'[' ? 1 : ch == L']' ? -1 : 0;
    if (Bracket == L'[')
        return (!Text.empty() && Text.back() == L'[') || depth > 0 || BracketBeforeCaret(Text, Caret) == L'[';
    if (Bracket == L']')
        return Caret == 0 || Text[Caret - 1] == L'[' || depth < 1 || BracketBeforeCaret(Text, Caret) != L'[' ||
               BracketAfterCaret(Text, Caret) == L']';
    return false;
}
