// RunCommand: a user's command text, statement after statement.
#include <chrono>

#include "access/db_statement.h"
#include "access/errors.h"
#include "access/memory_release.h"
#include "access/sql_params.h"
#include "services/data/data_module.h"
#include "services/data/result_text.h"
#include "services/data/result_lines.h"
#include "text/text_util.h"

namespace tabellon {
namespace {

// The engine counts every change of the schema here; reading it before and after a run tells
// whether the tree must be rebuilt, whatever words the text holds.
std::optional<std::int64_t> SchemaVersion(DbConnection& db) {
    try {
        DbStatement statement(db);
        if (!statement.Prepare("PRAGMA schema_version", nullptr)) return std::nullopt;
        if (statement.Step() != kSqliteRow) return std::nullopt;
        return db.Api().column_int64(statement.Handle(), 0);
    } catch (const DbError&) {
        return std::nullopt;
    }
}

bool ChangesRows(const std::string& keyword) {
    return keyword == "INSERT" || keyword == "UPDATE" || keyword == "DELETE" ||
           keyword == "REPLACE" || keyword == "WITH";
}

bool ReturnsRows(const std::string& keyword) {
    return keyword == "SELECT" || keyword == "PRAGMA" || keyword == "WITH" ||
           keyword == "VALUES" || keyword == "EXPLAIN";
}

bool ChangesSchema(const std::string& keyword) {
    return keyword == "CREATE" || keyword == "ALTER" || keyword == "DROP";
}

// A failure of the statement at `start` stops the run.
struct StatementFailure {
    std::size_t start;
    std::size_t end;  // where it ends, or npos when the engine could not read it
    std::string message;
};

}  // namespace

int DataModule::RunCommand(std::string_view command, TextLines& results) {
    // Refused before anything of the running command's (its Layout) is touched.
    if (Busy()) {
        results.push_back(std::string("ERROR: ") + kBusyMessage);
        return 1;
    }
    ResultLines lines(std::move(results));
    const int result = RunCommand(command, lines);
    results = lines.AllLines();
    if (Layout != nullptr) {
        Layout->Clear();
        lines.DescribeLayout(*Layout);
    }
    return result;
}

int DataModule::RunCommand(std::string_view command, ResultLines& results) {
    if (Busy()) {
        results.AddLine(std::string("ERROR: ") + kBusyMessage);
        return 1;
    }
    CloseQuery();
    lastRun_ = RunSummary();
    if (TrimText(command).empty() || !Connect()) return 1;
    const auto started = std::chrono::steady_clock::now();
    const std::string text(command);
    try {
        RejectNulCharacter(text);
    } catch (const DbError& error) {
        results.AddLine(std::string("ERROR: ") + error.what());
        return 1;
    }
    const std::optional<std::int64_t> schemaBefore = SchemaVersion(db);
    std::string schemaKind;  // the first keyword that changes the schema, of the statements run
    bool cleared = false;
    int result = 0;
    std::size_t start = NextStatementStart(text, 0);
    while (start < text.size()) {
        std::size_t end = std::string::npos;
        try {
            if (cancelRequested_.load()) throw DbAccessError("interrupted");
            end = RunStatement(text, start, results, cleared);
        } catch (const DbError& error) {
            CloseQuery();
            if (end == std::string::npos) end = GuessStatementEnd(text, start);
            const bool several =
                !lastRun_.statements.empty() || NextStatementStart(text, end) < text.size();
            std::string line = std::string("ERROR: ") + error.what();
            if (several) {
                line += " (statement " + std::to_string(lastRun_.statements.size() + 1) +
                        ", line " + std::to_string(LineOfOffset(text, start)) + ")";
            }
            // A failing query replaces the results as its rows would have, so that its error is
            // not left below an older text.
            if (!cleared && ReturnsRows(FirstKeyword(std::string_view(text).substr(start)))) {
                results.Clear();
            }
            results.AddLine(std::move(line));
            lastRun_.failed = true;
            result = 1;
            break;
        }
        const std::string keyword = FirstKeyword(std::string_view(text).substr(start));
        if (schemaKind.empty() && ChangesSchema(keyword)) schemaKind = keyword;
        if (resultCut_) {
            // A cut result ends with its line saying so, not with an OK.
            result = 1;
            break;
        }
        start = NextStatementStart(text, end);
    }
    CloseQuery();
    NotifySchemaChange(schemaBefore, schemaKind);
    lastRun_.elapsed = std::chrono::steady_clock::now() - started;
    if (result == 0) {
        results.AddLine("");
        results.AddLine("OK");
    }
    return result;
}

std::size_t DataModule::RunStatement(const std::string& text, std::size_t start,
                                     ResultLines& results, bool& cleared) {
    resultCut_ = false;
    DbStatement statement(db);
    const char* tail = nullptr;
    if (!statement.Prepare(text.c_str() + start, &tail)) return text.size();
    const std::size_t end = static_cast<std::size_t>(tail - text.c_str());
    StatementOutcome outcome;
    const std::string keyword = FirstKeyword(std::string_view(text).substr(start));
    const ParsedSQL params = ParseSQLParams(std::string_view(text).substr(start, end - start));
    const bool columns = db.Api().column_count(statement.Handle()) > 0;
    if (!columns && params.names.empty()) {
        // Nothing to show: stepped here, without the result set's bookkeeping, so that a long
        // script of INSERTs runs at the engine's pace.
        int answer = statement.Step();
        while (answer == kSqliteRow) answer = statement.Step();
        if (answer != kSqliteDone) {
            statement.Reset();
            db.RaiseEngineError();
        }
    } else {
        if (columns && !cleared) {
            results.Clear();
            cleared = true;
        }
        // The rows go into a query of the block's own, which the results keep: its lines are
        // made from them when asked for, while they arrive and after.
        auto rows = std::make_shared<DbQuery>();
        rows->Connection = query.Connection;
        rows->RowidIsKey = query.RowidIsKey;
        rows->SQLiteDateFormat = query.SQLiteDateFormat;
        rows->TableDateFormat = query.TableDateFormat;
        rows->TypeLess = query.TypeLess;
        rows->RowsFetched = query.RowsFetched;
        rows->MemoryBudget = MemoryBudget;
        // The statement's own text names its block; the last one keeps what follows it, so that
        // a text of one statement is named as a whole.
        const bool last = NextStatementStart(text, end) >= text.size();
        rows->SetSQLText(TrimText(std::string_view(text).substr(
            start, (last ? text.size() : end) - start)));
        ResultLines::Block* block = nullptr;
        auto begin = [&] {
            if (block == nullptr) block = &results.AddBlock(rows, ResultsCaption(*rows), FitColumns);
        };
        rows->RowWatcher = [&](const DbBaseQuery& fetching, DbBaseQuery::RowEvent event) {
            if (event == DbBaseQuery::RowEvent::Dropping) {
                // Let go of the rows before they are freed.
                if (block != nullptr) results.DropBlock(*block);
                block = nullptr;
                return;
            }
            begin();
            results.FollowRow(*block, fetching.Rows().Count() - 1);
        };
        if (params.names.empty()) {
            rows->OpenPrepared(statement);
        } else {
            statement.Finalize();
            for (DbParam& param : rows->Params) {
                const auto value = CommandParams.find(param.Name);
                if (value != CommandParams.end()) param.Value = value->second;
            }
            rows->Open();
        }
        rows->RowWatcher = nullptr;
        if (rows->FieldCount() > 0) {
            begin();
            outcome.result = true;
            outcome.rows = rows->RecordCount();
            resultCut_ = rows->Cut();
            results.EndBlock(*block, resultCut_ ? CutLine(MemoryBudget, outcome.rows) : "");
        }
    }
    if (!outcome.result && ChangesRows(keyword)) outcome.changed = db.Api().changes(db.Handle());
    lastRun_.statements.push_back(outcome);
    return end;
}

void DataModule::NotifySchemaChange(std::optional<std::int64_t> before, const std::string& kind) {
    MainNotifier* notifier = Notifier();
    if (notifier == nullptr) return;
    const std::optional<std::int64_t> after = SchemaVersion(db);
    // Where the engine could not tell, the statements that ran decide.
    const bool changed = before && after ? *before != *after : !kind.empty();
    if (!changed) return;
    notifier->SchemaChanged(kind == "ALTER"  ? SchemaChange::Alter
                            : kind == "DROP" ? SchemaChange::Drop
                                             : SchemaChange::Create);
}

}  // namespace tabellon
