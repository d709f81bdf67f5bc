/*
 * Helpers that split a command text into statements and describe a finished run.
 * NextStatementStart and GuessStatementEnd walk the text byte by byte and hand quoted parts and
 * comments to SqlStretchAt, so a ";" or "--" inside a literal or a name never counts. LineOfOffset
 * turns a byte offset into a line number and FirstKeyword reads a statement's leading word.
 * RunSummaryText turns a RunSummary into the status line, with Count choosing singular or plural
 * and Duration formatting the time.
 */
#include "services/sql/command_statements.h"

#include "access/sql_scanner.h"
#include "text/text_util.h"

namespace tabellon {
namespace {

bool IsGap(char c) {
    // The ";" counts as a gap, so empty statements such as ";;" are skipped together with the
    // blanks around them.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v' || c == ';';
}

bool IsWordCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

std::string Count(std::int64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Duration(std::chrono::nanoseconds elapsed) {
    using std::chrono::duration_cast;
    const auto ms = duration_cast<std::chrono::milliseconds>(elapsed).count();
    if (ms < 1000) return std::to_string(ms) + " ms";
    // Adding 1000 and dropping the leading digit pads the milliseconds to three digits: 1005 ms
    // gives "1005", then "005", then "1.005 s".
    const std::string thousandths = std::to_string(1000 + ms % 1000).substr(1);
    return std::to_string(ms / 1000) + "." + thousandths + " s";
}

}  // namespace

std::size_t NextStatementStart(std::string_view text, std::size_t pos) {
    // Character by character: a code stretch may run to the end of a long script, and this is
    // asked after every statement.
    while (pos < text.size()) {
        if (IsGap(text[pos])) {
            ++pos;
            continue;
        }
        // Only comments go to the scanner; any other byte, an opening quote included, is where the
        // statement starts.
        const bool comment = text.compare(pos, 2, "--") == 0 || text.compare(pos, 2, "/*") == 0;
        if (!comment) return pos;
        pos = SqlStretchAt(text, pos).end;
    }
    return text.size();
}

std::size_t GuessStatementEnd(std::string_view text, std::size_t start) {
    for (std::size_t pos = start; pos < text.size();) {
        const char c = text[pos];
        // A ";" can only be met here in code, because literals, quoted names and comments are
        // skipped whole at their opening byte.
        if (c == ';') return pos + 1;
        const bool opens = c == '\'' || c == '"' || c == '`' || c == '[' ||
                           text.compare(pos, 2, "--") == 0 || text.compare(pos, 2, "/*") == 0;
        pos = opens ? SqlStretchAt(text, pos).end : pos + 1;
    }
    return text.size();
}

int LineOfOffset(std::string_view text, std::size_t offset) {
    int line = 1;
    for (std::size_t pos = 0; pos < offset && pos < text.size(); ++pos) {
        if (text[pos] == '\n' || (text[pos] == '\r' && (pos + 1 >= text.size() || text[pos + 1] != '\n'))) {
            ++line;
        }
    }
    return line;
}

std::string FirstKeyword(std::string_view statement) {
    std::size_t end = 0;
    while (end < statement.size() && IsWordCharacter(statement[end])) ++end;
    // Reading stops at the first byte that is not a letter, digit or "_", so a leading blank or
    // "(" gives an empty word; "insert into" gives "INSERT".
    return AsciiUpper(statement.substr(0, end));
}

std::string RunSummaryText(const RunSummary& summary) {
    constexpr std::size_t kListed = 10;
    std::string text = Count(static_cast<std::int64_t>(summary.statements.size()), "statement run",
                             "statements run");
    if (summary.failed) text += ", the next one failed";
    std::string results;
    std::size_t listed = 0;
    std::int64_t changed = 0;
    bool anyChange = false;
    for (const StatementOutcome& outcome : summary.statements) {
        // listed goes on counting past ten, so it holds every result: with 12 results the first
        // ten are named, listed ends at 12, and the line ends in ", ...".
        if (outcome.result && listed++ < kListed) {
            results += (results.empty() ? "" : ", ") + Count(outcome.rows, "row", "rows");
        }
        if (outcome.changed) {
            // anyChange is kept apart from the sum, so a statement that changed 0 rows still shows
            // "0 rows changed".
            anyChange = true;
            changed += *outcome.changed;
        }
    }
    if (listed > kListed) results += ", ...";
    if (!results.empty()) text += "; " + std::string(listed == 1 ? "result: " : "results: ") + results;
    if (anyChange) text += "; " + Count(changed, "row changed", "rows changed");
    return text + "; " + Duration(summary.elapsed);
}

}  // namespace tabellon
