/*
 * Small byte-level text helpers for trimming, ASCII upper-casing, and splitting and joining lines,
 * all without regard to encoding.
 */
#include "access/text_util.h"

namespace tabellon {

namespace {

bool IsBlankOrControl(char c) {
    // The unsigned cast keeps bytes above 127, such as UTF-8 lead bytes, from counting as blanks
    // or controls.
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
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        // A CR directly followed by LF makes a single break, so "a\r\nb" gives two lines while
        // "a\n\nb" gives three with an empty middle one.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += lines[i];
    }
    return text;
}

}  // namespace tabellon
