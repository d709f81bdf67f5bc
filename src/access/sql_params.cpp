/*
 * Rewrites a SQL text for positional binding. It walks the text stretch by stretch with
 * SqlStretchAt and copies literals, comments and quoted names unchanged. Inside code it turns each
 * ":name" into "?" and records both the name and the offset of that "?" in the output. A doubled
 * colon is written as one colon and takes no parameter.
 */
#include "access/sql_params.h"

#include "access/sql_scanner.h"

namespace tabellon {

namespace {

bool IsQuote(char c) {
    return c == '\'' || c == '"' || c == '`';
}

// Only these bytes end an unquoted name, so a tab or an operator such as '=' continues it.
bool EndsName(char c) {
    return c == ' ' || c == ',' || c == ';' || c == ')' || c == '\r' || c == '\n';
}

// Reads the name after a ":" at sql[start]; answers the index behind it.
std::size_t ReadName(std::string_view sql, std::size_t start, std::string& name) {
    std::size_t i = start;
    // A quoted name runs to the next identical quote, with no doubling, and an unclosed one takes
    // the rest of the text.
    if (i < sql.size() && IsQuote(sql[i])) {
        const auto close = sql.find(sql[i], i + 1);
        const std::size_t end = close == std::string_view::npos ? sql.size() : close;
        name = std::string(sql.substr(i + 1, end - i - 1));
        return close == std::string_view::npos ? sql.size() : close + 1;
    }
    while (i < sql.size() && !EndsName(sql[i])) ++i;
    name = std::string(sql.substr(start, i - start));
    return i;
}

}  // namespace

ParsedSQL ParseSQLParams(std::string_view sql) {
    ParsedSQL parsed;
    parsed.text.reserve(sql.size());
    std::size_t i = 0;
    while (i < sql.size()) {
        const SqlStretch stretch = SqlStretchAt(sql, i);
        if (stretch.kind != SqlStretchKind::Code) {
            parsed.text.append(sql.substr(i, stretch.end - i));
            i = stretch.end;
            continue;
        }
        // A name may run on past the code (":p'x'" names p'x'); the next stretch starts behind it.
        while (i < stretch.end) {
            const char c = sql[i];
            if (c != ':') {
                parsed.text += c;
                ++i;
            } else if (i + 1 < sql.size() && sql[i + 1] == ':') {
                parsed.text += ':';
                i += 2;
            } else {
                std::string name;
                const std::size_t next = ReadName(sql, i + 1, name);
                if (next == i + 1) {  // a lone ":" names nothing
                    parsed.text += c;
                    ++i;
                    continue;
                }
                parsed.names.push_back(std::move(name));
                // The offset is taken before the "?" is appended, so text[placeholders[k]] is that
                // "?": for "a=:x" it is 2.
                parsed.placeholders.push_back(parsed.text.size());
                parsed.text += '?';
                i = next;
            }
        }
    }
    return parsed;
}

}  // namespace tabellon
