#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tabellon::builder {

// The pieces of SQL text the SELECT reader works on, cut with the shared scanner.
enum class TokenKind { Word, Name, Literal, Symbol };

struct Token {
    TokenKind kind;
    std::string text;  // a quoted name without its quotes; a symbol's one character
    std::size_t begin;
    std::size_t end;
};

// Words, names, literals and one-character symbols; comments and blanks fall away. `unclosed`
// is where a literal, quoted name or block comment begins that the text ends inside (npos when
// there is none): the engine refuses those.
std::vector<Token> Tokenize(std::string_view sql, std::size_t& unclosed);

// The token is a word equal to one of these, ASCII letter case aside.
bool IsOneOf(const Token& token, std::initializer_list<std::string_view> words);

}  // namespace tabellon::builder
