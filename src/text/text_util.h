#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tabellon {

// The text without leading and trailing blanks and control characters (every byte up to and
// including the blank), as names and statement texts are trimmed throughout the program.
std::string_view TrimText(std::string_view text);

// Letter case of ASCII letters only; other bytes unchanged. The engine folds names this way,
// and neither the process locale nor non-ASCII letters may change what a command means.
constexpr char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);
// Equal when only the case of ASCII letters differs.
bool AsciiEqualNoCase(std::string_view a, std::string_view b);
// Negative, zero or positive as a sorts before, with or after b once ASCII letters are folded
// to upper case; bytes compare unsigned.
int AsciiCompareNoCase(std::string_view a, std::string_view b);

// The text between two `quote` characters, each one inside doubled: how SQL writes string
// literals (') and quoted identifiers (").
std::string QuoteWith(std::string_view text, char quote);
// The text as an SQL string literal.
std::string QuoteLiteral(std::string_view text);

// Every occurrence of a non-empty `from` replaced by `to`, scanning left to right; a
// replacement is never searched again.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);

// A text as a list of lines, split at CR LF, CR or LF; a final line break adds no empty line
// and an empty text has no lines.
std::vector<std::string> SplitLines(std::string_view text);
// Lines joined by CR LF, or by another line end.
std::string JoinLines(const std::vector<std::string>& lines, std::string_view lineEnd = "\r\n");

}  // namespace tabellon
