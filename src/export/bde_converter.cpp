/*
 * Turns one stored catalogue statement into Paradox BDE form by text replacement. Types are
 * changed first, then an inline primary key marker is removed and restated as a table constraint
 * at the end.
 */
#include "export/bde_converter.h"

#include "text/text_util.h"
#include "export/sql_text_rules.h"

namespace tabellon {
namespace {

std::string LocalTypes(std::string_view text) {
    // Each NOT NULL becomes a single blank. FLOAT and REAL match only after a blank.
    std::string t = ReplaceEveryIgnoringCase(text, " NOT NULL", " ");
    t = ReplaceEveryIgnoringCase(t, " FLOAT", " DECIMAL(15, 2)");
    return ReplaceEveryIgnoringCase(t, " REAL", " DECIMAL(15, 4)");
}

}  // namespace

bool IsBdeStatement(std::string_view text) {
    return text.starts_with("CREATE UNIQUE INDEX") || text.starts_with("CREATE INDEX") ||
           text.starts_with("CREATE TABLE");
}

std::string ConvertBde(std::string_view statement) {
    const std::string upper(TrimText(AsciiUpper(statement)));
    // The test runs on the trimmed upper-case copy, so leading blanks and lower-case keywords
    // still pass.
    if (!IsBdeStatement(upper)) return CommentedOut(upper);
    // The converted statement keeps the letter case in which it was stored.
    std::string t = CleanSql(LocalTypes(CleanSql(statement)));
    // A marker position of 0 is taken as no marker, so no PRIMARY KEY clause is added.
    const std::size_t marker = RemovePrimaryKeyMarker(t);
    const std::string column = marker > 0 ? PrimaryKeyColumn(marker, t) : std::string();
    RemoveKeyColumnList(t, marker);
    if (!column.empty()) {
        t = StripTail(t) + "," + kCrLf + " PRIMARY KEY(" + column + "))";
    }
    return t + kCrLf + "---";
}

}  // namespace tabellon
