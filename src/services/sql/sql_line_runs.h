#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace tabellon {

// What a run of one line of SQL is, for colouring it.
enum class SqlRunKind {
    Keyword,  // an engine keyword or a common column type name (INTEGER, TEXT, ...)
    StringLiteral,
    Comment,
    QuotedName,
    Number,
    Other,  // names, operators, blanks
};

struct SqlRun {
    SqlRunKind kind;
    std::size_t begin;  // byte offsets into the UTF-8 line
    std::size_t end;
};

// The runs of one line, in order, covering it without gaps; neighbouring Other runs are joined.
// Every line stands on its own, so a view painting a few lines of a long text needs nothing
// from the lines above them: a block comment or literal is recognised where it opens, and an
// unclosed one runs to the end of the line. Run ends never split a UTF-8 sequence.
std::vector<SqlRun> SqlLineRuns(std::string_view line);

}  // namespace tabellon
