/*
 * Runs the data module against a real database file from the fixture and checks what each call
 * answers and what it reports. Errors reach the fixture's reporter, whose message list only grows
 * within a test, so a size that stays the same after a step shows that the step reported nothing.
 * The cases cover row counts from OpenQuery, connect failures and their retries, a user collation,
 * field lookup, ForEachRow closing the shared query, and catalogue and quoting helpers with
 * awkward names.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "data_module_fixture.h"
#include "services/catalogue/catalogue_queries.h"
#include "services/sql/sql_quoting.h"

namespace tabellon::testing {
namespace {

using DataModuleTest = DataModuleFixture;

TEST_F(DataModuleTest, BlankTextOpensNothingAndShowsNothing) {
    // Blank text answers nullopt rather than 0, and it reports nothing, so "nothing to run"
    // differs from "ran and found no rows".
    EXPECT_EQ(data.OpenQuery(" \t\r\n "), std::nullopt);
    EXPECT_FALSE(data.QueryOpen());
    EXPECT_TRUE(data.AtEnd());
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(DataModuleTest, OpenQueryCountsRowsAndReportsEngineErrors) {
    Exec("create table t(a); insert into t values(1); insert into t values(2);");
    // OpenQuery answers the row count: 0 when nothing matches, and 2 when the text has leading
    // blanks and a trailing CRLF.
    EXPECT_EQ(data.OpenQuery("select * from t where a > 5"), 0);
    EXPECT_EQ(data.OpenQuery("  select * from t\r\n"), 2);
    EXPECT_TRUE(reporter.messages.empty());

    // A statement the engine rejects answers nullopt and adds exactly one message, holding the
    // engine's own text with nothing appended.
    EXPECT_EQ(data.OpenQuery("select * from nosuch"), std::nullopt);
    EXPECT_TRUE(data.AtEnd());
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0], "no such table: nosuch");
}

TEST_F(DataModuleTest, FailedConnectNamesTheDatabaseOnItsOwnLineAndStaysClosed) {
    // A driver path in the temp folder that does not exist, so loading the library fails before
    // any database is touched.
    data.DriverLibrary = (folder.Path() / "missing-driver.so").string();
    EXPECT_FALSE(data.Connect());
    EXPECT_FALSE(data.Connected());
    ASSERT_EQ(reporter.messages.size(), 1u);
    // The message is a heading, the driver path, the loader's error and finally the database file,
    // with CRLF between them.
    EXPECT_EQ(reporter.messages[0], "Could not load SQLite library\r\nDriver library: " +
                                        data.DriverLibrary +
                                        "\r\ncannot open shared object file: No such file or "
                                        "directory\r\n" +
                                        data.DatabaseFile);
    // The next operation tries again with the settings as they are then.
    data.DriverLibrary = "libsqlite3.so.0";
    // OpenQuery connects again by itself after the failed Connect; the message count stays at 1,
    // so the retry reported nothing.
    EXPECT_EQ(data.OpenQuery("select 1"), 1);
    EXPECT_EQ(reporter.messages.size(), 1u);
}

// The engine's messages about a whole file do not say which file: the data module adds it.
TEST_F(DataModuleTest, MessagesAboutTheFileNameIt) {
    Exec("create table t(a text); with recursive n(i) as (select 1 union all select i + 1 from n "
         "where i < 200) insert into t select hex(randomblob(60)) from n");
    // Closes the connection so that the file is written while the module does not hold it open.
    data.Disconnect();
    {
        // The table's leaf pages, behind the catalogue and the table's root, overwritten.
        std::fstream file(data.DatabaseFile, std::ios::in | std::ios::out | std::ios::binary);
        // Offset 8192 with 16384 filler bytes wipes four 4096-byte pages, while the first two
        // pages stay intact.
        file.seekp(2 * 4096);
        file << std::string(4 * 4096, '\xEE');
    }
    EXPECT_EQ(data.OpenQuery("select * from t"), std::nullopt);
    data.Disconnect();
    const std::string notADatabase = folder.File("notes.txt");
    std::ofstream(notADatabase) << std::string(200, 'x') << "\n";
    // A file of 200 'x' characters, which the engine refuses to read as a database.
    data.DatabaseFile = notADatabase;
    EXPECT_EQ(data.OpenQuery("select * from sqlite_master"), std::nullopt);
    EXPECT_FALSE(data.Connected());
    // Each message is the engine's text, CRLF, then the file's path; test.db3 is the fixture's own
    // file.
    EXPECT_EQ(reporter.messages,
              (std::vector<std::string>{
                  "database disk image is malformed\r\n" + folder.File("test.db3"),
                  "file is not a database\r\n" + notADatabase}));
}

TEST_F(DataModuleTest, UserCollationIsRegisteredUnderItsUntrimmedName) {
    // The name is registered with its blanks, so only the quoted " local " finds it and the bare
    // word local fails.
    data.UserCollate = " local ";
    ASSERT_TRUE(data.Connect());
    EXPECT_EQ(data.OpenQuery("select 'b' < 'a' collate \" local \" as r"), 1);
    EXPECT_EQ(data.FieldText("r"), "0");
    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_EQ(data.OpenQuery("select 'b' < 'a' collate local"), std::nullopt);
    EXPECT_EQ(reporter.messages.size(), 1u);
}

// A name of blanks alone is not registered, and Connect still succeeds without reporting anything.
TEST_F(DataModuleTest, BlankCollationNameRegistersNothing) {
    data.UserCollate = "   ";
    EXPECT_TRUE(data.Connect());
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(DataModuleTest, FieldTextFindsColumnsWithoutRegardToCase) {
    Exec("create table t(a real)");
    EXPECT_EQ(data.OpenQuery("select * from sqlite_master"), 1);
    // "TYPE" finds sqlite_master's type column; an unknown column answers an empty string and
    // reports nothing.
    EXPECT_EQ(data.FieldText("TYPE"), "table");
    EXPECT_EQ(data.FieldText("nosuch"), "");
    EXPECT_EQ(data.OpenQuery("select 2.5 as half"), 1);
    EXPECT_EQ(data.FieldText("half"), "2.5");
    // In doubles, 1.1 * 3 is slightly above 3.3, yet the text is "3.3", so real values are written
    // with fewer digits than a full round-trip.
    EXPECT_EQ(data.OpenQuery("select 1.1 * 3 as product"), 1);
    EXPECT_EQ(data.FieldText("product"), "3.3");
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(DataModuleTest, FieldTextReadsLongStatementsInFull) {
    std::string columns;
    // 400 columns push the statement past 4096 characters, as asserted, so a reader that cut its
    // text short would fail the comparison.
    for (int i = 0; i < 400; ++i) columns += (i ? ", column_" : "column_") + std::to_string(i);
    const std::string create = "CREATE TABLE wide (" + columns + ")";
    ASSERT_GT(create.size(), 4096u);
    Exec(create);
    ASSERT_EQ(data.OpenQuery(catalogue::ObjectsOfTable("wide")), 1);
    EXPECT_EQ(data.FieldText("sql"), create);
}

// The shared query is closed after the rows were read, after a reader failed and after a
// statement the engine rejects.
TEST_F(DataModuleTest, ForEachRowClosesTheQueryOnEveryPath) {
    Exec("create table t (v text); insert into t values ('a'), ('b'), ('c');");
    std::vector<std::string> read;
    // ForEachRow calls the reader once per row, with the query positioned on that row, and answers
    // how many rows it read.
    EXPECT_EQ(
        data.ForEachRow("select v from t order by v", [&] { read.push_back(data.FieldText("v")); }),
        3);
    EXPECT_EQ(read, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(data.QueryOpen());

    // The reader's exception passes out unchanged, and the query is closed all the same.
    EXPECT_THROW(data.ForEachRow("select v from t", [] { throw std::runtime_error("reader"); }),
                 std::runtime_error);
    EXPECT_FALSE(data.QueryOpen());

    // A rejected statement answers 0, never calls the reader and reports one message naming the
    // missing table.
    EXPECT_EQ(data.ForEachRow("select v from nosuch", [] { FAIL(); }), 0);
    EXPECT_FALSE(data.QueryOpen());
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_NE(reporter.messages[0].find("nosuch"), std::string::npos);

    // An empty result is no error: the message count stays at 1.
    EXPECT_EQ(data.ForEachRow("select v from t where 0", [] { FAIL(); }), 0);
    EXPECT_EQ(reporter.messages.size(), 1u);
}

// Every catalogue query finds the objects of tables whose names are not plain identifiers.
TEST_F(DataModuleTest, CatalogueQueriesReadAnyName) {
    // The names hold a blank, an apostrophe, a keyword, non-ASCII letters and a double quote.
    for (const std::string name : {"order items", "O'Brien", "select", "Größe", "a\"b"}) {
        SCOPED_TRACE(name);
        const std::string id = QuoteIdentifier(name);
        Exec("create table " + id + " (k integer primary key, v text);" + "create index " +
             QuoteIdentifier("ix " + name) + " on " + id + "(v);" + "create trigger " +
             QuoteIdentifier("tr " + name) + " after insert on " + id + " begin select 1; end;");
        // Expected counts: the table, index and trigger give 3 objects; table_info gives 2
        // columns; the new table has 0 rows.
        const struct {
            std::string sql;
            int rows;
        } queries[] = {
            {catalogue::ObjectsOfTable(name), 3}, {catalogue::ObjectNamed(name), 1},
            {catalogue::IndexesOf(name), 1},      {catalogue::TriggersOf(name), 1},
            {catalogue::TableInfo(name), 2},      {catalogue::SelectAll(name), 0},
        };
        for (const auto& query : queries) {
            EXPECT_EQ(data.OpenQuery(query.sql), query.rows) << query.sql;
        }
        // table_info marks k, declared integer primary key, with pk 1.
        EXPECT_EQ(data.OpenQuery(catalogue::TableInfo(name)), 2);
        EXPECT_EQ(data.FieldText("name"), "k");
        EXPECT_EQ(data.FieldText("pk"), "1");
    }
    EXPECT_TRUE(reporter.messages.empty());
}

// Plain lower-case names stay bare; keywords in any case, a leading digit, non-ASCII letters,
// blanks and the empty name are quoted, and inner double quotes are doubled.
TEST(SqlQuoting, IdentifiersAreQuotedOnlyWhenTheyMustBe) {
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"customers", "customers"},
        {"_t1", "_t1"},
        {"order items", "\"order items\""},
        {"select", "\"select\""},
        {"Order", "\"Order\""},
        {"1st", "\"1st\""},
        {"a\"b", "\"a\"\"b\""},
        {"Größe", "\"Größe\""},
        {"O'Brien", "\"O'Brien\""},
        {"", "\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(QuoteIdentifier(c.name), c.expected) << c.name;
}

// A name already wrapped in matching double quotes, brackets or backticks is kept; an unclosed
// bracket, a stray inner quote or a lone quote gets quoted again with every quote doubled.
TEST(SqlQuoting, NamesAlreadyQuotedAreNotQuotedTwice) {
    const struct {
        const char* name;
        const char* expected;
    } cases[] = {
        {"\"order\"", "\"order\""}, {"[hv col]", "[hv col]"},
        {"`a``b`", "`a``b`"},       {"\"a\"b\"", "\"\"\"a\"\"b\"\"\""},
        {"[x", "\"[x\""},           {"\"a\" || \"b\"", "\"\"\"a\"\" || \"\"b\"\"\""},
        {"\"", "\"\"\"\""},         {"order", "\"order\""},
        {"plain", "plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(QuoteIdentifierOnce(c.name), c.expected) << c.name;
}

// Catalogue queries put table names in as literals, so an apostrophe in a name is doubled rather
// than ending the string.
TEST(SqlQuoting, LiteralsDoubleApostrophes) {
    EXPECT_EQ(QuoteLiteral("O'Brien"), "'O''Brien'");
    EXPECT_EQ(QuoteLiteral(""), "''");
    EXPECT_EQ(catalogue::TableInfo("order items"), "pragma table_info('order items')");
    EXPECT_EQ(catalogue::IndexesOf("t"),
              "select * from sqlite_master where type='index'and tbl_name='t'");
}

}  // namespace
}  // namespace tabellon::testing
