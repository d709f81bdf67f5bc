#include "services/sql/sql_line_runs.h"

#include <gtest/gtest.h>

#include <string>

namespace tabellon {
namespace {

// The runs as "kind{text}" pieces, so a case reads as the line it colours.
std::string Render(std::string_view line) {
    std::string out;
    for (const SqlRun& run : SqlLineRuns(line)) {
        static constexpr char kLetters[] = {'k', 's', 'c', 'q', 'n', 'o'};
        out += kLetters[static_cast<int>(run.kind)];
        out += '{';
        out += line.substr(run.begin, run.end - run.begin);
        out += '}';
    }
    return out;
}

struct Case {
    const char* line;
    const char* runs;
};

TEST(SqlLineRunsTest, SplitsALineIntoRunsByKind) {
    const Case cases[] = {
        {"", ""},
        {"select a, b from t", "k{select}o{ a, b }k{from}o{ t}"},
        // Keywords only as whole words, in any case; a name that starts with one is a name.
        {"SeLeCt selected FROM_x", "k{SeLeCt}o{ selected FROM_x}"},
        // Type names read as the language, not as names.
        {"create table t(a INTEGER, b text, c real)",
         "k{create}o{ }k{table}o{ t(a }k{INTEGER}o{, b }k{text}o{, c }k{real}o{)}"},
        {"x = 'it''s -- no comment'", "o{x = }s{'it''s -- no comment'}"},
        {"where \"order\" = `group` + [select]",
         "k{where}o{ }q{\"order\"}o{ = }q{`group`}o{ + }"
         "q{[select]}"},
        {"select 1 -- 'not a literal'", "k{select}o{ }n{1}o{ }c{-- 'not a literal'}"},
        {"a /* from */ b /* open", "o{a }c{/* from */}o{ b }c{/* open}"},
        // Numbers whole, with point, exponent and hex; digits inside a name are no number.
        {"1.5+.5*1e-3-0x1F t2 12abc", "n{1.5}o{+}n{.5}o{*}n{1e-3}o{-}n{0x1F}o{ t2 }n{12abc}"},
        {"a.b - 1", "o{a.b - }n{1}"},
        // An unclosed literal or name runs to the end of the line.
        {"select 'open", "k{select}o{ }s{'open}"},
        {"select [open", "k{select}o{ }q{[open}"},
        // Non-ASCII letters belong to the name; a keyword glued to one is no keyword.
        {"select größe, NULLé from t", "k{select}o{ größe, NULLé }k{from}o{ t}"},
        {"'ä' \"ö\" -- ü", "s{'ä'}o{ }q{\"ö\"}o{ }c{-- ü}"},
        // A comment opened on an earlier line is not known here; its end reads as code.
        {"still comment */ select", "o{still comment */ }k{select}"},
        {"select 1\r", "k{select}o{ }n{1}o{\r}"},
        {"$param :name ?1", "o{$param :name ?}n{1}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Render(c.line), c.runs) << c.line;
    }
}

TEST(SqlLineRunsTest, RunsCoverTheLineWithoutGapsOrEmptyRuns) {
    const std::string_view lines[] = {
        "select \"a\"\"b\", 'c''d' from [x y] -- z",
        "\xE2\x82\xAC\xFF\xC3 /*\xE2*/ 'x\xF0\x9F",
        "1e 1e+ 0x .. ''",
    };
    for (std::string_view line : lines) {
        std::size_t pos = 0;
        for (const SqlRun& run : SqlLineRuns(line)) {
            EXPECT_EQ(run.begin, pos) << line;
            EXPECT_LT(run.begin, run.end) << line;
            pos = run.end;
        }
        EXPECT_EQ(pos, line.size()) << line;
    }
}

}  // namespace
}  // namespace tabellon
