/*
 * Writes a SQL script that rebuilds the database. WriteDatabaseScript reads the catalogue in rowid
 * order and sorts its entries into ordinary tables, virtual tables and other objects, with flags
 * for the sequence and statistics tables. ScriptWriter then writes each table's CREATE in the
 * order DependencyOrder gives, followed by one INSERT per row built by AppendLiteral, and after
 * that the catalogue rows of the virtual tables and the other objects. All text passes through
 * ScriptWriter's buffer, which is written to the replacement file one piece at a time. Commit must
 * be the last call.
 */
#include "services/transfer/database_script.h"

#include <algorithm>
#include <set>
#include <vector>

#include "access/db_connection.h"
#include "access/db_statement.h"
#include "services/data/real_literals.h"
#include "services/data/results_to_sql.h"
#include "services/files/file_replace.h"
#include "services/transfer/data_export.h"
#include "text/text_util.h"

namespace tabellon {
namespace {

constexpr std::size_t kPieceBytes = 256 << 10;
constexpr std::int64_t kReportEvery = 1024;

// One catalogue row: its type, its name and the SQL that creates it.
struct SchemaEntry {
    std::string type;
    std::string name;
    std::string sql;
};

// The text is copied because the view from CellBytes is only good until the statement steps again.
std::string ColumnText(const EntryPointTable& api, sqlite3_stmt* statement, int column) {
    return std::string(CellBytes(api, statement, column, false));
}

// Each row of a one-statement query, its cells read through `row`.
template <typename Row>
void ForEachRow(DbConnection& db, const std::string& sql, Row row) {
    DbStatement statement(db);
    statement.Prepare(sql.c_str(), nullptr);
    int answer;
    while ((answer = statement.Step()) == kSqliteRow) row(statement.Handle());
    if (answer != kSqliteDone) {
        statement.Reset();
        db.RaiseEngineError();
    }
}

// Writes a cell as a SQL literal keeping its storage class: NULL, integer digits, reals through
// the shared RealLiterals, and blobs as X'..' hex.
void AppendLiteral(std::string& out, const EntryPointTable& api, sqlite3_stmt* statement,
                   int column, RealLiterals& reals) {
    switch (api.column_type(statement, column)) {
        case kSqliteNull:
            out += "NULL";
            return;
        case kSqliteInteger:
            return AppendInteger(out, api.column_int64(statement, column));
        case kSqliteFloat:
            return reals.Append(out, api.column_double(statement, column));
        case kSqliteBlob:
            out += "X'";
            AppendHex(out, CellBytes(api, statement, column, true));
            out += '\'';
            return;
        default:
            break;
    }
    const std::string_view value = CellBytes(api, statement, column, false);
    // A zero character would end the script's statement early; hex keeps such a text whole.
    if (value.find('\0') != std::string_view::npos) {
        // For example, the text a, NUL, b becomes CAST(X'610062' AS TEXT).
        out += "CAST(X'";
        AppendHex(out, value);
        out += "' AS TEXT)";
        return;
    }
    // The shell drops a CR at a line's end, even inside a literal; such a CR is joined in.
    out += '\'';
    for (const char c : value) {
        // Every CR is replaced, not only one at a line end, so a CR b becomes 'a'||char(13)||'b'.
        if (c == '\r') {
            out += "'||char(13)||'";
            continue;
        }
        // A single quote is doubled, so it's becomes 'it''s'.
        if (c == '\'') out += '\'';
        out += c;
    }
    out += '\'';
}

// Tables in the order they were made, except that one whose foreign keys refer to a table
// made later moves after it; a cycle of references keeps the order it was made in.
std::vector<const SchemaEntry*> DependencyOrder(DbConnection& db,
                                                const std::vector<SchemaEntry>& tables) {
    const EntryPointTable& api = db.Api();
    // refers[i] holds the lower-cased names of other listed tables that table i refers to.
    // Self-references and targets outside the list, such as virtual or missing tables, are dropped
    // so they never hold a table back.
    std::vector<std::set<std::string>> refers(tables.size());
    std::set<std::string> known;
    // Names are compared lower-cased in ASCII, since foreign keys may spell a table's name in a
    // different case.
    for (const SchemaEntry& table : tables) known.insert(AsciiLower(table.name));
    for (std::size_t i = 0; i < tables.size(); ++i) {
        ForEachRow(db, "SELECT \"table\" FROM pragma_foreign_key_list(" + QuoteLiteral(tables[i].name) + ")",
                   [&](sqlite3_stmt* row) {
                       const std::string target = AsciiLower(ColumnText(api, row, 0));
                       if (target != AsciiLower(tables[i].name) && known.contains(target)) {
                           refers[i].insert(target);
                       }
                   });
    }
    std::vector<const SchemaEntry*> order;
    std::vector<bool> placed(tables.size(), false);
    std::set<std::string> made;
    // Each pass places the first unplaced table whose targets are all placed. For example, if A
    // refers to B and B was made later, B is placed first and A second.
    while (order.size() < tables.size()) {
        std::size_t next = tables.size();
        for (std::size_t i = 0; i < tables.size() && next == tables.size(); ++i) {
            if (!placed[i] && std::all_of(refers[i].begin(), refers[i].end(),
                                          [&](const std::string& t) { return made.contains(t); })) {
                next = i;
            }
        }
        // When no table is ready, which happens only in a cycle such as A refers to B and B refers
        // to A, the first unplaced table in creation order is taken.
        if (next == tables.size()) next = static_cast<std::size_t>(
            std::find(placed.begin(), placed.end(), false) - placed.begin());
        placed[next] = true;
        made.insert(AsciiLower(tables[next].name));
        order.push_back(&tables[next]);
    }
    return order;
}

// Buffers the script and writes it to the replacement file a piece at a time. It counts the rows
// written across all tables.
class ScriptWriter {
  public:
    ScriptWriter(DbConnection& db, const std::string& path, const WorkControl& control)
        : db_(db), api_(db.Api()), file_(path), control_(control) {
        out_.reserve(kPieceBytes + kPieceBytes / 4);
    }

    void Add(std::string_view text) {
        out_ += text;
        Flush(false);
    }
    // Flush(true) writes whatever is left, even nothing; Flush(false) waits until a piece is full.
    void Flush(bool all) {
        if (!all && out_.size() < kPieceBytes) return;
        file_.Write(out_);
        out_.clear();
    }
    void Commit() {
        Flush(true);
        file_.Commit();
    }

    // One INSERT per row, in the table's own order; generated columns are left to the engine.
    void Rows(const std::string& table) {
        const std::string quoted = QuoteWith(table, '"');
        std::string columns;
        bool generated = false;
        // In table_xinfo, hidden 0 is an ordinary column, 1 is a hidden column of a virtual table,
        // and 2 and 3 are generated columns, which cannot be inserted.
        ForEachRow(db_, "SELECT name, hidden FROM pragma_table_xinfo(" + QuoteLiteral(table) + ")",
                   [&](sqlite3_stmt* row) {
                       const int hidden = api_.column_int(row, 1);
                       if (hidden == 2 || hidden == 3) {
                           generated = true;
                       } else if (hidden == 0) {
                           columns += (columns.empty() ? "" : ",") +
                                      QuoteWith(ColumnText(api_, row, 0), '"');
                       }
                   });
        // A column list is used only when a generated column exists. Otherwise SELECT * and an
        // INSERT without a list both follow the table's declared column order.
        const std::string head =
            "INSERT INTO " + quoted + (generated ? "(" + columns + ")" : "") + " VALUES(";
        ForEachRow(db_, "SELECT " + (generated ? columns : "*") + " FROM " + quoted,
                   [&](sqlite3_stmt* row) {
                       out_ += head;
                       const int count = api_.column_count(row);
                       for (int i = 0; i < count; ++i) {
                           if (i > 0) out_ += ',';
                           AppendLiteral(out_, api_, row, i, reals_);
                       }
                       out_ += ");\n";
                       Flush(false);
                       // rows_ runs across every table, so reports fall at each 1024th row of the
                       // whole script.
                       if (++rows_ % kReportEvery == 0) {
                           control_.Report(rows_);
                           control_.CheckCancel();
                       }
                   });
    }

    std::int64_t RowCount() const { return rows_; }

  private:
    DbConnection& db_;
    const EntryPointTable& api_;
    ReplacementFile file_;
    const WorkControl& control_;
    // reals_ is built from db_, which works because db_ is declared earlier and is therefore set
    // first.
    RealLiterals reals_{db_};
    std::string out_;
    std::int64_t rows_ = 0;
};

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && AsciiEqualNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

std::int64_t WriteDatabaseScript(DbConnection& db, const std::string& path,
                                 const WorkControl& control) {
    const EntryPointTable& api = db.Api();
    std::vector<SchemaEntry> tables, virtuals, others;
    bool sequence = false, statistics = false;
    // Indexes the engine makes for constraints have no SQL and are left out. Ordering by rowid
    // gives creation order.
    ForEachRow(db, "SELECT type, name, sql FROM sqlite_master WHERE sql NOT NULL ORDER BY rowid",
               [&](sqlite3_stmt* row) {
                   SchemaEntry entry{ColumnText(api, row, 0), ColumnText(api, row, 1),
                                     ColumnText(api, row, 2)};
                   // Indexes, triggers and views are written after every table's rows, so triggers
                   // do not fire on the INSERTs and indexes are built once.
                   if (entry.type != "table") {
                       others.push_back(std::move(entry));
                   } else if (AsciiEqualNoCase(entry.name, "sqlite_sequence")) {
                       sequence = true;
                   } else if (AsciiEqualNoCase(entry.name, "sqlite_stat1")) {
                       statistics = true;
                   } else if (StartsWithNoCase(entry.name, "sqlite_")) {
                       // The engine's own tables come with the features that use them.
                   } else if (StartsWithNoCase(entry.sql, "CREATE VIRTUAL TABLE")) {
                       virtuals.push_back(std::move(entry));
                   } else {
                       tables.push_back(std::move(entry));
                   }
               });

    ScriptWriter script(db, path, control);
    // With foreign keys off, rows may be inserted before the rows they refer to.
    script.Add("PRAGMA foreign_keys=OFF;\nBEGIN TRANSACTION;\n");
    for (const SchemaEntry* table : DependencyOrder(db, tables)) {
        script.Add(table->sql);
        script.Add(";\n");
        script.Rows(table->name);
    }
    if (statistics) {
        // ANALYZE on sqlite_master makes sqlite_stat1 exist so that the saved statistics can be
        // inserted.
        script.Add("ANALYZE sqlite_master;\n");
        script.Rows("sqlite_stat1");
    }
    if (sequence) {
        // The INSERTs into AUTOINCREMENT tables above have already set counters, so they are
        // cleared before the saved counters are inserted.
        script.Add("DELETE FROM sqlite_sequence;\n");
        script.Rows("sqlite_sequence");
    }
    // A virtual table is entered in the catalogue as it stands, beside the tables that hold
    // its data, which come with their rows above.
    if (!virtuals.empty()) {
        script.Add("PRAGMA writable_schema=ON;\n");
        for (const SchemaEntry& entry : virtuals) {
            // A rootpage of 0 is used because a virtual table owns no storage of its own.
            script.Add("INSERT INTO sqlite_master(type,name,tbl_name,rootpage,sql) VALUES('table'," +
                       QuoteLiteral(entry.name) + "," + QuoteLiteral(entry.name) + ",0," +
                       QuoteLiteral(entry.sql) + ");\n");
        }
        script.Add("PRAGMA writable_schema=OFF;\n");
    }
    for (const SchemaEntry& entry : others) {
        script.Add(entry.sql);
        script.Add(";\n");
    }
    script.Add("COMMIT;\n");
    script.Commit();
    // Progress is reported with the final count, which reaches the caller even when it is not a
    // multiple of kReportEvery.
    control.Report(script.RowCount());
    return script.RowCount();
}

}  // namespace tabellon
