#include "access/db_inline_sql.h"

#include "access/db_connection.h"
#include "access/text_util.h"

namespace tabellon {

std::string DbInlineSQL::SQLText() const { return JoinLines(sql_); }

void DbInlineSQL::Execute() {
    if (Connection != nullptr) Connection->ExecStatements(SQLText());
}

}  // namespace tabellon
