#include "access/sql_scanner.h"

namespace tabellon {

namespace {

// Where a literal or quoted name closed by `quote` ends; a doubled quote stays inside.
std::size_t QuotedEnd(std::string_view sql, std::size_t open, char quote) {
    for (std::size_t i = open + 1; i < sql.size(); ++i) {
        if (sql[i] != quote) continue;
        if (i + 1 < sql.size() && sql[i + 1] == quote) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return sql.size();
}

std::size_t UpTo(std::string_view sql, std::size_t from, std::string_view close) {
    const auto at = sql.find(close, from);
    return at == std::string_view::npos ? sql.size() : at + close.size();
}

// The kind of what opens at `pos`, and where it ends; Code when nothing opens there.
SqlStretch OpeningAt(std::string_view sql, std::size_t pos) {
    const char c = sql[pos];
    const char next = pos + 1 < sql.size() ? sql[pos + 1] : '\0';
    switch (c) {
        case '\'':
            return {SqlStretchKind::StringLiteral, pos, QuotedEnd(sql, pos, c)};
        case '"':
        case '`':
            return {SqlStretchKind::QuotedName, pos, QuotedEnd(sql, pos, c)};
        case '[':
            return {SqlStretchKind::QuotedName, pos, UpTo(sql, pos + 1, "]")};
        case '-':
            // The engine ends a line comment at a line feed only, so a lone CR does not either.
            if (next == '-') {
                const auto feed = sql.find('\n', pos + 2);
                return {SqlStretchKind::Comment, pos,
                        feed == std::string_view::npos ? sql.size() : feed};
            }
            break;
        case '/':
            if (next == '*') return {SqlStretchKind::Comment, pos, UpTo(sql, pos + 2, "*/")};
            break;
        default:
            break;
    }
    return {SqlStretchKind::Code, pos, pos};
}

}  // namespace

SqlStretch SqlStretchAt(std::string_view sql, std::size_t pos) {
    SqlStretch opening = OpeningAt(sql, pos);
    if (opening.kind != SqlStretchKind::Code) return opening;
    std::size_t end = pos + 1;
    while (end < sql.size() && OpeningAt(sql, end).kind == SqlStretchKind::Code) ++end;
    return {SqlStretchKind::Code, pos, end};
}

}  // namespace tabellon
