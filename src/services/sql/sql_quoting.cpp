/*
 * Decides whether a name can be written bare, and quotes or unquotes identifiers. IsSqlKeyword
 * finds a word, in any letter case, by binary search in the sorted keyword table, whose order is
 * checked when the program is built. IsPlainName accepts an ASCII identifier that is no keyword,
 * and QuoteIdentifier puts any other name in double quotes through QuoteWith. QuoteIdentifierOnce
 * and UnquoteIdentifier first ask IsWholeQuotedName whether the name is one quoted part in ", ` or
 * [ ], so a quoted name is neither quoted again nor left with its quotes.
 */
#include "services/sql/sql_quoting.h"

#include <algorithm>
#include <array>

#include "access/sql_scanner.h"
#include "text/text_util.h"

namespace tabellon {

namespace {

// The engine's keywords, upper case and sorted, so that a look-up is a binary search.
constexpr std::array<std::string_view, 147> kKeywords = {
    "ABORT",
    "ACTION",
    "ADD",
    "AFTER",
    "ALL",
    "ALTER",
    "ALWAYS",
    "ANALYZE",
    "AND",
    "AS",
    "ASC",
    "ATTACH",
    "AUTOINCREMENT",
    "BEFORE",
    "BEGIN",
    "BETWEEN",
    "BY",
    "CASCADE",
    "CASE",
    "CAST",
    "CHECK",
    "COLLATE",
    "COLUMN",
    "COMMIT",
    "CONFLICT",
    "CONSTRAINT",
    "CREATE",
    "CROSS",
    "CURRENT",
    "CURRENT_DATE",
    "CURRENT_TIME",
    "CURRENT_TIMESTAMP",
    "DATABASE",
    "DEFAULT",
    "DEFERRABLE",
    "DEFERRED",
    "DELETE",
    "DESC",
    "DETACH",
    "DISTINCT",
    "DO",
    "DROP",
    "EACH",
    "ELSE",
    "END",
    "ESCAPE",
    "EXCEPT",
    "EXCLUDE",
    "EXCLUSIVE",
    "EXISTS",
    "EXPLAIN",
    "FAIL",
    "FILTER",
    "FIRST",
    "FOLLOWING",
    "FOR",
    "FOREIGN",
    "FROM",
    "FULL",
    "GENERATED",
    "GLOB",
    "GROUP",
    "GROUPS",
    "HAVING",
    "IF",
    "IGNORE",
    "IMMEDIATE",
    "IN",
    "INDEX",
    "INDEXED",
    "INITIALLY",
    "INNER",
    "INSERT",
    "INSTEAD",
    "INTERSECT",
    "INTO",
    "IS",
    "ISNULL",
    "JOIN",
    "KEY",
    "LAST",
    "LEFT",
    "LIKE",
    "LIMIT",
    "MATCH",
    "MATERIALIZED",
    "NATURAL",
    "NO",
    "NOT",
    "NOTHING",
    "NOTNULL",
    "NULL",
    "NULLS",
    "OF",
    "OFFSET",
    "ON",
    "OR",
    "ORDER",
    "OTHERS",
    "OUTER",
    "OVER",
    "PARTITION",
    "PLAN",
    "PRAGMA",
    "PRECEDING",
    "PRIMARY",
    "QUERY",
    "RAISE",
    "RANGE",
    "RECURSIVE",
    "REFERENCES",
    "REGEXP",
    "REINDEX",
    "RELEASE",
    "RENAME",
    "REPLACE",
    "RESTRICT",
    "RETURNING",
    "RIGHT",
    "ROLLBACK",
    "ROW",
    "ROWS",
    "SAVEPOINT",
    "SELECT",
    "SET",
    "TABLE",
    "TEMP",
    "TEMPORARY",
    "THEN",
    "TIES",
    "TO",
    "TRANSACTION",
    "TRIGGER",
    "UNBOUNDED",
    "UNION",
    "UNIQUE",
    "UPDATE",
    "USING",
    "VACUUM",
    "VALUES",
    "VIEW",
    "VIRTUAL",
    "WHEN",
    "WHERE",
    "WINDOW",
    "WITH",
    "WITHOUT",
};

// Strict order also rules out a keyword listed twice.
constexpr bool IsStrictlySorted(const auto& words) {
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (!(words[i - 1] < words[i])) return false;
    }
    return true;
}
// A keyword added out of order stops the build rather than silently failing the look-up.
static_assert(IsStrictlySorted(kKeywords), "the look-up is a binary search");

bool IsIdentifierStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsIdentifierPart(char c) {
    return IsIdentifierStart(c) || (c >= '0' && c <= '9');
}

// A name may not begin with a digit, and one holding "$", a blank or any non-ASCII byte is not
// plain, so "2col" and "size $" get quotes.
bool IsPlainIdentifier(std::string_view name) {
    return !name.empty() && IsIdentifierStart(name.front()) &&
           std::all_of(name.begin(), name.end(), IsIdentifierPart);
}

}  // namespace

bool IsSqlKeyword(std::string_view word) {
    // The word is put into capitals first, so "select" is found as "SELECT".
    return std::binary_search(kKeywords.begin(), kKeywords.end(), AsciiUpper(word));
}

bool IsPlainName(std::string_view name) {
    // A keyword such as "order" is a valid identifier by its letters but still goes to QuoteWith.
    return IsPlainIdentifier(name) && !IsSqlKeyword(name);
}

std::string QuoteIdentifier(std::string_view name) {
    if (IsPlainName(name)) return std::string(name);
    return QuoteWith(name, '"');
}

namespace {

bool IsWholeQuotedName(std::string_view name) {
    // Fewer than two bytes cannot hold both an opening and a closing mark.
    if (name.size() < 2) return false;
    const SqlStretch first = SqlStretchAt(name, 0);
    // "[" is closed by "]"; a double quote and a backtick close with themselves.
    const char close = name.front() == '[' ? ']' : name.front();
    // The first stretch must be a quoted name reaching the last byte, and that byte must be the
    // closing mark, so a stretch that runs to the end without its close does not count.
    return first.kind == SqlStretchKind::QuotedName && first.end == name.size() &&
           name.back() == close;
}

}  // namespace

std::string QuoteIdentifierOnce(std::string_view name) {
    // A name already quoted whole comes back as it is, so quoting it twice does not nest the
    // quotes.
    return IsWholeQuotedName(name) ? std::string(name) : QuoteIdentifier(name);
}

std::string UnquoteIdentifier(std::string_view name) {
    if (!IsWholeQuotedName(name)) return std::string(name);
    const std::string_view inner = name.substr(1, name.size() - 2);
    // Inside brackets nothing is doubled, so the inner text is the name.
    if (name.front() == '[') return std::string(inner);
    std::string plain;
    for (std::size_t i = 0; i < inner.size(); ++i) {
        plain += inner[i];
        // A doubled quote mark stands for one: "a""b" has the inner part a""b, which becomes a"b.
        if (inner[i] == name.front() && i + 1 < inner.size() && inner[i + 1] == name.front()) ++i;
    }
    return plain;
}

}  // namespace tabellon
