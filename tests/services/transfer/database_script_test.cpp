/*
 * Checks WriteDatabaseScript by loading its output with the engine's own shell into a fresh
 * database, then comparing that shell's .dump of the copy with a .dump of the original. Each test
 * fills the fixture database with varied content: the sample schema, hostile names and values,
 * 20000 random reals, or tables that are made before the tables their keys refer to. The script is
 * expected to load with no output at all under -bail. The last test checks that a cancelled write
 * keeps the earlier file.
 */
#include "services/transfer/database_script.h"

#include <gtest/gtest.h>

#include <atomic>

#include "text/text_util.h"
#include "data_module_fixture.h"
#include "file_bytes.h"
#include "run_program.h"

namespace tabellon {
namespace {

using testing::ReadBytes;
using testing::RunProgram;
using testing::ShellWord;
using testing::WriteBytes;

class DatabaseScriptTest : public testing::DataModuleFixture {
  protected:
    std::string Dump(const std::string& database) {
        const testing::ProgramOutput dump =
            RunProgram("sqlite3 " + ShellWord(database) + " .dump 2>&1");
        // The stream is appended to the failure message, so a failed dump shows the shell's own
        // error.
        EXPECT_EQ(dump.status, 0) << dump.out;
        return dump.out;
    }
    // Writes the script, loads it with the engine's shell into a new database and answers
    // what the shell said while loading.
    std::string WriteAndLoad() {
        const std::string script = folder.File("whole.sql");
        WriteDatabaseScript(data.Connection(), script);
        // With -bail, the shell stops at the first failing statement. Any error text lands in the
        // returned string, which the tests require to be empty.
        const testing::ProgramOutput load = RunProgram(
            "sqlite3 -bail " + ShellWord(folder.File("copy.db")) + " < " + ShellWord(script) + " 2>&1");
        EXPECT_EQ(load.status, 0);
        return load.out;
    }
};

TEST_F(DatabaseScriptTest, SampleDatabaseLoadsIntoAnEqualDatabase) {
    Exec(ReadBytes(TABELLON_SAMPLE_SQL));
    EXPECT_EQ(WriteAndLoad(), "");
    const std::string dump = Dump(data.DatabaseFile);
    // This guards against two empty dumps comparing equal.
    EXPECT_NE(dump.find("INSERT INTO"), std::string::npos);
    EXPECT_EQ(Dump(folder.File("copy.db")), dump);
}

TEST_F(DatabaseScriptTest, HostileDatabaseLoadsIntoAnEqualDatabase) {
    // AUTOINCREMENT adds an sqlite_sequence entry, which the dump includes.
    Exec("CREATE TABLE \"odd \"\"name\"\" [x]\" (id INTEGER PRIMARY KEY AUTOINCREMENT, "
         "\"select\" TEXT, \" lead\" REAL, \"\xC3\xA9t\xC3\xA9\" BLOB, v)");
    Exec("INSERT INTO \"odd \"\"name\"\" [x]\" (\"select\", \" lead\", \"\xC3\xA9t\xC3\xA9\", v) VALUES "
         "(NULL, NULL, NULL, NULL),"
         "('it''s', 0.1, X'00FF7F80', 9223372036854775807),"
         "('\xE6\x9D\xB1\xE4\xBA\xAC\r\nline', 0.30000000000000004, X'', -9223372036854775808),"
         "('', 1e308*10, zeroblob(3), 2.2250738585072014e-308),"
         "(char(0, 65), -1e308*10, X'0A0D', 123456789.12345678),"
         "('semi;colon -- not a comment', 4.9406564584124654e-324, NULL, 1.7976931348623157e308)");
    // Removing the all-NULL first row leaves a gap in the ids, which the copy must keep.
    Exec("DELETE FROM \"odd \"\"name\"\" [x]\" WHERE \"select\" IS NULL");
    // The trigger bumps the parent's n on each insert into child. Equal dumps therefore show that
    // loading the rows did not fire it, and that stored and virtual generated columns, the index
    // and the view came through.
    Exec("CREATE TABLE [parent table] (k TEXT PRIMARY KEY, n INT) WITHOUT ROWID;"
         "INSERT INTO [parent table] VALUES ('b', 2), ('a', 1);"
         "CREATE TABLE child (id INTEGER PRIMARY KEY, k REFERENCES [parent table](k), "
         "  g AS (id * 2) STORED, h AS (id + 1));"
         "INSERT INTO child (id, k) VALUES (1, 'a'), (5, 'b'), (3, NULL);"
         "CREATE INDEX \"idx \"\"q\"\"\" ON child (k DESC);"
         "CREATE VIEW \"view, with comma\" AS SELECT c.id AS \"ID\", p.n FROM child c "
         "  JOIN [parent table] p USING (k);"
         "CREATE TRIGGER trg AFTER INSERT ON child BEGIN UPDATE [parent table] SET n = n + 1; END;"
         "CREATE TABLE empty_one (x);"
         "ANALYZE;");
    EXPECT_EQ(WriteAndLoad(), "");
    const std::string dump = Dump(data.DatabaseFile);
    // ANALYZE made sqlite_stat1, so its contents must also be carried over.
    EXPECT_NE(dump.find("sqlite_stat1"), std::string::npos);
    EXPECT_EQ(Dump(folder.File("copy.db")), dump);
}

// The engine's parser reads some shortest texts of reals one step off, and below about 1e-290
// some 17-digit texts too; the loaded copy must hold the same bits all the same.
TEST_F(DatabaseScriptTest, RealsLoadWithTheSameBits) {
    Exec("CREATE TABLE r (id INTEGER PRIMARY KEY, v REAL);"
         "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 20000)"
         " INSERT INTO r (v) SELECT CASE x % 4"
         "  WHEN 0 THEN (random() % 10000000000000) / 10000000.0"
         "  WHEN 1 THEN random() * 1.0e-310 / 7.0"
         "  WHEN 2 THEN random() * 1.0e-320 / 3.0"
         "  ELSE random() / 3.0 END FROM c");
    EXPECT_EQ(WriteAndLoad(), "");
    // Both counts run in one shell call on the copy, with the original attached. "0" means no row
    // differs in value or has lost its real type, and "20000" means no row is missing.
    const std::string compare =
        "ATTACH " + QuoteLiteral(data.DatabaseFile) +
        " AS o; SELECT count(*) FROM main.r a JOIN o.r b USING (id) WHERE a.v <> b.v"
        " OR typeof(a.v) <> 'real'; SELECT count(*) FROM main.r";
    const testing::ProgramOutput differ = RunProgram(
        "sqlite3 " + ShellWord(folder.File("copy.db")) + " " + ShellWord(compare) + " 2>&1");
    EXPECT_EQ(differ.out, "0\n20000\n");
}

TEST_F(DatabaseScriptTest, TablesComeAfterTheTablesTheyReferTo) {
    // Made before the tables its keys refer to, which the engine allows.
    Exec("CREATE TABLE lines (id, order_id REFERENCES orders, product REFERENCES products);"
         "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer REFERENCES customers);"
         "CREATE TABLE products (id INTEGER PRIMARY KEY);"
         "CREATE TABLE customers (id INTEGER PRIMARY KEY, best_friend REFERENCES customers);"
         "INSERT INTO customers VALUES (1, 1); INSERT INTO orders VALUES (1, 1);"
         "INSERT INTO lines VALUES (1, 1, NULL)");
    EXPECT_EQ(WriteAndLoad(), "");
    const std::string script = ReadBytes(folder.File("whole.sql"));
    const auto at = [&script](const char* table) {
        return script.find(std::string("CREATE TABLE ") + table);
    };
    EXPECT_LT(at("customers"), at("orders"));
    EXPECT_LT(at("orders"), at("lines"));
    EXPECT_LT(at("products"), at("lines"));
    // The script must open by turning foreign keys off and then starting a transaction: 25 + 18 =
    // 43 characters.
    EXPECT_EQ(script.substr(0, 43), "PRAGMA foreign_keys=OFF;\nBEGIN TRANSACTION;");
    EXPECT_EQ(script.substr(script.size() - 8), "COMMIT;\n");
    // foreign_key_check prints nothing when there are no violations, so the only output is the
    // count.
    EXPECT_EQ(RunProgram("sqlite3 " + ShellWord(folder.File("copy.db")) +
                         " 'PRAGMA foreign_key_check' 'SELECT count(*) FROM lines'")
                  .out,
              "1\n");
}

TEST_F(DatabaseScriptTest, CancelLeavesTheFileAsItWas) {
    Exec("CREATE TABLE many AS WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
         "WHERE i < 5000) SELECT i FROM c");
    const std::string path = folder.File("kept.sql");
    WriteBytes(path, "previous");
    // The flag is already set before the call, so the write is cancelled. The "previous" bytes
    // must survive.
    const std::atomic<bool> cancel{true};
    EXPECT_THROW(WriteDatabaseScript(data.Connection(), path, WorkControl{nullptr, &cancel}),
                 WorkCancelled);
    EXPECT_EQ(ReadBytes(path), "previous");
}

}  // namespace
}  // namespace tabellon
