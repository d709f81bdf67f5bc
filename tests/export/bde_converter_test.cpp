#include "export/bde_converter.h"

#include <gtest/gtest.h>

#include "conversion_case.h"

namespace tabellon {
namespace {

using testing::CaseName;
using testing::ConversionCase;
using testing::Lines;

// The fixture is empty: GetParam gives each test the ConversionCase of the instance it runs for.
class ConvertBdeTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ConvertBdeTest, ConvertsByteForByte) {
    // The comparison is on whole strings, so one changed blank or one missing CR fails the case.
    EXPECT_EQ(ConvertBde(GetParam().statement), GetParam().expected);
}

const ConversionCase kTypicalStatements[] = {
    {"table_key_first",
     Lines({"CREATE TABLE customer (", "  id INTEGER PRIMARY KEY,",
            "  name VARCHAR(40) NOT NULL, -- Full Name", "  \"rate\" REAL,", "  price FLOAT", ")"}),
     Lines({"CREATE TABLE customer (", " id INTEGER ,", " name VARCHAR(40), /* full name*/",
            " 'rate' DECIMAL(15, 4),", " price DECIMAL(15, 2)", ",", " PRIMARY KEY(id))", "---"})},
    {"table_key_last", Lines({"CREATE TABLE t (", "  name TEXT,", "  id INTEGER PRIMARY KEY", ")"}),
     Lines({"CREATE TABLE t (", " name TEXT,", " id INTEGER ", ",", " PRIMARY KEY(id))", "---"})},
    {"lower_case_key",
     Lines({"create table t (", "  id integer primary key,", "  v real not null", ")"}),
     Lines({"create table t (", " id integer primary key,", " v DECIMAL(15, 4) ", ")", "---"})},
    {"unique_index", "CREATE UNIQUE INDEX ix_name ON customer (name)",
     Lines({"CREATE UNIQUE INDEX ix_name ON customer (name)", "---"})},
    {"view",
     Lines({"CREATE VIEW sales AS", "SELECT a.x, b.y yy", "FROM a, b -- join", "WHERE a.k = b.k"}),
     Lines({"/*", "CREATE VIEW SALES AS", "SELECT A.X, B.Y YY", "FROM A, B -- JOIN",
            "WHERE A.K = B.K", "*/"})},
    {"automatic_index", "", Lines({"/*", "", "*/"})},
};

// In no_key, NOT NULL written in mixed case is dropped too, leaving its blank. A key on the line
// with the closing parenthesis still moves to the end. untrimmed_statement is a plain string, so
// its CR LF before --- is written out by hand. one_line_table moves the key to a second line. In
// realm_and_floating, type words are replaced even inside longer words.
const ConversionCase kEdgeCases[] = {
    {"no_key", Lines({"CREATE TABLE t (", "  a TEXT Not Null", ")"}),
     Lines({"CREATE TABLE t (", " a TEXT ", ")", "---"})},
    {"closing_parenthesis_on_key_line", Lines({"CREATE TABLE t (", "  id INTEGER PRIMARY KEY)"}),
     Lines({"CREATE TABLE t (", " id INTEGER ,", " PRIMARY KEY(id))", "---"})},
    {"trigger", "create trigger tr after insert on t begin select 1; end",
     Lines({"/*", "CREATE TRIGGER TR AFTER INSERT ON T BEGIN SELECT 1; END", "*/"})},
    {"realm_and_floating", Lines({"CREATE TABLE t (", "  a REALM,", "  b FLOATING", ")"}),
     Lines({"CREATE TABLE t (", " a DECIMAL(15, 4)M,", " b DECIMAL(15, 2)ING", ")", "---"})},
    {"untrimmed_statement", "  CREATE INDEX i ON t (a)  ", " CREATE INDEX i ON t (a) \r\n---"},
    {"one_line_table", "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)",
     Lines({"CREATE TABLE t (id INTEGER , name TEXT,", " PRIMARY KEY(id))", "---"})},
};

// Keys written as table constraints (as in the Sakila schema) and typeless keys: the constraint
// moves to the end, with its comma.
const ConversionCase kTableConstraintKeys[] = {
    {"single_column",
     Lines({"CREATE TABLE actor (", "  actor_id numeric NOT NULL ,",
            "  last_update TIMESTAMP NOT NULL,", "  PRIMARY KEY  (actor_id)", "  )"}),
     Lines({"CREATE TABLE actor (", " actor_id numeric,", " last_update TIMESTAMP", " ,",
            " PRIMARY KEY(actor_id))", "---"})},
    {"composite_before_foreign_key",
     Lines({"CREATE TABLE film_category (", "  film_id INT NOT NULL,",
            "  category_id SMALLINT  NOT NULL,", "  PRIMARY KEY  (film_id, category_id),",
            "  CONSTRAINT fk_film FOREIGN KEY (film_id) REFERENCES film (film_id)", ")"}),
     Lines({"CREATE TABLE film_category (", " film_id INT,", " category_id SMALLINT,",
            " CONSTRAINT fk_film FOREIGN KEY (film_id) REFERENCES film (film_id)", ",",
            " PRIMARY KEY(film_id, category_id))", "---"})},
    {"named_constraint",
     Lines({"CREATE TABLE t (", "  a INTEGER,", "  CONSTRAINT pk_t PRIMARY KEY (a)", ")"}),
     Lines({"CREATE TABLE t (", " a INTEGER", ",", " PRIMARY KEY(a))", "---"})},
    {"one_line", "CREATE TABLE t (a INTEGER, PRIMARY KEY (a))",
     Lines({"CREATE TABLE t (a INTEGER,", " PRIMARY KEY(a))", "---"})},
    // A constraint name with a blank in it leaves the table with the key.
    {"name_in_brackets",
     Lines({"CREATE TABLE t (", "  a INTEGER,", "  CONSTRAINT [pk a] PRIMARY KEY (a)", ")"}),
     Lines({"CREATE TABLE t (", " a INTEGER", ",", " PRIMARY KEY(a))", "---"})},
    {"name_in_double_quotes", "CREATE TABLE t (a INTEGER, CONSTRAINT \"pk a\" PRIMARY KEY (a))",
     Lines({"CREATE TABLE t (a INTEGER,", " PRIMARY KEY(a))", "---"})},
    {"typeless", Lines({"CREATE TABLE t (", "  id PRIMARY KEY,", "  v TEXT", ")"}),
     Lines({"CREATE TABLE t (", " id ,", " v TEXT", ",", " PRIMARY KEY(id))", "---"})},
};

// CaseName names each instance after its what field, so every what must be unique within its table
// and use only letters, digits and underscores, as gtest requires of parameter names.
INSTANTIATE_TEST_SUITE_P(TypicalStatements, ConvertBdeTest, ::testing::ValuesIn(kTypicalStatements),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(EdgeCases, ConvertBdeTest, ::testing::ValuesIn(kEdgeCases), CaseName);
// In these cases NOT NULL and stray blanks before a comma are removed, a named CONSTRAINT loses
// its name, and the key line comes after every other line, foreign key constraints included.
INSTANTIATE_TEST_SUITE_P(TableConstraintKeys, ConvertBdeTest,
                         ::testing::ValuesIn(kTableConstraintKeys), CaseName);

// IsBdeStatement accepts upper-case CREATE TABLE, CREATE INDEX and CREATE UNIQUE INDEX and rejects
// views. The last check shows the match is case-sensitive, because a lower-case create table is
// refused.
TEST(IsBdeStatementTest, LeavesViewsOut) {
    EXPECT_TRUE(IsBdeStatement("CREATE UNIQUE INDEX I ON T (A)"));
    EXPECT_TRUE(IsBdeStatement("CREATE INDEX I ON T (A)"));
    EXPECT_TRUE(IsBdeStatement("CREATE TABLE T (A)"));
    EXPECT_FALSE(IsBdeStatement("CREATE VIEW V AS SELECT 1"));
    EXPECT_FALSE(IsBdeStatement("create table t (a)"));
}

}  // namespace
}  // namespace tabellon
