// String routines shared by both programs: the bracketed fields of the configuration tree's
// node texts, unique list entries, the readable form of a key sequence, blank trimming and the
// uninstaller's substring search. Case rules: only the ASCII letters change case.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How ParseBracketFields reads the bracket pairs of a text.
enum TBracketMode : std::int32_t {
    bmPairs = 0,   // the first, second, third and fourth pair
    bmNested = 1,  // an outer pair and what it encloses
    bmLast = 2,    // the last pair only
    bmHead = 3,    // the text before the first opening bracket
};

// The four fields of ParseBracketFields. Fields are kept whole: a field longer than the 255
// characters of the stored records is never cut here, so that texts compare as written.
using TBracketFields = std::array<std::wstring, 4>;

// Splits Text into its bracketed fields by Mode. A Mode outside the four leaves Fields as they
// were; bmNested leaves Fields[3] as it was.
void ParseBracketFields(std::wstring_view Text, wchar_t OpenChar, wchar_t CloseChar,
                        std::int32_t Mode, TBracketFields& Fields);
// The same with "[" and "]" into fresh (empty) fields: what every caller of the program uses.
TBracketFields ParseBracketFields(std::wstring_view Text, TBracketMode Mode);

// Adds S at the end of List unless an item equals it without regard to ASCII case; an empty S
// or one that begins with a blank is never added. True when S was added.
bool AddUniqueString(const std::wstring& S, std::vector<std::wstring>& List);

// The readable form of a key sequence: "^" "Control ", "!" "Shift ", "&" "Alt ", "{" "+ ",
// "}" one blank; everything else stays.
std::wstring KeySequenceToText(std::wstring_view Keys);

// Removes blanks (the space character only): Mode 0 trailing, 1 leading, 2 both; any other Mode
// returns S unchanged.
std::wstring TrimSpaces(std::uint8_t Mode, std::wstring_view S);

// Positions in these routines count from 1; 0 means none.
// The position of the first Ch after position After (After 0: the whole text); 0 when none.
std::size_t FindCharAfter(std::wstring_view Text, wchar_t Ch, std::size_t After);
// The text from position A + 1 to position B - 1; empty when B is not greater than A + 1.
std::wstring TextBetween(std::wstring_view Text, std::size_t A, std::size_t B);

// The uninstaller's substring search. The search stops at the first piece of S that equals Sub
// without regard to ASCII case; the result is True, with Position (counted from 1) set to that
// piece, only when the piece also equals Sub exactly. Otherwise False and Position untouched.
bool FindSubString(std::wstring_view Sub, std::wstring_view S, int& Position);
