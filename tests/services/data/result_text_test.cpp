#include "services/data/result_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_module_fixture.h"

namespace tabellon::testing {
namespace {

using Lines = std::vector<std::string>;

class RunCommandTest : public DataModuleFixture {
  protected:
    Lines Run(const std::string& text) {
        Lines results;
        data.RunCommand(text, results);
        return results;
    }
};

TEST_F(RunCommandTest, WorkedExampleByteForByte) {
    Exec(
        "create table t(id integer, name varchar(5));"
        "insert into t values(1, 'abc'); insert into t values(22, NULL);");
    EXPECT_EQ(Run("SELECT * FROM t"), (Lines{
                                          "SELECT * FROM t",
                                          "        id | name  | ",
                                          "-----------|-------|-",
                                          "         1 | abc   | ",
                                          "        22 |       | ",
                                          "",
                                          "",
                                          "OK",
                                      }));
    EXPECT_TRUE(notifier.changes.empty());
}

TEST_F(RunCommandTest, CaptionIsKeptOnlyForOneLineSelectStar) {
    Exec("create table t(id integer); insert into t values(7);");
    const struct {
        const char* text;
        const char* caption;
    } cases[] = {
        {"SELECT * FROM t", "SELECT * FROM t"}, {"  SELECT * FROM t  \r\n", "SELECT * FROM t"},
        {"select * from t", "results:"},        {"SELECT * FROM t\r\nWHERE id = 7", "results:"},
        {"SELECT id FROM t", "results:"},       {"pragma table_info(t)", "results:"},
    };
    for (const auto& c : cases) {
        const Lines results = Run(c.text);
        ASSERT_GT(results.size(), 3u) << c.text;
        EXPECT_EQ(results[0], c.caption) << c.text;
        EXPECT_EQ(results.back(), "OK") << c.text;
    }
}

TEST_F(RunCommandTest, ErrorsBecomeOneLine) {
    Exec("create table t(id integer)");
    EXPECT_EQ(Run("SELECT * FROM nosuch"), (Lines{"ERROR: no such table: nosuch"}));
    // A failing query replaces what was there, as its rows would have.
    for (const char* query : {"SELECT * FROM nosuch", "with x as (select 1) select * from nosuch"}) {
        Lines replaced{"older results"};
        EXPECT_EQ(data.RunCommand(query, replaced), 1);
        EXPECT_EQ(replaced, (Lines{"ERROR: no such table: nosuch"})) << query;
    }

    Lines results{"kept"};
    EXPECT_EQ(data.RunCommand("insert into t values(1); insert into nosuch values(2);", results),
              1);
    EXPECT_EQ(results, (Lines{"kept", "ERROR: no such table: nosuch (statement 2, line 1)"}));
    // Statements before the failing one stay done.
    EXPECT_EQ(data.OpenQuery("select * from t"), 1);
    EXPECT_TRUE(reporter.messages.empty());
}

// The engine reads a text only up to a NUL; running the part before it and answering OK
// would hide what was left out.
TEST_F(RunCommandTest, ANulCharacterIsAnErrorWithItsPosition) {
    Exec("create table t(id integer)");
    for (const char* head : {"insert into t values(1);", "select * from t;"}) {
        const std::string text = std::string(head) + std::string(1, '\0') + "drop table t";
        EXPECT_EQ(Run(text), (Lines{"ERROR: The command text holds a NUL character at position " +
                                    std::to_string(std::string(head).size() + 1)}));
    }
    EXPECT_EQ(data.OpenQuery("select * from t"), 0);
}

TEST_F(RunCommandTest, AColumnNamedRowidIsShownLikeAnyOther) {
    Exec("create table t(RowId varchar(5), n integer); insert into t values('r', 1)");
    EXPECT_EQ(Run("select rowid, * from t"), (Lines{
                                                 "results:",
                                                 "rowid | RowId |          n | ",
                                                 "------|-------|------------|-",
                                                 "r     | r     |          1 | ",
                                                 "",
                                                 "",
                                                 "OK",
                                             }));
}

TEST_F(RunCommandTest, StatementsWithoutRowsAppendOkAndNotifySchemaChanges) {
    Exec("create table t(id integer)");
    const struct {
        const char* text;
        std::vector<SchemaChange> changes;
    } cases[] = {
        {"insert into t values(3)", {}},
        {"create table u(a)", {SchemaChange::Create}},
        {"alter table u add column b", {SchemaChange::Alter}},
        {"drop table u", {SchemaChange::Drop}},
        // The engine says whether the schema changed, not the words of the text.
        {"insert into t values(4) -- create later", {}},
        {"insert into t values('CREATE me')", {}},
        {"Drop Table If Exists v", {}},
        {"create table if not exists t(id integer)", {}},
    };
    for (const auto& c : cases) {
        notifier.changes.clear();
        Lines results{"before"};
        EXPECT_EQ(data.RunCommand(c.text, results), 0) << c.text;
        EXPECT_EQ(results, (Lines{"before", "", "OK"})) << c.text;
        EXPECT_EQ(notifier.changes, c.changes) << c.text;
    }
}

TEST_F(RunCommandTest, NothingHappensForBlankTextOrFailedConnect) {
    Lines results{"kept"};
    EXPECT_EQ(data.RunCommand(" \r\n ", results), 1);
    data.DriverLibrary = "/nonexistent/libsqlite3.so";
    EXPECT_EQ(data.RunCommand("select 1", results), 1);
    EXPECT_EQ(results, Lines{"kept"});
    EXPECT_EQ(reporter.messages.size(), 1u);
}

TEST_F(RunCommandTest, EmptyResultKeepsHeaderAndRule) {
    Exec("create table t(id integer)");
    EXPECT_EQ(Run("SELECT * FROM t"),
              (Lines{"SELECT * FROM t", "        id | ", "-----------|-", "", "", "OK"}));
}

TEST_F(RunCommandTest, WidthsFollowNamesSizesAndTheCap) {
    Exec(
        "create table t(a_rather_long_name integer, body text, v varchar(4), \"x|y\" varchar(2),"
        " n integer, d datetime, r real);"
        "insert into t values(NULL, '" +
        std::string(130, 'w') +
        "', 'ab' || char(13, 10) || 'cd',"
        " 'ab', 12345678901, '2024-01-15 10:30:00', NULL);");
    const Lines results = Run("SELECT * FROM t");
    ASSERT_EQ(results.size(), 7u);
    const auto blanks = [](int n) { return std::string(n, ' '); };
    const auto dashes = [](int n) { return std::string(n, '-'); };
    // A long name widens its column; text is capped at 128; a number or date longer than its
    // display width widens the column rather than being cut; NULL is empty in every type.
    EXPECT_EQ(results[1], "a_rather_long_name | body" + blanks(124) + " | v    | x|y | " +
                              blanks(10) + "n | " + blanks(18) + "d | " + blanks(9) + "r | ");
    EXPECT_EQ(results[2], dashes(18) + "-|-" + dashes(128) + "-|-" + dashes(4) + "-|--|--|-" +
                              dashes(11) + "-|-" + dashes(19) + "-|-" + dashes(10) + "-|-");
    // A cut value ends with the mark at its last position.
    EXPECT_EQ(results[3], blanks(18) + " | " + std::string(127, 'w') + "\u2026 | ab~\u2026 | ab  | " +
                              "12345678901 | 2024-01-15 10:30:00 | " + blanks(10) + " | ");
}

TEST_F(RunCommandTest, WidthsCountCharactersNotBytes) {
    Exec(
        "create table t(\"größe\" varchar(4), k integer);"
        "insert into t values('äöüßx', 1);");
    const Lines results = Run("SELECT * FROM t");
    ASSERT_GE(results.size(), 4u);
    EXPECT_EQ(results[1], "größe |          k | ");
    EXPECT_EQ(results[2], "------|------------|-");
    // A text longer than its declared size is shown as far as its column goes.
    EXPECT_EQ(results[3], "äöüßx |          1 | ");
}

// Values spanning lines reach the engine as typed, on both roads.
TEST_F(RunCommandTest, LineBreaksInsideValuesAreKept) {
    Exec("create table t(v text)");
    EXPECT_EQ(Run("insert into t values('a\nb');\r\ninsert into t values('c\r\nd')").back(), "OK");
    ASSERT_EQ(data.OpenQuery("select group_concat(hex(v), ' ') as h from t"), 1);
    EXPECT_EQ(data.FieldText("h"), "610A62 630D0A64");
    const Lines results = Run("SELECT count(*) AS n FROM t WHERE v = 'a\nb'");
    ASSERT_GT(results.size(), 3u);
    EXPECT_NE(results[3].find('1'), std::string::npos) << results[3];
}

TEST_F(RunCommandTest, AResultPastTheBudgetEndsWithTheRowsThatFitAndOneCutLine) {
    Exec(
        "create table t(i integer, s text);"
        "with recursive c(x) as (select 1 union all select x + 1 from c where x < 20000)"
        "insert into t select x, printf('%0100d', x) from c;");
    // Budgets the rows overflow while fetching, early and further in; the lines are made when
    // shown and take nothing of it.
    const struct {
        std::size_t budget;
        const char* limit;
    } cases[] = {{std::size_t{256} << 10, "256 KiB"}, {std::size_t{1} << 20, "1 MiB"}};
    for (const auto& [budget, limit] : cases) {
        data.MemoryBudget = budget;
        Lines results;
        EXPECT_EQ(data.RunCommand("select * from t order by i", results), 1) << budget;
        ASSERT_GT(results.size(), 100u) << budget;
        const std::size_t rows = results.size() - 4;  // caption, header, rule, cut line
        EXPECT_LT(rows, 20000u);
        EXPECT_EQ(results.back(),
                  "CUT: the result was cut after " + std::to_string(rows) +
                      " rows at the memory limit of " + limit +
                      "; narrow it with WHERE or LIMIT, or raise RESULTMB in [MEMORY] of the "
                      "settings file");
        // The last row kept is whole and in order.
        const std::string& last = results[results.size() - 2];
        EXPECT_EQ(last.substr(0, 13), std::string(10 - std::to_string(rows).size(), ' ') +
                                          std::to_string(rows) + " | ");
        EXPECT_EQ(last.size(), 13u + 128 + 3);
        EXPECT_FALSE(data.QueryOpen());
    }
    // Within the budget the same result is whole and ends as always.
    data.MemoryBudget = std::size_t{64} << 20;
    const Lines whole = Run("select * from t");
    EXPECT_EQ(whole.size(), 3u + 20000 + 1 + 2);
    EXPECT_EQ(whole.back(), "OK");
}

// The budget is the memory the result really holds: its rows in the store, since their lines
// are made only when shown. So the rows shown are what that memory allows, whatever the budget's
// size, and the cut line names them.
TEST_F(RunCommandTest, TheBudgetCutsWhereTheHeldMemoryReachesIt) {
    Exec(
        "create table t(i integer, s varchar(40), r real);"
        "with recursive c(x) as (select 1 union all select x + 1 from c where x < 100000)"
        "insert into t select x, printf('%040d', x), x / 7.0 from c;");
    const char* const select = "select * from t";
    // What one row costs, measured on the whole result: its share of the store.
    data.MemoryBudget = 0;
    double perRow = 0;
    data.ForQuery(select, [&](DbQuery& query) {
        ASSERT_GT(query.RecordCount(), 1);
        perRow = static_cast<double>(query.Rows().HeldBytes()) /
                 static_cast<double>(query.RecordCount());
    });
    ASSERT_GT(perRow, 0);
    ASSERT_EQ(Run(select).size(), 3u + 100000 + 3);
    for (const std::size_t mebibytes : {2, 8}) {
        data.MemoryBudget = mebibytes << 20;
        const Lines cut = Run(select);
        const std::size_t shown = cut.size() - 4;
        ASSERT_TRUE(cut.back().starts_with("CUT: the result was cut after " +
                                           std::to_string(shown) + " rows"))
            << cut.back();
        const double allowed = static_cast<double>(data.MemoryBudget) / perRow;
        EXPECT_NEAR(static_cast<double>(shown), allowed, allowed * 0.1) << mebibytes << " MiB";
    }
}

TEST(PadCell, CutsReplacesLineBreaksAndPads) {
    const struct {
        const char* text;
        int width;
        Alignment alignment;
        const char* expected;
    } cases[] = {
        {"a\r\nb", 5, Alignment::Left, "a~~b  | "}, {"abc", 5, Alignment::Right, "  abc | "},
        {"abcdef", 3, Alignment::Left, "ab\u2026 | "},   {"x", 0, Alignment::Left, "x        | "},
        {"x", -4, Alignment::Right, "       x | "}, {"\r\r\r", 2, Alignment::Left, "~\u2026 | "},
        {"abc", 3, Alignment::Right, "abc | "},       {"äöü", 1, Alignment::Left, "\u2026 | "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PadCell(c.text, c.width, c.alignment), c.expected) << c.text;
    }
    EXPECT_EQ(PadCell(std::string(200, 'z'), 500, Alignment::Left),
              std::string(127, 'z') + "\u2026 | ");
}

TEST(RuleLine, CountsCharactersAsTheCellsDo) {
    EXPECT_EQ(RuleLine(PadCell("größe", 6, Alignment::Left)), "-------|-");
    // Bytes that are not UTF-8 still count one character each, as in the padding.
    EXPECT_EQ(RuleLine(PadCell("\xA3\xA3", 3, Alignment::Left)), "----|-");
    EXPECT_EQ(RuleLine("a|b | "), "-|--|-");
}

}  // namespace
}  // namespace tabellon::testing
