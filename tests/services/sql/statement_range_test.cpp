/*
 * These tests cover StatementRangeAt, which returns the statement range holding a caret offset.
 * Each marked string is turned into text, a caret and an expected range. With no statement marked,
 * an empty range at the caret is expected.
 */
#include "services/sql/statement_range.h"

#include <gtest/gtest.h>

#include <string>

namespace tabellon {
namespace {

// Each case marks the caret with "|" and the expected statement with "<" and ">"; the marks
// are taken out before the text is asked.
TEST(StatementRangeAt, TheStatementUnderTheCaret) {
    const char* cases[] = {
        "<sel|ect 1>",
        "<select 1>;| select 2",
        "<select 1>; |\n",
        "select 1; <select| 2>;",
        "select 1;\n|\n<select 2>",
        "|  \n <select 1>;select 2",
        "<select ';' |, \"a;b\", [c;d], `e;f`>; select 2",
        "<select 1 -- no; end\n, 2 /* nor ; this */>; |  ",
        "select 1;<select 'open; |literal>",
        "<select 1>;;|",
        "<insert into t values('a\r\n;b')>;\r\n|\r\n",
        "|",
        "  |\n ;  ",
    };
    for (const std::string marked : cases) {
        SCOPED_TRACE(marked);
        std::string text;
        std::size_t caret = 0;
        TextRange expected;
        bool hasStatement = false;
        for (char c : marked) {
            if (c == '|') {
                caret = text.size();
            } else if (c == '<') {
                expected.begin = text.size();
                hasStatement = true;
            } else if (c == '>') {
                expected.end = text.size();
            } else {
                text += c;
            }
        }
        // No marked statement: the caret is in blank text or past the last statement, and the
        // answer is an empty range there.
        if (!hasStatement) expected = {caret, caret};
        EXPECT_EQ(StatementRangeAt(text, caret), expected);
    }
}

TEST(StatementRangeAt, OffsetBeyondTheTextMeansItsEnd) {
    // "select 2" begins at 10 and ends at 18, the text's size; any offset past the end acts as 18.
    EXPECT_EQ(StatementRangeAt("select 1; select 2", 500), (TextRange{10, 18}));
}

}  // namespace
}  // namespace tabellon
