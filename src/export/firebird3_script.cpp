/*
 * Writes a Firebird 3 script from the schema model as a stream of entries passed to the
 * EntryWriter. ScriptWriter first names every relation and column, so later lookups return the
 * same identifiers, and orders the tables so parents come before children. It then emits the
 * tables, the INSERTs and a COMMIT when data is asked for, the deferred foreign keys, the indexes
 * and views, and finally the triggers as comments. Firebird3Script gathers the same entries as
 * lines.
 */
#include "export/firebird3_script.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "access/db_connection.h"
#include "access/db_statement.h"
#include "access/sql_scanner.h"
#include "text/text_util.h"
#include "text/utf8.h"
#include "export/firebird3_catalogue.h"
#include "export/firebird3_names.h"
#include "export/firebird3_types.h"
#include "export/firebird3_view.h"
#include "services/data/results_to_sql.h"
#include "services/sql/sql_quoting.h"
#include "services/transfer/data_export.h"

namespace tabellon {
namespace {

using schema_model::ForeignKey;
using schema_model::Index;
using schema_model::Schema;
using schema_model::Table;
using schema_model::View;

constexpr char kIndent[] = "    ";
// rows_ counts rows over the whole script, so progress and cancellation are handled once every
// 1024 rows in total, not per table.
constexpr std::int64_t kReportEvery = 1024;

// Every stored line of a statement behind "-- ", under a line that says why it is left out.
std::string CommentedOut(const std::string& reason, std::string_view sql) {
    std::string comment = "-- " + reason;
    // Each stored line gets its own "--   " prefix on a new CRLF line, so a statement of several
    // lines stays commented throughout.
    for (const std::string& line : SplitLines(sql)) comment += "\r\n--   " + line;
    return comment;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string text;
    // An empty list gives an empty text.
    for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
    return text;
}

class ScriptWriter {
  public:
    ScriptWriter(DataModule& data, Schema schema, bool withData, const EntryWriter& entry,
                 const WorkControl& control)
        : data_(data), schema_(std::move(schema)), withData_(withData), entry_(entry),
          control_(control) {}

    // Naming everything first fixes each name by schema order rather than by first use. With data,
    // every foreign key is deferred, so all rows go in before any key exists, and indexes follow
    // the rows.
    void Write() {
        NameEverything();
        OrderTables();
        Emit(
            "-- Firebird 3 script: run it on a new database made with DEFAULT CHARACTER SET UTF8,\r\n"
            "-- connected with the character set UTF8 (isql-fb -ch UTF8).");
        for (const std::string& name : schema_.leftOut) {
            Emit("-- Left out: " + name +
                              " is a table the engine keeps for itself or a virtual table.");
        }
        for (const Table* table : ordered_) CreateTable(*table);
        if (withData_) {
            Emit({});
            for (const Table* table : ordered_) Rows(*table);
            Emit("COMMIT;");
        }
        Emit({});
        // laterKeys_ holds pointers into schema_, which is not changed after construction.
        for (const auto& [table, key] : laterKeys_) AddForeignKey(*table, *key);
        for (const Table* table : ordered_) Indexes(*table);
        Views();
        Emit({});
        for (const Table* table : ordered_) Triggers(table->triggers);
        Emit("COMMIT;");
    }

  private:
    void Emit(std::string entry) { entry_(std::move(entry)); }

    void NameEverything() {
        for (const Table& table : schema_.tables) {
            // Tables and views share relations_, and tables are named first: when a table and a
            // view clash, the table keeps the plain name and the view gets the numbered one.
            relations_.Name(table.name);
            FirebirdNames& columns = columns_[AsciiLower(table.name)];
            for (const auto& column : table.columns) {
                const std::string name = columns.Name(column.name);
                // emplace keeps the answer for the first table or view that has a column of this
                // name; Known falls back on it for a bare column name.
                anyColumn_.emplace(AsciiLower(column.name), name);
            }
        }
        for (const View& view : schema_.views) {
            relations_.Name(view.name);
            FirebirdNames& columns = columns_[AsciiLower(view.name)];
            for (const std::string& column : view.columns) {
                anyColumn_.emplace(AsciiLower(column), columns.Name(column));
            }
        }
    }

    // Name on a name already given returns the stored answer, so these helpers make no new names
    // for known relations or columns.
    std::string Relation(std::string_view name) { return relations_.Name(name); }
    std::string ColumnOf(std::string_view table, std::string_view column) {
        return columns_[AsciiLower(table)].Name(column);
    }
    std::string Columns(std::string_view table, const std::vector<std::string>& names) {
        std::vector<std::string> written;
        for (const std::string& name : names) written.push_back(ColumnOf(table, name));
        return Joined(written);
    }
    // Compared without regard to ASCII case; gives nullptr for a parent the schema does not hold.
    const Table* TableNamed(std::string_view name) const {
        for (const Table& table : schema_.tables) {
            if (AsciiEqualNoCase(table.name, name)) return &table;
        }
        return nullptr;
    }

    // Tables whose parents are all made come first, in the engine's order of names; tables on a
    // cycle of foreign keys follow in that order, their keys to later tables added afterwards.
    void OrderTables() {
        std::set<const Table*> made;
        // Each pass adds one table: the first one not yet made whose parents are all made, are
        // itself, or are missing from the schema. With tables A (referring to B) and B, the first
        // pass takes B and the second takes A. When no table is ready, as with A and B referring
        // to each other, the first table not yet made is taken.
        while (ordered_.size() < schema_.tables.size()) {
            const Table* next = nullptr;
            for (const Table& table : schema_.tables) {
                if (made.contains(&table)) continue;
                const bool ready = std::all_of(
                    table.foreignKeys.begin(), table.foreignKeys.end(), [&](const ForeignKey& key) {
                        const Table* parent = TableNamed(key.parent);
                        return parent == nullptr || parent == &table || made.contains(parent);
                    });
                if (ready) {
                    next = &table;
                    break;
                }
            }
            if (next == nullptr) {
                for (const Table& table : schema_.tables) {
                    if (!made.contains(&table)) {
                        next = &table;
                        break;
                    }
                }
            }
            made.insert(next);
            ordered_.push_back(next);
        }
    }

    // Columns Firebird must be able to index: keys, unique constraints, indexes, foreign keys.
    std::set<std::string> KeyedColumns(const Table& table) const {
        std::set<std::string> keyed;
        // Names go in lower case, matching the lookup with AsciiLower(column.name) in CreateTable.
        for (const std::string& name : table.KeyColumns()) keyed.insert(AsciiLower(name));
        for (const Index& index : table.indexes) {
            for (const std::string& name : index.columns) keyed.insert(AsciiLower(name));
        }
        for (const ForeignKey& key : table.foreignKeys) {
            for (const std::string& name : key.from) keyed.insert(AsciiLower(name));
        }
        // Columns other tables refer to.
        for (const Table& child : schema_.tables) {
            for (const ForeignKey& key : child.foreignKeys) {
                if (!AsciiEqualNoCase(key.parent, table.name)) continue;
                for (const std::string& name : key.to) keyed.insert(AsciiLower(name));
            }
        }
        return keyed;
    }

    std::string ColumnDefinition(const Table& table, const schema_model::Column& column,
                                 bool keyed, std::vector<std::string>& notes) {
        std::string line = kIndent + ColumnOf(table.name, column.name) + " ";
        // The row id column becomes an identity column whatever its declared default. With data,
        // the identity starts from the highest stored row id; an empty answer writes no START
        // WITH.
        if (&column == table.RowIdColumn()) {
            line += "BIGINT GENERATED BY DEFAULT AS IDENTITY";
            if (withData_) {
                const std::string highest = HighestRowId(table, column.name);
                if (!highest.empty()) line += " (START WITH " + highest + ")";
            }
            return line + " NOT NULL";
        }
        line += FirebirdType(column.declared, keyed);
        if (!column.defaultText.empty()) {
            // A default FirebirdDefault cannot write is dropped from the column, and a note placed
            // before the statement says so.
            if (const auto value = FirebirdDefault(column.defaultText)) {
                line += " DEFAULT " + *value;
            } else {
                notes.push_back("-- The default of " + ColumnOf(table.name, column.name) +
                                " is left out: Firebird takes no expression as a default: " +
                                column.defaultText);
            }
        }
        // Firebird wants the columns of a primary key declared NOT NULL.
        if (column.notNull || column.keyPosition > 0) line += " NOT NULL";
        return line;
    }

    std::string HighestRowId(const Table& table, const std::string& column) {
        std::string highest;
        data_.ForEachRow("select max(" + QuoteIdentifier(column) + ") as m from " +
                             QuoteIdentifier(table.name),
                         [&] { highest = data_.FieldText("m"); });
        return highest;
    }

    // The referenced columns are a primary key or a unique constraint, which Firebird needs.
    bool ReferencesKey(const ForeignKey& key) const {
        const Table* parent = TableNamed(key.parent);
        if (parent == nullptr) return false;
        const auto asSet = [](const std::vector<std::string>& names) {
            std::set<std::string> set;
            for (const std::string& name : names) set.insert(AsciiLower(name));
            return set;
        };
        // toKey is true when every to entry is empty, or when to is empty; such a key needs the
        // parent to have a primary key. Sets are compared in lower case, so order and case do not
        // matter: a key to (b, a) matches a primary key (a, b). Only unique constraints ('u')
        // count, not CREATE UNIQUE INDEX.
        const bool toKey = std::all_of(key.to.begin(), key.to.end(),
                                       [](const std::string& name) { return name.empty(); });
        if (toKey) return !parent->KeyColumns().empty();
        const std::set<std::string> referred = asSet(key.to);
        if (referred == asSet(parent->KeyColumns())) return true;
        return std::any_of(parent->indexes.begin(), parent->indexes.end(), [&](const Index& index) {
            return index.origin == 'u' && asSet(index.columns) == referred;
        });
    }

    std::string ForeignKeyClause(const Table& table, const ForeignKey& key) {
        std::string clause =
            "FOREIGN KEY (" + Columns(table.name, key.from) + ") REFERENCES " + Relation(key.parent);
        const bool toKey = std::all_of(key.to.begin(), key.to.end(),
                                       [](const std::string& name) { return name.empty(); });
        if (!toKey) clause += " (" + Columns(key.parent, key.to) + ")";
        const auto action = [](const std::string& what) {
            const std::string upper = AsciiUpper(what);
            // RESTRICT becomes NO ACTION, and NO ACTION is left unwritten, so only other actions
            // appear in the clause.
            return upper == "RESTRICT" ? std::string("NO ACTION") : upper;
        };
        if (!key.onUpdate.empty() && action(key.onUpdate) != "NO ACTION") {
            clause += " ON UPDATE " + action(key.onUpdate);
        }
        if (!key.onDelete.empty() && action(key.onDelete) != "NO ACTION") {
            clause += " ON DELETE " + action(key.onDelete);
        }
        return clause;
    }

    void CreateTable(const Table& table) {
        const std::set<std::string> keyed = KeyedColumns(table);
        std::vector<std::string> lines;
        std::vector<std::string> notes;
        for (const auto& column : table.columns) {
            lines.push_back(ColumnDefinition(table, column, keyed.contains(AsciiLower(column.name)),
                                             notes));
        }
        if (const auto key = table.KeyColumns(); !key.empty()) {
            lines.push_back(kIndent + std::string("PRIMARY KEY (") + Columns(table.name, key) + ")");
        }
        for (const Index& index : table.indexes) {
            // Only unique constraints free of expression columns become UNIQUE clauses; CREATE
            // INDEX indexes are written later, by Indexes.
            if (index.origin != 'u' || index.expression) continue;
            lines.push_back(kIndent + std::string("UNIQUE (") + Columns(table.name, index.columns) +
                            ")");
        }
        for (const ForeignKey& key : table.foreignKeys) {
            // ReferencesKey is false for a parent missing from the schema, so parent below is
            // never nullptr.
            if (!ReferencesKey(key)) {
                notes.push_back("-- Left out: a foreign key to " + key.parent +
                                " refers to columns that are neither its primary key nor unique, "
                                "which Firebird requires: " +
                                Joined(key.from));
                continue;
            }
            const Table* parent = TableNamed(key.parent);
            // A key goes inline only without data, and only when its parent is this table or is
            // already made. Every other key waits for ALTER TABLE after all tables exist, and with
            // data after all rows are in.
            if (!withData_ && (parent == &table || Made(parent))) {
                lines.push_back(kIndent + ForeignKeyClause(table, key));
            } else {
                laterKeys_.push_back({&table, &key});
            }
        }
        std::string statement = "CREATE TABLE " + Relation(table.name) + " (";
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Every line but the last gets a comma.
            statement += "\r\n" + lines[i] + (i + 1 < lines.size() ? "," : "");
        }
        statement += "\r\n);";
        Emit({});
        for (const std::string& note : notes) Emit(note);
        Emit(statement);
        // A table counts as made only after its statement is emitted, so a key to a table later in
        // the order is deferred.
        made_.insert(&table);
    }

    bool Made(const Table* table) const { return table != nullptr && made_.contains(table); }

    void AddForeignKey(const Table& table, const ForeignKey& key) {
        Emit("ALTER TABLE " + Relation(table.name) + " ADD " +
                          ForeignKeyClause(table, key) + ";");
    }

    void Indexes(const Table& table) {
        for (const Index& index : table.indexes) {
            // Only CREATE INDEX indexes are written here. A partial index is reported as partial
            // even when it also has an expression.
            if (index.origin != 'c') continue;
            if (index.partial) {
                Emit(CommentedOut("Not converted: Firebird has no partial indexes (an index with WHERE).",
                           index.sql));
            } else if (index.expression) {
                Emit(CommentedOut("Not converted: an index on an expression.", index.sql));
            } else {
                // indexNames_ is a single name space covering the indexes of every table.
                Emit(std::string("CREATE ") + (index.unique ? "UNIQUE " : "") +
                                  "INDEX " + indexNames_.Name(index.name) + " ON " +
                                  Relation(table.name) + " (" +
                                  Columns(table.name, index.columns) + ");");
            }
        }
    }

    std::optional<std::string> Known(std::string_view name) {
        // Relation names are tried before column names; a name known to neither gives nullopt.
        if (const auto relation = relations_.Known(name)) return relation;
        if (const auto column = anyColumn_.find(AsciiLower(name)); column != anyColumn_.end()) {
            return column->second;
        }
        return std::nullopt;
    }

    void Views() {
        const KnownFirebirdName known = [this](std::string_view name) { return Known(name); };
        for (const View& view : schema_.views) {
            const std::string query = FirebirdViewQuery(view.sql, known);
            if (query.empty()) {
                Emit(CommentedOut("Not converted: no query found in this view.", view.sql));
                continue;
            }
            std::vector<std::string> names;
            for (const std::string& column : view.columns) {
                names.push_back(ColumnOf(view.name, column));
            }
            // A query that ends in a line comment needs the ";" on a line of its own.
            Emit({});
            Emit("CREATE VIEW " + Relation(view.name) + " (" + Joined(names) +
                              ") AS\r\n" + query + (EndsInLineComment(query) ? "\r\n;" : ";"));
        }
        // View triggers come after all the views.
        for (const View& view : schema_.views) Triggers(view.triggers);
    }

    static bool EndsInLineComment(std::string_view text) {
        bool comment = false;
        for (std::size_t pos = 0; pos < text.size();) {
            const SqlStretch stretch = SqlStretchAt(text, pos);
            comment = stretch.kind == SqlStretchKind::Comment && text[stretch.begin] == '-' &&
                      stretch.end == text.size();
            pos = stretch.end;
        }
        return comment;
    }

    void Triggers(const std::vector<std::string>& triggers) {
        for (const std::string& sql : triggers) {
            Emit(CommentedOut("Not converted: Firebird writes triggers in its own language (PSQL).", sql));
        }
    }

    // A cell of the statement's current row as a Firebird literal.
    static void AppendValue(std::string& out, const EntryPointTable& api, sqlite3_stmt* row,
                            int column) {
        switch (api.column_type(row, column)) {
            case kSqliteNull:
                out += "NULL";
                return;
            case kSqliteInteger: {
                const std::int64_t value = api.column_int64(row, column);
                // The literal of the smallest BIGINT would overflow before it is negated.
                if (value == std::numeric_limits<std::int64_t>::min()) {
                    out += "(-9223372036854775807 - 1)";
                } else {
                    AppendInteger(out, value);
                }
                return;
            }
            case kSqliteFloat: {
                const double value = api.column_double(row, column);
                // Firebird has no literal for an infinity (and the engine stores no NaN).
                if (std::isinf(value)) {
                    // An infinity is written as NULL.
                    out += "NULL";
                } else {
                    AppendReal(out, value);
                }
                return;
            }
            case kSqliteBlob:
                // Blobs are written as hex literals.
                out += HexLiteral(CellBytes(api, row, column, true));
                return;
            default:
                break;
        }
        // Text and any other type are read as bytes. Text that is not valid UTF-8 or holds a NUL
        // is written as a hex literal; all other text is quoted.
        const std::string_view text = CellBytes(api, row, column, false);
        out += !IsValidUtf8(text) || text.find('\0') != std::string_view::npos ? HexLiteral(text)
                                                                                : QuoteLiteral(text);
    }

    // One INSERT per row, read a row at a time, so that no table is held whole.
    void Rows(const Table& table) {
        std::string select = "select ";
        std::vector<std::string> names;
        for (const auto& column : table.columns) {
            select += (names.empty() ? "" : ", ") + QuoteIdentifier(column.name);
            names.push_back(column.name);
        }
        // A table with no columns gets no INSERTs.
        if (names.empty()) return;
        select += " from " + QuoteIdentifier(table.name);
        const std::string insert =
            "INSERT INTO " + Relation(table.name) + " (" + Columns(table.name, names) + ") VALUES (";
        DbConnection& db = data_.Connection();
        const EntryPointTable& api = db.Api();
        DbStatement statement(db);
        // The select uses the engine's quoting on the source names, while the INSERT uses Firebird
        // names. Column i of each row is names[i] in both.
        statement.Prepare(select.c_str(), nullptr);
        int answer;
        while ((answer = statement.Step()) == kSqliteRow) {
            std::string entry = insert;
            for (int i = 0; i < static_cast<int>(names.size()); ++i) {
                if (i > 0) entry += ", ";
                AppendValue(entry, api, statement.Handle(), i);
            }
            Emit(entry + ");");
            // For example, the 1024th row overall reports 1024 and checks for cancellation;
            // cancellation is checked only at these points.
            if (++rows_ % kReportEvery == 0) {
                control_.Report(rows_);
                control_.CheckCancel();
            }
        }
        // Any answer other than a row or done ends the loop and is raised as the engine's error.
        if (answer != kSqliteDone) {
            statement.Reset();
            db.RaiseEngineError();
        }
    }

    DataModule& data_;
    Schema schema_;
    bool withData_;
    const EntryWriter& entry_;
    const WorkControl& control_;
    std::int64_t rows_ = 0;
    FirebirdNames relations_;
    FirebirdNames indexNames_;
    std::map<std::string, FirebirdNames> columns_;  // by table or view name in small letters
    std::map<std::string, std::string> anyColumn_;  // the first column of any table by this name
    std::vector<const Table*> ordered_;
    std::set<const Table*> made_;
    std::vector<std::pair<const Table*, const ForeignKey*>> laterKeys_;
};

}  // namespace

void WriteFirebird3Script(DataModule& data, bool withData, const EntryWriter& entry,
                          const WorkControl& control) {
    ScriptWriter(data, schema_model::Read(data), withData, entry, control).Write();
}

TextLines Firebird3Script(DataModule& data, bool withData) {
    TextLines script;
    // Entries are kept in emit order, one line per Emit; an empty Emit gives an empty line.
    WriteFirebird3Script(data, withData, [&](std::string entry) {
        script.push_back(std::move(entry));
    });
    return script;
}

}  // namespace tabellon
