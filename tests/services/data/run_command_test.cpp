#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "text/text_util.h"
#include "data_module_fixture.h"
#include "services/sql/command_statements.h"
#include "services/data/result_layout.h"
#include "services/data/result_text.h"
#include "sqlite_shell.h"

namespace tabellon::testing {
namespace {

using Lines = std::vector<std::string>;
using Changes = std::vector<SchemaChange>;

// A cell of the results as the text writes it: right-aligned in 10 (integer columns) or
// left-aligned in the given width.
std::string R(const std::string& value) {
    return std::string(value.size() < 10 ? 10 - value.size() : 0, ' ') + value + " | ";
}
std::string L(const std::string& value, std::size_t width) {
    return value + std::string(width - value.size(), ' ') + " | ";
}
// Caption, header, rule and rows of one result block with its closing empty line.
Lines Block(const std::string& caption, const std::string& header, const Lines& rows) {
    Lines block{caption, header, RuleLine(header)};
    block.insert(block.end(), rows.begin(), rows.end());
    block.emplace_back();
    return block;
}
Lines Then(Lines first, const Lines& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}
const Lines kOk{"", "OK"};

constexpr const char* kSetup =
    "create table t(id integer, name varchar(5));"
    "insert into t values(1, 'abc'); insert into t values(22, NULL);";

class RunStatementsTest : public DataModuleFixture {
  protected:
    // Runs the text on a fresh copy of the small table through the data module and through the
    // engine's shell, and expects the same database afterwards.
    Lines RunBoth(const std::string& text, const std::map<std::string, std::string>& params = {}) {
        ++round_;
        data.Disconnect();
        data.DatabaseFile = folder.File("ours" + std::to_string(round_) + ".db3");
        const std::string theirs = folder.File("shell" + std::to_string(round_) + ".db3");
        Exec(kSetup);
        RunSqliteShell(theirs, kSetup);
        data.CommandParams = params;
        Lines results;
        data.RunCommand(text, results);
        data.Disconnect();
        std::string shellInput;
        for (const auto& [name, value] : params) {
            shellInput += ".parameter set :" + name + " \"" + QuoteLiteral(value) + "\"\n";
        }
        RunSqliteShell(theirs, shellInput + text + "\n");
        EXPECT_EQ(DumpWithShell(data.DatabaseFile), DumpWithShell(theirs)) << text;
        return results;
    }

    int round_ = 0;
};

TEST_F(RunStatementsTest, EveryStatementRunsAndEachResultIsShown) {
    const std::string idHeader = R("id");
    const std::string wide = std::string(1, 'a');
    const struct {
        std::string text;
        Lines expected;
        Changes changes;
    } cases[] = {
        // What a new window holds, with a SELECT typed under it.
        {"/* SQL command (SELECT, INSERT, UPDATE, DELETE, CREATE...) */\r\n SELECT id FROM t;\r\n",
         Then(Block("results:", idHeader, {R("1"), R("22")}), kOk),
         {}},
        {"-- note\nSELECT * FROM t",
         Then(Block("SELECT * FROM t", R("id") + L("name", 5), {R("1") + L("abc", 5),
                                                                 R("22") + L("", 5)}),
              kOk),
         {}},
        {"WITH c(x) AS (SELECT id FROM t) SELECT x FROM c WHERE x > 1",
         Then(Block("results:", R("x"), {R("22")}), kOk),
         {}},
        {"VALUES (1, 2)",
         Then(Block("results:", L("column1", 128) + L("column2", 128), {L("1", 128) + L("2", 128)}),
              kOk),
         {}},
        {"INSERT INTO t VALUES(3, 'c') RETURNING id",
         Then(Block("results:", idHeader, {R("3")}), kOk),
         {}},
        {"SELECT 1 AS a; SELECT 2 AS b; CREATE TABLE tm(x); INSERT INTO tm VALUES(1),(2); "
         "SELECT * FROM tm;",
         Then(Then(Then(Block("results:", L("a", 128), {L("1", 128)}),
                        Block("results:", L("b", 128), {L("2", 128)})),
                   Block("SELECT * FROM tm;", L("x", 128), {L("1", 128), L("2", 128)})),
              kOk),
         {SchemaChange::Create}},
        {"DELETE FROM t; SELECT count(*) AS n FROM t;",
         Then(Block("results:", L("n", 128), {L("0", 128)}), kOk),
         {}},
        // The third of five fails: the two before it stay done and shown, nothing after runs.
        {"INSERT INTO t VALUES(5, 'e');\nSELECT id FROM t WHERE id = 5;\n"
         "INSERT INTO nosuch VALUES(1);\nINSERT INTO t VALUES(6, 'f');\nDROP TABLE t;",
         Then(Block("results:", idHeader, {R("5")}),
              {"ERROR: no such table: nosuch (statement 3, line 3)"}),
         {}},
        // A literal holding ";" and CREATE is one value; the schema stays as it was.
        {"INSERT INTO t VALUES(8, 'a;CREATE b') ; SELECT name FROM t WHERE id = 8",
         Then(Block("results:", L("name", 5), {"a;CR\u2026 | "}), kOk),
         {}},
        {"CREATE TRIGGER tr AFTER INSERT ON t BEGIN\n  UPDATE t SET name = 'trig' WHERE id = "
         "new.id;\n  SELECT 1;\nEND; INSERT INTO t VALUES(9, 'x'); SELECT name FROM t WHERE id = 9",
         Then(Block("results:", L("name", 5), {L("trig", 5)}), kOk),
         {SchemaChange::Create}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        notifier.changes.clear();
        EXPECT_EQ(RunBoth(c.text), c.expected);
        EXPECT_EQ(notifier.changes, c.changes);
    }
}

TEST_F(RunStatementsTest, RowStatementsWhateverTheirFirstWord) {
    // Their rows depend on the engine's version; their shape does not.
    for (const char* text : {"EXPLAIN QUERY PLAN SELECT * FROM t WHERE id = 1",
                             "pragma table_info(t)", "  PRAGMA table_info(t)  -- the columns"}) {
        SCOPED_TRACE(text);
        const Lines results = RunBoth(text);
        ASSERT_GE(results.size(), 7u);
        EXPECT_EQ(results[0], "results:");
        EXPECT_EQ(results[2], RuleLine(results[1]));
        EXPECT_EQ(Lines(results.end() - 3, results.end()), (Lines{"", "", "OK"}));
    }
    EXPECT_EQ(RunBoth("pragma table_info(t)").size(), 3u + 2 + 3);
}

TEST_F(RunStatementsTest, ParametersAreBoundInEachStatement) {
    const Lines results =
        RunBoth("INSERT INTO t VALUES(:id, :label);\nSELECT id FROM t WHERE name = :label",
                {{"id", "7"}, {"label", "it's"}});
    EXPECT_EQ(results, Then(Block("results:", R("id"), {R("7")}), kOk));
}

TEST_F(RunStatementsTest, TheFailingStatementIsNamedByItsLineWhateverTheLineEnds) {
    for (const char* end : {"\r\n", "\n", "\r"}) {
        const std::string text = std::string("INSERT INTO t VALUES(3, 'c');") + end + end +
                                 "/* two */ SELECT id FROM t WHERE id = 3;" + end +
                                 "INSERT INTO t VALUES(4, 'd'); SELEC oops;" + end + "DROP TABLE t";
        SCOPED_TRACE(text);
        const Lines results = RunBoth(text);
        ASSERT_FALSE(results.empty());
        EXPECT_EQ(results.back(), "ERROR: near \"SELEC\": syntax error (statement 4, line 4)");
        EXPECT_EQ(data.LastRun().statements.size(), 3u);
        EXPECT_TRUE(data.LastRun().failed);
    }
}

TEST_F(RunStatementsTest, TheRunSaysWhatEachStatementDid) {
    RunBoth("UPDATE t SET name = 'x'; SELECT * FROM t; DELETE FROM t WHERE id = 1; "
            "CREATE TABLE u(a); SELECT * FROM u");
    const RunSummary& run = data.LastRun();
    ASSERT_EQ(run.statements.size(), 5u);
    EXPECT_EQ(run.statements[0].changed, 2);
    EXPECT_TRUE(run.statements[1].result);
    EXPECT_EQ(run.statements[1].rows, 2);
    EXPECT_EQ(run.statements[2].changed, 1);
    // A CREATE changes no rows, whatever the engine's last count says.
    EXPECT_FALSE(run.statements[3].changed.has_value());
    EXPECT_EQ(run.statements[4].rows, 0);
    const std::string text = RunSummaryText(run);
    EXPECT_TRUE(text.starts_with("5 statements run; results: 2 rows, 0 rows; 3 rows changed; "))
        << text;
    EXPECT_TRUE(text.ends_with(" ms") || text.ends_with(" s")) << text;
}

TEST_F(RunStatementsTest, ColumnsFitTheDataWhenAskedAndNothingIsCutSilently) {
    Exec("create table w(code varchar(5), body text);"
         "insert into w values('abcdefghij', '" + std::string(300, 'b') + "');"
         "insert into w values('ab', 'short');");
    Lines results;
    ASSERT_EQ(data.RunCommand("SELECT * FROM w", results), 0);
    // The declared widths, a cut marked at its last position.
    EXPECT_EQ(results[3], "abcd\u2026 | " + std::string(127, 'b') + "\u2026 | ");
    data.FitColumns = true;
    results.clear();
    ASSERT_EQ(data.RunCommand("SELECT * FROM w", results), 0);
    EXPECT_EQ(results[1], L("code", 10) + L("body", 300));
    EXPECT_EQ(results[3], L("abcdefghij", 10) + L(std::string(300, 'b'), 300));
    EXPECT_EQ(results[4], L("ab", 10) + L("short", 300));
    // A heading longer than every value decides the width; integers stay on the right.
    results.clear();
    ASSERT_EQ(data.RunCommand("SELECT 7 AS a_long_heading, code AS c FROM w WHERE code = 'ab'",
                              results), 0);
    EXPECT_EQ(results[1], L("a_long_heading", 14) + L("c", 2));
    EXPECT_EQ(results[3], L("7", 14) + L("ab", 2));
}

// Beside the lines, the run records where its blocks are and the values the text leaves out.
TEST_F(RunStatementsTest, TheLayoutKeepsBlocksAndWholeValues) {
    ResultLayout layout;
    data.Layout = &layout;
    Lines results{"old"};
    ASSERT_EQ(data.RunCommand("SELECT 1 AS a;\nCREATE TABLE v(x);\n"
                              "SELECT x'00ff10' AS b, 'a' || char(10) || 'b' AS c, "
                              "'" + std::string(130, 'z') + "' AS d, 'plain' AS e",
                              results),
              0);
    data.Layout = nullptr;
    ASSERT_EQ(layout.Blocks().size(), 2u);
    const ResultLayout::Block& second = layout.Blocks()[1];
    EXPECT_EQ(second.caption, 5u);  // caption, header, rule, one row, empty line before it
    EXPECT_EQ(second.firstRow, 8u);
    EXPECT_EQ(second.end, 9u);
    EXPECT_EQ(second.starts, (std::vector<int>{0, 131, 262, 393}));
    EXPECT_EQ(layout.BlockAt(3), &layout.Blocks()[0]);
    EXPECT_EQ(layout.BlockAt(4), nullptr);  // the empty line between the blocks
    EXPECT_EQ(layout.BlockAt(8), &second);
    EXPECT_EQ(layout.BlockAt(9), nullptr);
    const struct {
        int column;
        std::string shown;
    } cells[] = {{0, "BLOB, 3 bytes:\n00 FF 10"}, {1, "a\nb"}, {2, std::string(130, 'z')}};
    for (const auto& c : cells) {
        const ResultLayout::Cell* cell = layout.CellAt(8, c.column);
        ASSERT_NE(cell, nullptr) << c.column;
        EXPECT_EQ(DescribeCellValue(*cell), c.shown);
    }
    EXPECT_EQ(layout.CellAt(8, 3), nullptr);  // the text shows it whole
    // A big blob is held only as far as its hex is read, its size in full.
    ResultLayout big;
    big.AddCell({0, 0, true, std::string(ResultLayout::kHeldBlobBytes + 3, '\x01')});
    const std::string described = DescribeCellValue(*big.CellAt(0, 0));
    EXPECT_TRUE(described.starts_with("BLOB, 65539 bytes:\n01 01")) << described.substr(0, 40);
    EXPECT_TRUE(described.ends_with("01\n\u2026 and 3 more bytes"));
    EXPECT_LT(big.HeldBytes(), ResultLayout::kHeldBlobBytes + 1024);
    EXPECT_EQ(ResultLayout::ColumnAt(second, 0), 0);
    EXPECT_EQ(ResultLayout::ColumnAt(second, 130), 1);  // the blank before the second cell
    EXPECT_EQ(ResultLayout::ColumnAt(second, 393 + 128 + 1), 3);
    EXPECT_EQ(ResultLayout::ColumnAt(second, 393 + 128 + 2), -1);

    // Convert takes the block under the caret, else the last one; without blocks all lines.
    EXPECT_EQ(LinesToConvert(results, layout, 2), Lines(results.begin(), results.begin() + 4));
    EXPECT_EQ(LinesToConvert(results, layout, 12), Lines(results.begin() + 5, results.begin() + 9));
    EXPECT_EQ(LinesToConvert(results, ResultLayout(), 0), results);
}

}  // namespace
}  // namespace tabellon::testing
