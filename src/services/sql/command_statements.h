#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tabellon {

// Where the next statement of a command text begins: past blanks, comments and empty ";"s.
// text.size() when no statement follows.
std::size_t NextStatementStart(std::string_view text, std::size_t pos);
// Where a statement that begins at `start` ends by our own reading of the text: after the first
// ";" in code, or at the end. Only a guess where the engine could not read the statement.
std::size_t GuessStatementEnd(std::string_view text, std::size_t start);
// The line, counted from 1, that holds the byte at `offset`; CR LF, LF and CR each end a line.
int LineOfOffset(std::string_view text, std::size_t offset);
// The first word of a statement, in capitals ("INSERT", "WITH"); empty when it starts otherwise.
std::string FirstKeyword(std::string_view statement);

// What one statement of a run did.
struct StatementOutcome {
    bool result = false;       // it had result columns and wrote a result block
    std::int64_t rows = 0;     // rows it returned (a result)
    std::optional<std::int64_t> changed;  // rows an INSERT, UPDATE or DELETE changed
};

// What a run did, for the window's status line.
struct RunSummary {
    std::vector<StatementOutcome> statements;  // those that ran to their end, in order
    bool failed = false;                       // the next one stopped the run
    std::chrono::nanoseconds elapsed{};
};

// "3 statements run; results: 1 row, 2 rows; 5 rows changed; 12 ms" and the like.
std::string RunSummaryText(const RunSummary& summary);

}  // namespace tabellon
