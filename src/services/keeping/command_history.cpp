/*
 * Keeps each command run in an SQLite table and searches it. Ready opens the connection on first
 * use and again after a failed open, and both Record and Find start with it. Record writes one run
 * as a single transaction that either bumps the newest matching entry or adds a row, then trims
 * the table to keep_ rows. Failures go to the shared OnceReporter, and a write that succeeds
 * clears it.
 */
#include "services/keeping/command_history.h"

#include <string>

#include "access/db_connection.h"
#include "access/db_query.h"
#include "text/text_util.h"

namespace tabellon {
namespace {

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS history ("
    "id INTEGER PRIMARY KEY, database_file TEXT NOT NULL, command TEXT NOT NULL, "
    "ran_at INTEGER NOT NULL, rows_read INTEGER, rows_changed INTEGER, error TEXT NOT NULL, "
    "duration_ms INTEGER NOT NULL, runs INTEGER NOT NULL)";

// An unknown count enters the script as the SQL word NULL and a known one as its digits: 42 gives
// "42".
std::string Number(const std::optional<std::int64_t>& value) {
    return value ? std::to_string(*value) : std::string("NULL");
}

std::optional<std::int64_t> NumberOf(const Field& field) {
    if (field.IsNull()) return std::nullopt;
    return field.AsInteger();
}

}  // namespace

CommandHistory::CommandHistory(std::string path, std::string driver, OnceReporter& problems,
                               std::int64_t keep)
    : path_(std::move(path)), driver_(std::move(driver)), problems_(problems), keep_(keep) {}

CommandHistory::~CommandHistory() {
    if (db_ && db_->Connected()) db_->Close();
}

// When not connected, a fresh connection replaces whatever db_ held, so every call after a failed
// open retries from scratch.
bool CommandHistory::Ready() const {
    if (db_ && db_->Connected()) return true;
    auto& db = db_;
    db = std::make_unique<DbConnection>();
    db->SetDriverPath(driver_);
    db->SetDatabase(path_);
    try {
        db->SetConnected(true);
        db->ExecStatements(kCreate);
        return true;
    } catch (const std::exception& error) {
        problems_.Failed("Unable to write to " + path_ + ": " + error.what());
        // Leaves db_ unconnected, which is what makes the next call try again.
        if (db->Connected()) db->Close();
        return false;
    }
}

void CommandHistory::Record(const RanCommand& run) {
    if (!Ready()) return;
    const std::string database = QuoteLiteral(run.Database);
    const std::string command = QuoteLiteral(run.Command);
    const std::string outcome = "ran_at = " + std::to_string(run.Time) +
                                ", rows_read = " + Number(run.Rows) +
                                ", rows_changed = " + Number(run.ChangedRows) +
                                ", error = " + QuoteLiteral(run.Error) +
                                ", duration_ms = " + std::to_string(run.DurationMs);
    // The same command again on the same database adds to the newest entry while its count
    // allows; otherwise a new entry comes, and the oldest beyond the limit go.
    const std::string text =
        "BEGIN IMMEDIATE;"
        "UPDATE history SET runs = runs + 1, " + outcome +
        " WHERE id = (SELECT max(id) FROM history) AND database_file = " + database +
        " AND command = " + command + " AND runs < " + std::to_string(kMaxRuns) + ";"
        "INSERT INTO history (database_file, command, ran_at, rows_read, rows_changed, error, "
        "duration_ms, runs) SELECT " + database + ", " + command + ", " +
        std::to_string(run.Time) + ", " + Number(run.Rows) + ", " + Number(run.ChangedRows) +
        ", " + QuoteLiteral(run.Error) + ", " + std::to_string(run.DurationMs) +
        ", 1 WHERE changes() = 0;"
        "DELETE FROM history WHERE id <= (SELECT id FROM history ORDER BY id DESC LIMIT 1 "
        "OFFSET " + std::to_string(keep_) + ");"
        "COMMIT;";
    // BEGIN IMMEDIATE takes the write lock before anything is read, so no other writer moves
    // max(id) between the statements. An UPDATE that hit a row leaves changes() at 1, and the
    // INSERT then selects nothing. Once runs reaches kMaxRuns (100), the UPDATE misses and a row
    // with runs 1 follows. With keep_ 3 and ids 1 to 5, OFFSET 3 finds id 2, so ids 1 and 2 go.
    // With fewer rows the subquery is NULL and nothing is deleted.
    try {
        db_->ExecStatements(text);
        problems_.Succeeded();
    } catch (const std::exception& error) {
        problems_.Failed("Unable to write to " + path_ + ": " + error.what());
        // The engine rolls back what a failed write began; a transaction still open would hold
        // the file's lock.
        try {
            // A rollback that fails is swallowed, because the write's failure was already handed
            // to problems_.
            if (db_->InTransaction()) db_->ExecStatements("ROLLBACK");
        } catch (const std::exception&) {
        }
    }
}

std::vector<HistoryEntry> CommandHistory::Find(std::string_view filter, int limit) const {
    std::vector<HistoryEntry> entries;
    if (!Ready()) return entries;
    DbQuery query;
    query.Connection = db_.get();
    query.RowidIsKey = false;
    // SQLite's lower() folds ASCII letters only. instr matches the filter anywhere in the command,
    // and an empty filter matches every row.
    query.SetSQLText(
        "SELECT id, database_file, command, ran_at, rows_read, rows_changed, error, duration_ms, "
        "runs FROM history WHERE instr(lower(command), lower(" +
        QuoteLiteral(filter) + ")) > 0 ORDER BY id DESC LIMIT " + std::to_string(limit));
    try {
        query.Open();
        for (; !query.AtEnd(); query.Next()) {
            HistoryEntry entry;
            entry.Id = query.Fields(0).AsInteger();
            entry.Run.Database = query.Fields(1).AsString();
            entry.Run.Command = query.Fields(2).AsString();
            entry.Run.Time = query.Fields(3).AsInteger();
            entry.Run.Rows = NumberOf(query.Fields(4));
            entry.Run.ChangedRows = NumberOf(query.Fields(5));
            entry.Run.Error = query.Fields(6).AsString();
            entry.Run.DurationMs = query.Fields(7).AsInteger();
            entry.Runs = static_cast<int>(query.Fields(8).AsInteger());
            entries.push_back(std::move(entry));
        }
        query.Close();
    } catch (const std::exception& error) {
        // Entries read before the failure are still returned.
        problems_.Failed("Unable to read " + path_ + ": " + error.what());
    }
    return entries;
}

}  // namespace tabellon
