/*
 * Implements the header's ASCII-only text helpers: trimming, case folding, case-insensitive
 * comparison, SQL-style quoting, replacement, and splitting and joining lines. The
 * single-character AsciiUpper and AsciiLower from the header underlie the string overloads and the
 * comparison, so the process locale never changes a result. Each function works only on its
 * arguments and shares no state.
 */
#include "text/text_util.h"

#include <algorithm>

namespace tabellon {

namespace {

bool IsBlankOrControl(char c) {
    // The unsigned cast matters because bytes of 0x80 and above are negative as a signed char.
    // Without it they would count as blanks, and the lead and continuation bytes of UTF-8
    // characters at either end would be trimmed away.
    return static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

std::string_view TrimText(std::string_view text) {
    while (!text.empty() && IsBlankOrControl(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlankOrControl(text.back())) text.remove_suffix(1);
    return text;
}

std::string AsciiUpper(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = AsciiUpper(c);
    return result;
}

std::string AsciiLower(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = AsciiLower(c);
    return result;
}

bool AsciiEqualNoCase(std::string_view a, std::string_view b) {
    // The size test lets texts of different lengths fail before any character is compared.
    return a.size() == b.size() && AsciiCompareNoCase(a, b) == 0;
}

int AsciiCompareNoCase(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(AsciiUpper(a[i]));
        const auto y = static_cast<unsigned char>(AsciiUpper(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    // When one text is a prefix of the other, the shorter sorts first: "ab" comes before "ABC".
    return a.size() < b.size() ? -1 : 1;
}

std::string QuoteWith(std::string_view text, char quote) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += quote;
    for (char c : text) {
        // A quote inside the text is doubled: it's with ' becomes 'it''s'.
        if (c == quote) quoted += quote;
        quoted += c;
    }
    quoted += quote;
    return quoted;
}

std::string QuoteLiteral(std::string_view text) {
    return QuoteWith(text, '\'');
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // An empty pattern would match at every position without advancing, so it is not searched for
    // at all.
    if (from.empty()) return;
    // The next search starts after the inserted text, so a `to` that contains `from` is not
    // replaced again. Replacing "a" by "aa" in "aa" matches at 0 (giving "aaa"), resumes at 2,
    // matches there (giving "aaaa") and resumes at 4, where nothing is left.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        // A CR directly followed by an LF is one line break. Skipping the LF keeps it from ending
        // an empty line of its own.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    // Text after the last break forms the final line. A trailing break leaves start at the text's
    // end, so no empty line is added.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines, std::string_view lineEnd) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += lineEnd;
        text += lines[i];
    }
    return text;
}

}  // namespace tabellon
