#pragma once

#include <string>
#include <string_view>

namespace tabellon {

// The text without leading and trailing blanks and control characters (every byte up to and
// including the blank), as names and statement texts are trimmed throughout the program.
std::string_view TrimText(std::string_view text);

// ASCII letters in upper case; other bytes unchanged. Command analysis and the dialect
// conversions must not touch non-ASCII letters.
std::string AsciiUpper(std::string_view text);

}  // namespace tabellon
