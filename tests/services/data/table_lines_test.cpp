#include "services/data/table_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_module_fixture.h"
#include "services/catalogue/object_commands.h"

namespace tabellon::testing {
namespace {

using Lines = std::vector<std::string>;

class TableLinesTest : public DataModuleFixture {
  protected:
    std::unique_ptr<TableLines> Open(const std::string& table) {
        // Small pages, few held: a small table takes the paths a big one takes.
        auto pages = std::make_unique<TablePages>("libsqlite3.so.0", data.DatabaseFile, table,
                                                  CLocale(), TablePages::Options{7, 3, 50});
        return TableLines::Open(std::move(pages), ShowDataCommand(table));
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
// longest value) or no rows to name the columns: the table is run as usual. An INTEGER PRIMARY
// KEY DESC does not name the rowid, so it is no exception.
TEST_F(TableLinesTest, TablesWhoseWidthsNeedTheRowsAreNotMadeFromPages) {
    Exec(
        "create table n(a text, b integer); insert into n values('x', 123456789012345);"
        "create table two(id integer primary key, b integer); insert into two values(1, 2);"
        "create table descs(id integer primary key desc, a text); insert into descs values(1, 'x');"
        "create table d(a date); insert into d values('2024-01-02');"
        "create table r(a real); insert into r values(1.5);"
        "create table empty(a text);");
    for (const char* table : {"n", "two", "descs", "d", "r", "empty"}) {
        EXPECT_EQ(Open(table), nullptr) << table;
    }
}

}  // namespace
}  // namespace tabellon::testing
