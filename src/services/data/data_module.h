#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "access/db_connection.h"
#include "access/db_inline_sql.h"
#include "access/db_query.h"
#include "services/sql/command_statements.h"
#include "services/data/notifications.h"
#include "services/data/result_layout.h"

namespace tabellon {

using TextLines = std::vector<std::string>;

class CommandRunner;
class ResultLines;

// How an open transaction is to end before the connection closes for good.
enum class TransactionChoice { Commit, RollBack, Cancel };

// Bytes one result may take by default: a quarter of the machine's physical memory.
std::size_t DefaultMemoryBudget();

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

    std::string DatabaseFile;
    std::string DriverLibrary;
    std::string UserCollate;
    // How the next connect opens the file (see DbConnection::Trusted and ReadOnly).
    bool Trusted = false;
    bool ReadOnly = false;

    // Bytes one command's result may hold in its row store; 0 for no limit. A larger result ends
    // with the rows that fitted and a line saying it was cut. Its text is made when shown and is
    // not held, so the store is all it holds.
    std::size_t MemoryBudget = DefaultMemoryBudget();
    // Result columns as wide as their longest value or heading, never cut, instead of the
    // declared widths (FITCOLUMNS in [RESULTS] of the settings file).
    bool FitColumns = false;
    // When set, result texts record here where their blocks are and the whole values their
    // cells do not show; cleared with the lines they belong to.
    ResultLayout* Layout = nullptr;
    // Values of the ":name" parameters of the next commands, by name; a parameter not named
    // here reads as the empty text.
    std::map<std::string, std::string> CommandParams;

    // What the connection was opened with and on: the file, the engine's version and the driver
    // library actually loaded.
    const std::string& DatabasePath() const { return db.Database(); }
    const std::string& EngineVersion() const { return db.Version(); }
    const std::string& DriverPath() { return db.DriverPath(); }
    // The key of an encrypted database, handed to the engine at the next connect.
    const std::string& EncryptionKey() const { return db.EncryptionKey; }
    void SetEncryptionKey(std::string key) { db.EncryptionKey = std::move(key); }
    // Whether the next connect creates a database file that does not exist yet.
    bool CreatesIfMissing() const { return !db.MustExist; }
    void SetCreateIfMissing(bool create) { db.MustExist = !create; }
    // The user's conventions for dates and numbers in results and the program's SQL functions.
    const LocaleServices& Locale() const { return db.Locale(); }
    void SetLocale(const LocaleServices& locale) { db.SetLocale(locale); }
    // The connection is open at this moment (it closes between user actions).
    bool Connected() const { return db.Connected(); }
    // The connection itself, for the core's jobs that work on it as a whole (export, import,
    // the database script, the integrity check); windows use the operations above.
    DbConnection& Connection() { return db; }

    void SetNotifier(MainNotifier* notifier) { notifier_ = notifier; }
    void SetReporter(ErrorReporter& reporter) { reporter_ = &reporter; }

    bool Connect();
    // A database is open for the windows: the last connect succeeded. The connection itself
    // closes between user actions; this stays true until a connect fails.
    bool DatabaseOpened() const { return databaseOpened_; }
    // Closes the connection between user actions. A connection with an open transaction is
    // kept, since closing it would roll back what the user's commands did (answers false then,
    // as it does while a command runs).
    bool Disconnect();
    // Whether Disconnect would close the connection now.
    bool MayDisconnect() const;
    void ShowDbError(const std::string& message);

    // A command runs on another thread (a CommandRunner's). Until it ends, every other caller
    // is refused: readers get a "DB error" and no rows, commands an "ERROR: " line.
    bool Busy() const;

    // The engine reports an open transaction on the connection.
    bool TransactionOpen() const;
    // Commits or rolls back the open transaction; answers true when none is open afterwards.
    // A failure (a commit that finds the database locked) is shown and keeps it open.
    bool EndTransaction(TransactionChoice how);
    // Before the connection closes for good (program end, another database): when a
    // transaction is open, asks how to end it and does so. False when the user cancelled or
    // ending failed; the caller then keeps everything as it is.
    bool SettleTransaction(const std::function<TransactionChoice()>& ask);

    // Number of result rows; none when nothing was opened (a blank text, a failure, which is
    // shown, or another thread holding the module).
    std::optional<int> OpenQuery(std::string_view sql);
    void CloseQuery();
    // The shared query is open (with rows or without).
    bool QueryOpen() const { return query.Active(); }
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

    // Runs a user's command text statement after statement, as the engine reads them: each
    // statement with result columns writes its result block, the others nothing; a run without
    // error ends with an empty line and "OK", the first failure stops it with one "ERROR: " line
    // naming the statement's line when the text holds more than one. The lines are replaced
    // once a result begins, otherwise added to. 0 when it ran without error, 1 otherwise.
    int RunCommand(std::string_view text, ResultLines& results);
    // As above, into plain lines (and the Layout, when set): every line made at once.
    int RunCommand(std::string_view text, TextLines& results);
    // What the last RunCommand did: statements, rows, changes and time.
    const RunSummary& LastRun() const { return lastRun_; }
    // One INSERT command per row of a re-run SELECT; answers the number of commands.
    int ResultsToInserts(std::string_view sql, std::string_view table, TextLines& lines);
    // An INSERT and UPDATE template in program source form for one table.
    std::string MakeCodeSnippet(std::string_view table);

  private:
    friend class CommandRunner;

    DbConnection db;
    DbQuery query;
    DbInlineSQL exec;

    // Runs the statement that begins at `start` and records what it did; answers where it
    // ends. The results are cleared before the run's first result (`cleared` says whether).
    std::size_t RunStatement(const std::string& text, std::size_t start, ResultLines& results,
                             bool& cleared);
    void NotifySchemaChange(std::optional<std::int64_t> before, const std::string& kind);
    // The thread `user` alone is served until Release; its errors and notifications go to the
    // given stand-ins, which the runner hands to the user-interface thread afterwards.
    void Claim(std::thread::id user, ErrorReporter* reporter, MainNotifier* notifier);
    void Release();
    // Shows the refusal when another thread holds the module.
    bool RefuseWhenBusy();
    ErrorReporter& Reporter();
    MainNotifier* Notifier();

    ErrorReporter* reporter_;
    MainNotifier* notifier_;
    bool resultCut_ = false;  // the last result block stopped at MemoryBudget
    bool databaseOpened_ = false;
    RunSummary lastRun_;
    // Set by the runner's Cancel: the run stops before its next statement.
    std::atomic<bool> cancelRequested_{false};
    std::atomic<std::thread::id> user_{};
    ErrorReporter* runReporter_ = nullptr;
    MainNotifier* runNotifier_ = nullptr;
};

// The line a command refused while another one runs writes into its results.
extern const char* const kBusyMessage;

}  // namespace tabellon
