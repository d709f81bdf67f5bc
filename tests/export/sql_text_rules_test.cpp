#include "export/sql_text_rules.h"

#include <gtest/gtest.h>

#include "text/text_util.h"
#include "conversion_case.h"

namespace tabellon {
namespace {

using testing::Lines;

struct TextCase {
    std::string input;
    std::string expected;
};

TEST(CleanSqlTest, RewritesBlanksQuotesAndLineComments) {
    const TextCase cases[] = {
        {"a    b  c", "a b c"},
        {"a   ,b , c", "a,b, c"},
        {"\"rate\" REAL", "'rate' REAL"},
        // A comment is lower-cased and closed in front of the CR that ends it.
        {Lines({"x, -- Full Name", "Y"}), Lines({"x, /* full name*/", "Y"})},
        // Without a CR it stays open to the end; a lone LF does not end it.
        {"A -- Open END", "A /* open end"},
        {"A -- ONE\nTWO\r\nTHREE", "A /* one\ntwo*/\r\nTHREE"},
        // Each "--" opens a comment of its own, all closed at the same CR.
        {"A -- B -- C\r\nD", "A /* b /* c*/*/\r\nD"},
        {"A ---B\r\n", "A /*-b*/\r\n"},
        {"'a--B'", "'a/*b'"},
        {"", ""},
    };
    for (const TextCase& c : cases) EXPECT_EQ(CleanSql(c.input), c.expected) << c.input;
}

TEST(CleanSqlTest, LowerCasesOnlyAsciiLettersInComments) {
    EXPECT_EQ(CleanSql("--\xC4Z\xE9"), "/*\xC4z\xE9");
}

TEST(RemovePrimaryKeyMarkerTest, RemovesOnlyTheFirstMarkerInCapitals) {
    std::string text = "id INTEGER PRIMARY KEY, k PRIMARY KEY";
    EXPECT_EQ(RemovePrimaryKeyMarker(text), 12u);
    EXPECT_EQ(text, "id INTEGER , k PRIMARY KEY");

    std::string lower = "id integer primary key";
    EXPECT_EQ(RemovePrimaryKeyMarker(lower), 0u);
    EXPECT_EQ(lower, "id integer primary key");
}

struct ColumnCase {
    std::string text;  // with the marker still in place
    std::string expected;
};

TEST(PrimaryKeyColumnTest, FindsTheColumnThatCarriedTheMarker) {
    const ColumnCase cases[] = {
        {Lines({"CREATE TABLE T (", " ID INTEGER PRIMARY KEY,", " NAME TEXT", ")"}), "ID"},
        {Lines({"CREATE TABLE T (", " NAME TEXT,", " ID INTEGER PRIMARY KEY", ")"}), "ID"},
        // A key written as a table constraint: the list inside its parentheses, as written.
        {Lines({"CREATE TABLE T (", " ID INTEGER,", " PRIMARY KEY (ID)", ")"}), "ID"},
        {Lines({"CREATE TABLE T (", " ID INTEGER,", " PRIMARY KEY (ID),", " UNIQUE (ID)", ")"}),
         "ID"},
        {Lines(
             {"CREATE TABLE fc (", " film_id INT,", " PRIMARY KEY  ( film_id, category_id )", ")"}),
         "film_id, category_id"},
        {Lines({"CREATE TABLE T (", " A INT,", " CONSTRAINT PK PRIMARY KEY(A)", ")"}), "A"},
        // A typeless column is the word in front of the marker.
        {Lines({"CREATE TABLE T (", "  id PRIMARY KEY,", "  v TEXT", ")"}), "id"},
        // A marker that begins its line without a column list names no column.
        {Lines({"CREATE TABLE T (", " A INT,", "PRIMARY KEY", ")"}), ""},
        // On the line of CREATE the column is taken from its own definition.
        {"CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)", "id"},
        {"CREATE TABLE t (name TEXT, id INTEGER PRIMARY KEY)", "id"},
        {"CREATE TABLE t (id PRIMARY KEY)", "id"},
        {"CREATE TABLE t (v DECIMAL(15, 2) PRIMARY KEY)", "v"},
        {Lines({"CREATE TABLE t (id INTEGER PRIMARY KEY,", " name TEXT)"}), "id"},
        {Lines({"", "CREATE TABLE t (id INTEGER PRIMARY KEY)"}), "id"},
        {"CREATE TABLE t (a INTEGER, PRIMARY KEY (a))", "a"},
        {"CREATE TABLE t PRIMARY KEY", ""},
    };
    for (const ColumnCase& c : cases) {
        std::string text = c.text;
        const std::size_t at = RemovePrimaryKeyMarker(text);
        ASSERT_GT(at, 0u) << c.text;
        EXPECT_EQ(PrimaryKeyColumn(at, text), c.expected) << c.text;
    }
}

TEST(PrimaryKeyColumnTest, ToleratesPositionsOutsideTheText) {
    EXPECT_EQ(PrimaryKeyColumn(0, "a b"), "");
    EXPECT_EQ(PrimaryKeyColumn(50, "x\r\n a b"), "a");
}

TEST(StripTailTest, DropsTrailingBreaksAndOneParenthesis) {
    const TextCase cases[] = {
        {"a)) \r\n \n", "a)"}, {"a);\r\n", "a);"}, {"a ) ", "a "}, {")", ""}, {"", ""},
    };
    for (const TextCase& c : cases) EXPECT_EQ(StripTail(c.input), c.expected) << c.input;
}

TEST(WordAtTest, TakesTheWordUpToBlankOrLineBreak) {
    struct Case {
        std::size_t position;
        std::string text;
        std::string expected;
    } const cases[] = {
        {14, "CREATE TABLE customer (", "customer"},
        {14, "CREATE TABLE T(ID INTEGER)", "T(ID"},
        {3, "ab\r\ncd", ""},
        // A tab does not end the word; trimming removes it at the ends only.
        {2, "a\tb\tc d", "b\tc"},
        {4, "abc", ""},
        {1, "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(WordAt(c.position, c.text), c.expected) << c.text;
}

TEST(TextBetweenTest, CutsBetweenMarkersWithLineBreaksAsBlanks) {
    struct Case {
        std::string text;
        std::string expected;
    } const cases[] = {
        {Lines({"CREATE VIEW V AS", "SELECT A.X, B.Y YY", "FROM A"}), "A.X, B.Y YY"},
        {"CREATE VIEW V AS SELECT * FROM T", "*"},
        {"SELECT A\r\nB FROM T", "A B"},
        {"SELECT A, B", "A, B"},
        // An end marker directly after the start marker does not cut.
        {"SELECT FROM T", "FROM T"},
        {"VALUES (1)", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextBetween("SELECT ", "FROM ", c.text), c.expected) << c.text;
    }
}

TEST(LastBlankTest, CountsFromOne) {
    EXPECT_EQ(LastBlank("B.Y YY"), 4u);
    EXPECT_EQ(LastBlank("a b c"), 4u);
    EXPECT_EQ(LastBlank("abc"), 0u);
    EXPECT_EQ(LastBlank(""), 0u);
}

TEST(ReplaceEveryIgnoringCaseTest, ReplacesWithoutRescanning) {
    EXPECT_EQ(ReplaceEveryIgnoringCase("a Real, b REALM, c real", " REAL", " DEC"),
              "a DEC, b DECM, c DEC");
    EXPECT_EQ(ReplaceEveryIgnoringCase("x not null NOT NULL", " NOT NULL", " "), "x  ");
    EXPECT_EQ(ReplaceEveryIgnoringCase("aaa", "a", "aa"), "aaaaaa");
}

TEST(TrimAndUpperTest, WorkOnAsciiAndControlCodes) {
    EXPECT_EQ(TrimText("\x01\t\r\n a b \x1f\x20"), "a b");
    EXPECT_EQ(TrimText("\xA0x\xA0"), "\xA0x\xA0");
    EXPECT_EQ(AsciiUpper("abz\xE9{`"), "ABZ\xE9{`");
}

}  // namespace
}  // namespace tabellon
