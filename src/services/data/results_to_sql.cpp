#include "services/data/results_to_sql.h"

#include <cmath>

#include "services/catalogue/catalogue_queries.h"
#include "services/data/data_module.h"
#include "services/data/real_literals.h"
#include "services/sql/sql_quoting.h"
#include "text/text_util.h"

namespace tabellon {

void AppendHex(std::string& out, std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (const unsigned char byte : bytes) {
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
    }
}

std::string HexLiteral(std::string_view bytes) {
    std::string literal = "X'";
    AppendHex(literal, bytes);
    return literal + "'";
}

namespace {

// The name to write for a result column in the INSERT's column list. The engine gives a column
// of "SELECT *" its name as the table declares it, which may itself look quoted ("[a]"), and a
// column the user named in the SELECT as written ([a] for a): the table's own name of the column,
// where the engine tells it, says which of the two it is.
std::string InsertColumnName(const Field& field) {
    const std::string& name = field.FieldName();
    const std::string& origin = field.OriginName();
    if (!origin.empty()) {
        if (name == origin) return QuoteIdentifier(origin);
        if (UnquoteIdentifier(name) == origin) return name;
    }
    return QuoteIdentifierOnce(name);
}

}  // namespace

std::string SqlValue(const Field& field) {
    const std::string_view stored = field.Value();
    switch (field.StorageClass()) {
        case StorageClass::Null:
            return "NULL";
        case StorageClass::Integer:
            return std::string(stored);
        case StorageClass::Real:
            // The only literals the engine reads back as infinities.
            if (std::isinf(field.AsFloat())) return field.AsFloat() < 0 ? "-9e999" : "9e999";
            return std::string(stored);
        case StorageClass::Blob:
            return HexLiteral(stored);
        case StorageClass::Text:
            break;
    }
    // A zero character would end the command text early; hex keeps such a text whole.
    if (stored.find('\0') != std::string_view::npos) {
        return "CAST(" + HexLiteral(stored) + " AS TEXT)";
    }
    return QuoteLiteral(stored);
}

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
    if (RefuseWhenBusy()) return 0;
    lines.clear();
    OpenQuery(sql);
    if (TrimText(table).empty()) return 0;
    const int columns = query.Active() ? query.FieldCount() : 0;
    std::string names = "(";
    for (int i = 0; i < columns; ++i) {
        names += (i > 0 ? ", " : "") + InsertColumnName(query.Fields(i));
    }
    names += ") ";
    // Plain names are written in capitals, as users have always seen them; the engine reads
    // them without regard to case.
    const std::string insert =
        "INSERT INTO " + (IsPlainName(table) ? AsciiUpper(table) : QuoteIdentifierOnce(table));
    RealLiterals reals(db);
    int count = 0;
    for (; !AtEnd(); query.Next(), ++count) {
        std::string values = "VALUES(";
        for (int i = 0; i < columns; ++i) {
            const Field& field = query.Fields(i);
            const bool real = field.StorageClass() == StorageClass::Real;
            values += (i > 0 ? ", " : "") +
                      (real ? reals.Literal(field.AsFloat(), field.Value()) : SqlValue(field));
        }
        lines.push_back(insert);
        lines.push_back(names);
        lines.push_back(values + ");");
        lines.emplace_back();
    }
    return count;
}

std::string DataModule::MakeCodeSnippet(std::string_view table) {
    if (RefuseWhenBusy()) return {};
    std::string names = "(";
    std::string values;
    std::string assignments;
    ForQuery(catalogue::SelectAll(table), [&](DbQuery& open) {
        for (int i = 0; i < open.FieldCount(); ++i) {
            const Field& field = open.Fields(i);
            names += field.FieldName() + ",";
            values += "  " + SnippetTerm(field);
            assignments += "  '" + field.FieldName() + " = ' + " + SnippetTerm(field);
        }
    });
    names.back() = ')';
    return "-- insert SQL\r\nINSERT INTO " + std::string(table) + "\r\n " + names +
           "\r\nVALUES(\r\n" + values + "...)\r\n\r\n-- update SQL\r\nUPDATE " +
           std::string(table) + " SET(\r\n" + assignments + "...)";
}

}  // namespace tabellon
