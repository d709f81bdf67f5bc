/*
 * Checks that ParseSQLParams rewrites each ":name" outside quotes and comments as "?". The parser
 * returns the rewritten text, the names in order of appearance with repeats kept, and the offset
 * of each "?" in that text.
 */
#include "access/sql_params.h"

#include <gtest/gtest.h>

namespace tabellon {
namespace {

TEST(ParseSQLParams, NamesOutsideQuotes) {
    struct Case {
        const char* sql;
        const char* text;
        std::vector<std::string> names;
    } cases[] = {
        {"select '?', :a /* :no ? */ -- :no\n, [:no?], :b",
         "select '?', ? /* :no ? */ -- :no\n, [:no?], ?",
         {"a", "b"}},
        {"select -- :no\r:no still a comment", "select -- :no\r:no still a comment", {}},
        {"select 'open :no", "select 'open :no", {}},
        {"select /* open :no", "select /* open :no", {}},
        {"select \"a\"\":no\", :p", "select \"a\"\":no\", ?", {"p"}},
        {"select 2-:p, 4/:q", "select 2-?, 4/?", {"p", "q"}},
        {"select * from t where a = :a and b=:b;",
         "select * from t where a = ? and b=?;",
         {"a", "b"}},
        {"insert into t values(:x,:y)\r\n:x", "insert into t values(?,?)\r\n?", {"x", "y", "x"}},
        {"select ':no', \":no\", `:no` from t", "select ':no', \":no\", `:no` from t", {}},
        {"select 'it''s :no' || :yes", "select 'it''s :no' || ?", {"yes"}},
        {"select \"say 'hi\" || :p", "select \"say 'hi\" || ?", {"p"}},
        {"select ::p, a::b", "select :p, a:b", {}},
        {"select :\"my param\" + 1", "select ? + 1", {"my param"}},
        {"select : from t", "select : from t", {}},
        {"select :p", "select ?", {"p"}},
    };
    for (const Case& c : cases) {
        const ParsedSQL parsed = ParseSQLParams(c.sql);
        EXPECT_EQ(parsed.text, c.text) << c.sql;
        EXPECT_EQ(parsed.names, c.names) << c.sql;
        // Each name needs one placeholder, and each recorded offset must land on a "?" in the
        // rewritten text.
        ASSERT_EQ(parsed.placeholders.size(), parsed.names.size()) << c.sql;
        for (std::size_t at : parsed.placeholders) EXPECT_EQ(parsed.text[at], '?') << c.sql;
    }
}

}  // namespace
}  // namespace tabellon
