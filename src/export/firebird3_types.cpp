/*
 * Maps the engine's declared column types and default texts to the forms Firebird 3 accepts. Parse
 * splits a declared type into its capitalised base words and the numbers in its parentheses.
 * FirebirdType then tests the base for substrings in a fixed order, so the first test that matches
 * wins, and uses the numbers only for CHAR lengths and NUMERIC/DECIMAL precision and scale.
 * FirebirdDefault keeps only constant defaults, using the shared SQL scanner to check that a
 * string literal is whole.
 */
#include "export/firebird3_types.h"

#include <charconv>
#include <vector>

#include "access/sql_scanner.h"
#include "text/text_util.h"

namespace tabellon {
namespace {

// Firebird keeps VARCHAR to 32765 bytes, which UTF-8 fills with 8191 characters.
constexpr int kLongestVarchar = 8191;
// NUMERIC and DECIMAL hold up to 18 digits in Firebird 3.
constexpr int kMostDigits = 18;

// Appended to every text type, so each text column names its character set itself.
constexpr char kUtf8Text[] = " CHARACTER SET UTF8";

struct Declared {
    std::string base;       // the words in front of the parenthesis, in capitals
    std::vector<int> size;  // the numbers inside it; empty without one or when one is no number
};

// For example, "varchar( 20 )" gives base "VARCHAR" and size {20}, "numeric(10,2)" gives {10,2},
// and "char()" gives no size. A missing ')' makes the rest of the text the inside.
Declared Parse(std::string_view declared) {
    const std::string upper(TrimText(AsciiUpper(declared)));
    const std::size_t open = upper.find('(');
    Declared parsed{std::string(TrimText(std::string_view(upper).substr(0, open))), {}};
    if (open == std::string::npos) return parsed;
    const std::size_t close = upper.find(')', open);
    std::string_view inside = std::string_view(upper).substr(
        open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    while (!inside.empty()) {
        const std::size_t comma = inside.find(',');
        const std::string_view part = TrimText(inside.substr(0, comma));
        int number = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), number);
        // An empty part, a non-number or an int overflow drops every size but keeps the base, so
        // "DECIMAL(10,x)" is then treated as unsized.
        if (error != std::errc() || end != part.data() + part.size()) return {parsed.base, {}};
        parsed.size.push_back(number);
        if (comma == std::string_view::npos) break;
        inside.remove_prefix(comma + 1);
    }
    return parsed;
}

bool Has(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// Firebird cannot index a BLOB, so a keyed column gets a bounded VARCHAR.
std::string UnsizedText(bool keyed) {
    return keyed ? std::string("VARCHAR(255)") + kUtf8Text
                 : std::string("BLOB SUB_TYPE TEXT") + kUtf8Text;
}

// A single number means scale 0. NUMERIC(10,2) stays NUMERIC(10,2), while NUMERIC(20) (over 18
// digits) and NUMERIC(5,6) (scale above precision) become DOUBLE PRECISION.
std::string Numeric(const Declared& d) {
    if (d.size.empty() || d.size[0] < 1 || d.size[0] > kMostDigits) return "DOUBLE PRECISION";
    const int scale = d.size.size() > 1 ? d.size[1] : 0;
    if (scale < 0 || scale > d.size[0]) return "DOUBLE PRECISION";
    return "NUMERIC(" + std::to_string(d.size[0]) + "," + std::to_string(scale) + ")";
}

// Checks only which characters appear, not their order, and needs at least one digit. "-1.5e+3"
// passes, while "e" and "-" alone fail.
bool IsNumberLiteral(std::string_view text) {
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
    if (text.empty()) return false;
    bool digit = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c != '.' && c != 'e' && c != 'E' && c != '+' && c != '-') {
            return false;
        }
    }
    return digit;
}

}  // namespace

std::string FirebirdType(std::string_view declared, bool keyed) {
    const Declared d = Parse(declared);
    const std::string& base = d.base;
    // The engine's own order of rules for a declared type's affinity, with Firebird's names.
    if (Has(base, "INT")) return "BIGINT";
    if (Has(base, "CHAR") || Has(base, "CLOB") || Has(base, "TEXT")) {
        // Only a CHAR-type with a first size from 1 to 8191 keeps its length. VARCHAR(10000) and
        // TEXT(50) become unsized text.
        if (Has(base, "CHAR") && !d.size.empty() && d.size[0] >= 1 &&
            d.size[0] <= kLongestVarchar) {
            return "VARCHAR(" + std::to_string(d.size[0]) + ")" + kUtf8Text;
        }
        return UnsizedText(keyed);
    }
    if (base.empty()) return UnsizedText(keyed);
    if (Has(base, "BLOB")) {
        return keyed ? "VARCHAR(255) CHARACTER SET OCTETS" : "BLOB SUB_TYPE BINARY";
    }
    if (Has(base, "REAL") || Has(base, "FLOA") || Has(base, "DOUB")) return "DOUBLE PRECISION";
    if (base == "DATETIME" || base == "TIMESTAMP") return "TIMESTAMP";
    if (base == "DATE") return "DATE";
    if (base == "TIME") return "TIME";
    // Booleans become SMALLINT, which matches FirebirdDefault writing TRUE and FALSE as 1 and 0.
    if (base == "BOOLEAN" || base == "BOOL") return "SMALLINT";
    if (base == "CURRENCY" || base == "MONEY") return "NUMERIC(18,4)";
    if (base == "NUMERIC" || base == "DECIMAL") return Numeric(d);
    // Any base not matched above, such as NUMBER, becomes DOUBLE PRECISION.
    return "DOUBLE PRECISION";
}

std::optional<std::string> FirebirdDefault(std::string_view defaultText) {
    const std::string_view text = TrimText(defaultText);
    if (text.empty()) return std::nullopt;
    const std::string upper = AsciiUpper(text);
    if (upper == "NULL" || upper == "CURRENT_TIMESTAMP" || upper == "CURRENT_DATE" ||
        upper == "CURRENT_TIME") {
        // These keywords are returned in capitals whatever their case in the default text.
        return upper;
    }
    if (upper == "TRUE") return "1";
    if (upper == "FALSE") return "0";
    if (IsNumberLiteral(text)) return std::string(text);
    // One whole string literal, or a blob literal X'..', is taken as it is.
    const bool blob = text.size() > 1 && (text[0] == 'x' || text[0] == 'X') && text[1] == '\'';
    const std::size_t start = blob ? 1 : 0;
    if (start < text.size() && text[start] == '\'') {
        const SqlStretch literal = SqlStretchAt(text, start);
        // The literal must run to the end of the text, so "'a' || 'b'" gives nothing. The length
        // test turns down a lone quote.
        if (literal.kind == SqlStretchKind::StringLiteral && literal.end == text.size() &&
            text.back() == '\'' && literal.end - literal.begin > 1) {
            return std::string(text);
        }
    }
    return std::nullopt;
}

}  // namespace tabellon
