// The words of one script or prompt line: blanks separate them, double quotes keep blanks
// inside one, and backslash escapes give any byte (\r \n \t \0 \\ \" \xHH). A "#" that
// starts a word starts a comment.
#pragma once
#include <string>
#include <vector>

namespace rxsim {

// False (with Error set) when the line is malformed.
bool SplitWords(const std::string& Line, std::vector<std::string>& Words, std::string& Error);

}  // namespace rxsim
