// The query plan as a tree: laying out the engine's rows, and reading them from the engine.
#include "services/data/query_plan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "text/text_util.h"
#include "data_module_fixture.h"

namespace tabellon::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

// Turns each "\n" of the shell's output into "\r\n" so it can be compared with lines joined by
// JoinLines, which the check below expects to put "\r\n" between lines.
std::string ReplaceNewlines(std::string text) {
    ReplaceAll(text, "\n", "\r\n");
    return text;
}

// Each row is given as id, parent and detail, and a step is drawn under the row whose id is its
// parent. "|  " continues a branch that still has a later sibling, and three blanks follow a last
// branch. A parent that is absent or the step itself puts the step at the top level. With an id
// given twice, children hang under the first row of that id. In a ring neither row reaches the
// root, yet both are drawn at the top level in row order, so no row is lost.
TEST(PlanTreeTest, StepsHangUnderTheirParentsInTheEnginesOrder) {
    struct Case {
        const char* what;
        std::vector<PlanRow> rows;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, {"QUERY PLAN"}},
        {"a join",
         {{2, 0, "SCAN a"}, {5, 0, "SEARCH b USING INDEX ib (x=?)"}},
         {"QUERY PLAN", "|--SCAN a", "`--SEARCH b USING INDEX ib (x=?)"}},
        {"nested, the inner branch not last",
         {{2, 0, "MATERIALIZE v"},
          {5, 2, "SCAN t"},
          {9, 2, "USE TEMP B-TREE FOR ORDER BY"},
          {20, 0, "SCAN v"}},
         {"QUERY PLAN", "|--MATERIALIZE v", "|  |--SCAN t", "|  `--USE TEMP B-TREE FOR ORDER BY",
          "`--SCAN v"}},
        {"nested in the last branch",
         {{1, 0, "COMPOUND QUERY"},
          {2, 1, "LEFT-MOST SUBQUERY"},
          {3, 2, "SCAN a"},
          {4, 1, "UNION USING TEMP B-TREE"},
          {5, 4, "SCAN b"}},
         {"QUERY PLAN", "`--COMPOUND QUERY", "   |--LEFT-MOST SUBQUERY", "   |  `--SCAN a",
          "   `--UNION USING TEMP B-TREE", "      `--SCAN b"}},
        {"a parent that is not among the rows, and a step that is its own parent",
         {{3, 0, "SCAN a"}, {4, 99, "SCAN b"}, {7, 7, "SCAN c"}},
         {"QUERY PLAN", "|--SCAN a", "|--SCAN b", "`--SCAN c"}},
        {"an id given twice",
         {{2, 0, "SCAN a"}, {2, 0, "SCAN b"}, {6, 2, "SCAN c"}},
         {"QUERY PLAN", "|--SCAN a", "|  `--SCAN c", "`--SCAN b"}},
        {"a ring of parents",
         {{1, 2, "SCAN a"}, {2, 1, "SCAN b"}},
         {"QUERY PLAN", "|--SCAN a", "`--SCAN b"}},
    };
    // With nullptr as the callback, no text is added after any detail.
    for (const Case& c : cases) EXPECT_EQ(PlanTree(c.rows, nullptr), c.lines) << c.what;

    // The callback gets each step's detail, and what it returns is appended to that line. Here
    // only "SCAN b" gains " <--".
    const auto marked = PlanTree({{2, 0, "SCAN a"}, {3, 0, "SCAN b"}}, [](std::string_view d) {
        return d == "SCAN b" ? std::string(" <--") : std::string();
    });
    EXPECT_THAT(marked, ElementsAre("QUERY PLAN", "|--SCAN a", "`--SCAN b <--"));
}

// The name is the rest after "SCAN ", with a leading "TABLE " dropped, and blanks inside it are
// kept. A SEARCH, or a word that merely starts with SCAN, gives "".
TEST(PlanTreeTest, OnlyPlainFullScansNameTheirTable) {
    EXPECT_EQ(FullScanTable("SCAN order items"), "order items");
    EXPECT_EQ(FullScanTable("SCAN TABLE big"), "big");
    EXPECT_EQ(FullScanTable("SEARCH big USING INDEX i (x=?)"), "");
    EXPECT_EQ(FullScanTable("SCANNED"), "");
}

class QueryPlanTest : public DataModuleFixture {};

// A join of a large table with a small one: the tree shows both, only the large one's full
// scan is marked; a scan under an alias or of a view's table is looked up without error.
TEST_F(QueryPlanTest, TheEnginesPlanOfAJoinWithTheLargeTablesFullScanMarked) {
    // 10001 rows is one past the 10000 named in the mark, so "big one" counts as large. Deleting
    // one row further down leaves exactly 10000, and the mark goes away.
    Exec(
        "CREATE TABLE \"big one\" (id INTEGER PRIMARY KEY, k INTEGER, pad TEXT);"
        "CREATE TABLE small (k INTEGER, name TEXT);"
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 10001) "
        "INSERT INTO \"big one\" SELECT x, x % 7, 'p' FROM c;"
        "INSERT INTO small VALUES (1, 'one'), (2, 'two');");
    // CROSS JOIN keeps the engine from reordering the join, so the scan of "big one" is the first
    // step at lines[1].
    const TextLines lines =
        QueryPlanText(data,
                      "SELECT small.name, count(*) FROM \"big one\" CROSS JOIN small ON small.k = "
                      "\"big one\".k GROUP BY small.name");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "QUERY PLAN");
    // The table name is shown unquoted, and three blanks come before the mark.
    EXPECT_THAT(lines[1],
                "|--SCAN big one   <-- full scan of a large table (more than 10000 rows)");
    EXPECT_THAT(lines, ::testing::Contains(HasSubstr("small")));
    // small is scanned in full too, but its two rows keep it unmarked.
    for (const std::string& line : lines) {
        if (line.find("small") != std::string::npos) {
            EXPECT_THAT(line, Not(HasSubstr("<--")));
        }
    }

    // With a table of 10000 rows nothing is marked; an alias is no table, a subquery nests.
    Exec("DELETE FROM \"big one\" WHERE id = 1");
    // The outer scan reads "SCAN b", so the alias must be looked up without being taken for a
    // table, and the subqueries' steps nest under their parents.
    const TextLines nested =
        QueryPlanText(data,
                      "SELECT * FROM \"big one\" AS b WHERE b.k IN (SELECT k FROM small) "
                      "AND b.id > (SELECT count(*) FROM \"big one\")");
    EXPECT_THAT(nested, ::testing::Each(Not(HasSubstr("<--"))));
    EXPECT_THAT(nested, ::testing::Contains(::testing::StartsWith("|  ")));
    // A line with no mark gets no padding at its end.
    EXPECT_THAT(nested.back(), Not(EndsWith(" ")));
    EXPECT_TRUE(reporter.messages.empty());
}

// The same tree as the sqlite3 shell draws for the same statement, nested subqueries included.
TEST_F(QueryPlanTest, TheTreeIsTheOneTheShellDraws) {
    // std::system returns nonzero when the shell cannot be run, so the test is skipped rather than
    // failed.
    if (std::system("sqlite3 -version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no sqlite3 shell";
    Exec(
        "CREATE TABLE t (a, b); CREATE TABLE u (a PRIMARY KEY, c); CREATE TABLE \"o i\" (x);"
        "CREATE INDEX ib ON t (b);");
    // The fixture's connection is closed before the shell opens the same file. QueryPlanText works
    // afterwards, so it connects again on its own.
    data.Disconnect();
    const std::string statement =
        "SELECT * FROM t WHERE a IN (SELECT x FROM \"o i\") AND b > (SELECT count(*) FROM u) "
        "ORDER BY (SELECT 1 FROM t AS q WHERE q.a = t.b)";
    const std::string script = folder.File("plan.sql");
    std::ofstream(script) << "EXPLAIN QUERY PLAN " << statement << ";\n";
    std::string shown;
    FILE* shell =
        popen(("sqlite3 -batch '" + data.DatabaseFile + "' < '" + script + "'").c_str(), "r");
    ASSERT_NE(shell, nullptr);
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, shell) != nullptr) shown += buffer;
    // pclose gives the shell's exit status, and a nonzero status means the shell failed on the
    // script.
    ASSERT_EQ(pclose(shell), 0);

    const TextLines lines = QueryPlanText(data, statement);
    EXPECT_GE(lines.size(), 7u);
    // The shell ends its last line with a newline and JoinLines does not, so one "\r\n" is
    // appended before comparing.
    EXPECT_EQ(JoinLines(lines) + "\r\n", ReplaceNewlines(shown));
}

// A refused statement gives an empty tree and exactly one reported message, which carries the
// engine's own error text.
TEST_F(QueryPlanTest, AStatementTheEngineRefusesIsReportedAndGivesNoTree) {
    Exec("CREATE TABLE t (a);");
    EXPECT_TRUE(QueryPlanText(data, "SELECT nope FROM t").empty());
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_THAT(reporter.messages[0], HasSubstr("no such column: nope"));
}

}  // namespace
}  // namespace tabellon::testing
