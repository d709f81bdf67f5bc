/*
 * Runs the integrity check straight on the connection with its own prepared statement, one line
 * per row's first column.
 */
#include "services/data/integrity_report.h"

#include "access/db_statement.h"
#include "access/errors.h"
#include "services/data/data_module.h"

namespace tabellon {

std::vector<std::string> IntegrityReport(DataModule& data) {
    std::vector<std::string> lines;
    if (!data.Connect()) return lines;
    try {
        DbStatement statement(data.Connection());
        statement.Prepare("PRAGMA integrity_check", nullptr);
        const EntryPointTable& api = data.Connection().Api();
        int answer;
        while ((answer = statement.Step()) == kSqliteRow) {
            const auto* text = api.column_text(statement.Handle(), 0);
            // A null text gives an empty line rather than ending the report.
            lines.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
        }
        // Any answer other than a row or done is an engine error that stopped the check; the
        // statement is reset before the connection's message is appended.
        if (answer != kSqliteDone) {
            statement.Reset();
            lines.push_back("ERROR: " + data.Connection().EngineMessage());
        }
    } catch (const DbError& error) {
        lines.push_back(std::string("ERROR: ") + error.what());
    }
    return lines;
}

}  // namespace tabellon
