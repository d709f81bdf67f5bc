#pragma once

#include <cstddef>
#include <string_view>

namespace tabellon {

// Bytes [begin, end) of a UTF-8 text.
struct TextRange {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool operator==(const TextRange&) const = default;
};

// The statement of a command text that a caret at byte `offset` stands in, so that a window
// can run or mark just that one. Statements end at a ";" in the code, never at one inside a
// string literal, comment or quoted name. A caret directly behind a ";" still belongs to the
// statement that ";" ends; a caret among nothing but blanks behind the last statement belongs
// to that statement. The range leaves out the ";" and the blanks and line ends around the
// statement; it is empty (at the caret) when the text holds no statement at all.
TextRange StatementRangeAt(std::string_view sql, std::size_t offset);

}  // namespace tabellon
