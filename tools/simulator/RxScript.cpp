/*
 * Splits a script line into words at blanks, with double quotes to keep blanks inside a word,
 * backslash escapes for special bytes and # for a comment. One pass with a single index does it
 * all. On an error it returns false, and Words keeps the words finished before it.
 */
#include "RxScript.h"

namespace rxsim {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool SplitWords(const std::string& Line, std::vector<std::string>& Words, std::string& Error)
{
    Words.clear();
    std::size_t i = 0;
    const std::size_t n = Line.size();
    while (i < n) {
        while (i < n && (Line[i] == ' ' || Line[i] == '\t' || Line[i] == '\r' || Line[i] == '\n')) ++i;
        // A # starts a comment only where a word could begin, so a#b is one word.
        if (i >= n || Line[i] == '#') break;
        std::string word;
        bool quoted = false;
        // A quote opens only at the start of a word; further in, it is an ordinary character.
        if (Line[i] == '"') {
            quoted = true;
            ++i;
        }
        bool closed = !quoted;
        while (i < n) {
            const char c = Line[i];
            if (quoted && c == '"') {
                closed = true;
                ++i;
                // The closing quote ends the word at once, so "a"b gives the two words a and b.
                break;
            }
            if (!quoted && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) break;
            if (c != '\\') {
                word += c;
                ++i;
                continue;
            }
            if (i + 1 >= n) {
                Error = "a backslash ends the line";
                return false;
            }
            const char e = Line[i + 1];
            i += 2;
            switch (e) {
            case 'r': word += '\r'; break;
            case 'n': word += '\n'; break;
            case 't': word += '\t'; break;
            // This takes no further digits: \012 is a zero byte followed by the text 12.
            case '0': word += '\0'; break;
            case '\\': word += '\\'; break;
            case '"': word += '"'; break;
            case 'x': {
                // The index already stands on the first digit, and a digit past the end counts as
                // -1. \x41 gives 4 * 16 + 1 = 65, the letter A.
                const int hi = i < n ? HexDigit(Line[i]) : -1;
                const int lo = i + 1 < n ? HexDigit(Line[i + 1]) : -1;
                if (hi < 0 || lo < 0) {
                    Error = "\\x needs two hex digits";
                    return false;
                }
                word += static_cast<char>(hi * 16 + lo);
                i += 2;
                break;
            }
            default:
                Error = std::string("unknown escape \\") + e;
                return false;
            }
        }
        if (!closed) {
            Error = "a quote is not closed";
            return false;
        }
        // An empty pair of quotes arrives here too and adds an empty word.
        Words.push_back(word);
    }
    return true;
}

}  // namespace rxsim
