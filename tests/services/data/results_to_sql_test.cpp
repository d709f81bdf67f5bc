/*
 * Tests turning a query's result into INSERT commands for a named table, and drafting insert and
 * update code from a table's columns. Most tests run the generated script back into a copy and
 * compare the two tables with EXCEPT over each value, typeof and sometimes hex. An empty
 * difference therefore means the same values, storage classes and bytes. SetUp gives every test a
 * table t whose two rows hold a quote and NULLs, and failures are counted in the fixture's
 * reporter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_module_fixture.h"

namespace tabellon::testing {
namespace {

using Lines = std::vector<std::string>;

class ResultsToSqlTest : public DataModuleFixture {
  protected:
    void SetUp() override {
        Exec(
            "create table t(id integer, name varchar(5), price float);"
            "insert into t values(1, 'O''Hara', 2.5);"
            "insert into t values(2, NULL, NULL);");
    }

    // The vector starts as {"stale"}, and every expected result lacks it. So ResultsToInserts
    // replaces the vector's contents, even when it writes nothing, rather than appending.
    Lines Inserts(const std::string& sql, const std::string& table, int expectedCount) {
        Lines lines{"stale"};
        EXPECT_EQ(data.ResultsToInserts(sql, table, lines), expectedCount);
        return lines;
    }
};

// Each row gives four lines: the table name in upper case, the column list with a trailing blank,
// the values with the quote doubled and NULL as a word, and a blank line.
TEST_F(ResultsToSqlTest, InsertsOfTwoRowsWithQuotesAndNullsKept) {
    EXPECT_EQ(Inserts("SELECT * FROM t", "t", 2), (Lines{
                                                      "INSERT INTO T",
                                                      "(id, name, price) ",
                                                      "VALUES(1, 'O''Hara', 2.5);",
                                                      "",
                                                      "INSERT INTO T",
                                                      "(id, name, price) ",
                                                      "VALUES(2, NULL, NULL);",
                                                      "",
                                                  }));
}

// A blank table name, a query with no rows and a failing query all give nothing. Only the failing
// query reports, so exactly one message is expected.
TEST_F(ResultsToSqlTest, NoTableNameOrNoRowsGiveNothing) {
    EXPECT_EQ(Inserts("SELECT * FROM t", "  ", 0), Lines{});
    EXPECT_EQ(Inserts("SELECT * FROM t WHERE id > 9", "t", 0), Lines{});
    EXPECT_EQ(Inserts("SELECT * FROM nosuch", "t", 0), Lines{});
    EXPECT_EQ(reporter.messages.size(), 1u);
}

// Running the generated commands into a copy of the table reproduces every stored value with its
// storage class, whatever the column type says.
TEST_F(ResultsToSqlTest, InsertsReproduceTheStoredData) {
    // The values defy their declared types. 9007199254740993 is 2^53 + 1, which no double holds,
    // so it must be written as an integer. 'abc' sits in an integer column, and text holds a NUL.
    // 1e999 is infinity. -0 is an integer while -0.0 is a real, and blobs sit in text columns.
    Exec(
        "create table v(i integer, s varchar(3), f float, d date, ts datetime, b blob,"
        " flag boolean, m memo, u);"
        "create table copy as select * from v where 0;"
        "insert into v values(9007199254740993, 'longer than three `x` ''q''', 0.1 + 0.2,"
        " '2024-01-15', '2024-01-15 10:30:00', x'00ff27', 'yes', 'memo', x'610062');"
        "insert into v values('abc', '', 2.5e3, 'not a date', NULL, 'abc', 1, NULL, 7);"
        "insert into v values(1.5, 'Größe', -1e-300, NULL, 'x', x'', 0, '', 2.0);"
        "insert into v values(NULL, 'a' || char(0) || 'b', 1e999, 2460000.5, 1e20, 7, NULL,"
        " 1.1*3, '7');"
        "insert into v values(-0, NULL, -1e999, 20240115, -0.0, 2.5, 'no', x'00', NULL);");
    Lines lines;
    ASSERT_EQ(data.ResultsToInserts("select * from v", "copy", lines), 5);
    std::string script;
    for (const auto& line : lines) script += line + "\n";
    // The whole integer is written digit for digit, backticks pass through, and single quotes are
    // doubled.
    EXPECT_NE(script.find("VALUES(9007199254740993, 'longer than three `x` ''q''', "),
              std::string::npos)
        << script;
    Exec(script);
    const std::string typed =
        "select *, typeof(i), typeof(s), typeof(f), typeof(d), typeof(ts), typeof(b),"
        " typeof(flag), typeof(m), typeof(u), hex(s), hex(u) from ";
    // hex(s) and hex(u) compare bytes, so text cut at its NUL would differ. EXCEPT only checks one
    // way and ignores duplicates, so the row count is checked after it.
    ASSERT_EQ(data.OpenQuery("select count(*) as n from (" + typed + "v except " + typed + "copy)"),
              1);
    EXPECT_EQ(data.FieldText("n"), "0") << script;
    ASSERT_EQ(data.OpenQuery("select count(*) as n from copy"), 1);
    EXPECT_EQ(data.FieldText("n"), "5") << script;
}

// Names that are keywords, hold blanks, arrive already quoted or are called rowid: the
// generated commands run, and the copy holds the same values of the same storage classes.
TEST_F(ResultsToSqlTest, InsertsRunWhateverTheNames) {
    Exec(
        "create table src(\"values\" text, \"order\" integer, RowId TEXT, [hv col] real);"
        "insert into src values('it''s', 1, 'r1', 2.5);"
        "insert into src values(NULL, -9007199254740993, '7', NULL);"
        "insert into src values(x'00ff', 2.5, NULL, 1e-300);"
        "create table keyed(rowid integer primary key, v);"
        "insert into keyed values(5, 'five'); insert into keyed values(9, x'09');");
    // Each case names the copy as the user types it and as SQL needs it, plus the columns that
    // copy is built from.
    struct Case {
        const char* select;
        const char* table;  // as the user gives it
        const char* copy;   // the same table in SQL
        const char* from;   // the rows the copy must hold, in the copy's column names
        std::vector<const char*> columns;
        const char* header;  // the column list written
    } cases[] = {
        {"select * from src",
         "order",
         "\"order\"",
         "src",
         {"\"values\"", "\"order\"", "RowId", "[hv col]"},
         "(\"values\", \"order\", RowId, \"hv col\") "},
        {"select \"values\", [order], `RowId`, [hv col] from src",
         "hv order",
         "\"hv order\"",
         "src",
         {"\"values\"", "\"order\"", "RowId", "[hv col]"},
         "(\"values\", [order], `RowId`, [hv col]) "},
        {"select * from keyed",
         "Keyed Copy",
         "\"Keyed Copy\"",
         "keyed",
         {"rowid", "v"},
         "(rowid, v) "},
        {"select RowId, \"values\" from src",
         "[x y]",
         "[x y]",
         "src",
         {"RowId", "\"values\""},
         "(RowId, \"values\") "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        std::string columns;
        std::string typed;
        for (const char* column : c.columns) {
            columns += std::string(columns.empty() ? "" : ", ") + column;
            typed += std::string(", typeof(") + column + ")";
        }
        // LIMIT 0 gives an empty copy whose column names are exactly those the header must name.
        Exec(std::string("create table ") + c.copy + " as select " + columns + " from " + c.from +
             " limit 0");
        Lines lines;
        // The names order, hv order and Keyed Copy need quotes to be a table name, while [x y]
        // arrives already quoted and must be kept as given.
        ASSERT_GT(data.ResultsToInserts(c.select, c.table, lines), 0);
        EXPECT_EQ(lines[1], c.header);
        std::string script;
        for (const auto& line : lines) script += line + "\n";
        Exec(script);
        ASSERT_TRUE(reporter.messages.empty()) << reporter.messages.front();
        const auto rows = [&](const char* table) {
            return "select " + columns + typed + " from " + table;
        };
        // EXCEPT runs both ways, so a missing row and an extra row are both caught. ForEachRow
        // must visit both counts, and each must be 0.
        const std::string differing = "select count(*) as n from (" + rows(c.from) + " except " +
                                      rows(c.copy) + ") union all select count(*) from (" +
                                      rows(c.copy) + " except " + rows(c.from) + ")";
        EXPECT_EQ(
            data.ForEachRow(differing, [&] { EXPECT_EQ(data.FieldText("n"), "0") << script; }), 2);
        ASSERT_EQ(data.OpenQuery(std::string("select count(*) as n from ") + c.copy), 1);
        // keyed holds 2 rows and src holds 3.
        EXPECT_EQ(data.FieldText("n"), std::string(c.from) == "keyed" ? "2" : "3");
    }
}

// Column names that are themselves quoted identifiers: the engine names a column of "SELECT *"
// as the table declares it, and a column of a written SELECT as written.
TEST_F(ResultsToSqlTest, NamesThatLookQuotedLandInTheirOwnColumns) {
    // The names hold literal brackets, double quotes and backticks, and a plain a sits beside
    // "[a]". A value landing in the wrong one of these two columns would show in the typeof(a)
    // comparison.
    Exec(
        "create table d(\"[a]\", a, \"\"\"q\"\"\", \"`b`\", plain);"
        "insert into d values(1, 2, 3, 4, 5); insert into d values('x', NULL, 2.5, x'01', 'y');"
        "create table copy as select * from d where 0;");
    // The header repeats the names the engine reports. For SELECT * these are the declared names,
    // quoted where needed. For a written list they are the spellings in the select text, such as
    // [a] or [`b`].
    const struct {
        const char* select;
        const char* header;
    } cases[] = {
        {"SELECT * FROM d", "(\"[a]\", a, \"\"\"q\"\"\", \"`b`\", plain) "},
        {"SELECT \"[a]\", [a], \"\"\"q\"\"\", [`b`], \"plain\" FROM d",
         "(\"[a]\", [a], \"\"\"q\"\"\", [`b`], \"plain\") "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.select);
        // The copy is emptied so that each case is compared only with its own two rows.
        Exec("delete from copy");
        Lines lines;
        ASSERT_EQ(data.ResultsToInserts(c.select, "copy", lines), 2);
        EXPECT_EQ(lines[1], c.header);
        std::string script;
        for (const auto& line : lines) script += line + "\n";
        Exec(script);
        const std::string all = "select \"[a]\", a, \"\"\"q\"\"\", \"`b`\", plain, typeof(a) from ";
        ASSERT_EQ(data.OpenQuery("select count(*) as n from (" + all + "d except " + all + "copy)"),
                  1);
        EXPECT_EQ(data.FieldText("n"), "0") << script;
    }
    EXPECT_TRUE(reporter.messages.empty());
}

// Every real comes back with the same bits, also those whose shortest text the engine's parser
// reads one step off, and the tiny ones that not even 17 digits bring back.
TEST_F(ResultsToSqlTest, RandomRealsComeBackBitForBit) {
    // x % 6 gives six kinds of reals: decimals with seven fractional digits, thirds of large
    // integers, values near 1e-300, and values near 1e-310 and 1e-320. Those last two are below
    // the smallest normal double, so they have fewer significant bits. The sixth kind is
    // reciprocals, where random() | 1 makes the divisor odd and never zero.
    Exec(
        "create table r(id integer primary key, v real);"
        "create table back(id integer primary key, v real);"
        "with recursive c(x) as (select 1 union all select x + 1 from c where x < 100000)"
        " insert into r(v) select case x % 6"
        "  when 0 then (random() % 10000000000000) / 10000000.0"
        "  when 1 then random() / 3.0"
        "  when 2 then random() * 1.0e-300 / 7.0"
        "  when 3 then random() * 1.0e-310 / 7.0"
        "  when 4 then random() * 1.0e-320 / 3.0"
        "  else 1.0 / (random() | 1) end from c;");
    Lines lines;
    ASSERT_EQ(data.ResultsToInserts("SELECT * FROM r", "back", lines), 100000);
    // The 100000 inserts run inside one transaction instead of one each.
    std::string script = "BEGIN;\n";
    for (const auto& line : lines) script += line + "\n";
    Exec(script + "COMMIT;");
    ASSERT_EQ(data.OpenQuery("select count(*) as n from back"), 1);
    EXPECT_EQ(data.FieldText("n"), "100000");
    // Reals compare equal only with the same bits (no NaN is ever stored; both zeros are 0.0).
    ASSERT_EQ(data.OpenQuery("select count(*) as n from r join back using(id) where r.v <> back.v"
                             " or typeof(back.v) <> 'real'"),
              1);
    EXPECT_EQ(data.FieldText("n"), "0");
}

// Lines end in "\r\n" with none after the final "...)". The declared type chooses the conversion:
// integer gives IntToStr, varchar gives .Text between #39 quotes, and float gives FloatToStr.
TEST_F(ResultsToSqlTest, CodeSnippetOfThreeColumns) {
    EXPECT_EQ(data.MakeCodeSnippet("t"),
              "-- insert SQL\r\n"
              "INSERT INTO t\r\n"
              " (id,name,price)\r\n"
              "VALUES(\r\n"
              "  IntToStr(id) + ',' +\r\n"
              "  #39 + name.Text + #39 + ',' +\r\n"
              "  FloatToStr(price) + ',' +\r\n"
              "...)\r\n"
              "\r\n"
              "-- update SQL\r\n"
              "UPDATE t SET(\r\n"
              "  'id = ' + IntToStr(id) + ',' +\r\n"
              "  'name = ' + #39 + name.Text + #39 + ',' +\r\n"
              "  'price = ' + FloatToStr(price) + ',' +\r\n"
              "...)");
}

// A table that cannot be read gives the frame with no column lines, and one reported message.
TEST_F(ResultsToSqlTest, CodeSnippetOfAnUnreadableTableHasNoColumns) {
    EXPECT_EQ(data.MakeCodeSnippet("nosuch"),
              "-- insert SQL\r\nINSERT INTO nosuch\r\n )\r\nVALUES(\r\n...)\r\n\r\n"
              "-- update SQL\r\nUPDATE nosuch SET(\r\n...)");
    EXPECT_EQ(reporter.messages.size(), 1u);
}

// The name holds a blank, yet its columns are read without any report.
TEST_F(ResultsToSqlTest, CodeSnippetReadsTablesWithAwkwardNames) {
    Exec("create table \"order items\"(qty integer)");
    EXPECT_NE(data.MakeCodeSnippet("order items").find("IntToStr(qty)"), std::string::npos);
    EXPECT_TRUE(reporter.messages.empty());
}

}  // namespace
}  // namespace tabellon::testing
