/*
 * Surveys a CSV file for column names, types and a preview, then imports it into a table as one
 * unit. SurveyCsv reads every record once and feeds each column's fields to a ColumnKindGuess.
 * ImportCsv opens a savepoint through ImportUnit, creates the table if asked, counts the table's
 * columns and binds each record into one reused INSERT. Both refuse a record whose field count
 * differs, and both report progress and check for a cancel every kReportEvery records.
 */
#include "services/transfer/csv_import.h"

#include <set>

#include "access/db_connection.h"
#include "access/db_statement.h"
#include "access/errors.h"
#include "text/text_util.h"
#include "services/sql/sql_quoting.h"

namespace tabellon {
namespace {

constexpr std::int64_t kReportEvery = 4096;

// Names for a new table's columns: the header's, with blanks filled in and repeats told apart,
// since the engine takes neither an empty nor a repeated column name.
std::vector<std::string> ColumnNames(const std::vector<std::string>& header, std::size_t count) {
    std::vector<std::string> names;
    std::set<std::string> taken;
    // Names are compared in ASCII lower case, so repeats that differ only in case are told apart
    // too. With header {"a", "A", ""} and count 3, the names are "a", "A_2" and "column3";
    // positions past the header's end are filled in the same way.
    for (std::size_t i = 0; i < count; ++i) {
        std::string base = i < header.size() ? header[i] : std::string();
        if (base.empty()) base = "column" + std::to_string(i + 1);
        std::string name = base;
        for (int n = 2; taken.contains(AsciiLower(name)); ++n) name = base + "_" + std::to_string(n);
        taken.insert(AsciiLower(name));
        names.push_back(name);
    }
    return names;
}

[[noreturn]] void RaggedRecord(const CsvReader& reader, std::size_t expected) {
    throw CsvError(reader.Line(), "the record has " + std::to_string(reader.FieldCount()) +
                                      " fields where " + std::to_string(expected) +
                                      " were expected");
}

// The savepoint that makes an import one unit, inside a transaction of the user's or alone.
class ImportUnit {
  public:
    // A savepoint starts a transaction when none is open and nests inside the user's when one is,
    // so the same code serves both cases.
    explicit ImportUnit(DbConnection& db) : db_(db) {
        db_.ExecStatements("SAVEPOINT tabellon_import");
    }
    ~ImportUnit() {
        if (done_) return;
        try {
            // ROLLBACK TO undoes the import but leaves the savepoint open, and RELEASE then
            // removes it. The destructor must not throw, since it also runs while an error
            // unwinds.
            db_.ExecStatements("ROLLBACK TO tabellon_import; RELEASE tabellon_import");
        } catch (const DbError&) {
            // The engine has rolled the transaction back by itself already.
        }
    }
    ImportUnit(const ImportUnit&) = delete;
    ImportUnit& operator=(const ImportUnit&) = delete;
    void Keep() {
        // done_ is set only after RELEASE succeeds, so a failing release still leaves the rollback
        // to the destructor.
        db_.ExecStatements("RELEASE tabellon_import");
        done_ = true;
    }

  private:
    DbConnection& db_;
    bool done_ = false;
};

}  // namespace

CsvSurvey SurveyCsv(const std::string& file, CsvDialect dialect, TextEncoding encoding,
                    std::size_t previewRecords, const WorkControl& control) {
    CsvSurvey survey;
    CsvReader reader(file, dialect, encoding);
    // An empty or all-blank file gives an empty survey, with no names, kinds or records.
    if (!reader.Next()) return survey;
    const std::size_t columns = reader.FieldCount();
    // Copies only the current record's fields. The reader reuses its field strings, so Fields()
    // may also hold entries left from a longer earlier record.
    const auto fields = [&reader] {
        return std::vector<std::string>(reader.Fields().begin(),
                                        reader.Fields().begin() +
                                            static_cast<long>(reader.FieldCount()));
    };
    std::vector<ColumnKindGuess> guesses(columns);
    bool data = !dialect.header;
    survey.names = ColumnNames(dialect.header ? fields() : std::vector<std::string>{}, columns);
    // A do-while, since the first record is already read; when it is a header, it is only checked
    // for its field count and then skipped.
    do {
        if (reader.FieldCount() != columns) RaggedRecord(reader, columns);
        if (!data) {
            data = true;
            continue;
        }
        for (std::size_t i = 0; i < columns; ++i) guesses[i].See(reader.Fields()[i]);
        if (survey.preview.size() < previewRecords) survey.preview.push_back(fields());
        if (++survey.records % kReportEvery == 0) {
            control.Report(survey.records);
            control.CheckCancel();
        }
    } while (reader.Next());
    for (const ColumnKindGuess& guess : guesses) survey.kinds.push_back(guess.Kind());
    return survey;
}

std::int64_t ImportCsv(DbConnection& db, const CsvImportPlan& plan, const WorkControl& control) {
    const EntryPointTable& api = db.Api();
    // Checked before anything is opened or changed, so a missing entry point leaves the database
    // untouched.
    if (api.bind_text == nullptr || api.bind_null == nullptr) {
        throw DbAccessError("The driver library lacks sqlite3_bind_text or sqlite3_bind_null, "
                            "which importing needs");
    }
    const std::string table = QuoteIdentifier(plan.table);
    CsvReader reader(plan.file, plan.dialect, plan.encoding);
    // Opened before CREATE TABLE, so a later failure rolls back the new table along with the rows.
    ImportUnit unit(db);
    if (plan.newTable) {
        std::string create = "CREATE TABLE " + table + " (";
        for (std::size_t i = 0; i < plan.names.size(); ++i) {
            create += (i > 0 ? ", " : "") + QuoteIdentifier(plan.names[i]) + " " +
                      ColumnKindName(i < plan.kinds.size() ? plan.kinds[i] : ColumnKind::Text);
        }
        db.ExecStatements(create + ")");
    }
    std::size_t columns = 0;
    {
        DbStatement probe(db);
        // An empty query prepared only to learn how many columns the table has, for a new table
        // and an existing one alike.
        probe.Prepare(("SELECT * FROM " + table + " LIMIT 0").c_str(), nullptr);
        columns = static_cast<std::size_t>(api.column_count(probe.Handle()));
    }
    std::string insert = "INSERT INTO " + table + " VALUES (";
    // One placeholder per column: three columns give "INSERT INTO t VALUES (?,?,?)".
    for (std::size_t i = 0; i < columns; ++i) insert += i > 0 ? ",?" : "?";
    DbStatement statement(db);
    statement.Prepare((insert + ")").c_str(), nullptr);
    sqlite3_stmt* handle = statement.Handle();

    std::int64_t rows = 0;
    bool header = plan.dialect.header;
    while (reader.Next()) {
        if (reader.FieldCount() != columns) RaggedRecord(reader, columns);
        if (header) {
            header = false;
            continue;
        }
        const std::vector<std::string>& fields = reader.Fields();
        for (std::size_t i = 0; i < columns; ++i) {
            const int index = static_cast<int>(i) + 1;
            if (fields[i].empty() && plan.emptyAsNull && !reader.Quoted()[i]) {
                api.bind_null(handle, index);
            } else {
                // The field stays as it is until the row is written, so the engine need not copy.
                api.bind_text(handle, index, fields[i].data(), static_cast<int>(fields[i].size()),
                              nullptr);
            }
        }
        // Throwing leaves the unit unkept, so its destructor rolls back every row of this import.
        if (statement.Step() != kSqliteDone) {
            statement.Reset();
            throw CsvError(reader.Line(), db.EngineMessage());
        }
        // Readies the statement for the next record; every placeholder is bound again, so nothing
        // from the old row survives.
        api.reset(handle);
        if (++rows % kReportEvery == 0) {
            control.Report(rows);
            control.CheckCancel();
        }
    }
    statement.Finalize();
    unit.Keep();
    // Gives the full count, which the periodic reports give only at multiples of kReportEvery.
    control.Report(rows);
    return rows;
}

}  // namespace tabellon
