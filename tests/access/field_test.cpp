/*
 * Checks how declared column types map to field type, size and precision, and how a Field opened
 * through DbQuery reads back what the engine stored. FieldValueTest connects to an in-memory
 * database, and its Stored helper recreates table t for each case, so every Field comes from a
 * fresh open. Readings cover AsString, the typed readers, the raw Value text, the engine's storage
 * class, locale effects and cutting to size. TextFieldSize on the connection and TypeLess on the
 * query change the field layout, and tests that swap the connection's locale put it back.
 */
#include "access/field.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "access/db_query.h"
#include "access/float_to_str.h"
#include "text/number_text.h"
#include "text/utf8.h"
#include "access_test_support.h"
#include "scope_guards.h"

namespace tabellon {
namespace {

using FT = FieldType;

// Read case by case, a length is taken only when the parenthesis follows the name directly, so
// 'varchar (10)' falls back to 255. Non-numeric, zero, empty or overlong lengths also give 255,
// while the unterminated 'varchar(' gives 256. Numeric accepts a comma, point or comma and space
// between size and precision, and keeps two precision digits, so 345 becomes 34. Neither 'decimal'
// nor 'double' is recognized, and neither is a name with a leading space.
TEST(GetFieldInfo, DeclaredTypes) {
    struct Case {
        const char* declared;
        FT type;
        int size;
        int precision;
    } cases[] = {
        {"integer", FT::ftInteger, 12, 0},
        {"INTEGER", FT::ftInteger, 12, 0},
        {"varchar(10)", FT::ftString, 10, 0},
        {"VARCHAR(20)", FT::ftString, 20, 0},
        {"char(3)", FT::ftString, 3, 0},
        {"varchar2(7)", FT::ftString, 7, 0},
        {"varchar (10)", FT::ftString, 255, 0},
        {"text", FT::ftString, 4096, 0},
        {"string", FT::ftString, 255, 0},
        {"", FT::ftString, 255, 0},
        {"numeric(10,2)", FT::ftFloat, 10, 2},
        {"numeric(10.2)", FT::ftFloat, 10, 2},
        {"numeric(8,345)", FT::ftFloat, 8, 34},
        {"numeric(6)", FT::ftFloat, 6, 0},
        {"numeric(10, 2)", FT::ftFloat, 10, 2},
        {"numeric(0,2)", FT::ftFloat, 0, 2},
        {"decimal(10,2)", FT::ftString, 255, 0},
        {"double", FT::ftString, 255, 0},
        {"varchar(", FT::ftString, 256, 0},
        {"VARCHAR(MAX)", FT::ftString, 255, 0},
        {"varchar()", FT::ftString, 255, 0},
        {"varchar(0)", FT::ftString, 255, 0},
        {"varchar(99999999999)", FT::ftString, 255, 0},
        {"numeric(x,2)", FT::ftString, 255, 0},
        {"date", FT::ftDate, 10, 0},
        {"datetime", FT::ftDateTime, 24, 0},
        {"timestamp", FT::ftDateTime, 24, 0},
        {"time", FT::ftTime, 12, 0},
        {"real", FT::ftFloat, 12, 0},
        {"Float", FT::ftFloat, 12, 0},
        {"boolean", FT::ftBoolean, 2, 0},
        {"logical", FT::ftBoolean, 2, 0},
        {"money", FT::ftCurrency, 10, 0},
        {"financial", FT::ftCurrency, 10, 0},
        {"currency", FT::ftCurrency, 10, 0},
        {"blob", FT::ftBlob, 4, 0},
        {"graphic", FT::ftGraphic, 4, 0},
        {"memo", FT::ftMemo, 4, 0},
        {"clob", FT::ftMemo, 4, 0},
        {"longtext", FT::ftMemo, 4, 0},
        {" integer", FT::ftString, 255, 0},
    };
    for (const Case& c : cases) {
        const FieldInfo info = GetFieldInfo(c.declared, 4096);
        EXPECT_EQ(info.type, c.type) << c.declared;
        EXPECT_EQ(info.size, c.size) << c.declared;
        EXPECT_EQ(info.precision, c.precision) << c.declared;
    }
    // Without the second argument, text gets 64, so the 4096 in the table above comes from the
    // argument.
    EXPECT_EQ(GetFieldInfo("text").size, 64);
}

// The count is in characters, not bytes: 2 on a one-byte then a two-byte sequence yields three
// bytes. A count past the end returns the whole string.
TEST(Utf8Prefix, NeverSplitsASequence) {
    EXPECT_EQ(Utf8Prefix("h\xC3\xA9llo", 2), "h\xC3\xA9");
    EXPECT_EQ(Utf8Prefix("\xE2\x82\xAC\xE2\x82\xAC", 1), "\xE2\x82\xAC");
    EXPECT_EQ(Utf8Prefix("abc", 5), "abc");
    EXPECT_EQ(Utf8Prefix("abc", 0), "");
}

class FieldValueTest : public testing::ConnectionTest {
  protected:
    // Each test starts from an empty in-memory database. The query is linked to db once here and
    // reused by every Stored call.
    void SetUp() override {
        ConnectionTest::SetUp();
        db.SetDatabase(":memory:");
        db.SetConnected(true);
        query.Connection = &db;
    }
    // Opens "select c from t" on a fresh table with one column of the declared type.
    Field& Stored(const std::string& declared, const std::string& literal) {
        // Closing first ends the previous open before table t is dropped and created again.
        query.Close();
        db.ExecStatements("drop table if exists t; create table t(c " + declared +
                          "); insert into t values(" + literal + ")");
        query.SetSQLText("select c from t");
        query.Open();
        return query.Fields(0);
    }
    DbQuery query;
};

// Numbers stored as text in numeric columns are read leniently: '1,234.5 EUR' in float reads as
// 1234.5, and 'abc' in money as 0. Boolean shows True or False for 1, 0 and 'TRUE' but passes
// 'yes' through. Dates are not validated, so 2023-02-29 and month 13 come back as stored. Datetime
// drops fractional seconds and a midnight time, and time takes the clock part of a full timestamp.
// varchar(3) cuts at three characters, which is six bytes for two-byte sequences.
TEST_F(FieldValueTest, StoredValueByColumnTypeAsString) {
    struct Case {
        const char* declared;
        const char* literal;
        const char* asString;
        bool isNull;
    } cases[] = {
        {"integer", "NULL", "", true},
        {"integer", "42", "42", false},
        {"integer", "-9007199254740993", "-9007199254740993", false},
        {"integer", "1.5", "1.5", false},
        {"integer", "'abc'", "abc", false},
        {"float", "'2.5e3'", "2500", false},
        {"real", "0.1", "0.1", false},
        {"real", "1e20", "1E20", false},
        {"real", "1e-7", "1E-7", false},
        {"float", "NULL", "", true},
        {"float", "'1,234.5 EUR'", "1234.5", false},
        {"money", "'abc'", "0", false},
        {"boolean", "1", "True", false},
        {"boolean", "0", "False", false},
        {"boolean", "'TRUE'", "True", false},
        {"boolean", "'yes'", "yes", false},
        {"boolean", "NULL", "", true},
        {"date", "'2024-02-29'", "2024-02-29", false},
        {"date", "'2023-02-29'", "2023-02-29", false},
        {"date", "'hello'", "hello", false},
        {"date", "NULL", "", true},
        {"time", "'13:45:10'", "13:45:10", false},
        {"time", "'2024-01-02 07:08:09'", "07:08:09", false},
        {"datetime", "'2024-01-02 03:04:05.678'", "2024-01-02 03:04:05", false},
        {"datetime", "'2024-01-02 00:00:00'", "2024-01-02", false},
        {"datetime", "'2024-13-02 03:04:05'", "2024-13-02 03:04:05", false},
        {"timestamp", "'2024-01-02 03:04:05'", "2024-01-02 03:04:05", false},
        {"varchar(3)", "'abcdef'", "abc", false},
        {"varchar(3)", "'\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9'", "\xC3\xA9\xC3\xA9\xC3\xA9", false},
        {"text", "''", "", false},
        {"text", "NULL", "", true},
        {"blob", "x'4142'", "AB", false},
        {"blob", "NULL", "", true},
        {"blob", "x''", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.declared) + " " + c.literal);
        Field& field = Stored(c.declared, c.literal);
        EXPECT_EQ(field.AsString(), c.asString);
        EXPECT_EQ(field.IsNull(), c.isNull);
    }
}

// An integer column holding 1.5 gives 1 through AsInteger, though AsString shows 1.5. Text and
// NULL give 0, and the largest int64 comes back exactly.
TEST_F(FieldValueTest, TypedReadingsKeepTheValue) {
    EXPECT_DOUBLE_EQ(Stored("float", "'2.5e3'").AsFloat(), 2500.0);
    EXPECT_EQ(Stored("integer", "9223372036854775807").AsInteger(), INT64_MAX);
    EXPECT_EQ(Stored("integer", "1.5").AsInteger(), 1);
    EXPECT_EQ(Stored("integer", "'abc'").AsInteger(), 0);
    EXPECT_EQ(Stored("integer", "NULL").AsInteger(), 0);
    EXPECT_EQ(Stored("boolean", "'true'").AsInteger(), 1);
    // Reals are held so that they read back as the same number and still look real.
    Field& sum = Stored("float", "0.1 + 0.2");
    EXPECT_EQ(sum.Value(), "0.30000000000000004");
    EXPECT_EQ(sum.AsString(), "0.3");
    // An untyped column keeps the engine's text: 2500.0 keeps its decimal point and -1e-300 its
    // exponent.
    EXPECT_EQ(Stored("", "2500.0").Value(), "2500.0");
    EXPECT_EQ(Stored("", "-1e-300").Value(), "-1e-300");
}

// Every value keeps the engine's storage class whatever the column type; reals are held so that
// they read back as the same number, and text-like fields show them as the engine does.
TEST_F(FieldValueTest, StorageClassAndRealsAsTheEngineShowsThem) {
    using SC = StorageClass;
    // In each case, kind is the storage class the engine reports, value the raw text and asString
    // the display. Untyped and text-like columns show reals as the engine prints them, for example
    // 1.0e+20, or 1.23456789012346e+17 for an 18-digit whole real. A numeric column stores 2.0 as
    // integer 2, and an integer column keeps 1e20 as a real. Float and money show infinity as INF
    // or -INF, where the others show Inf.
    struct Case {
        const char* declared;
        const char* literal;
        SC kind;
        std::string_view value;
        const char* asString;
    } cases[] = {
        {"", "NULL", SC::Null, "", ""},
        {"", "7", SC::Integer, "7", "7"},
        {"", "'7'", SC::Text, "7", "7"},
        {"", "1.1*3", SC::Real, "3.3000000000000003", "3.3"},
        {"", "2.0", SC::Real, "2.0", "2.0"},
        {"", "1e20", SC::Real, "1e+20", "1.0e+20"},
        {"", "1e-7", SC::Real, "1e-07", "1.0e-07"},
        {"", "-0.5e-300", SC::Real, "-5e-301", "-5.0e-301"},
        {"", "123456789012345678.0", SC::Real, "123456789012345680.0", "1.23456789012346e+17"},
        {"", "1e999", SC::Real, "Inf", "Inf"},
        {"", "-1e999", SC::Real, "-Inf", "-Inf"},
        {"", "x'610062'", SC::Blob, std::string_view("a\0b", 3), "a"},
        {"double", "2", SC::Real, "2.0", "2.0"},
        {"numeric", "2.0", SC::Integer, "2", "2"},
        {"numeric", "1.1*3", SC::Real, "3.3000000000000003", "3.3"},
        {"varchar(2)", "x'616263'", SC::Blob, "abc", "ab"},
        {"integer", "1e20", SC::Real, "1e+20", "1.0e+20"},
        {"memo", "0.1+0.2", SC::Real, "0.30000000000000004", "0.3"},
        {"blob", "'abc'", SC::Text, "abc", "abc"},
        {"blob", "7", SC::Integer, "7", "7"},
        {"float", "1.1*3", SC::Real, "3.3000000000000003", "3.3"},
        {"float", "1e999", SC::Real, "Inf", "INF"},
        {"money", "-1e999", SC::Real, "-Inf", "-INF"},
        {"float", "'abc'", SC::Text, "abc", "0"},
    };
    // Text columns get 4096 here so that none of these values is cut; it goes back to 64 after the
    // loop.
    db.TextFieldSize = 4096;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.declared) + " " + c.literal);
        Field& field = Stored(c.declared, c.literal);
        EXPECT_EQ(field.StorageClass(), c.kind);
        EXPECT_EQ(field.Value(), c.value);
        EXPECT_EQ(field.AsString(), c.asString);
    }
    db.TextFieldSize = 64;
    // -1e999 overflows to infinity, and AsFloat returns it with its sign instead of failing.
    EXPECT_EQ(Stored("float", "-1e999").AsFloat(), -std::numeric_limits<double>::infinity());
}

// Expression columns have no declared type, so each is a string field showing the engine's text:
// 1.1*3 as 3.3 and 1e999 as Inf.
TEST_F(FieldValueTest, ExpressionsShowTheEnginesText) {
    query.SetSQLText("select 1.1*3, avg(x), 10/4.0, 1e999 from (select 1 x union select 0.3)");
    query.Open();
    const char* expected[] = {"3.3", "0.65", "2.5", "Inf"};
    for (int i = 0; i < query.FieldCount(); ++i) {
        EXPECT_EQ(query.Fields(i).DataType(), FT::ftString);
        EXPECT_EQ(query.Fields(i).AsString(), expected[i]) << i;
    }
}

// Size and AsString follow a TextFieldSize of 4, but Value still holds all eight bytes. An
// embedded zero byte ends AsString at "ab", while Value keeps all five bytes.
TEST_F(FieldValueTest, CutTextKeepsTheFullValue) {
    db.TextFieldSize = 4;
    Field& field = Stored("text", "'abcdefgh'");
    EXPECT_EQ(field.Size(), 4);
    EXPECT_EQ(field.AsString(), "abcd");
    EXPECT_EQ(field.Value(), "abcdefgh");
    Field& withZero = Stored("varchar(10)", "'ab' || char(0) || 'cd'");
    EXPECT_EQ(withZero.AsString(), "ab");
    EXPECT_EQ(withZero.Value(), std::string_view("ab\0cd", 5));
}

// A Qt program runs with the user's numeric locale; a decimal comma must not reach the results,
// the generated SQL or the engine's functions.
TEST_F(FieldValueTest, NumbersIgnoreTheProcessLocale) {
    // CommaDecimalLocale switches the process to a locale with a decimal comma; where that locale
    // is missing, the test is skipped.
    const testing::CommaDecimalLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    ASSERT_STREQ(probe, "2,5");  // the locale is live, so the cases below mean something

    db.TextFieldSize = 4096;
    struct Case {
        const char* declared;
        const char* literal;
        const char* asString;
    } cases[] = {
        {"", "2.5", "2.5"},
        {"", "1e20", "1.0e+20"},
        {"", "-0.5e-300", "-5.0e-301"},
        {"float", "2.5", "2.5"},
        {"real", "1e20", "1E20"},
        {"real", "1e-7", "1E-7"},
        {"money", "'1,234.5'", "1234.5"},
        {"float", "1e999", "INF"},
        {"", "0.1+0.2", "0.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.declared) + " " + c.literal);
        EXPECT_EQ(Stored(c.declared, c.literal).AsString(), c.asString);
    }
    // The helpers are checked directly too. 0.125 to two fixed digits gives 0.12, and -0.125 to
    // one scientific digit gives -1.2e-01, so an exact half rounds to even in both.
    EXPECT_EQ(EngineRealText(2.5), "2.5");
    EXPECT_EQ(FormatGeneral(1234.5678, 6), "1234.57");
    EXPECT_EQ(FormatDouble(0.125, std::chars_format::fixed, 2), "0.12");
    EXPECT_EQ(FormatDouble(-0.125, std::chars_format::scientific, 1), "-1.2e-01");
    EXPECT_EQ(FormatNumberWithDigits(-1234.5, 2, CLocale()), "-1234.50");
    // uf_float_to_str exists only after Open, so the connection is opened that way before the
    // query runs.
    query.SetSQLText("select uf_float_to_str(0.25, 3, 'm')");
    db.Open();
    query.Open();
    EXPECT_EQ(query.Fields(0).AsString(), "0.250 m");
}

TEST_F(FieldValueTest, DatesRenderInTheConnectionsLocale) {
    // This locale formats dates as day.month.year without padding, so 29 February shows as
    // 29.2.2024. The C locale is set back so later readings are unaffected.
    struct German : LocaleServices {
        std::string FormatDate(int y, int m, int d) const override {
            return std::to_string(d) + "." + std::to_string(m) + "." + std::to_string(y);
        }
    } german;
    db.SetLocale(german);
    EXPECT_EQ(Stored("date", "'2024-02-29'").AsString(), "29.2.2024");
    db.SetLocale(CLocale());
}

// Non-string typed columns report size 0 even where GetFieldInfo gives a size, and n keeps only
// its precision of 2. Display width is 10 for most types, 5 for boolean and 18 for datetime, while
// string fields take their size. The untyped x and the expression i + 1 both become 255-byte
// strings.
TEST_F(FieldValueTest, FieldsFollowTheDeclaredTypes) {
    db.TextFieldSize = 4096;
    db.ExecStatements(
        "create table w(i integer, v varchar(10), t text, b boolean, d date, tm time,"
        " dt datetime, f float, n numeric(10,2), m money, bl blob, x)");
    query.SetSQLText("select rowid, *, i + 1 from w");
    query.Open();
    struct Case {
        const char* name;
        FT type;
        int size;
        int precision;
        int displayWidth;
    } cases[] = {
        {"i", FT::ftInteger, 0, 0, 10},       {"v", FT::ftString, 10, 0, 10},
        {"t", FT::ftString, 4096, 0, 4096},   {"b", FT::ftBoolean, 0, 0, 5},
        {"d", FT::ftDate, 0, 0, 10},          {"tm", FT::ftTime, 0, 0, 10},
        {"dt", FT::ftDateTime, 0, 0, 18},     {"f", FT::ftFloat, 0, 0, 10},
        {"n", FT::ftFloat, 0, 2, 10},         {"m", FT::ftCurrency, 0, 0, 10},
        {"bl", FT::ftBlob, 0, 0, 10},         {"x", FT::ftString, 255, 0, 255},
        {"i + 1", FT::ftString, 255, 0, 255},
    };
    ASSERT_EQ(query.FieldCount(), static_cast<int>(std::size(cases)));
    for (int i = 0; i < query.FieldCount(); ++i) {
        const Field& field = query.Fields(i);
        const Case& c = cases[i];
        EXPECT_EQ(field.FieldName(), c.name);
        EXPECT_EQ(field.DisplayName(), c.name);
        EXPECT_EQ(field.DataType(), c.type) << c.name;
        EXPECT_EQ(field.Size(), c.size) << c.name;
        EXPECT_EQ(field.Precision(), c.precision) << c.name;
        EXPECT_EQ(field.DisplayWidth(), c.displayWidth) << c.name;
    }
}

TEST_F(FieldValueTest, TypeLessMakesEveryColumnText) {
    db.ExecStatements(
        "create table w(i integer, bl blob, b boolean);"
        "insert into w values(1234567890123456, x'41424344454647', 'yes')");
    // TypeLess makes every column a string cut to the size GetFieldInfo gives its declared type.
    // That is 12 for integer, hence 12 of the 16 digits; 4 for blob, hence ABCD; and 2 for
    // boolean, hence "ye".
    query.TypeLess = true;
    query.SetSQLText("select * from w");
    query.Open();
    EXPECT_EQ(query.Fields(0).DataType(), FT::ftString);
    EXPECT_EQ(query.Fields(0).AsString(), "123456789012");
    EXPECT_EQ(query.Fields(1).AsString(), "ABCD");
    EXPECT_EQ(query.Fields(2).AsString(), "ye");
}

}  // namespace
}  // namespace tabellon
