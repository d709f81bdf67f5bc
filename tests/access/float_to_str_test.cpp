/*
 * Tests FormatNumberWithDigits with a comma thousands separator, and the SQL function
 * uf_float_to_str, which formats a number to a given count of digits and appends a unit after a
 * space. FloatToStrTest runs one-off queries on the fixture's connection. The function exists only
 * after Open, answers in the locale of the connection that runs it, and cuts its result to 255
 * characters.
 */
#include "access/float_to_str.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "access/db_query.h"
#include "access/errors.h"
#include "access_test_support.h"

namespace tabellon {
namespace {

struct CommaThousands : LocaleServices {
    std::string ThousandsSeparator() const override { return ","; }
};

// 12.5 rounds up to 13, and a negative that rounds to zero loses its sign. At most 12 significant
// digits are kept, so 1/3 with 15 digits is padded with zeros. More than 12 integer digits switch
// to exponent form, and negative digits count as 0.
TEST(FormatNumberWithDigits, DigitsSeparatorsAndSignificance) {
    const CommaThousands locale;
    struct Case {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {1234.5, 2, "1,234.50"},
        {-1234567.891, 1, "-1,234,567.9"},
        {0.005, 2, "0.01"},
        {0.004, 2, "0.00"},
        {-0.001, 2, "0.00"},
        {999.999, 2, "1,000.00"},
        {12.5, 0, "13"},
        {0, 3, "0.000"},
        {1.0 / 3.0, 15, "0.333333333333000"},
        {123456789012.0, 0, "123,456,789,012"},
        {1234567890123.0, 2, "1.23456789012E12"},
        {42, -3, "42"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatNumberWithDigits(c.value, c.digits, locale), c.text) << c.value;
    }
    EXPECT_EQ(FormatNumberWithDigits(1234.5, 2, CLocale()), "1234.50");
}

class FloatToStrTest : public testing::ConnectionTest {
  protected:
    // A null result is returned as the text NULL so it can be told from an empty string; Value
    // gives the raw text rather than the display form.
    std::string Select(const std::string& sql) {
        DbQuery query;
        query.Connection = &db;
        query.SetSQLText(sql);
        query.Open();
        return query.Fields(0).IsNull() ? "NULL" : std::string(query.Fields(0).Value());
    }
    CommaThousands locale;
};

TEST_F(FloatToStrTest, RegisteredByOpenOnly) {
    db.SetLocale(locale);
    db.Open();
    EXPECT_EQ(Select("select uf_float_to_str(1234.5, 2, 'EUR')"), "1,234.50 EUR");
    // The text '7' is taken as a number, and a NULL unit leaves only the trailing space.
    EXPECT_EQ(Select("select uf_float_to_str('7', 1, NULL)"), "7.0 ");
    db.Close();
    // SetConnected connects without what Open registers, so the function is unknown and the query
    // throws.
    db.SetConnected(true);
    EXPECT_THROW(Select("select uf_float_to_str(1, 2, 'x')"), EDatabaseError);
}

TEST_F(FloatToStrTest, ResultIsCutTo255CharactersWithoutSplittingOne) {
    db.Open();
    // printf('%.300c','x') builds 300 x's; after "1 " only 253 of them fit in 255 characters.
    std::string text = Select("select uf_float_to_str(1, 0, printf('%.300c', 'x'))");
    EXPECT_EQ(text, "1 " + std::string(253, 'x'));
    // 300 two-byte characters: 255 characters in all, 510 bytes less the number's 2.
    text = Select("select uf_float_to_str(1, 0, replace(printf('%.300c', 'x'), 'x', char(233)))");
    EXPECT_EQ(text.size(), 2u + 253u * 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\xC3\xA9");
}

struct QuoteThousands : LocaleServices {
    std::string ThousandsSeparator() const override { return "'"; }
};

// Every open connection answers with its own locale, also while another is closed and opened
// again (which unloads its library): connections of one library, and of the system's engine
// and a copy of it loaded beside it, as a second library would be.
TEST_F(FloatToStrTest, EachConnectionAnswersWithItsOwnLocale) {
    const QuoteThousands quote;
    db.SetLocale(locale);
    db.Open();
    Dl_info info{};
    // dladdr finds the file the system engine was loaded from, so an identical copy can be loaded
    // beside it as a separate library.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(db.Api().libversion), &info), 0);
    const std::string copy = folder.File("libsqlite3-copy.so");
    std::filesystem::copy_file(info.dli_fname, copy);
    db.Close();
    const std::string sql = "select uf_float_to_str(-1234567.5, 1, 'kg')";
    for (const bool secondLibrary : {false, true}) {
        SCOPED_TRACE(secondLibrary ? "a second library" : "one library");
        DbConnection other;
        other.SetDriverPath(secondLibrary ? copy : "libsqlite3.so.0");
        other.SetDatabase(folder.File("other.db3"));
        other.SetLocale(quote);
        db.Open();
        other.Open();
        // Connections of one library share its user data, while the copy gets its own.
        EXPECT_EQ(secondLibrary, other.Api().user_data != db.Api().user_data);
        EXPECT_EQ(testing::ValueOf(db, sql), "-1,234,567.5 kg");
        EXPECT_EQ(testing::ValueOf(other, sql), "-1'234'567.5 kg");
        // Closing db must not take the other connection's locale with it, and reopening either
        // brings back its own answer.
        db.Close();
        EXPECT_EQ(testing::ValueOf(other, sql), "-1'234'567.5 kg");
        db.Open();
        other.Close();
        EXPECT_EQ(testing::ValueOf(db, sql), "-1,234,567.5 kg");
        other.Open();
        EXPECT_EQ(testing::ValueOf(other, sql), "-1'234'567.5 kg");
        other.Close();
        db.Close();
    }
}

}  // namespace
}  // namespace tabellon
