#pragma once

#include <cstddef>
#include <string_view>

namespace tabellon {

// What a stretch of SQL text is to the engine's tokenizer.
enum class SqlStretchKind {
    Code,           // anything the engine reads as keywords, names, numbers and operators
    StringLiteral,  // '...', with '' inside
    QuotedName,     // "...", `...` (the quote doubled inside) or [...]
    Comment,        // -- up to the line feed, or /* ... */
};

struct SqlStretch {
    SqlStretchKind kind;
    std::size_t begin;
    std::size_t end;  // one past the last byte; an unclosed literal or comment runs to the end
};

// The stretch that starts at `pos` (< sql.size()): the literal, quoted name or comment opening
// there, otherwise the code up to the next opening or the end. Walking from 0 with
// `pos = stretch.end` visits the whole text. Every parser of command texts goes through this,
// so that a "?", ":" or ";" inside a literal, a comment or a quoted name is never taken for code.
SqlStretch SqlStretchAt(std::string_view sql, std::size_t pos);

}  // namespace tabellon
