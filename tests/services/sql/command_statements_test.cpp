// The command text helpers the run shares: where statements begin and end, their lines and
// first keywords, and the summary line of a run.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "services/sql/command_statements.h"

namespace tabellon::testing {
namespace {

// The four cases trace the format: one outcome with 1 row gives "result: 1 row". A failed run adds
// "the next one failed". From 1000 ms on, time shows as seconds with three decimals, so 1234 ms
// gives "1.234 s". Of 12 results, only the first ten are listed, followed by "...".
TEST(RunSummaryText, CountsAndTime) {
    using namespace std::chrono_literals;
    const struct {
        RunSummary summary;
        const char* text;
    } cases[] = {
        {{{{true, 1, {}}}, false, 3ms}, "1 statement run; result: 1 row; 3 ms"},
        {{{{false, 0, 1}, {false, 0, {}}}, true, 1234ms},
         "2 statements run, the next one failed; 1 row changed; 1.234 s"},
        {{{}, true, 0ms}, "0 statements run, the next one failed; 0 ms"},
        {{std::vector<StatementOutcome>(12, {true, 2, {}}), false, 61005ms},
         "12 statements run; results: 2 rows, 2 rows, 2 rows, 2 rows, 2 rows, 2 rows, 2 rows, "
         "2 rows, 2 rows, 2 rows, ...; 61.005 s"},
    };
    for (const auto& c : cases) EXPECT_EQ(RunSummaryText(c.summary), c.text);
}

TEST(CommandStatements, StartsLinesAndKeywords) {
    const std::string text = "  -- a\r\n/* b; */ ;; SELECT 1;\r\rx";
    EXPECT_EQ(NextStatementStart(text, 0), text.find("SELECT"));
    EXPECT_EQ(NextStatementStart(" ; -- only\n", 0), std::string(" ; -- only\n").size());
    EXPECT_EQ(LineOfOffset(text, text.find("SELECT")), 2);
    EXPECT_EQ(LineOfOffset(text, text.find('x')), 4);
    // The quoted ';' is passed over; 12 is one past the statement's own semicolon.
    EXPECT_EQ(GuessStatementEnd("SELECT ';' ; x", 0), 12u);
    EXPECT_EQ(FirstKeyword("insert into t"), "INSERT");
    // Keywords come back in capitals; text opening with "(" has no keyword.
    EXPECT_EQ(FirstKeyword("(select 1)"), "");
}

}  // namespace
}  // namespace tabellon::testing
