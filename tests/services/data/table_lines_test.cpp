#include "services/data/table_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "access/errors.h"
#include "data_module_fixture.h"
#include "services/catalogue/object_commands.h"

namespace tabellon::testing {
namespace {

using Lines = std::vector<std::string>;

// Dates written longer than the declared width, as a locale's long month names make them.
struct GermanDates : LocaleServices {
    std::string FormatDate(int year, int month, int day) const override {
        static const char* const kMonths[] = {"Januar", "Februar", "März",     "April",
                                              "Mai",    "Juni",    "Juli",     "August",
                                              "September", "Oktober", "November", "Dezember"};
        return std::to_string(day) + ". " + kMonths[month - 1] + " " + std::to_string(year);
    }
};

class TableLinesTest : public DataModuleFixture {
  protected:
    // Small pages, few held, short chunks: a small table takes the paths a big one takes.
    std::unique_ptr<TablePages> Pages(const std::string& table,
                                      const LocaleServices& locale = CLocale()) {
        return std::make_unique<TablePages>("libsqlite3.so.0", data.DatabaseFile, table, locale,
                                            TablePages::Options{7, 3, 50});
    }
    std::unique_ptr<TableLines> Open(const std::string& table,
                                     const LocaleServices& locale = CLocale()) {
        return TableLines::Open(Pages(table, locale), ShowDataCommand(table));
    }

    Lines Run(const std::string& table) {
        Lines results;
        layout.Clear();
        data.Layout = &layout;
        data.RunCommand(ShowDataCommand(table), results);
        data.Layout = nullptr;
        data.Disconnect();
        return results;
    }

    ResultLayout layout;  // the whole values of the last run's cells

    static Lines All(TableLines& lines) {
        Lines all;
        for (std::int64_t i = 0; i < lines.LineCount(); ++i) all.push_back(lines.Line(i));
        return all;
    }
};

// Text columns of every kind the cells treat apart (cut, line breaks, non-ASCII, NULL, a
// declared size), in a table with rowid gaps and in one WITHOUT ROWID keyed on text: line for
// line, the text made from pages is the run's, and so is every line asked for out of order.
TEST_F(TableLinesTest, EveryLineIsTheRunsWhateverTheKey) {
    Exec(
        "create table \"gap rows\"(\"first name\" varchar(6), note text, [ü] char(3));"
        "with recursive c(x) as (select 1 union all select x + 1 from c where x < 120)"
        "insert into \"gap rows\"(rowid, \"first name\", note, [ü]) select x * x * 7919,"
        " 'n' || x, case x % 4 when 0 then null when 1 then 'a' || char(10) || 'b'"
        " when 2 then 'grün ' || hex(randomblob(80)) else 'x' end, 'äöü' || x from c;"
        "delete from \"gap rows\" where rowid % 3 = 0;"
        "create table \"key'd\"(k text primary key, v varchar(4)) without rowid;"
        "with recursive c(x) as (select 1 union all select x + 1 from c where x < 60)"
        "insert into \"key'd\" select 'k' || (x * 37 % 61), 'value' || x from c;"
        "create table ids(id integer primary key, name text);"
        "insert into ids values(-5, 'minus'), (3, 'three'), (123456789012, 'far');");
    for (const char* table : {"gap rows", "key'd", "ids"}) {
        SCOPED_TRACE(table);
        const Lines expected = Run(table);
        auto lines = Open(table);
        ASSERT_NE(lines, nullptr);
        ASSERT_TRUE(lines->Pages().WaitForCount(std::chrono::seconds(10)));
        EXPECT_EQ(All(*lines), expected);
        // Backwards from the end, so that pages are read again after being dropped.
        for (std::int64_t i = lines->LineCount() - 1; i >= 0; i -= 5) {
            EXPECT_EQ(lines->Line(i), expected[static_cast<std::size_t>(i)]) << i;
        }
        EXPECT_LE(lines->Pages().HeldPages(), 3);
        // The value pane's answer for every cell: described where the run kept the whole value.
        for (std::int64_t line = TableLines::kHeadLines;
             line < lines->LineCount() - TableLines::kClosingLines; ++line) {
            for (std::size_t column = 0; column < lines->Starts().size(); ++column) {
                const auto value = lines->ValueAt(line, lines->Starts()[column]);
                ASSERT_TRUE(value.has_value()) << line;
                const ResultLayout::Cell* kept =
                    layout.CellAt(static_cast<std::size_t>(line), static_cast<int>(column));
                EXPECT_EQ(value->described, kept != nullptr) << line << " " << column;
                if (kept != nullptr) {
                    EXPECT_EQ(value->text, DescribeCellValue(*kept));
                }
            }
        }
    }
}

// A column of the table's own named rowid, shown by the run like any other, is never dropped
// from the lines nor taken for the key (whose duplicates would skip rows): the table is either
// refused, so that Show data runs it, or shown as the run shows it.
TEST_F(TableLinesTest, AColumnNamedRowidIsNeverTakenForTheKey) {
    Exec("create table r(rowid text, a int);"
         "with recursive c(x) as (select 1 union all select x + 1 from c where x < 40)"
         "insert into r select 'same', x from c;"
         "create table w(\"RowID\" int primary key, v text) without rowid;"
         "insert into w values (2, 'two'), (1, 'one');");
    for (const char* table : {"r", "w"}) {
        SCOPED_TRACE(table);
        const Lines expected = Run(table);
        std::unique_ptr<TableLines> lines;
        try {
            lines = Open(table);
        } catch (const DbError&) {
            continue;
        }
        ASSERT_NE(lines, nullptr);
        ASSERT_TRUE(lines->Pages().WaitForCount(std::chrono::seconds(10)));
        ASSERT_TRUE(lines->Pages().WaitForLongest(std::chrono::seconds(10)));
        lines->Refit();
        EXPECT_EQ(All(*lines), expected);
    }
}

// The last lines follow the count, and a row changed by another connection
// shows the change when its line is asked for again.
TEST_F(TableLinesTest, TheLastLinesAndAChangeByAnotherConnection) {
    Exec(
        "create table t(v text);"
        "with recursive c(x) as (select 1 union all select x + 1 from c where x < 500)"
        "insert into t select 'row ' || x from c;");
    auto lines = Open("t");
    ASSERT_NE(lines, nullptr);
    ASSERT_TRUE(lines->Pages().WaitForCount(std::chrono::seconds(10)));
    const std::int64_t lastRow = lines->LineCount() - TableLines::kClosingLines - 1;
    EXPECT_TRUE(lines->Line(lastRow).starts_with("row 500 ")) << lines->Line(lastRow);
    EXPECT_EQ(lines->Line(lastRow + 3), "OK");
    Exec("update t set v = 'changed' where rowid = 500; insert into t values('row 501');");
    data.Disconnect();
    EXPECT_TRUE(lines->Line(lastRow).starts_with("changed ")) << lines->Line(lastRow);
    ASSERT_TRUE(lines->Pages().WaitForCount(std::chrono::seconds(10)));
    EXPECT_TRUE(lines->Line(lastRow + 1).starts_with("row 501 ")) << lines->Line(lastRow + 1);
    EXPECT_EQ(All(*lines), Run("t"));
}

// The column that names the rowid is as wide as its smallest or largest value, before and after
// another connection adds a longer one, and the lines are the run's again.
TEST_F(TableLinesTest, TheRowidsColumnWidensWithAnAddedLongerRowid) {
    Exec(
        "create table \"my ids\"(name text, \"the id\" INTEGER primary key);"
        "insert into \"my ids\" values('a', 1), ('b', 2);");
    auto lines = Open("my ids");
    ASSERT_NE(lines, nullptr);
    ASSERT_TRUE(lines->Pages().WaitForCount(std::chrono::seconds(10)));
    EXPECT_EQ(All(*lines), Run("my ids"));
    EXPECT_FALSE(lines->Refit());
    Exec("insert into \"my ids\" values('c', -1234567890123)");
    data.Disconnect();
    EXPECT_TRUE(lines->Pages().LookForChanges());
    EXPECT_TRUE(lines->Refit());
    ASSERT_TRUE(lines->Pages().WaitForCount(std::chrono::seconds(10)));
    EXPECT_EQ(All(*lines), Run("my ids"));
}

// Widths that only the rows tell (numbers, dates, blobs align right and widen with their
// longest value; an INTEGER PRIMARY KEY DESC does not name the rowid): once every row is
// measured the lines are the run's, also where the longest value comes in the last of several
// chunks of keys, a table WITHOUT ROWID's or one with rowid gaps. A table without rows names
// no columns and is run as usual.
TEST_F(TableLinesTest, TablesWhoseWidthsNeedTheRowsAreTheRunsOnceMeasured) {
    Exec(
        "create table n(a text, b integer); insert into n values('x', 123456789012345);"
        "create table two(id integer primary key, b integer); insert into two values(1, 2);"
        "create table descs(id integer primary key desc, a text); insert into descs values(1, 'x');"
        "create table d(a date); insert into d values('2024-01-02');"
        "create table r(a real); insert into r values(1.5);"
        "create table empty(a text);"
        "create table keyed(k text, n integer, v real, primary key(n, k)) without rowid;"
        "with recursive c(x) as (select 1 union all select x + 1 from c where x < 180)"
        "insert into keyed select 'k' || x, x, x / 7.0 from c;"
        "create table gaps(a integer, b text);"
        "with recursive c(x) as (select 1 union all select x + 1 from c where x < 180)"
        "insert into gaps(rowid, a, b) select x * x * 1009, x, 'b' from c;"
        "update gaps set a = 98765432109 where rowid = (select max(rowid) from gaps);");
    for (const char* table : {"n", "two", "descs", "d", "r", "keyed", "gaps"}) {
        SCOPED_TRACE(table);
        auto lines = Open(table);
        ASSERT_NE(lines, nullptr);
        ASSERT_TRUE(lines->WaitForWidths(std::chrono::seconds(10)));
        ASSERT_TRUE(lines->Pages().WaitForCount(std::chrono::seconds(10)));
        EXPECT_EQ(All(*lines), Run(table));
    }
    EXPECT_EQ(Open("empty"), nullptr);
}

// Every kind of value a right-aligned cell meets, the widest far from the first page: integers
// at both ends of 64 bits, reals large, non-finite and NULL, dates in a locale's long form, blobs
// and 200 characters in a number's column, cut at the widest cell with "…". Once measured, the
// header is the run's before any other page is read, and every line to the end is the run's.
TEST_F(TableLinesTest, AMixedTableIsTheRunsTextOnceMeasured) {
    static const GermanDates german;
    data.SetLocale(german);
    Exec(
        "create table \"mixed [t]\"(i integer, s varchar(6), r real, d date, b blob,"
        " n numeric(8,2), dt datetime, \"ü n\" integer);"
        "with recursive c(x) as (select 1 union all select x + 1 from c where x < 150)"
        "insert into \"mixed [t]\" select x, 's' || x, x * 0.5, date('2020-01-01', '+' || x || "
        "' days'), randomblob(x % 5), x / 3.0, '2021-03-04 05:06:07', x from c;"
        "update \"mixed [t]\" set i = -9223372036854775808, r = 9e999, d = '2024-09-30'"
        " where rowid = 140;"
        "update \"mixed [t]\" set i = 9223372036854775807, r = -9e999, b = zeroblob(40)"
        " where rowid = 141;"
        "update \"mixed [t]\" set r = null, d = null, s = 'a longer text', dt = 'no date'"
        " where rowid = 142;"
        "update \"mixed [t]\" set r = 1.7976931348623157e308, \"ü n\" = printf('%.200c', 'z')"
        " where rowid = 143;"
        "update \"mixed [t]\" set b = cast(printf('%.200c', 'b') as blob) where rowid = 120;");
    const Lines expected = Run("mixed [t]");
    auto lines = Open("mixed [t]", german);
    ASSERT_NE(lines, nullptr);
    ASSERT_TRUE(lines->WaitForWidths(std::chrono::seconds(10)));
    EXPECT_EQ(lines->Line(1), expected[1]);
    EXPECT_EQ(lines->Line(2), expected[2]);
    ASSERT_TRUE(lines->Pages().WaitForCount(std::chrono::seconds(10)));
    EXPECT_EQ(All(*lines), expected);
    // The 200 characters are cut at the widest cell, marked as the run marks them.
    EXPECT_NE(expected[3 + 142].find("zzz\u2026 | "), std::string::npos) << expected[3 + 142];
}

// Without the measure (the count cancelled at once), a long value far from the first page
// widens its column when its page is read: the header changes, the line is not cut, and the
// lines read before take the new width too.
TEST_F(TableLinesTest, ALongValueFarFromTheFirstPageWidensItsColumnWhenRead) {
    Exec(
        "create table t(name text, n integer);"
        "with recursive c(x) as (select 1 union all select x + 1 from c where x < 300)"
        "insert into t select 'r' || x, x from c;"
        "update t set n = 123456789012345 where rowid = 280;");
    const Lines expected = Run("t");
    auto pages = Pages("t");
    pages->CancelCount();
    auto lines = TableLines::Open(std::move(pages), ShowDataCommand("t"));
    ASSERT_NE(lines, nullptr);
    const std::string header = lines->Line(1);
    const std::uint64_t version = lines->WidthsVersion();
    EXPECT_NE(header, expected[1]);
    EXPECT_FALSE(lines->WidthsSettled());
    // Up to the page before the long value's (pages of 7 rows: rows 273 to 279 share one).
    for (std::int64_t line = 3; line < 3 + 273; ++line) lines->Line(line);
    EXPECT_EQ(lines->Line(1), header);
    EXPECT_EQ(lines->Line(3 + 279), expected[3 + 279]);
    EXPECT_EQ(lines->Line(1), expected[1]);
    EXPECT_GT(lines->WidthsVersion(), version);
    EXPECT_EQ(lines->Line(3), expected[3]);
}

// Another connection widens a column while the table is shown, then takes the long value away:
// the widths follow once measured again, each time the run's, and narrow back at the end.
TEST_F(TableLinesTest, AChangeByAnotherConnectionWidensAndNarrowsAgain) {
    Exec(
        "create table \"my t\"(a text, n integer, d date);"
        "with recursive c(x) as (select 1 union all select x + 1 from c where x < 200)"
        "insert into \"my t\" select 'a' || x, x, '2020-01-01' from c;");
    auto lines = Open("my t");
    ASSERT_NE(lines, nullptr);
    ASSERT_TRUE(lines->WaitForWidths(std::chrono::seconds(10)));
    const std::string narrow = lines->Line(1);
    EXPECT_EQ(narrow, Run("my t")[1]);
    for (const char* change : {"update \"my t\" set n = -1234567890123456 where rowid = 190",
                               "update \"my t\" set n = 5, d = 'a date far too long to fit'"
                               " where rowid = 190",
                               "update \"my t\" set n = 1, d = '2020-01-01' where rowid = 190"}) {
        SCOPED_TRACE(change);
        Exec(change);
        data.Disconnect();
        EXPECT_TRUE(lines->Pages().LookForChanges());
        ASSERT_TRUE(lines->WaitForWidths(std::chrono::seconds(10)));
        ASSERT_TRUE(lines->Pages().WaitForCount(std::chrono::seconds(10)));
        EXPECT_EQ(All(*lines), Run("my t"));
    }
    EXPECT_EQ(lines->Line(1), narrow);
}

}  // namespace
}  // namespace tabellon::testing
