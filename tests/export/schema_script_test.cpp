/*
 * Checks SchemaScript, which reads the catalogue of the fixture's database and returns one entry
 * per statement in the chosen dialect, and WriteScript, which writes those entries to a file. Each
 * table comes with its indexes and triggers and a lone " " entry that closes its group. Views come
 * after the tables in groups of their own. The tests build schemas with the fixture's Exec and
 * read results through data, folder and reporter. Each test checks that nothing was reported,
 * except the one where failure is the point.
 */
#include "export/schema_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "conversion_case.h"
#include "data_module_fixture.h"
#include "export/script_file.h"
#include "file_bytes.h"

namespace tabellon {
namespace {

using testing::Lines;

using SchemaScriptTest = testing::DataModuleFixture;

// The view is created first yet written after the table, and each Sqlite entry gets a closing ";".
// WriteScript then ends every entry, the " " separators included, with CR LF.
TEST_F(SchemaScriptTest, WritesTheSqliteScriptOfTablesThenViews) {
    Exec(
        "CREATE VIEW big AS SELECT * FROM customer WHERE id > 100;"
        "CREATE TABLE customer (id INTEGER PRIMARY KEY, name TEXT);"
        "CREATE INDEX ix_name ON customer (name);");
    const std::filesystem::path file = folder.Path() / "schema.sql";

    WriteScript(file.string(), SchemaScript(data, ScriptDialect::Sqlite));

    EXPECT_EQ(testing::ReadBytes(file),
              "CREATE TABLE customer (id INTEGER PRIMARY KEY, name TEXT);\r\n"
              "CREATE INDEX ix_name ON customer (name);\r\n"
              " \r\n"
              "CREATE VIEW big AS SELECT * FROM customer WHERE id > 100;\r\n"
              " \r\n");
    EXPECT_TRUE(reporter.messages.empty());
}

// One stored table comes out four ways. Sqlite adds ";" and AsStored keeps the text exactly. Bde
// moves the key into a trailing PRIMARY KEY clause and ends each entry with a "---" line. Firebird
// gives the ConvertFirebird form.
TEST_F(SchemaScriptTest, ConvertsEachStatementToTheDialect) {
    Exec(
        "CREATE TABLE t (\r\n  id INTEGER PRIMARY KEY,\r\n  v REAL\r\n);"
        "CREATE UNIQUE INDEX ix ON t (v);");
    const std::string table = "CREATE TABLE t (\r\n  id INTEGER PRIMARY KEY,\r\n  v REAL\r\n)";
    struct Case {
        ScriptDialect dialect;
        std::vector<std::string> script;
    } const cases[] = {
        {ScriptDialect::Sqlite, {table + ";", "CREATE UNIQUE INDEX ix ON t (v);", " "}},
        {ScriptDialect::Bde,
         {Lines({"CREATE TABLE t (", " id INTEGER ,", " v DECIMAL(15, 4)", ",", " PRIMARY KEY(id))",
                 "---"}),
          Lines({"CREATE UNIQUE INDEX ix ON t (v)", "---"}), " "}},
        {ScriptDialect::Firebird,
         {Lines({"CREATE TABLE T (", " ID INTEGER ,", " V DECIMAL(15, 2)", ");",
                 "ALTER TABLE T ADD PRIMARY KEY (ID);"}),
          "CREATE UNIQUE INDEX IX ON T (V);", " "}},
        {ScriptDialect::AsStored, {table, "CREATE UNIQUE INDEX ix ON t (v)", " "}},
    };
    for (const Case& c : cases) {
        // Casting the dialect to int names the failing case in the message.
        EXPECT_EQ(SchemaScript(data, c.dialect), c.script) << static_cast<int>(c.dialect);
    }
    EXPECT_TRUE(reporter.messages.empty());
}

// The AUTOINCREMENT key makes the engine add sqlite_sequence, and the UNIQUE column makes it add
// an index that has no SQL text. Both are exported, the index as a bare ";" inside its table's
// group. The trigger sits in the group of the table it fires on, and the quoted name o'brien is
// written as stored.
TEST_F(SchemaScriptTest, ExportsEngineMadeObjectsAndTriggersInTheirTablesGroup) {
    Exec(
        "CREATE TABLE seq (id INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT UNIQUE);"
        "CREATE TRIGGER tr AFTER INSERT ON seq BEGIN SELECT 1; END;"
        "CREATE INDEX ix ON seq (code);"
        "CREATE TABLE \"o'brien\" (a);");
    EXPECT_EQ(SchemaScript(data, ScriptDialect::Sqlite),
              (std::vector<std::string>{
                  "CREATE TABLE \"o'brien\" (a);", " ",
                  "CREATE TABLE seq (id INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT UNIQUE);",
                  ";",  // the automatic index of the UNIQUE column
                  "CREATE TRIGGER tr AFTER INSERT ON seq BEGIN SELECT 1; END;",
                  "CREATE INDEX ix ON seq (code);", " ", "CREATE TABLE sqlite_sequence(name,seq);",
                  " "}));
    EXPECT_TRUE(reporter.messages.empty());
}

// A table of 600 columns gives a statement over 4096 bytes, which must still come back as one
// entry.
TEST_F(SchemaScriptTest, KeepsLongStatementsWhole) {
    std::string columns = "c0 TEXT";
    for (int i = 1; i < 600; ++i) columns += ", c" + std::to_string(i) + " TEXT";
    const std::string table = "CREATE TABLE wide (" + columns + ")";
    Exec(table + ";");
    // The check guards the premise: a shorter statement would prove nothing about length.
    ASSERT_GT(table.size(), 4096u);
    EXPECT_EQ(SchemaScript(data, ScriptDialect::Sqlite),
              (std::vector<std::string>{table + ";", " "}));
}

// With no objects, both the name list and the script are empty, and nothing is reported.
TEST_F(SchemaScriptTest, EmptyDatabaseGivesAnEmptyScript) {
    EXPECT_TRUE(SchemaNames(data).empty());
    EXPECT_TRUE(SchemaScript(data, ScriptDialect::Firebird).empty());
    EXPECT_TRUE(reporter.messages.empty());
}

// Pointing DriverLibrary at a file that does not exist makes the catalogue unreadable. The script
// stays empty, and one message is reported: it starts with the load error and ends with the
// database file on its own line.
TEST_F(SchemaScriptTest, UnreadableCatalogueReportsAndAddsNothing) {
    data.DriverLibrary = (folder.Path() / "missing-driver.so").string();
    EXPECT_TRUE(SchemaScript(data, ScriptDialect::Sqlite).empty());
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_TRUE(reporter.messages[0].starts_with("Could not load SQLite library\r\n"));
    EXPECT_TRUE(reporter.messages[0].ends_with("\r\n" + data.DatabaseFile));
}

// SchemaStatements appends to the vector it is given. A blank name, an unknown name and a name
// padded with blanks add nothing, while T finds t by case-blind lookup. Afterwards no query is
// left open.
TEST_F(SchemaScriptTest, StatementsOfUnknownOrBlankNamesAddNothing) {
    Exec("CREATE TABLE t (a);");
    std::vector<std::string> script;
    SchemaStatements(data, " \t ", ScriptDialect::Sqlite, script);
    SchemaStatements(data, "nosuch", ScriptDialect::Sqlite, script);
    // The name is looked up as given: blanks around it name another table.
    SchemaStatements(data, "  t ", ScriptDialect::Sqlite, script);
    EXPECT_TRUE(script.empty());
    SchemaStatements(data, "T", ScriptDialect::Sqlite, script);
    EXPECT_EQ(script, (std::vector<std::string>{"CREATE TABLE t (a);", " "}));
    EXPECT_FALSE(data.QueryOpen());
    EXPECT_TRUE(reporter.messages.empty());
}

// A name with blanks around it is a name of its own, and the engine finds a table by its name
// in any ASCII letter case: a trigger written ON ONE_LINE belongs to one_line.
TEST_F(SchemaScriptTest, ExportsNamesAsTheCatalogueHoldsThemInEveryDialect) {
    Exec(
        "CREATE TABLE one_line (a);"
        "CREATE TRIGGER tr AFTER INSERT ON ONE_LINE BEGIN SELECT 1; END;"
        "CREATE TABLE \"  lead \" (b);"
        "CREATE INDEX ix ON \"  lead \" (b);");
    const std::string trigger = "CREATE TRIGGER tr AFTER INSERT ON ONE_LINE BEGIN SELECT 1; END";
    const std::string commented =
        Lines({"/*", "CREATE TRIGGER TR AFTER INSERT ON ONE_LINE BEGIN SELECT 1; END", "*/"});
    struct Case {
        ScriptDialect dialect;
        std::vector<std::string> script;
    } const cases[] = {
        {ScriptDialect::Sqlite,
         {"CREATE TABLE \"  lead \" (b);", "CREATE INDEX ix ON \"  lead \" (b);", " ",
          "CREATE TABLE one_line (a);", trigger + ";", " "}},
        {ScriptDialect::Bde,
         {Lines({"CREATE TABLE ' lead ' (b)", "---"}),
          Lines({"CREATE INDEX ix ON ' lead ' (b)", "---"}), " ",
          Lines({"CREATE TABLE one_line (a)", "---"}), commented, " "}},
        {ScriptDialect::Firebird,
         {"CREATE TABLE ' LEAD ' (B);", "CREATE INDEX IX ON ' LEAD ' (B);", " ",
          "CREATE TABLE ONE_LINE (A);", commented, " "}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SchemaScript(data, c.dialect), c.script) << static_cast<int>(c.dialect);
    }
    EXPECT_TRUE(reporter.messages.empty());
}

// The engine lets a table be named by an empty or a blank quoted name; such a table and its
// index are part of the schema like any other.
TEST_F(SchemaScriptTest, ExportsTablesWithEmptyAndBlankNamesInEveryDialect) {
    // An empty and a blank quoted name each make a table group of their own. The Bde and Firebird
    // forms write such names in single quotes.
    Exec(
        "CREATE TABLE \"\" (a);"
        "CREATE INDEX ix ON \"\" (a);"
        "CREATE TABLE \" \" (b);");
    struct Case {
        ScriptDialect dialect;
        std::vector<std::string> script;
    } const cases[] = {
        {ScriptDialect::Sqlite,
         {"CREATE TABLE \"\" (a);", "CREATE INDEX ix ON \"\" (a);", " ",
          "CREATE TABLE \" \" (b);", " "}},
        {ScriptDialect::Bde,
         {Lines({"CREATE TABLE '' (a)", "---"}), Lines({"CREATE INDEX ix ON '' (a)", "---"}), " ",
          Lines({"CREATE TABLE ' ' (b)", "---"}), " "}},
        {ScriptDialect::Firebird,
         {"CREATE TABLE '' (A);", "CREATE INDEX IX ON '' (A);", " ", "CREATE TABLE ' ' (B);",
          " "}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SchemaScript(data, c.dialect), c.script) << static_cast<int>(c.dialect);
    }
    EXPECT_TRUE(reporter.messages.empty());
}

}  // namespace
}  // namespace tabellon
