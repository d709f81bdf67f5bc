/*
 * Holds inline SQL both as lines and as one text, with each setter refreshing both, and hands the
 * text to the connection to run.
 */
#include "access/db_inline_sql.h"

#include "access/db_connection.h"
#include "text/text_util.h"

namespace tabellon {

void DbInlineSQL::SetSQL(std::vector<std::string> lines) {
    sql_ = std::move(lines);
    text_ = JoinLines(sql_);
}

void DbInlineSQL::SetSQLText(std::string_view text) {
    sql_ = SplitLines(text);
    text_ = text;
}

void DbInlineSQL::Execute() {
    if (Connection != nullptr) Connection->ExecStatements(SQLText());
}

}  // namespace tabellon
