/*
 * These tests run CSV imports through ImportCsv into the fixture's database. NewTablePlan builds a
 * plan as the import dialog does: SniffCsv reads the file's start for the dialect, and SurveyCsv
 * gives column names and kinds. The cases check typing, quoting and empty fields. They check that
 * a refused record leaves every table and the transaction state as they were. They also cover
 * Latin-1 input, cancelling, and a million-row file.
 */
#include "services/transfer/csv_import.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "data_module_fixture.h"
#include "file_bytes.h"
#include "query_text.h"

namespace tabellon {
namespace {

using testing::QueryText;
using testing::WriteBytes;

class CsvImportTest : public testing::DataModuleFixture {
  protected:
    // Every test needs an open connection; EXPECT reports a failed connect without aborting
    // construction.
    CsvImportTest() { EXPECT_TRUE(data.Connect()); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = folder.File(name);
        WriteBytes(path, bytes);
        return path;
    }
    // The plan for a new table, as the import dialog makes it from the file's survey.
    CsvImportPlan NewTablePlan(const std::string& path, const std::string& table,
                               TextEncoding encoding = TextEncoding::Utf8) {
        CsvImportPlan plan;
        plan.file = path;
        plan.encoding = encoding;
        plan.dialect = SniffCsv(ReadFileStart(path));
        plan.table = table;
        // A file that the chosen encoding refuses throws here already, before any import.
        const CsvSurvey survey = SurveyCsv(path, plan.dialect, plan.encoding, 10);
        plan.names = survey.names;
        plan.kinds = survey.kinds;
        return plan;
    }
    std::string Text(const std::string& sql) { return QueryText(data.Connection(), sql); }
    std::string ErrorOf(const CsvImportPlan& plan) {
        try {
            ImportCsv(data.Connection(), plan);
        } catch (const std::exception& error) {
            return error.what();
        }
        return "no error";
    }
};

TEST_F(CsvImportTest, NewTableTakesTypesQuotesLineBreaksAndEmptiesFromTheFile) {
    // A BOM, CR LF line ends, a quoted field over two lines, a quoted comma, empty fields.
    const std::string path = Write("people.csv",
                                   "\xEF\xBB\xBFid,name,score,note\r\n"
                                   "1,\"Smith, Ann\",2.5,\"line one\r\nline two\"\r\n"
                                   "2,J\xC3\xBCrgen,,\"\"\r\n"
                                   "3,\"say \"\"hi\"\"\",10,\r\n");
    // Both empty-field choices run on one connection, so each pass needs its own table; "my table"
    // also checks that a name with a blank is quoted.
    for (const bool emptyAsNull : {true, false}) {
        CsvImportPlan plan = NewTablePlan(path, emptyAsNull ? "my table" : "other");
        EXPECT_EQ(plan.names, (std::vector<std::string>{"id", "name", "score", "note"}));
        ASSERT_EQ(plan.kinds.size(), 4u);
        EXPECT_STREQ(ColumnKindName(plan.kinds[0]), "INTEGER");
        EXPECT_STREQ(ColumnKindName(plan.kinds[2]), "REAL");
        EXPECT_STREQ(ColumnKindName(plan.kinds[3]), "TEXT");
        // emptyAsNull is set only after the survey: it matters at import time, not for the kinds.
        plan.emptyAsNull = emptyAsNull;
        EXPECT_EQ(ImportCsv(data.Connection(), plan), 3);
        const std::string table = emptyAsNull ? "\"my table\"" : "other";
        // The header row is not imported, and the BOM stays out of "id". Row 2's empty score
        // becomes NULL or an empty text. Its quoted "" note is '' either way, while row 3's
        // unquoted empty note follows the choice. Score 10 is stored as real 10.0.
        EXPECT_EQ(Text("SELECT id, typeof(id), name, score, typeof(score), quote(note) FROM " +
                       table + " ORDER BY id"),
                  std::string("1|integer|Smith, Ann|2.5|real|'line one\r\nline two'\n") +
                      "2|integer|J\xC3\xBCrgen|" + (emptyAsNull ? "NULL|null" : "|text") + "|''\n" +
                      "3|integer|say \"hi\"|10.0|real|" + (emptyAsNull ? "NULL" : "''") + "\n");
    }
}

TEST_F(CsvImportTest, RefusedRecordNamesItsLineAndLeavesEverythingAsItWas) {
    Exec("CREATE TABLE t(a, b, c); INSERT INTO t VALUES (1, 2, 3)");
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"ragged record after a two-line field", "a,b,c\n1,\"x\ny\",3\n4,5\n6,7,8\n",
         TextEncoding::Utf8, "Line 4: the record has 2 fields where 3 were expected"},
        {"invalid UTF-8", "a,b,c\n1,2,3\n4,\xE9t\xE9,6\n", TextEncoding::Utf8,
         "Line 3: the text is not valid UTF-8"},
        {"constraint", "a,b,c\n1,2,3\n4,5,6\n", TextEncoding::Utf8, "Line 3: "},
    };
    Exec("CREATE TABLE strict_t(a INTEGER, b, c INTEGER CHECK (c < 5))");
    for (const Case& c : cases) {
        const std::string path = Write("bad.csv", c.bytes);
        // Into a new table: the table is not left behind.
        CsvImportPlan fresh;
        fresh.file = path;
        fresh.table = "fresh";
        fresh.names = {"a", "b", "c"};
        fresh.kinds = {ColumnKind::Text, ColumnKind::Text, ColumnKind::Text};
        fresh.encoding = c.encoding;
        // The fresh table's TEXT columns have no CHECK, so the constraint file would import into
        // it without error.
        if (std::string(c.name) != "constraint") {
            EXPECT_EQ(ErrorOf(fresh).substr(0, c.message.size()), c.message) << c.name;
        }
        // Into an existing table: its rows are as before.
        CsvImportPlan existing = fresh;
        existing.newTable = false;
        existing.table = std::string(c.name) == "constraint" ? "strict_t" : "t";
        EXPECT_EQ(ErrorOf(existing).substr(0, c.message.size()), c.message) << c.name;
        // After each refusal: no "fresh" table, t unchanged, strict_t empty, and no transaction
        // left open.
        EXPECT_EQ(Text("SELECT count(*) FROM sqlite_master WHERE name = 'fresh'"), "0\n") << c.name;
        EXPECT_EQ(Text("SELECT * FROM t"), "1|2|3\n") << c.name;
        EXPECT_EQ(Text("SELECT count(*) FROM strict_t"), "0\n") << c.name;
        EXPECT_FALSE(data.Connection().InTransaction()) << c.name;
    }
}

TEST_F(CsvImportTest, Latin1ChoiceReadsWhatUtf8Refuses) {
    const std::string path = Write("latin.csv", "city\nM\xFCnchen\n");
    EXPECT_THROW(NewTablePlan(path, "cities"), CsvError);
    CsvImportPlan plan = NewTablePlan(path, "cities", TextEncoding::Latin1);
    EXPECT_EQ(ImportCsv(data.Connection(), plan), 1);
    EXPECT_EQ(Text("SELECT city FROM cities"), "M\xC3\xBCnchen\n");
}

TEST_F(CsvImportTest, FailureInsideTheUsersTransactionKeepsWhatTheUserDid) {
    Exec("CREATE TABLE t(a, b)");
    Exec("BEGIN; INSERT INTO t VALUES ('mine', 0)");
    const std::string good = Write("good.csv", "1,2\n3,4\n");
    const std::string bad = Write("bad.csv", "5,6\n7\n");
    CsvImportPlan plan;
    plan.file = bad;
    plan.dialect = {',', '"', false};
    plan.newTable = false;
    plan.table = "t";
    EXPECT_EQ(ErrorOf(plan).substr(0, 7), "Line 2:");
    plan.file = good;
    // The user's open transaction and its row outlive both the failed import and the good one; the
    // final ROLLBACK ends it.
    EXPECT_EQ(ImportCsv(data.Connection(), plan), 2);
    EXPECT_TRUE(data.Connection().InTransaction());
    EXPECT_EQ(Text("SELECT a FROM t"), "mine\n1\n3\n");
    Exec("ROLLBACK");
}

TEST_F(CsvImportTest, CancelUndoesTheImport) {
    std::string bytes = "n\n";
    for (int i = 0; i < 20000; ++i) bytes += std::to_string(i) + "\n";
    CsvImportPlan plan = NewTablePlan(Write("many.csv", bytes), "many");
    std::atomic<std::int64_t> done{0};
    // Cancel is asked from the start, yet done must still move above zero before WorkCancelled,
    // and the new table is gone afterwards.
    const std::atomic<bool> cancel{true};
    EXPECT_THROW(ImportCsv(data.Connection(), plan, WorkControl{&done, &cancel}), WorkCancelled);
    EXPECT_GT(done.load(), 0);
    EXPECT_EQ(Text("SELECT count(*) FROM sqlite_master WHERE name = 'many'"), "0\n");
}

TEST_F(CsvImportTest, MillionRowsArriveWhole) {
    // The expected sums follow from the loop: sum(id) = n(n+1)/2 = 500000500000, and sum(amount)
    // adds 0.25·n = 250000 to that. max(name) compares text, so "name 999999" beats "name
    // 1000000".
    constexpr int kRows = 1000000;
    const std::string path = folder.File("big.csv");
    {
        std::ofstream out(path, std::ios::binary);
        out << "id,name,amount,flag,code,note\r\n";
        for (int i = 1; i <= kRows; ++i) {
            out << i << ",name " << i << "," << i << ".25," << (i % 2) << ",C" << (i % 977)
                << ",\"a \"\"quoted\"\", text\"\r\n";
        }
    }
    CsvImportPlan plan = NewTablePlan(path, "big");
    // flag holds only 0 and 1 and so is Integer; code starts with "C" and so is Text.
    EXPECT_EQ(plan.kinds, (std::vector<ColumnKind>{ColumnKind::Integer, ColumnKind::Text,
                                                   ColumnKind::Real, ColumnKind::Integer,
                                                   ColumnKind::Text, ColumnKind::Text}));
    EXPECT_EQ(ImportCsv(data.Connection(), plan), kRows);
    EXPECT_EQ(Text("SELECT count(*), sum(id), sum(amount), max(name), min(note) FROM big"),
              "1000000|500000500000|500000750000.0|name 999999|a \"quoted\", text\n");
}

}  // namespace
}  // namespace tabellon
