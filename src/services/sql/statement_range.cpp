#include "services/sql/statement_range.h"

#include <algorithm>
#include <vector>

#include "access/sql_scanner.h"

namespace tabellon {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

TextRange Trimmed(std::string_view sql, TextRange range) {
    while (range.begin < range.end && IsBlank(sql[range.begin])) ++range.begin;
    while (range.end > range.begin && IsBlank(sql[range.end - 1])) --range.end;
    return range;
}

// Each statement from the start or behind a ";" up to that ";" (left out), and the rest behind
// the last one.
std::vector<TextRange> Statements(std::string_view sql) {
    std::vector<TextRange> statements;
    std::size_t begin = 0;
    for (std::size_t pos = 0; pos < sql.size();) {
        const SqlStretch stretch = SqlStretchAt(sql, pos);
        if (stretch.kind == SqlStretchKind::Code) {
            for (std::size_t i = stretch.begin; i < stretch.end; ++i) {
                if (sql[i] != ';') continue;
                statements.push_back({begin, i});
                begin = i + 1;
            }
        }
        pos = stretch.end;
    }
    statements.push_back({begin, sql.size()});
    return statements;
}

}  // namespace

TextRange StatementRangeAt(std::string_view sql, std::size_t offset) {
    offset = std::min(offset, sql.size());
    const std::vector<TextRange> statements = Statements(sql);
    // The first statement whose ";" lies at or behind the caret, so a caret right behind a ";"
    // (offset == end + 1) still finds the statement that ";" ends.
    std::size_t index = 0;
    while (index + 1 < statements.size() && statements[index].end + 1 < offset) ++index;
    TextRange found = Trimmed(sql, statements[index]);
    // Behind the last statement there may be only blanks; the caret then means the one before.
    while (found.begin == found.end && index > 0 && offset >= statements[index].begin) {
        const TextRange before = Trimmed(sql, statements[--index]);
        if (before.begin == before.end) continue;
        found = before;
        break;
    }
    if (found.begin == found.end) return {offset, offset};
    return found;
}

}  // namespace tabellon
