// The checks of a key string before it becomes a send-keys function: braces and brackets in
// pairs, and every name in square brackets one of the named keys (as written: "[F1]" is not
// "[f1]"). Each problem is a question to the user, who may pass it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TKeyStringProblemKind : std::uint8_t {
    Braces,      // the counts of "{" and "}" differ
    Brackets,    // the counts of "[" and "]" differ
    UnknownKey,  // Key ("[" name "]") names no key
};

struct TKeyStringProblem {
    TKeyStringProblemKind Kind;
    int Opening = 0;  // Braces, Brackets: the counts
    int Closing = 0;
    std::wstring Key;  // UnknownKey: the name with its brackets

    bool operator==(const TKeyStringProblem&) const = default;
};

// The problems of a key string in the order they are asked: braces, brackets, then each
// unknown name from the start of the text.
std::vector<TKeyStringProblem> KeyStringProblems(std::wstring_view Keys);

// The question for a problem in a language (0 English, 1 Bulgarian; empty otherwise).
std::wstring KeyStringQuestion(const TKeyStringProblem& Problem, std::uint8_t Language);

// The name a named key is written with: lower case (ASCII), blanks removed ("Num Lock" gives
// "numlock").
std::wstring WrittenKeyName(std::wstring_view TableName);
