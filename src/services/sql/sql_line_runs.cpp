#include "services/sql/sql_line_runs.h"

#include <algorithm>
#include <array>

#include "access/sql_scanner.h"
#include "text/text_util.h"
#include "services/sql/sql_quoting.h"

namespace tabellon {

namespace {

// Type names are no keywords to the engine (a column may be called "text"), but in a column
// list a user reads them as part of the language, so they take the keyword colour.
constexpr std::array<std::string_view, 12> kTypeNames = {
    "BLOB", "BOOLEAN", "CHAR",    "DECIMAL", "DOUBLE", "FLOAT",
    "INT",  "INTEGER", "NUMERIC", "REAL",    "TEXT",   "VARCHAR",
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHexDigit(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Bytes of a name: the engine takes every non-ASCII byte as part of one, so no run ends inside
// a multi-byte character.
bool IsWordByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           c == '_' || c == '$';
}

bool IsKeywordOrType(std::string_view word) {
    if (IsSqlKeyword(word)) return true;
    const std::string upper = AsciiUpper(word);
    return std::find(kTypeNames.begin(), kTypeNames.end(), upper) != kTypeNames.end();
}

std::size_t DigitsEnd(std::string_view code, std::size_t pos, bool hex = false) {
    while (pos < code.size() && (hex ? IsHexDigit(code[pos]) : IsDigit(code[pos]))) ++pos;
    return pos;
}

// End of the numeric literal at `pos`: 0x1F, 12, 1.5, .5, 1e-3. Letters glued on (12abc) stay
// with the number, as the engine rejects the whole token.
std::size_t NumberEnd(std::string_view code, std::size_t pos) {
    auto at = [&code](std::size_t i) { return i < code.size() ? code[i] : '\0'; };
    if (at(pos) == '0' && (at(pos + 1) == 'x' || at(pos + 1) == 'X') && IsHexDigit(at(pos + 2))) {
        pos = DigitsEnd(code, pos + 2, true);
    } else {
        pos = DigitsEnd(code, pos);
        if (at(pos) == '.') pos = DigitsEnd(code, pos + 1);
        const bool sign = at(pos + 1) == '+' || at(pos + 1) == '-';
        if ((at(pos) == 'e' || at(pos) == 'E') && IsDigit(at(pos + (sign ? 2 : 1)))) {
            pos = DigitsEnd(code, pos + (sign ? 2 : 1));
        }
    }
    while (pos < code.size() && IsWordByte(code[pos])) ++pos;
    return pos;
}

void Add(std::vector<SqlRun>& runs, SqlRunKind kind, std::size_t begin, std::size_t end) {
    if (begin == end) return;
    if (kind == SqlRunKind::Other && !runs.empty() && runs.back().kind == SqlRunKind::Other) {
        runs.back().end = end;
        return;
    }
    runs.push_back({kind, begin, end});
}

// Keywords and numbers within a stretch the scanner found to be code.
void SplitCode(std::string_view line, std::size_t begin, std::size_t end,
               std::vector<SqlRun>& runs) {
    const std::string_view code = line.substr(0, end);
    std::size_t pos = begin;
    while (pos < end) {
        const char c = code[pos];
        const bool number = IsDigit(c) || (c == '.' && pos + 1 < end && IsDigit(code[pos + 1]));
        if (number) {
            const std::size_t stop = NumberEnd(code, pos);
            Add(runs, SqlRunKind::Number, pos, stop);
            pos = stop;
        } else if (IsWordByte(c)) {
            std::size_t stop = pos;
            while (stop < end && IsWordByte(code[stop])) ++stop;
            const auto kind = IsKeywordOrType(code.substr(pos, stop - pos)) ? SqlRunKind::Keyword
                                                                            : SqlRunKind::Other;
            Add(runs, kind, pos, stop);
            pos = stop;
        } else {
            Add(runs, SqlRunKind::Other, pos, pos + 1);
            ++pos;
        }
    }
}

SqlRunKind RunKind(SqlStretchKind kind) {
    switch (kind) {
        case SqlStretchKind::StringLiteral:
            return SqlRunKind::StringLiteral;
        case SqlStretchKind::QuotedName:
            return SqlRunKind::QuotedName;
        case SqlStretchKind::Comment:
            return SqlRunKind::Comment;
        case SqlStretchKind::Code:
            break;
    }
    return SqlRunKind::Other;
}

}  // namespace

std::vector<SqlRun> SqlLineRuns(std::string_view line) {
    std::vector<SqlRun> runs;
    for (std::size_t pos = 0; pos < line.size();) {
        const SqlStretch stretch = SqlStretchAt(line, pos);
        if (stretch.kind == SqlStretchKind::Code) {
            SplitCode(line, stretch.begin, stretch.end, runs);
        } else {
            Add(runs, RunKind(stretch.kind), stretch.begin, stretch.end);
        }
        pos = stretch.end;
    }
    return runs;
}

}  // namespace tabellon
