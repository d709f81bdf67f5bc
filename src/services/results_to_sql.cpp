/*
 * Turns query rows into SQL text: INSERT statements that keep each value, and a snippet of INSERT
 * and UPDATE templates for a table. KindOf sorts field types into numbers, text and bytes, and
 * SqlValue renders a field by its kind. Both DataModule methods open the module's query and then
 * walk its fields and rows.
 */
#include "services/results_to_sql.h"

#include <cctype>

#include "access/text_util.h"
#include "services/catalogue_queries.h"
#include "services/data_module.h"

namespace tabellon {

namespace {

enum class ValueKind { Number, Text, Bytes };

// Any type not listed is quoted as text.
ValueKind KindOf(FieldType type) {
    switch (type) {
        case FieldType::ftInteger:
        case FieldType::ftWord:
        case FieldType::ftAutoInc:
        case FieldType::ftBoolean:
        case FieldType::ftFloat:
        case FieldType::ftCurrency:
        case FieldType::ftBCD:
            return ValueKind::Number;
        case FieldType::ftBlob:
        case FieldType::ftGraphic:
            return ValueKind::Bytes;
        default:
            return ValueKind::Text;
    }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t SkipDigits(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    return pos;
}

// An SQL numeric literal, optionally signed: what may stand unquoted in a VALUES list. A
// number column holding anything else (text, "inf") keeps its value by being quoted.
bool IsNumericLiteral(std::string_view text) {
    std::size_t pos = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    const std::size_t intEnd = SkipDigits(text, pos);
    std::size_t end = intEnd;
    if (end < text.size() && text[end] == '.') end = SkipDigits(text, end + 1);
    // A digit is needed before or after the point: "." and "-." fail, while "5." and "-.5" pass.
    // An exponent needs a digit of its own, so "1e" fails and "1e-3" passes; "inf" and "" fail at
    // the first check.
    if (end - pos < 1 || (end == intEnd + 1 && intEnd == pos)) return false;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exp = end + 1;
        if (exp < text.size() && (text[exp] == '-' || text[exp] == '+')) ++exp;
        end = SkipDigits(text, exp);
        if (end == exp) return false;
    }
    return end == text.size();
}

// Two uppercase hex digits per byte: bytes 0x01 0xFF give X'01FF'.
std::string HexLiteral(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string literal = "X'";
    for (unsigned char byte : bytes) {
        literal += kDigits[byte >> 4];
        literal += kDigits[byte & 0x0F];
    }
    return literal + "'";
}

}  // namespace

// Doubles each single quote, so "it's" becomes "it''s"; the caller adds the surrounding quotes.
std::string QuoteText(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size());
    for (char c : text) {
        if (c == '\'') quoted += '\'';
        quoted += c;
    }
    return quoted;
}

std::string SqlValue(const Field& field) {
    if (field.IsNull()) return "NULL";
    const std::string_view stored = field.Value();
    switch (KindOf(field.DataType())) {
        case ValueKind::Number:
            // A number column whose value is not a plain literal falls through to quoting, so the
            // value survives as text.
            if (IsNumericLiteral(stored)) return std::string(stored);
            break;
        case ValueKind::Bytes:
            return HexLiteral(stored);
        case ValueKind::Text:
            break;
    }
    return "'" + QuoteText(stored) + "'";
}

// Integer and Word fields use IntToStr and float-like ones FloatToStr. Every other type, AutoInc
// and Boolean included, takes the default form. Each term ends with a comma piece and CRLF.
std::string SnippetTerm(const Field& field) {
    const std::string& name = field.FieldName();
    std::string term;
    switch (field.DataType()) {
        case FieldType::ftInteger:
        case FieldType::ftWord:
            term = "IntToStr(" + name + ")";
            break;
        case FieldType::ftFloat:
        case FieldType::ftCurrency:
        case FieldType::ftBCD:
            term = "FloatToStr(" + name + ")";
            break;
        default:
            term = "#39 + " + name + ".Text + #39";
    }
    return term + " + ',' +\r\n";
}

int DataModule::ResultsToInserts(std::string_view sql, std::string_view table, TextLines& lines) {
    lines.clear();
    OpenQuery(sql);
    // The query is opened even for a blank table name, which yields no lines and 0.
    if (TrimText(table).empty()) return 0;
    const int columns = query.Active() ? query.FieldCount() : 0;
    std::string names = "(";
    // The column list is built once and repeated for every row.
    for (int i = 0; i < columns; ++i) names += (i > 0 ? ", " : "") + query.Fields(i).FieldName();
    names += ") ";
    const std::string insert = "INSERT INTO " + AsciiUpper(table);
    int count = 0;
    // Each row adds four lines: INSERT INTO with the table upper-cased, the column list, its
    // VALUES and a blank line. count is the number of rows written.
    for (; !AtEnd(); query.Next(), ++count) {
        std::string values = "VALUES(";
        for (int i = 0; i < columns; ++i) values += (i > 0 ? ", " : "") + SqlValue(query.Fields(i));
        lines.push_back(insert);
        lines.push_back(names);
        lines.push_back(values + ");");
        lines.emplace_back();
    }
    return count;
}

std::string DataModule::MakeCodeSnippet(std::string_view table) {
    OpenQuery(catalogue::SelectAll(table));
    const int columns = query.Active() ? query.FieldCount() : 0;
    std::string snippet = "-- insert SQL\r\nINSERT INTO " + std::string(table) + "\r\n (";
    for (int i = 0; i < columns; ++i) snippet += query.Fields(i).FieldName() + ",";
    // Turns the comma after the last name into the closing parenthesis.
    snippet.back() = ')';
    snippet += "\r\nVALUES(\r\n";
    for (int i = 0; i < columns; ++i) snippet += "  " + SnippetTerm(query.Fields(i));
    snippet += "...)\r\n\r\n-- update SQL\r\nUPDATE " + std::string(table) + " SET(\r\n";
    for (int i = 0; i < columns; ++i) {
        const Field& field = query.Fields(i);
        snippet += "  '" + field.FieldName() + " = ' + " + SnippetTerm(field);
    }
    return snippet + "...)";
}

}  // namespace tabellon
