/*
 * Cuts SQL text into tokens by taking SqlStretchAt's stretches in turn: comments are dropped,
 * literals are kept with their quotes, quoted names lose their quotes, and code is split into
 * words and one-byte symbols. Every token keeps its byte offsets, so the reader can point at it or
 * slice the original text. The first literal, quoted name or block comment that the text ends
 * inside is reported through `unclosed`. IsOneOf compares only word tokens, ignoring ASCII case.
 */
#include "builder/select_tokens.h"

#include <algorithm>

#include "access/sql_scanner.h"
#include "text/text_util.h"

namespace tabellon::builder {

namespace {

// Bytes from 0x80 up count as word bytes, so a UTF-8 name stays one word.
bool IsWordByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || c >= 0x80;
}

// Bracket quotes have no escape; for other quotes a doubled closing quote stands for one, so
// "a""b" becomes a"b. A missing closing quote is tolerated.
std::string Unquoted(std::string_view quoted) {
    const char open = quoted.front();
    const char close = open == '[' ? ']' : open;
    std::string_view inner = quoted.substr(1);
    if (!inner.empty() && inner.back() == close) inner.remove_suffix(1);
    if (open == '[') return std::string(inner);
    std::string text;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        text += inner[i];
        if (inner[i] == close && i + 1 < inner.size() && inner[i + 1] == close) ++i;
    }
    return text;
}

// A literal, quoted name or block comment that the text ends before it is closed.
bool Unclosed(const SqlStretch& stretch, std::string_view text) {
    const char open = text.front();
    if (stretch.kind == SqlStretchKind::Comment)
        return open == '/' && (text.size() < 4 || !text.ends_with("*/"));
    if (open == '[') return text.find(']') != text.size() - 1;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] != open) continue;
        if (i + 1 < text.size() && text[i + 1] == open) {
            ++i;
            continue;
        }
        return i != text.size() - 1;
    }
    return true;
}

}  // namespace

std::vector<Token> Tokenize(std::string_view sql, std::size_t& unclosed) {
    unclosed = std::string_view::npos;
    std::vector<Token> tokens;
    for (std::size_t pos = 0; pos < sql.size();) {
        const SqlStretch stretch = SqlStretchAt(sql, pos);
        pos = stretch.end;
        const std::string_view text = sql.substr(stretch.begin, stretch.end - stretch.begin);
        // Only the first unclosed stretch is recorded.
        if (stretch.kind != SqlStretchKind::Code && unclosed == std::string_view::npos &&
            Unclosed(stretch, text)) {
            unclosed = stretch.begin;
        }
        switch (stretch.kind) {
            case SqlStretchKind::Comment:
                continue;
            case SqlStretchKind::StringLiteral:
                tokens.push_back({TokenKind::Literal, std::string(text), stretch.begin, pos});
                continue;
            case SqlStretchKind::QuotedName:
                tokens.push_back({TokenKind::Name, Unquoted(text), stretch.begin, pos});
                continue;
            case SqlStretchKind::Code:
                break;
        }
        for (std::size_t i = stretch.begin; i < stretch.end;) {
            const auto c = static_cast<unsigned char>(sql[i]);
            // Control bytes and blanks only separate tokens.
            if (c <= ' ') {
                ++i;
            } else if (IsWordByte(c)) {
                std::size_t end = i;
                while (end < stretch.end && IsWordByte(static_cast<unsigned char>(sql[end]))) ++end;
                tokens.push_back({TokenKind::Word, std::string(sql.substr(i, end - i)), i, end});
                i = end;
            } else {
                // Every other byte is its own symbol, so "<=" becomes two tokens.
                tokens.push_back({TokenKind::Symbol, std::string(1, sql[i]), i, i + 1});
                ++i;
            }
        }
    }
    return tokens;
}

// Only word tokens match, so a quoted "FROM" is never taken for a keyword.
bool IsOneOf(const Token& token, std::initializer_list<std::string_view> words) {
    return token.kind == TokenKind::Word &&
           std::any_of(words.begin(), words.end(),
                       [&](std::string_view word) { return AsciiEqualNoCase(token.text, word); });
}

}  // namespace tabellon::builder
