// Results read while a command's worker writes them: what a window shows as rows arrive.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "data_module_fixture.h"
#include "services/data/command_runner.h"
#include "services/data/result_lines.h"

namespace tabellon::testing {
namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

// The rows of table c, numbered from 1, with a number whose width grows past its column's
// declared width while they arrive; `fail` makes the engine stop with an error at that row.
std::string Counted(int fail = 0) {
    const std::string failing =
        fail > 0 ? "CASE WHEN n = " + std::to_string(fail) +
                       " THEN abs(-9223372036854775807 - 1) ELSE n END AS n"
                 : "n";
    return "SELECT " + failing + ", big, t FROM c";
}

class CommandRunnerStreamTest : public DataModuleFixture {
  protected:
    CommandRunnerStreamTest() { data.MemoryBudget = std::size_t{256} << 20; }

    void Fill(int rows) {
        Exec("CREATE TABLE c(n INTEGER, big INTEGER, t TEXT);"
             "WITH RECURSIVE k(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM k WHERE x < " +
             std::to_string(rows) + ") INSERT INTO c SELECT x, x * 1000000, 'r' || x FROM k");
        data.Disconnect();
    }

    // What the run writes when nobody reads meanwhile.
    Lines Written(const std::string& command, Lines before = {}) {
        data.RunCommand(command, before);
        return before;
    }

    // Runs the command on the runner and reads its lines while they grow, as a view does:
    // every row line read must be whole (as wide as the header read with it) and the row it
    // names, its block beginning at line `first`; answers how many rows were read before the
    // run ended.
    int ReadWhileRunning(const std::string& command, ResultLines& lines, std::size_t first = 0) {
        int rowsSeen = 0;
        while (runner.GetState() == CommandRunner::State::Running) {
            const std::size_t count = lines.LineCount();
            if (count <= first + 3) continue;
            const std::string header = lines.Line(first + 1);
            if (header.empty() || header.starts_with("ERROR")) continue;
            // The newest line and one from the middle.
            for (const std::size_t line : {count - 1, first + 3 + (count - first - 3) / 2}) {
                const std::string text = lines.Line(line);
                if (text.empty() || text.starts_with("ERROR") || text.starts_with("OK")) continue;
                const auto number = std::stoll(text.substr(0, text.find('|')));
                const auto value = lines.ValueAt(line, 3);
                if (lines.Line(first + 1) != header) continue;  // laid out again meanwhile
                EXPECT_EQ(text.size(), header.size()) << command << " line " << line;
                EXPECT_EQ(number, static_cast<long long>(line - first) - 2) << text;
                EXPECT_TRUE(value.has_value()) << line;
                if (value) {
                    EXPECT_EQ(value->text, std::to_string(number));
                }
                rowsSeen = std::max(rowsSeen, static_cast<int>(count - first - 3));
            }
        }
        EXPECT_TRUE(runner.WaitFor(10s));
        return rowsSeen;
    }

    CommandRunner runner{data};
};

TEST_F(CommandRunnerStreamTest, RowsCanBeReadWhileTheyArriveAndTheWholeEqualsTheRunsText) {
    Fill(100000);
    const std::string command = Counted();
    auto lines = std::make_shared<ResultLines>(Lines{"earlier results"});
    ASSERT_TRUE(runner.StartInto(command, lines));
    const int seen = ReadWhileRunning(command, *lines);
    EXPECT_GT(seen, 0) << "no row shown before the end";
    const CommandRunner::Outcome outcome = runner.Finish();
    EXPECT_EQ(outcome.result, 0);
    EXPECT_TRUE(outcome.lines.empty());
    // The number column grew while the rows came: every row is laid out with the final width.
    const Lines whole = lines->AllLines();
    ASSERT_EQ(whole.size(), 3u + 100000 + 3);
    EXPECT_EQ(whole[1], "         n |          big | t" + std::string(127, ' ') + " | ");
    EXPECT_EQ(whole.back(), "OK");
    EXPECT_EQ(whole, Written(command));
}

// A copy of the whole results equals the text the run writes, whatever the results hold.
TEST_F(CommandRunnerStreamTest, WhatIsReadAfterTheRunIsWhatTheRunWrites) {
    Exec(
        "CREATE TABLE t(id INTEGER, name VARCHAR(5), d DATE, b BLOB, r REAL);"
        "INSERT INTO t VALUES (1, 'abc', '2024-02-29', x'00ff', 1.5),"
        "(22, 'line\nbreak', 'not a date', NULL, 1e300), (NULL, 'abcdefghijk', NULL, x'', -0.0);");
    const struct {
        const char* command;
        bool fit;
    } cases[] = {
        {"SELECT * FROM t", false},
        {"SELECT * FROM t", true},
        {"SELECT id FROM t; SELECT name, r FROM t WHERE id = 22", false},
        {"UPDATE t SET id = id + 1 WHERE id IS NULL", false},
        {"SELECT * FROM t WHERE id = 999", true},
        {"SELECT 1 AS a; SELECT * FROM missing", false},
    };
    for (const auto& c : cases) {
        data.FitColumns = c.fit;
        const Lines expected = Written(c.command, {"before"});
        auto lines = std::make_shared<ResultLines>(Lines{"before"});
        ASSERT_TRUE(runner.StartInto(c.command, lines));
        ASSERT_TRUE(runner.WaitFor(10s));
        runner.Finish();
        EXPECT_EQ(lines->AllLines(), expected) << c.command << (c.fit ? " fitted" : "");
    }
}

// A query that fails after some of its rows were shown takes them back, as if they had never
// come, while a reader keeps reading.
TEST_F(CommandRunnerStreamTest, AQueryFailingAfterItsFirstRowsLeavesOnlyItsErrorLine) {
    Fill(100000);
    const std::string command = "SELECT 1 AS first; " + Counted(50000);
    auto lines = std::make_shared<ResultLines>(Lines{"earlier results"});
    ASSERT_TRUE(runner.StartInto(command, lines));
    // After the first block: caption, header, rule, its row and a blank line.
    ReadWhileRunning(command, *lines, 5);
    EXPECT_EQ(runner.Finish().result, 1);
    const Lines whole = lines->AllLines();
    EXPECT_EQ(whole, Written(command));
    ASSERT_EQ(whole.size(), 5u + 1);
    EXPECT_EQ(whole.back(), "ERROR: integer overflow (statement 2, line 1)");
}

}  // namespace
}  // namespace tabellon::testing
