/*
 * Maps names to Firebird 3 identifiers. FirebirdIdentifier decides between capitals and quoting
 * for one name. FirebirdNames keeps, for one name space, the answer each input received and the
 * set of names already taken, in Firebird's comparison form. Name trims trailing blanks, fills in
 * an empty name, cuts the name to 31 bytes on a character boundary, and appends _2, _3 and so on
 * until the result is free.
 */
#include "export/firebird3_names.h"

#include <algorithm>
#include <iterator>

#include "text/text_util.h"
#include "text/utf8.h"

namespace tabellon {
namespace {

// Firebird 3's reserved words, in capitals and sorted.
constexpr std::string_view kReserved[] = {
    "ADD", "ADMIN", "ALL", "ALTER", "AND", "ANY", "AS", "AT", "AVG", "BEGIN", "BETWEEN", "BIGINT",
    "BIT_LENGTH", "BLOB", "BOOLEAN", "BOTH", "BY", "CASE", "CAST", "CHAR", "CHARACTER",
    "CHARACTER_LENGTH", "CHAR_LENGTH", "CHECK", "CLOSE", "COLLATE", "COLUMN", "COMMIT", "CONNECT",
    "CONSTRAINT", "CORR", "COUNT", "COVAR_POP", "COVAR_SAMP", "CREATE", "CROSS", "CURRENT",
    "CURRENT_CONNECTION", "CURRENT_DATE", "CURRENT_ROLE", "CURRENT_TIME", "CURRENT_TIMESTAMP",
    "CURRENT_TRANSACTION", "CURRENT_USER", "CURSOR", "DATE", "DAY", "DEC", "DECIMAL", "DECLARE",
    "DEFAULT", "DELETE", "DELETING", "DETERMINISTIC", "DISCONNECT", "DISTINCT", "DOUBLE", "DROP",
    "ELSE", "END", "ESCAPE", "EXECUTE", "EXISTS", "EXTERNAL", "EXTRACT", "FALSE", "FETCH",
    "FILTER", "FLOAT", "FOR", "FOREIGN", "FROM", "FULL", "FUNCTION", "GDSCODE", "GLOBAL", "GRANT",
    "GROUP", "HAVING", "HOUR", "IN", "INDEX", "INNER", "INSENSITIVE", "INSERT", "INSERTING", "INT",
    "INTEGER", "INTO", "IS", "JOIN", "KEY", "LEADING", "LEFT", "LIKE", "LONG", "LOWER", "MAX",
    "MERGE", "MIN", "MINUTE", "MONTH", "NATIONAL", "NATURAL", "NCHAR", "NO", "NOT", "NULL",
    "NUMERIC", "OCTET_LENGTH", "OF", "OFFSET", "ON", "ONLY", "OPEN", "OR", "ORDER", "OUTER",
    "OVER", "PARAMETER", "PASSWORD", "PLAN", "POSITION", "POST_EVENT", "PRECISION", "PRIMARY",
    "PROCEDURE", "RDB$DB_KEY", "RDB$RECORD_VERSION", "REAL", "RECORD_VERSION", "RECREATE",
    "RECURSIVE", "REFERENCES", "REGR_AVGX", "REGR_AVGY", "REGR_COUNT", "REGR_INTERCEPT",
    "REGR_R2", "REGR_SLOPE", "REGR_SXX", "REGR_SXY", "REGR_SYY", "RELEASE", "RETURN",
    "RETURNING_VALUES", "RETURNS", "REVOKE", "RIGHT", "ROLLBACK", "ROW", "ROWS", "ROW_COUNT",
    "SAVEPOINT", "SCROLL", "SECOND", "SELECT", "SENSITIVE", "SET", "SIMILAR", "SMALLINT", "SOME",
    "SQLCODE", "SQLSTATE", "START", "STDDEV_POP", "STDDEV_SAMP", "SUM", "TABLE", "THEN", "TIME",
    "TIMESTAMP", "TO", "TRAILING", "TRIGGER", "TRIM", "TRUE", "UNION", "UNIQUE", "UNKNOWN",
    "UPDATE", "UPDATING", "UPPER", "USER", "USING", "VALUE", "VALUES", "VARCHAR", "VARIABLE",
    "VARYING", "VAR_POP", "VAR_SAMP", "VIEW", "WHEN", "WHERE", "WHILE", "WITH", "YEAR",
};

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsPlainFirebirdName(std::string_view name) {
    // A name starting with a digit, "_" or "$" is not plain and gets quoted.
    if (name.empty() || !IsAsciiLetter(name[0])) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '$';
    });
}

// The name as Firebird compares it: a plain name in capitals, a quoted one exactly.
std::string Identity(std::string_view name) {
    // Two plain names differing only in case collide as a result, while a quoted name such as "a
    // b" is compared exactly.
    return IsPlainFirebirdName(name) ? AsciiUpper(name) : std::string(name);
}

// The longest start of the text that fits in `bytes` without cutting a character.
std::string FitBytes(std::string_view text, std::size_t bytes) {
    // With Utf8CharLength giving a character's byte count, the text "abé" (é taking two bytes)
    // with a limit of 3 gives "ab", because adding é would need 4 bytes.
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = end + Utf8CharLength(text, end);
        if (next > bytes) break;
        end = next;
    }
    return std::string(text.substr(0, end));
}

}  // namespace

bool IsFirebirdReserved(std::string_view word) {
    // binary_search needs kReserved in sorted order; upper-casing the word first lets any ASCII
    // case match.
    return std::binary_search(std::begin(kReserved), std::end(kReserved), AsciiUpper(word));
}

std::string FirebirdIdentifier(std::string_view name) {
    if (IsPlainFirebirdName(name)) {
        const std::string upper = AsciiUpper(name);
        // For example, "user" becomes "USER" inside double quotes, while "name" becomes NAME.
        return IsFirebirdReserved(upper) ? QuoteWith(upper, '"') : upper;
    }
    return QuoteWith(name, '"');
}

std::string FirebirdNames::Name(std::string_view name) {
    const std::string key = AsciiLower(name);
    // A name seen before, in any ASCII case, returns the same choice and leaves taken_ untouched.
    if (const auto found = given_.find(key); found != given_.end()) {
        return FirebirdIdentifier(found->second);
    }
    std::string base(name);
    while (!base.empty() && base.back() == ' ') base.pop_back();
    if (base.empty()) base = "UNNAMED";
    std::string chosen = FitBytes(base, kFirebirdNameBytes);
    // The inputs "Total " and "Total" have different keys but both trim to Total, whose identity
    // is TOTAL, so the second gets Total_2. For a base of 31 bytes or more, the base is cut to 29
    // bytes so that "_2" still fits.
    for (int number = 2; taken_.contains(Identity(chosen)); ++number) {
        const std::string suffix = "_" + std::to_string(number);
        chosen = FitBytes(base, kFirebirdNameBytes - suffix.size()) + suffix;
    }
    // taken_ holds the form Firebird compares, while given_ holds the chosen text, which
    // FirebirdIdentifier quotes again on every lookup.
    taken_.insert(Identity(chosen));
    given_.emplace(key, chosen);
    return FirebirdIdentifier(chosen);
}

std::optional<std::string> FirebirdNames::Known(std::string_view name) const {
    const auto found = given_.find(AsciiLower(name));
    if (found == given_.end()) return std::nullopt;
    return FirebirdIdentifier(found->second);
}

}  // namespace tabellon
