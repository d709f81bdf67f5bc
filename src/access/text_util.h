#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tabellon {

// The text without leading and trailing blanks and control characters (every byte up to and
// including the blank), as names and statement texts are trimmed throughout the program.
std::string_view TrimText(std::string_view text);

// ASCII letters in upper case; other bytes unchanged. Command analysis and the dialect
// conversions must not touch non-ASCII letters.
std::string AsciiUpper(std::string_view text);

// A text as a list of lines, split at CR LF, CR or LF; a final line break adds no empty line
// and an empty text has no lines.
std::vector<std::string> SplitLines(std::string_view text);
// Lines joined by CR LF.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace tabellon
