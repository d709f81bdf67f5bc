#include "access/db_inline_sql.h"

#include "access/db_connection.h"

namespace tabellon {

std::string DbInlineSQL::SQLText() const {
    std::string text;
    for (std::size_t i = 0; i < sql_.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += sql_[i];
    }
    return text;
}

void DbInlineSQL::Execute() {
    if (Connection != nullptr) Connection->ExecStatements(SQLText());
}

}  // namespace tabellon
