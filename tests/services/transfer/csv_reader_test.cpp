/*
 * These tests cover the CSV reader, the dialect sniffer and the column type guess. CsvReader walks
 * a byte buffer one record per Next call. Only the first FieldCount entries of Fields belong to
 * the current record, Line is where that record began, and Quoted tells, field by field, whether a
 * field was quoted. Malformed text or an unclosed quote throws CsvError with the line.
 */
#include "services/transfer/csv_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tabellon {
namespace {

using Records = std::vector<std::vector<std::string>>;

struct ReadCase {
    const char* name;
    std::string bytes;
    CsvDialect dialect;
    TextEncoding encoding;
    Records records;
    std::vector<std::int64_t> lines;  // where each record begins
};

// Copies every record, and when lines is given, the line each began on.
Records ReadAll(std::string_view bytes, CsvDialect dialect, TextEncoding encoding,
                std::vector<std::int64_t>* lines = nullptr) {
    CsvReader reader(bytes, dialect, encoding);
    Records records;
    while (reader.Next()) {
        records.emplace_back(reader.Fields().begin(),
                             reader.Fields().begin() + static_cast<long>(reader.FieldCount()));
        if (lines != nullptr) lines->push_back(reader.Line());
    }
    return records;
}

TEST(CsvReader, CutsRecordsAndFieldsTheRfcWay) {
    const CsvDialect comma{',', '"', false};
    const std::vector<ReadCase> cases = {
        {"LF", "a,b\n1,2\n", comma, TextEncoding::Utf8, {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"CR LF, no final break", "a,b\r\n1,2", comma, TextEncoding::Utf8,
         {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"lone CR", "a,b\r1,2\r", comma, TextEncoding::Utf8, {{"a", "b"}, {"1", "2"}}, {1, 2}},
        {"byte order mark", "\xEF\xBB\xBFid,name\n1,x\n", comma, TextEncoding::Utf8,
         {{"id", "name"}, {"1", "x"}}, {1, 2}},
        {"quotes hold delimiters and doubled quotes", "\"a,b\",\"say \"\"hi\"\"\",c\n", comma,
         TextEncoding::Utf8, {{"a,b", "say \"hi\"", "c"}}, {1}},
        {"line breaks inside quotes are kept and counted", "\"one\r\ntwo\",x\n\"3\n4\n5\",y\nz,w\n",
         comma, TextEncoding::Utf8, {{"one\r\ntwo", "x"}, {"3\n4\n5", "y"}, {"z", "w"}}, {1, 3, 6}},
        {"empty and quoted empty fields", ",\"\",\n", comma, TextEncoding::Utf8, {{"", "", ""}},
         {1}},
        {"blank lines hold no record", "a\n\n\r\nb\n", comma, TextEncoding::Utf8, {{"a"}, {"b"}},
         {1, 4}},
        {"quote inside an unquoted field is text", "5\" disk,x\n", comma, TextEncoding::Utf8,
         {{"5\" disk", "x"}}, {1}},
        {"semicolon, no quoting", "\"a\";b\n", {';', 0, false}, TextEncoding::Utf8,
         {{"\"a\"", "b"}}, {1}},
        {"tab", "a\tb c\n", {'\t', '"', false}, TextEncoding::Utf8, {{"a", "b c"}}, {1}},
        {"Latin-1 becomes UTF-8", "M\xFC"
                                  "nchen,\xE9t\xE9\n",
         comma, TextEncoding::Latin1, {{"M\xC3\xBCnchen", "\xC3\xA9t\xC3\xA9"}}, {1}},
        {"non-ASCII UTF-8 passes", "\xE6\x9D\xB1\xE4\xBA\xAC,\xF0\x9F\x98\x80\n", comma,
         TextEncoding::Utf8, {{"\xE6\x9D\xB1\xE4\xBA\xAC", "\xF0\x9F\x98\x80"}}, {1}},
    };
    for (const ReadCase& c : cases) {
        std::vector<std::int64_t> lines;
        EXPECT_EQ(ReadAll(c.bytes, c.dialect, c.encoding, &lines), c.records) << c.name;
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

TEST(CsvReader, QuotedFlagTellsEmptyTextFromEmptyField) {
    // The first field is empty and unquoted, the second is quoted and empty.
    CsvReader reader(std::string_view(",\"\"\n"), {',', '"', false}, TextEncoding::Utf8);
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.Quoted(), (std::vector<bool>{false, true}));
}

TEST(CsvReader, RefusalsNameTheLine) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"invalid byte on line 3", "a,b\n1,2\n3,\xFF\n", "Line 3: the text is not valid UTF-8"},
        {"invalid byte inside a quoted field, on its second line",
         "a,b\n\"x\ny\xC3(\",2\n", "Line 3: the text is not valid UTF-8"},
        {"overlong form", "a\n\xC0\xAF\n", "Line 2: the text is not valid UTF-8"},
        {"cut sequence at the end", "a\nb\xE2\x82", "Line 2: the text is not valid UTF-8"},
        {"quote never closed", "a\n\"open,\nb\n", "Line 2: a quoted field is not closed"},
    };
    for (const Case& c : cases) {
        try {
            ReadAll(c.bytes, {',', '"', false}, TextEncoding::Utf8);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const CsvError& error) {
            // Only the prefix is compared; more text may follow the line and reason.
            EXPECT_EQ(std::string(error.what()).substr(0, c.message.size()), c.message) << c.name;
        }
    }
}

TEST(CsvSniffer, FindsDelimiterAndHeader) {
    struct Case {
        const char* name;
        std::string sample;
        char delimiter;
        bool header;
    };
    // Semicolon wins even with decimal commas in the data. A first line of numbers, or a first
    // record with repeated values, means no header; the quote is always '"'.
    const std::vector<Case> cases = {
        {"comma with header", "id,name,price\n1,\"a, b\",2.5\n2,c,3\n", ',', true},
        {"semicolon, decimal commas", "id;price\n1;2,5\n2;3,75\n", ';', true},
        {"tab", "x\ty\tz\n1\t2\t3\n4\t5\t6\n", '\t', true},
        {"bar, texts only", "a|b\nc|d\ne|f\n", '|', true},
        {"numbers on the first line: no header", "1,2,3\n4,5,6\n", ',', false},
        {"text over a number column", "name,age\nann,31\nbob,42\n", ',', true},
        {"repeated first record values: no header", "x,x\ny,z\n", ',', false},
    };
    for (const Case& c : cases) {
        const CsvDialect dialect = SniffCsv(c.sample);
        EXPECT_EQ(dialect.delimiter, c.delimiter) << c.name;
        EXPECT_EQ(dialect.header, c.header) << c.name;
        EXPECT_EQ(dialect.quote, '"') << c.name;
    }
}

TEST(ColumnKindGuess, ChoosesTheNarrowestTypeThatLosesNothing) {
    struct Case {
        std::vector<std::string> fields;
        ColumnKind kind;
    };
    // Empty fields do not decide a kind, and the largest 64-bit value still fits Integer.
    // 9007199254740993 is 2^53+1, which a double rounds, so Real would lose it. "1." and ".5" need
    // digits on both sides of the point, and all-empty falls back to Text.
    const std::vector<Case> cases = {
        {{"1", "-20", "", "9223372036854775807"}, ColumnKind::Integer},
        {{"1", "2.5", "-3e10"}, ColumnKind::Real},
        {{"0.5", "0"}, ColumnKind::Real},
        {{"007", "8"}, ColumnKind::Text},               // leading zeros would be lost
        {{"+5"}, ColumnKind::Text},                     // so would the plus sign
        {{"9223372036854775808"}, ColumnKind::Text},    // past 64 bits
        {{"9007199254740993", "0.5"}, ColumnKind::Text},  // no double holds it exactly
        {{"1", "x"}, ColumnKind::Text},
        {{"", ""}, ColumnKind::Text},
        {{"1.", ".5"}, ColumnKind::Text},
    };
    for (const Case& c : cases) {
        ColumnKindGuess guess;
        for (const std::string& field : c.fields) guess.See(field);
        // Names are compared so a failure prints readable kinds.
        EXPECT_STREQ(ColumnKindName(guess.Kind()), ColumnKindName(c.kind)) << ::testing::PrintToString(c.fields);
    }
}

}  // namespace
}  // namespace tabellon
