#pragma once

#include <string>

#include "access/db_connection.h"
#include "access/db_statement.h"

namespace tabellon::testing {

// A query's rows as the engine gives them as text: cells joined by '|', rows ended by '\n',
// NULL as "NULL". Short results that a test compares at a glance.
inline std::string QueryText(DbConnection& db, const std::string& sql) {
    const EntryPointTable& api = db.Api();
    DbStatement statement(db);
    statement.Prepare(sql.c_str(), nullptr);
    std::string text;
    while (statement.Step() == kSqliteRow) {
        const int columns = api.column_count(statement.Handle());
        for (int i = 0; i < columns; ++i) {
            if (i > 0) text += '|';
            const auto* cell =
                reinterpret_cast<const char*>(api.column_text(statement.Handle(), i));
            text += cell != nullptr ? std::string(cell, static_cast<std::size_t>(api.column_bytes(
                                                            statement.Handle(), i)))
                                    : std::string("NULL");
        }
        text += '\n';
    }
    return text;
}

}  // namespace tabellon::testing
