#include "export/firebird_converter.h"

#include <gtest/gtest.h>

#include "conversion_case.h"

namespace tabellon {
namespace {

using testing::CaseName;
using testing::ConversionCase;
using testing::Lines;

// The fixture holds no state of its own; every case runs through the single test below.
class ConvertFirebirdTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ConvertFirebirdTest, ConvertsByteForByte) {
    // Whole strings are compared, so any change in spacing, case, comments or line breaks fails
    // the case.
    EXPECT_EQ(ConvertFirebird(GetParam().statement), GetParam().expected);
}

const ConversionCase kTypicalStatements[] = {
    {"table_key_first",
     Lines({"CREATE TABLE customer (", "  id INTEGER PRIMARY KEY,",
            "  name VARCHAR(40) NOT NULL, -- Full Name", "  \"rate\" REAL,", "  price FLOAT", ")"}),
     Lines({"CREATE TABLE CUSTOMER (", " ID INTEGER ,",
            " NAME VARCHAR(40) NOT NULL, /* full name*/", " 'RATE' DECIMAL(15, 2),", " PRICE FLOAT",
            ");", "ALTER TABLE CUSTOMER ADD PRIMARY KEY (ID);"})},
    {"table_key_last", Lines({"CREATE TABLE t (", "  name TEXT,", "  id INTEGER PRIMARY KEY", ")"}),
     Lines({"CREATE TABLE T (", " NAME TEXT,", " ID INTEGER ", ");",
            "ALTER TABLE T ADD PRIMARY KEY (ID);"})},
    {"view",
     Lines({"CREATE VIEW sales AS", "SELECT a.x, b.y yy", "FROM a, b -- join", "WHERE a.k = b.k"}),
     Lines({"CREATE VIEW SALES (", "A_X,", "YY)", "AS", "SELECT A.X, B.Y", "FROM A, B /* join*/",
            "WHERE A.K = B.K;"})},
    {"unique_index", "CREATE UNIQUE INDEX ix_name ON customer (name)",
     "CREATE UNIQUE INDEX IX_NAME ON CUSTOMER (NAME);"},
    {"trigger", "CREATE TRIGGER tr AFTER INSERT ON customer BEGIN SELECT 1; END",
     Lines({"/*", "CREATE TRIGGER TR AFTER INSERT ON CUSTOMER BEGIN SELECT 1; END", "*/"})},
    {"automatic_index", "", Lines({"/*", "", "*/"})},
    {"wide_view",
     "CREATE VIEW wide AS SELECT customer.id, customer.name, customer.street, customer.city, "
     "customer.zip, customer.country FROM customer",
     Lines({"CREATE VIEW WIDE (", "CUSTOMER_ID,", "CUSTOMER_NAME,", "CUSTOMER_STREET,",
            "CUSTOMER_CITY,", "CUSTOMER_ZIP,", "CUSTOMER_COUNTRY)", "AS",
            "SELECT CUSTOMER.ID, CUSTOMER.NAME, CUSTOMER.STREET, CUSTOMER.CITY, CUSTOMER.ZIP,",
            " CUSTOMER.COUNTRY", "FROM CUSTOMER;"})},
};

// These outputs are pinned as they stand. A temp table is written in capitals and commented out. A
// table without a key gets no ALTER TABLE. Of two column keys only the first moves out. Lower-case
// key words are still found. A one-line table keeps its single line with the ALTER TABLE after it.
// Surrounding blanks and line breaks are trimmed before the closing ";".
const ConversionCase kEdgeCases[] = {
    {"temp_table", "create temp table t (a -- x\r\n)",
     Lines({"/*", "CREATE TEMP TABLE T (A -- X", ")", "*/"})},
    {"no_key", Lines({"CREATE TABLE t (", "  a TEXT", ")"}),
     Lines({"CREATE TABLE T (", " A TEXT", ");"})},
    {"second_key_kept",
     Lines({"CREATE TABLE t (", "  a INTEGER PRIMARY KEY,", "  b INTEGER PRIMARY KEY", ")"}),
     Lines({"CREATE TABLE T (", " A INTEGER ,", " B INTEGER PRIMARY KEY", ");",
            "ALTER TABLE T ADD PRIMARY KEY (A);"})},
    {"lower_case_key", Lines({"create table t (", "  id integer primary key", ")"}),
     Lines({"CREATE TABLE T (", " ID INTEGER ", ");", "ALTER TABLE T ADD PRIMARY KEY (ID);"})},
    {"realm", Lines({"CREATE TABLE t (", "  a REALM", ")"}),
     Lines({"CREATE TABLE T (", " A DECIMAL(15, 2)M", ");"})},
    {"dashes_in_literal", Lines({"CREATE TABLE t (", "  a TEXT DEFAULT '--X'", ")"}),
     Lines({"CREATE TABLE T (", " A TEXT DEFAULT '/*x'*/", ");"})},
    {"select_star", "CREATE VIEW v AS SELECT * FROM t",
     Lines({"CREATE VIEW V (", "*)", "AS", "SELECT *", "FROM T;"})},
    {"view_alias_with_as", "CREATE VIEW v AS SELECT count(*) AS n, t.a FROM t",
     Lines({"CREATE VIEW V (", "N,", "T_A)", "AS", "SELECT COUNT(*) AS, T.A", "FROM T;"})},
    {"one_line_table", "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)",
     Lines({"CREATE TABLE T (ID INTEGER , NAME TEXT);", "ALTER TABLE T ADD PRIMARY KEY (ID);"})},
    {"one_line_key_after_parenthesised_type", "CREATE TABLE t (a TEXT, v REAL PRIMARY KEY)",
     Lines({"CREATE TABLE T (A TEXT, V DECIMAL(15, 2) );", "ALTER TABLE T ADD PRIMARY KEY (V);"})},
    {"surrounding_whitespace", "\r\n  CREATE INDEX i ON t (a);\r\n ", "CREATE INDEX I ON T (A);"},
};

// The suite prefix keeps cases of the different tables apart in the test names.
INSTANTIATE_TEST_SUITE_P(TypicalStatements, ConvertFirebirdTest,
                         ::testing::ValuesIn(kTypicalStatements), CaseName);
INSTANTIATE_TEST_SUITE_P(EdgeCases, ConvertFirebirdTest, ::testing::ValuesIn(kEdgeCases), CaseName);

// Keys written as table constraints (as in the Sakila schema) and typeless keys become an ALTER
// TABLE; the constraint leaves the table with its comma.
const ConversionCase kTableConstraintKeys[] = {
    {"single_column",
     Lines({"CREATE TABLE actor (", "  actor_id numeric NOT NULL ,",
            "  last_update TIMESTAMP NOT NULL,", "  PRIMARY KEY  (actor_id)", "  )"}),
     Lines({"CREATE TABLE ACTOR (", " ACTOR_ID NUMERIC NOT NULL,",
            " LAST_UPDATE TIMESTAMP NOT NULL", " );",
            "ALTER TABLE ACTOR ADD PRIMARY KEY (ACTOR_ID);"})},
    {"composite_before_other_constraint",
     Lines({"CREATE TABLE film_category (", "  film_id INT NOT NULL,",
            "  category_id SMALLINT  NOT NULL,", "  PRIMARY KEY  (film_id, category_id),",
            "  UNIQUE (category_id)", ")"}),
     Lines({"CREATE TABLE FILM_CATEGORY (", " FILM_ID INT NOT NULL,",
            " CATEGORY_ID SMALLINT NOT NULL,", " UNIQUE (CATEGORY_ID)", ");",
            "ALTER TABLE FILM_CATEGORY ADD PRIMARY KEY (FILM_ID, CATEGORY_ID);"})},
    {"named_constraint",
     Lines({"CREATE TABLE t (", "  a INTEGER,", "  CONSTRAINT pk_t PRIMARY KEY (a)", ")"}),
     Lines({"CREATE TABLE T (", " A INTEGER", ");", "ALTER TABLE T ADD PRIMARY KEY (A);"})},
    {"one_line", "CREATE TABLE t (a INTEGER, PRIMARY KEY (a))",
     Lines({"CREATE TABLE T (A INTEGER);", "ALTER TABLE T ADD PRIMARY KEY (A);"})},
    // A constraint name with a blank in it leaves the table with the key.
    {"name_in_brackets",
     Lines({"CREATE TABLE t (", "  a INTEGER,", "  CONSTRAINT [pk a] PRIMARY KEY (a)", ")"}),
     Lines({"CREATE TABLE T (", " A INTEGER", ");", "ALTER TABLE T ADD PRIMARY KEY (A);"})},
    {"name_in_double_quotes",
     "CREATE TABLE t (a INTEGER, CONSTRAINT \"pk \"\"a\"\"\" PRIMARY KEY (a), b TEXT)",
     Lines({"CREATE TABLE T (A INTEGER, B TEXT);", "ALTER TABLE T ADD PRIMARY KEY (A);"})},
    {"name_in_backticks", "CREATE TABLE t (a INTEGER, CONSTRAINT `pk a` PRIMARY KEY (a))",
     Lines({"CREATE TABLE T (A INTEGER);", "ALTER TABLE T ADD PRIMARY KEY (A);"})},
    {"one_line_named", "CREATE TABLE t (a INTEGER, CONSTRAINT pk PRIMARY KEY (a), b TEXT)",
     Lines({"CREATE TABLE T (A INTEGER, B TEXT);", "ALTER TABLE T ADD PRIMARY KEY (A);"})},
    {"typeless", Lines({"CREATE TABLE t (", "  id PRIMARY KEY,", "  v TEXT", ")"}),
     Lines({"CREATE TABLE T (", " ID ,", " V TEXT", ");", "ALTER TABLE T ADD PRIMARY KEY (ID);"})},
};

// In these cases a PRIMARY KEY constraint is removed from the table. When it was the last item,
// the comma before it goes too, so LAST_UPDATE loses its comma in single_column. A CONSTRAINT name
// is dropped whether bare, bracketed, double-quoted with doubled quotes, or backticked.
INSTANTIATE_TEST_SUITE_P(TableConstraintKeys, ConvertFirebirdTest,
                         ::testing::ValuesIn(kTableConstraintKeys), CaseName);

// Only an exact upper-case CREATE form at the very start is accepted. A trigger, lower case and a
// leading blank are all rejected.
TEST(IsFirebirdStatementTest, AcceptsOnlyTheFourCreateForms) {
    EXPECT_TRUE(IsFirebirdStatement("CREATE UNIQUE INDEX I ON T (A)"));
    EXPECT_TRUE(IsFirebirdStatement("CREATE INDEX I ON T (A)"));
    EXPECT_TRUE(IsFirebirdStatement("CREATE TABLE T (A)"));
    EXPECT_TRUE(IsFirebirdStatement("CREATE VIEW V AS SELECT 1"));
    EXPECT_FALSE(IsFirebirdStatement("CREATE TRIGGER TR"));
    EXPECT_FALSE(IsFirebirdStatement("create table t (a)"));
    EXPECT_FALSE(IsFirebirdStatement(" CREATE TABLE T (A)"));
}

// Returns the text from the FROM keyword to the end, keeping its line breaks. It returns empty
// text when there is no FROM; FROMAGE shows that FROM must be a whole word.
TEST(FromClauseTest, StartsAtTheFromKeyword) {
    EXPECT_EQ(FromClause("SELECT A FROM T WHERE B"), "FROM T WHERE B");
    EXPECT_EQ(FromClause("SELECT A\r\nFROM\r\nT"), "FROM\r\nT");
    EXPECT_EQ(FromClause("SELECT 1"), "");
    EXPECT_EQ(FromClause("SELECT FROMAGE"), "");
}

// Names mode gives one view column name per item, joined by a comma and CR LF. A dotted item
// becomes table_column, and an item with a trailing alias gives the alias. Items mode drops the
// aliases and joins with ", ". Commas, CR and LF all separate items, blanks around them are
// trimmed, and a blank list gives empty text in both modes.
TEST(ColumnListTest, SplitsAtCommasAndLineBreaks) {
    struct Case {
        std::string list;
        std::string names;
        std::string items;
    } const cases[] = {
        {"A.X, B.Y YY", "A_X,\r\nYY", "A.X, B.Y"},
        {"A\nB\rC", "A,\r\nB,\r\nC", "A, B, C"},
        {" T.A  X , B ", "X,\r\nB", "T.A, B"},
        {"*", "*", "*"},
        {" \r\n ", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColumnList(c.list, ColumnListMode::Names), c.names) << c.list;
        EXPECT_EQ(ColumnList(c.list, ColumnListMode::Items), c.items) << c.list;
    }
}

TEST(ColumnListTest, WrapsAtTheFirstCommaAfterEachMultipleOf64) {
    // The first item runs past positions 64 and 128, so only one line ends after it; counting
    // starts again at 192.
    const std::string first(140, 'X');
    const std::string third(50, 'Z');
    // The first comma stands at 141, past 64 and 128. The comma after the Z's stands at 196, the
    // first past 192, so it ends the second line. Each new line starts with one blank.
    EXPECT_EQ(ColumnList(first + ", B, " + third + ", C", ColumnListMode::Items),
              first + ",\r\n B, " + third + ",\r\n C");
    // A comma standing exactly on position 64 ends the line.
    const std::string exact(63, 'Q');
    // With 63 Q's the comma stands exactly on 64 and ends the line.
    EXPECT_EQ(ColumnList(exact + ", R", ColumnListMode::Items), exact + ",\r\n R");
    // With 62 Q's the only comma stands on 63, short of 64, so the text stays on one line.
    EXPECT_EQ(ColumnList(std::string(62, 'Q') + ", R", ColumnListMode::Items),
              std::string(62, 'Q') + ", R");
}

// Non-ASCII names count one position per character: by bytes, the line would end after the
// first name already (its comma stands on byte 73 but on character 38).
TEST(ColumnListTest, WrapsViewListsWithNonAsciiNamesByCharacters) {
    std::string a;
    std::string o;
    std::string u;
    for (int i = 0; i < 35; ++i) a += "\xC3\x84";  // Ä
    for (int i = 0; i < 20; ++i) o += "\xC3\x96";  // Ö
    for (int i = 0; i < 10; ++i) u += "\xD0\x96";  // Ж
    const std::string view =
        "CREATE VIEW v AS SELECT t." + a + ", t." + o + ", t." + u + ", t.x FROM t";
    // Counted by characters, the commas stand at 38, 62 and 76. Only the one after the Cyrillic
    // name, the first at or past 64, ends the line of select items. The view's column list still
    // puts every name on its own line.
    EXPECT_EQ(ConvertFirebird(view),
              Lines({"CREATE VIEW V (", "T_" + a + ",", "T_" + o + ",", "T_" + u + ",", "T_X)",
                     "AS", "SELECT T." + a + ", T." + o + ", T." + u + ",", " T.X", "FROM T;"}));
}

}  // namespace
}  // namespace tabellon
