/*
 * Tests of DbQuery on a connection from the ConnectionTest fixture. SetUp connects and makes a
 * table t of three rows: ids 1, 22 and 3, the second with a NULL name. The tests cover walking
 * rows, ROWID as a key, limits and offsets, how parameters are found and turned into literals or
 * bound as blobs, and the state a failure leaves behind. Column sets the text, opens, and collects
 * the first column from First until AtEnd, the way callers walk a result.
 */
#include "access/db_query.h"

#include <gtest/gtest.h>

#include "access/errors.h"
#include "access_test_support.h"

namespace tabellon {
namespace {

class DbQueryTest : public testing::ConnectionTest {
  protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        db.SetConnected(true);
        db.ExecStatements(
            "create table t(id integer, name varchar(5));"
            "insert into t values(1, 'abc'); insert into t values(22, NULL);"
            "insert into t values(3, 'xyz')");
        query.Connection = &db;
    }
    // The values of the first column, row by row, as the callers walk them.
    std::vector<std::string> Column(const std::string& sql) {
        query.SetSQLText(sql);
        query.Open();
        std::vector<std::string> values;
        // AtEnd is tested before each read, so an empty result gives an empty vector and a walk of
        // three rows reads all three.
        for (query.First(); !query.AtEnd(); query.Next())
            values.push_back(query.Fields(0).AsString());
        return values;
    }
    DbQuery query;
};

using Values = std::vector<std::string>;

// RecordCount is the full count right after Open. FieldByName ignores case and throws
// DbAccessError for an unknown name, where FindField returns nullptr. A NULL reads as an empty
// string, and only IsNull tells the two apart. After Close the query is at its end and has no
// fields.
TEST_F(DbQueryTest, OpensAndWalksEveryRow) {
    query.SetSQLText("SELECT * FROM t");
    query.Open();
    EXPECT_TRUE(query.Active());
    EXPECT_EQ(query.RecordCount(), 3);
    EXPECT_TRUE(query.AtStart());
    EXPECT_EQ(query.FieldByName("ID").AsInteger(), 1);
    EXPECT_EQ(query.FindField("nosuch"), nullptr);
    EXPECT_THROW(query.FieldByName("nosuch"), DbAccessError);
    query.Next();
    EXPECT_EQ(query.FieldByName("name").AsString(), "");
    EXPECT_TRUE(query.FieldByName("name").IsNull());
    // Last sets AtEnd on the last row itself while its values stay readable; Prior clears it
    // again.
    query.Last();
    EXPECT_TRUE(query.AtEnd());
    EXPECT_EQ(query.FieldByName("name").AsString(), "xyz");
    query.Prior();
    EXPECT_FALSE(query.AtEnd());
    EXPECT_EQ(query.Fields(0).AsString(), "22");
    query.Close();
    EXPECT_FALSE(query.Active());
    EXPECT_TRUE(query.AtEnd());
    EXPECT_EQ(query.FieldCount(), 0);
}

// An empty result is at its start and its end at once, yet it keeps both columns; reading one
// gives NULL and an empty string.
TEST_F(DbQueryTest, EmptyResultIsAtEndAndAtStart) {
    query.SetSQLText("select * from t where id > 100");
    query.Open();
    EXPECT_EQ(query.RecordCount(), 0);
    EXPECT_TRUE(query.AtEnd());
    EXPECT_TRUE(query.AtStart());
    EXPECT_EQ(query.FieldCount(), 2);
    EXPECT_TRUE(query.Fields(0).IsNull());
    EXPECT_EQ(query.Fields(0).AsString(), "");
}

// ROWID in the select list is kept out of the fields and becomes each row's key. After id 1 is
// deleted, the remaining rows have rowids 2 and 3, and the first field is id.
TEST_F(DbQueryTest, RowidBecomesTheKeyNotAField) {
    db.ExecStatements("delete from t where id = 1");
    query.SetSQLText("select ROWID, * from t");
    query.Open();
    ASSERT_EQ(query.FieldCount(), 2);
    EXPECT_EQ(query.Fields(0).FieldName(), "id");
    EXPECT_EQ(query.Fields(0).AsString(), "22");
    EXPECT_EQ(query.Rows().Key(0), 2);
    EXPECT_EQ(query.Rows().Key(1), 3);
}

// Only the select runs; the delete after the semicolon does not, so the count stays 3.
TEST_F(DbQueryTest, OnlyTheFirstStatementRuns) {
    EXPECT_EQ(Column("select id from t where id = 1; delete from t"), Values{"1"});
    EXPECT_EQ(Column("select count(*) from t"), Values{"3"});
}

// The table n holds 1 to 40. Ten rows from offset 20 give 21 to 30. MaxResults 0 means no limit:
// offset 37 gives the last three, and MaxResults reads -1 afterwards. Two rows from offset 0 give
// 1 and 2, and MaxResults stays 2.
TEST_F(DbQueryTest, LimitAndOffset) {
    db.ExecStatements(
        "create table n(v); insert into n with recursive s(v) as (select 1 union all "
        "select v + 1 from s where v < 40) select v from s");
    struct Case {
        int maxResults;
        int startResult;
        int maxResultsAfter;
        Values values;
    } cases[] = {
        {10, 20, 10, {"21", "22", "23", "24", "25", "26", "27", "28", "29", "30"}},
        {0, 37, -1, {"38", "39", "40"}},
        {2, 0, 2, {"1", "2"}},
    };
    for (const Case& c : cases) {
        query.MaxResults = c.maxResults;
        query.StartResult = c.startResult;
        EXPECT_EQ(Column("select v from n order by v"), c.values);
        EXPECT_EQ(query.MaxResults, c.maxResultsAfter);
    }
}

TEST_F(DbQueryTest, ParametersBecomeQuotedLiterals) {
    query.SetSQLText("select :a || '|' || :b || '|' || ifnull(:c, 'null') || '|' || '::x' || :d");
    ASSERT_EQ(query.Params.size(), 4u);
    // The quote in "it's?" is doubled and its "?" stays literal; the CRLF in the second value
    // becomes LF. The "::x" inside a literal is no placeholder, so four are found.
    query.Params[0].Value = "it's?";
    query.Params[1].Value = "two\r\nlines";
    query.Params[2].Value = "";  // assigned empty: NULL
    // d never assigned: the empty literal
    EXPECT_EQ(query.SubstituteParams(),
              "select 'it''s?' || '|' || 'two\nlines' || '|' || ifnull(NULL, 'null') || '|' || "
              "'::x' || ''");
    query.Open();
    EXPECT_EQ(query.Fields(0).AsString(), "it's?|two\nlines|null|::x");
}

// The CRLF ends the line comment, so the where clause after it still applies and one row is found.
TEST_F(DbQueryTest, ALineCommentEndsAtItsLineWhenParametersAreSubstituted) {
    query.SetSQLText("select id from t -- only one\r\nwhere id = :id");
    query.Params[0].Value = "3";
    query.Open();
    EXPECT_EQ(query.RecordCount(), 1);
    EXPECT_EQ(query.Fields(0).AsString(), "3");
}

// Outside quotes, "::p" gives a single colon and no parameter; inside the literal, "::" stays as
// written.
TEST_F(DbQueryTest, DoubleColonOutsideQuotesIsAColon) {
    query.SetSQLText("select '::' || ::p");
    EXPECT_TRUE(query.Params.empty());
    EXPECT_EQ(query.EffectiveSQL(), "select '::' || :p");
}

// A datetime parameter is written by default in SQLite's form with milliseconds. With
// SQLiteDateFormat off, TableDateFormat is used instead, here with the day first and no seconds.
TEST_F(DbQueryTest, DateTimeParametersUseTheChosenFormat) {
    query.SetSQLText("select :d");
    query.Params[0].DataType = FieldType::ftDateTime;
    query.Params[0].Value = "2024-03-04 05:06:07";
    EXPECT_EQ(query.SubstituteParams(), "select '2024-03-04 05:06:07.000'");
    query.SQLiteDateFormat = false;
    query.TableDateFormat = "dd/mm/yyyy hh:nn";
    EXPECT_EQ(query.SubstituteParams(), "select '04/03/2024 05:06'");
}

// Literals, comments and quoted names are the user's text: a ":" or "?" inside them is no
// placeholder, and the engine gets them byte for byte, line ends included.
TEST_F(DbQueryTest, ParametersOnlyInTheCodeEachAtItsOwnPlace) {
    struct Case {
        std::string sql;
        Values values;  // one per parameter found
        std::string sent;
        Values row;
    } cases[] = {
        {"SELECT 'why?' AS q /* :p */, 2", {}, "SELECT 'why?' AS q /* :p */, 2", {"why?", "2"}},
        {"select 'why?', :p", {"x"}, "select 'why?', 'x'", {"why?", "x"}},
        {"select :p, '?' || :q", {"a?", "b"}, "select 'a?', '?' || 'b'", {"a?", "?b"}},
        {"SELECT [a:b] FROM (SELECT 1 AS [a:b])",
         {},
         "SELECT [a:b] FROM (SELECT 1 AS [a:b])",
         {"1"}},
        {"select \"x:y\", `?:z`, :p from (select 1 as \"x:y\", 2 as `?:z`)",
         {"v"},
         "select \"x:y\", `?:z`, 'v' from (select 1 as \"x:y\", 2 as `?:z`)",
         {"1", "2", "v"}},
        {"select :p -- :q?\r\n, '?'", {"x"}, "select 'x' -- :q?\r\n, '?'", {"x", "?"}},
        {"select 'a\r\nb', :p, 'c\rd'",
         {"two\r\nlines"},
         "select 'a\r\nb', 'two\nlines', 'c\rd'",
         {"a\r\nb", "two\nlines", "c\rd"}},
        {"select 'a\x02?\x01b'", {}, "select 'a\x02?\x01b'", {"a\x02?\x01b"}},
        {"select 'it''s :no', :p", {"it's"}, "select 'it''s :no', 'it''s'", {"it's :no", "it's"}},
    };
    // When no values are set, EffectiveSQL is compared with sent; otherwise SubstituteParams is.
    // The row then shows the engine got the text unchanged: CR and CRLF inside literals and
    // control bytes around a "?" come back as written, while a CRLF in a parameter value was
    // turned into LF.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        query.SetSQLText(c.sql);
        ASSERT_EQ(query.Params.size(), c.values.size());
        for (std::size_t i = 0; i < c.values.size(); ++i) query.Params[i].Value = c.values[i];
        EXPECT_EQ(c.values.empty() ? query.EffectiveSQL() : query.SubstituteParams(), c.sent);
        query.Open();
        Values row;
        for (int i = 0; i < query.FieldCount(); ++i) row.emplace_back(query.Fields(i).Value());
        EXPECT_EQ(row, c.row);
    }
}

// With ftBlob, the three bytes, zero byte included, are bound as bytes instead of being quoted
// into the text, so length gives 3 and hex shows all three.
TEST_F(DbQueryTest, BlobParametersAreBoundAsBytes) {
    query.SetSQLText("select length(:b), hex(:b)");
    for (DbParam& param : query.Params) {
        param.DataType = FieldType::ftBlob;
        param.Value = std::string("\x01\x00\x02", 3);
    }
    query.Open();
    EXPECT_EQ(query.Fields(0).AsString(), "3");
    EXPECT_EQ(query.Fields(1).AsString(), "010002");
}

// RawSQL turns placeholder scanning off: no parameters are found, and "::" is not reduced to ":".
TEST_F(DbQueryTest, RawSqlKeepsColons) {
    query.RawSQL = true;
    query.SetSQLText("select ':a' || '::'");
    EXPECT_TRUE(query.Params.empty());
    EXPECT_EQ(query.EffectiveSQL(), "select ':a' || '::'");
}

// A blank text, a missing connection, an unknown column and an overflow that only shows while
// stepping each throw DbError with their message, and each leaves the query inactive with no
// fields.
TEST_F(DbQueryTest, FailuresLeaveTheQueryClosed) {
    struct Case {
        std::string sql;
        bool linked;
        std::string message;
    } cases[] = {
        {" \r\n ", true, "no query specified"},
        {"select 1", false, "no database connection"},
        {"select nosuch from t", true, "no such column: nosuch"},
        {"select abs(-9223372036854775807 - 1)", true, "integer overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        query.Connection = c.linked ? &db : nullptr;
        query.SetSQLText(c.sql);
        try {
            query.Open();
            FAIL() << "opened";
        } catch (const DbError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
        EXPECT_FALSE(query.Active());
        EXPECT_EQ(query.FieldCount(), 0);
    }
    // Relinking and counting afterwards checks that the failed opens left the connection usable.
    query.Connection = &db;
    EXPECT_EQ(Column("select count(*) from t"), Values{"3"});  // no statement left behind
}

// Open connects a closed connection; setting new text on an open query closes it.
TEST_F(DbQueryTest, OpeningConnectsAndChangingTheTextCloses) {
    db.SetConnected(false);
    query.SetSQLText("select count(*) from t");
    query.Open();
    EXPECT_TRUE(db.Connected());
    query.SetSQLText("select 1");
    EXPECT_FALSE(query.Active());
}

// Twelve text columns of 4000 characters each, in two rows (the second copied from the first).
// With TextFieldSize at 4096, each value must come back whole.
TEST_F(DbQueryTest, WideRowsOfManyLargeTextColumns) {
    db.TextFieldSize = 4096;
    std::string columns;
    std::string values;
    for (int i = 0; i < 12; ++i) {
        columns += (i ? ", c" : "c") + std::to_string(i) + " text";
        values += std::string(i ? ", " : "") + "printf('%.4000c', 'x')";
    }
    db.ExecStatements("create table wide(" + columns + "); insert into wide values(" + values +
                      "); insert into wide select * from wide");
    query.SetSQLText("select * from wide");
    query.Open();
    EXPECT_EQ(query.RecordCount(), 2);
    EXPECT_EQ(query.Fields(11).AsString(), std::string(4000, 'x'));
}

}  // namespace
}  // namespace tabellon
