#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "access/db_connection.h"
#include "access/db_inline_sql.h"
#include "access/db_query.h"
#include "services/notifications.h"

namespace tabellon {

using TextLines = std::vector<std::string>;

// The one place through which the windows reach the database: owns the connection, the shared
// query and the executor for statements without rows; connects on demand and reports failures
// uniformly.
class DataModule {
  public:
    // Sets the text field size for columns declared text and empties the settings values.
    explicit DataModule(ErrorReporter& reporter, MainNotifier* notifier = nullptr);
    // Disconnects.
    ~DataModule();
    DataModule(const DataModule&) = delete;
    DataModule& operator=(const DataModule&) = delete;

    DbConnection db;
    DbQuery query;
    DbInlineSQL exec;

    std::string DatabaseFile;
    std::string DriverLibrary;
    std::string UserCollate;

    void SetNotifier(MainNotifier* notifier) { notifier_ = notifier; }
    void SetReporter(ErrorReporter& reporter) { reporter_ = &reporter; }

    bool Connect();
    bool Disconnect();
    void ShowDbError(const std::string& message);

    // Number of result rows, or 1 when nothing was opened (callers test > 0, then read to AtEnd).
    int OpenQuery(std::string_view sql);
    void CloseQuery();
    // Text of the named column in the current row; empty when there is none.
    std::string FieldText(std::string_view name);
    // The shared query is at its end (a query that is not open counts as at its end).
    bool AtEnd() const;
    // Opens the shared query on `sql` and hands it to `read` when it opened (with rows or
    // without); the query is closed afterwards however reading ends.
    void ForQuery(std::string_view sql, const std::function<void(DbQuery&)>& read);
    // Calls `row` once per result row of `sql`, FieldText reading that row; the query is closed
    // afterwards however reading ends. Answers the number of rows handed over.
    int ForEachRow(std::string_view sql, const std::function<void()>& row);

    // Runs a user's command text; rows become a text table, other statements end with "OK",
    // failures with one "ERROR: " line. 0 when it ran without error, 1 otherwise.
    int RunCommand(std::string_view text, TextLines& results);
    // Writes the open query as a fixed-width text table; answers the number of data rows.
    int ResultsToText(TextLines& results);
    // One INSERT command per row of a re-run SELECT; answers the number of commands.
    int ResultsToInserts(std::string_view sql, std::string_view table, TextLines& lines);
    // An INSERT and UPDATE template in program source form for one table.
    std::string MakeCodeSnippet(std::string_view table);

  private:
    void NotifySchemaChange(std::string_view text);

    ErrorReporter* reporter_;
    MainNotifier* notifier_;
};

// The data module of the running program; created first, destroyed last.
extern DataModule* dm;

}  // namespace tabellon
