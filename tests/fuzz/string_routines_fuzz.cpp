// The string routines over any text: bracket fields in every mode and with any bracket pair
// are pieces of the text; a mode outside the four changes nothing; trimming leaves no blank at
// the trimmed ends; the substring search reports an exact piece; the path checks of the file
// unit hold what they promise.
//
// Input: the bracket pair, a mode, a trim mode, a second text, then the text (UTF-16).
#include <algorithm>

#include "FuzzSupport.h"
#include "common/core/AsciiText.h"
#include "common/core/KV_File.h"
#include "common/core/KV_Str.h"

namespace {

// An empty field counts as a piece of any text, the empty one included, because find reports it at
// 0.
bool IsPiece(std::wstring_view text, const std::wstring& field) { return text.find(field) != std::wstring_view::npos; }

}  // namespace

// The bits of the first byte decide what follows it: bit 0 puts an opening bracket in the input,
// bit 1 a closing one, and without them "[" and "]" are used. The text takes whatever is left, so
// it has to be read last.
FUZZ_TARGET
{
    TFuzzReader in(Data, Size);
    const std::uint8_t pair = in.Byte();
    const wchar_t open = pair & 1 ? static_cast<wchar_t>(in.U16()) : L'[';
    const wchar_t close = pair & 2 ? static_cast<wchar_t>(in.U16()) : L']';
    const auto mode = static_cast<std::int32_t>(in.U32());
    const std::uint8_t trim = in.Byte();
    const std::wstring sub = in.Text();
    const std::wstring text = in.RestText();

    for (std::int32_t m : {0, 1, 2, 3, mode}) {
        // Filled anew for each mode with four different markers, so a field the parser leaves
        // alone can be told from one it wrote.
        TBracketFields fields{L"keep0", L"keep1", L"keep2", L"keep3"};
        ParseBracketFields(text, open, close, m, fields);
        // Only the mode taken from the input can get here; the checks below are about written
        // fields and would not hold for the markers.
        if (m < 0 || m > 3) {
            FUZZ_CHECK((fields == TBracketFields{L"keep0", L"keep1", L"keep2", L"keep3"}));
            continue;
        }
        // Nested mode leaves the fourth field as it was, which is why the next loop stops at three
        // for it: the marker need not occur in the text.
        if (m == bmNested) FUZZ_CHECK(fields[3] == L"keep3");
        for (int k = 0; k < (m == bmNested ? 3 : 4); ++k) FUZZ_CHECK(fields[k].empty() || IsPiece(text, fields[k]));
        if (m == bmHead && text.find(open) == std::wstring::npos) FUZZ_CHECK(fields[0] == text);
    }
    const TBracketFields last = ParseBracketFields(text, bmLast);
    FUZZ_CHECK(last[0].find(L'[') == std::wstring::npos);

    const std::wstring trimmed = TrimSpaces(trim, text);
    if (trim > 2) {
        FUZZ_CHECK(trimmed == text);
    } else {
        FUZZ_CHECK(IsPiece(text, trimmed));
        // Mode 0 trims the end, 1 the front and 2 both, so a text trimmed with mode 1 may still
        // end in a blank.
        if (!trimmed.empty() && trim != 1) FUZZ_CHECK(trimmed.back() != L' ');
        if (!trimmed.empty() && trim != 0) FUZZ_CHECK(trimmed.front() != L' ');
    }

    int position = -7;
    if (FindSubString(sub, text, position)) {
        // Positions count from 1: "b" in "abc" is at 2, and 2 + 1 - 1 = 2 stays within the length
        // 3. The test for at least 1 comes first, so a negative position never reaches the
        // unsigned sum.
        FUZZ_CHECK(position >= 1 && static_cast<std::size_t>(position) + sub.size() - 1 <= text.size());
        FUZZ_CHECK(text.substr(static_cast<std::size_t>(position) - 1, sub.size()) == sub);
    } else {
        // No successful search can give -7, so finding it here shows that a failed search left the
        // argument untouched.
        FUZZ_CHECK(position == -7);
    }
    const std::size_t at = FindCharAfter(text, open, trim);
    FUZZ_CHECK(at == 0 || (at > trim && at <= text.size() && text[at - 1] == open));
    FUZZ_CHECK(IsPiece(text, TextBetween(text, trim, at)));

    std::vector<std::wstring> list{L"Winamp", L"NOTEPAD"};
    const bool added = AddUniqueString(sub, list);
    FUZZ_CHECK(added == (list.size() == 3));
    if (added) FUZZ_CHECK(!SameTextAscii(sub, L"winamp") && !SameTextAscii(sub, L"notepad") && sub[0] != L' ');
    FUZZ_CHECK(SameTextAscii(AsciiUpper(text), AsciiLower(text)));

    KeySequenceToText(text);
    RemoveFileExt(text);
    const std::wstring parent = ParentFolder(text);
    FUZZ_CHECK(parent.size() <= text.size());
    if (IsDeletableTreePath(text)) {
        FUZZ_CHECK(text.size() <= MaxDeleteTreePath);
        // This catches a dot element between two separators, as in "C:\a\..\b"; one at the very
        // end, as in "C:\a\..", has no separator after it and needs the next check.
        for (std::wstring_view element : {L"\\.\\", L"\\..\\"}) FUZZ_CHECK(text.find(element) == std::wstring::npos);
        FUZZ_CHECK(!text.ends_with(L"\\.") && !text.ends_with(L"\\.."));
    }
    return 0;
}

FUZZ_SEEDS
{
    auto seed = [](std::int32_t mode, std::uint8_t trim, std::wstring_view sub, std::wstring_view text) {
        TFuzzWriter w;
        // The writes follow the order of the target's reads. With a pair byte of 0 no bracket is
        // written, so the mode comes next; the last seed writes 3 and therefore both brackets.
        w.Byte(0).U32(static_cast<std::uint32_t>(mode)).Byte(trim).Text(sub).RestText(text);
        return w;
    };
    Seeds.Add(seed(0, 2, L"Group Key", L"3. POWER [TV] - [Group Key][Winamp][C:\\Program Files\\winamp.exe]"));
    Seeds.Add(seed(1, 0, L"winamp", L"[outer [inner] tail]  "));
    Seeds.Add(seed(2, 1, L"C:\\", L"  <SendKey>[^{c}[Return]]"));
    Seeds.Add(seed(3, 2, L"", L"Head text [a][b]"));
    Seeds.Add(seed(4, 3, L"TAMREL", L"C:\\Program Files\\Tamrel\\"));
    Seeds.Add(seed(-1, 0, L"x", L"\\\\server\\share\\folder\\..\\x"));
    Seeds.Add(seed(0, 0, L"Звук", L"][[]]][ Звук звук"));
    TFuzzWriter other;
    other.Byte(3).U16(L'<').U16(L'>').U32(0).Byte(0).Text(L"a").RestText(L"<Command>[x]<y>");
    Seeds.Add(other);
}
