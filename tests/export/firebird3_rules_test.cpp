/*
 * Checks the text rules used to write a Firebird 3 schema: how a declared column type maps to a
 * Firebird type, which stored defaults survive, how identifiers are written, how FirebirdNames
 * shortens and separates names, and how a view's query is rewritten. Each test runs a table of
 * cases through one function. Each failure message names its input, so one bad case does not hide
 * the others. FirebirdNames is the only piece with state: each result depends on the names given
 * before it, so the order of the calls in that test matters.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "export/firebird3_names.h"
#include "export/firebird3_types.h"
#include "export/firebird3_view.h"

namespace tabellon {
namespace {

// Covers integer, text, binary, floating, time, boolean and numeric spellings in mixed case and
// spacing. keyed is set only for TEXT, an empty type and BLOB, and in each of those it turns an
// unbounded type into VARCHAR(255). VARCHAR(40) keeps its length, while VARCHAR(10000) becomes a
// text BLOB.
TEST(FirebirdTypeTest, MapsDeclaredTypesToFirebirdTypes) {
    struct Case {
        const char* declared;
        bool keyed;
        const char* type;
    } const cases[] = {
        {"INTEGER", false, "BIGINT"},
        {"int", false, "BIGINT"},
        {"SMALLINT", false, "BIGINT"},
        {"UNSIGNED BIG INT", false, "BIGINT"},
        {"NVARCHAR(40)", false, "VARCHAR(40) CHARACTER SET UTF8"},
        {"varchar( 12 )", false, "VARCHAR(12) CHARACTER SET UTF8"},
        {"CHARACTER(3)", false, "VARCHAR(3) CHARACTER SET UTF8"},
        {"VARCHAR(10000)", false, "BLOB SUB_TYPE TEXT CHARACTER SET UTF8"},
        {"TEXT", false, "BLOB SUB_TYPE TEXT CHARACTER SET UTF8"},
        {"TEXT", true, "VARCHAR(255) CHARACTER SET UTF8"},
        {"", false, "BLOB SUB_TYPE TEXT CHARACTER SET UTF8"},
        {"", true, "VARCHAR(255) CHARACTER SET UTF8"},
        {"BLOB", false, "BLOB SUB_TYPE BINARY"},
        {"blob", true, "VARCHAR(255) CHARACTER SET OCTETS"},
        {"REAL", false, "DOUBLE PRECISION"},
        {"DOUBLE", false, "DOUBLE PRECISION"},
        {"DOUBLE PRECISION", false, "DOUBLE PRECISION"},
        {"FLOAT", false, "DOUBLE PRECISION"},
        {"DATETIME", false, "TIMESTAMP"},
        {"timestamp", false, "TIMESTAMP"},
        {"DATE", false, "DATE"},
        {"TIME", false, "TIME"},
        {"BOOLEAN", false, "SMALLINT"},
        {"CURRENCY", false, "NUMERIC(18,4)"},
        {"NUMERIC(10,2)", false, "NUMERIC(10,2)"},
        {"DECIMAL(15, 2)", false, "NUMERIC(15,2)"},
        {"NUMERIC(5)", false, "NUMERIC(5,0)"},
        // Beyond what Firebird 3 holds exactly, or without a size: a double.
        {"NUMERIC(30,2)", false, "DOUBLE PRECISION"},
        {"NUMERIC", false, "DOUBLE PRECISION"},
        {"MONEYBAG(x)", false, "DOUBLE PRECISION"},
    };
    for (const Case& c : cases) {
        // Streaming the declared type and the flag into the message tells which row failed, since
        // the loop gives no index.
        EXPECT_EQ(FirebirdType(c.declared, c.keyed), c.type) << c.declared << " " << c.keyed;
    }
}

// A number, a quoted string with doubled quotes, a hex literal, NULL and CURRENT_TIMESTAMP in any
// case are kept. TRUE and FALSE become 1 and 0. Anything computed, such as a parenthesised sum, a
// concatenation or a function call, yields nullopt, so no default is written.
TEST(FirebirdDefaultTest, KeepsLiteralsAndLeavesExpressionsOut) {
    struct Case {
        const char* stored;
        std::optional<std::string> written;
    } const cases[] = {
        {"0", "0"},
        {"-1.5", "-1.5"},
        {"'open'", "'open'"},
        {"'it''s'", "'it''s'"},
        {"X'00FF'", "X'00FF'"},
        {"NULL", "NULL"},
        {"current_timestamp", "CURRENT_TIMESTAMP"},
        {"TRUE", "1"},
        {"false", "0"},
        {"(1 + 2)", std::nullopt},
        {"'a' || 'b'", std::nullopt},
        {"datetime('now')", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(FirebirdDefault(c.stored), c.written) << c.stored;
}

// In these cases a name of ASCII letters, digits, _ and $ that starts with a letter is written
// bare in capitals. A Firebird reserved word is quoted in capitals. Any other name is quoted with
// its case kept, and its inner double quotes are doubled.
TEST(FirebirdIdentifierTest, WritesPlainNamesInCapitalsAndQuotesTheRest) {
    const std::map<std::string, std::string> cases = {
        {"customer", "CUSTOMER"},
        {"Order_Lines$2", "ORDER_LINES$2"},
        {"date", "\"DATE\""},      // reserved by Firebird, not by the engine
        {"Order", "\"ORDER\""},
        {"first name", "\"first name\""},
        {"Straße", "\"Straße\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"1st", "\"1st\""},
        {"_x", "\"_x\""},
    };
    for (const auto& [name, written] : cases) EXPECT_EQ(FirebirdIdentifier(name), written) << name;
}

// Name compares names as the engine does, so Customer and CUSTOMER give one result. An empty name
// becomes UNNAMED, and trailing blanks are dropped. A later, different name that lands on a taken
// result gets _2: x after "x  " gives X_2.
TEST(FirebirdNamesTest, ChangesOnlyNamesFirebirdCannotHoldAndKeepsThemDistinct) {
    FirebirdNames names;
    const std::string longName(40, 'a');
    EXPECT_EQ(names.Name("Customer"), "CUSTOMER");
    EXPECT_EQ(names.Name("CUSTOMER"), "CUSTOMER");  // the same name to the engine
    EXPECT_EQ(names.Name(""), "UNNAMED");
    EXPECT_EQ(names.Name("x  "), "X");  // Firebird ignores trailing blanks
    EXPECT_EQ(names.Name("x"), "X_2");
    // Forty letters exceed 31 bytes, so the name is cut to 31 capitals.
    EXPECT_EQ(names.Name(longName), std::string(31, 'A'));
    // The first 31 capitals of this 41-letter name equal the earlier result, so it is cut to 29 to
    // leave room for _2 within 31 bytes.
    EXPECT_EQ(names.Name(longName + "b"), std::string(29, 'A') + "_2");
    // A cut never splits a character: 15 two-byte letters and one more do not fit in 31 bytes.
    std::string greek;
    for (int i = 0; i < 16; ++i) greek += "λ";
    // Sixteen lambdas take 32 bytes, and a cut at 31 would halve the last one, so the cut falls
    // back to 30 bytes, which is 15 letters. The non-ASCII result is quoted.
    EXPECT_EQ(names.Name(greek), "\"" + greek.substr(0, 30) + "\"");
    // Known returns the written form of a name already passed to Name, found by the same
    // case-blind comparison, and nullopt for a name never given.
    EXPECT_EQ(names.Known("customer"), "CUSTOMER");
    EXPECT_EQ(names.Known("nosuch"), std::nullopt);
}

// FirebirdViewQuery drops the CREATE VIEW header, including any column list, and returns only the
// query. It writes names found through known in their Firebird form, turns == into =, and turns
// brackets and backticks into double quotes. Literals, comments and unlisted names stay as
// written. A header without AS gives empty text.
TEST(FirebirdViewQueryTest, WritesSchemaNamesTheFirebirdWayAndKeepsLiteralsAndComments) {
    const std::map<std::string, std::string> schema = {
        {"orders", "ORDERS"}, {"order lines", "\"order lines\""}, {"date", "\"DATE\""},
        {"group", "\"GROUP\""}, {"status", "STATUS"}};
    // Looks the name up exactly as given, so only the spellings held in the map are found.
    const KnownFirebirdName known = [&](std::string_view name) -> std::optional<std::string> {
        const auto found = schema.find(std::string(name));
        if (found == schema.end()) return std::nullopt;
        return found->second;
    };
    struct Case {
        const char* view;
        const char* query;
    } const cases[] = {
        {"CREATE VIEW v AS SELECT o.date, o.status FROM orders o WHERE o.status == 'Open'",
         "SELECT o.\"DATE\", o.STATUS FROM ORDERS o WHERE o.STATUS = 'Open'"},
        {"CREATE VIEW \"v w\" (a, b) AS\n  SELECT [order lines].\"group\" AS g, count(*) AS count\n"
         "  FROM `order lines` -- Mixed Case stays\n  GROUP BY [order lines].\"group\"",
         "SELECT \"order lines\".\"GROUP\" AS g, count(*) AS \"COUNT\"\n"
         "  FROM \"order lines\" -- Mixed Case stays\n  GROUP BY \"order lines\".\"GROUP\""},
        // A bare keyword stays a keyword even where a column has its name.
        {"create view v as select \"group\" from orders group by \"group\"",
         "select \"GROUP\" from ORDERS group by \"GROUP\""},
        // Functions Firebird knows under other names.
        {"CREATE VIEW v AS SELECT group_concat(status, ', '), IFNULL(date, 'none'), "
         "length(status) FROM orders",
         "SELECT LIST(STATUS, ', '), COALESCE(\"DATE\", 'none'), CHAR_LENGTH(STATUS) FROM ORDERS"},
        // Literals are never names, whatever they hold.
        {"CREATE VIEW v AS SELECT 'orders', \"unknown one\" FROM orders",
         "SELECT 'orders', \"unknown one\" FROM ORDERS"},
        {"CREATE VIEW v", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FirebirdViewQuery(c.view, known), c.query) << c.view;
}

}  // namespace
}  // namespace tabellon
