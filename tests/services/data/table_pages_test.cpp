#include "services/data/table_pages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data_module_fixture.h"

namespace tabellon::testing {
namespace {

class TablePagesTest : public DataModuleFixture {
  protected:
    // Small pages, few held, short counting chunks: every path is taken on a small table.
    static constexpr TablePages::Options kSmall{7, 3, 50};

    std::unique_ptr<TablePages> Browse(const std::string& table,
                                       TablePages::Options options = kSmall) {
        return std::make_unique<TablePages>("libsqlite3.so.0", data.DatabaseFile, table, CLocale(),
                                            options);
    }

    // The first column's text of every row from position 0 on, as far as rows come.
    static std::vector<std::string> ReadOn(TablePages& pages, std::int64_t from = 0) {
        std::vector<std::string> values;
        for (std::int64_t position = from;; ++position) {
            DbQuery* rows = pages.RowAt(position);
            if (rows == nullptr) break;
            values.push_back(rows->Fields(0).AsString() + "|" + rows->Fields(1).AsString());
            EXPECT_LE(pages.HeldPages(), kSmall.pageCap);
        }
        return values;
    }

    // The same rows as the engine gives them in key order.
    std::vector<std::string> Expected(const std::string& select) {
        std::vector<std::string> values;
        data.ForEachRow(select,
                        [&] { values.push_back(data.FieldText("a") + "|" + data.FieldText("b")); });
        return values;
    }
};

// Tables whose keys leave gaps or are not the rowid at all: read to the end page after page,
// and again at random places once the count has settled, every row comes once, in key order.
TEST_F(TablePagesTest, EveryRowOnceToTheEndWhateverTheKey) {
    Exec(
        "create table gaps(a integer, b text);"
        "with recursive c(x) as (select 1 union all select x + 1 from c where x < 300)"
        "insert into gaps(rowid, a, b) select x * x * 1000003, x, 'row ' || x from c;"
        "delete from gaps where a % 3 = 0;"
        "create table \"odd \"\"key\"\" [t]\"(\"my key\" text, a integer, b text,"
        "  primary key(\"my key\", a)) without rowid;"
        "with recursive c(x) as (select 1 union all select x + 1 from c where x < 250)"
        "insert into \"odd \"\"key\"\" [t]\" select char(65 + x % 5) || ' ''x', x, 'v' || x from "
        "c;");
    const struct {
        const char* table;
        const char* select;
        bool withoutRowid;
    } cases[] = {
        {"gaps", "select a, b from gaps order by rowid", false},
        {"odd \"key\" [t]", "select a, b from \"odd \"\"key\"\" [t]\" order by \"my key\", a",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const std::vector<std::string> expected = Expected(c.select);
        // The WITHOUT ROWID table's first column is its key's: compare from the second on.
        auto pages = Browse(c.table);
        EXPECT_EQ(pages->WithoutRowid(), c.withoutRowid);
        std::vector<std::string> seen;
        for (std::int64_t position = 0;; ++position) {
            DbQuery* rows = pages->RowAt(position);
            if (rows == nullptr) break;
            const int first = c.withoutRowid ? 1 : 0;
            seen.push_back(rows->Fields(first).AsString() + "|" +
                           rows->Fields(first + 1).AsString());
            EXPECT_LE(pages->HeldPages(), kSmall.pageCap);
        }
        ASSERT_TRUE(pages->WaitForCount(std::chrono::seconds(20)));
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(pages->RowCount(), static_cast<std::int64_t>(expected.size()));
        // Jumps back and forth through the settled index land on the same rows.
        for (std::int64_t position : {std::int64_t{150}, std::int64_t{3}, pages->RowCount() - 1,
                                      std::int64_t{77}, std::int64_t{0}, pages->RowCount() / 2}) {
            DbQuery* rows = pages->RowAt(position);
            ASSERT_NE(rows, nullptr) << position;
            const int first = c.withoutRowid ? 1 : 0;
            EXPECT_EQ(rows->Fields(first).AsString() + "|" + rows->Fields(first + 1).AsString(),
                      expected[static_cast<std::size_t>(position)])
                << position;
        }
        EXPECT_EQ(pages->RowAt(pages->RowCount()), nullptr);
    }
}

// Keys at both ends of 64 bits and an empty table: browsed to the end all the same.
TEST_F(TablePagesTest, ExtremeKeysAndNoRows) {
    Exec(
        "create table wide(a integer, b text); create table empty(a integer, b text);"
        "insert into wide(rowid, a, b) values(-9223372036854775808, 1, 'lowest');"
        "insert into wide(rowid, a, b) values(0, 2, 'zero');"
        "insert into wide(rowid, a, b) values(9223372036854775807, 3, 'highest');");
    auto wide = Browse("wide");
    EXPECT_EQ(ReadOn(*wide), (std::vector<std::string>{"1|lowest", "2|zero", "3|highest"}));
    ASSERT_TRUE(wide->WaitForCount(std::chrono::seconds(20)));
    EXPECT_EQ(wide->RowCount(), 3);
    auto empty = Browse("empty");
    EXPECT_EQ(empty->RowAt(0), nullptr);
    ASSERT_TRUE(empty->WaitForCount(std::chrono::seconds(20)));
    EXPECT_EQ(empty->RowCount(), 0);
}

// The last rows need no index: they are read from the end, even with the count stopped.
TEST_F(TablePagesTest, TheLastRowsWithoutTheCount) {
    Exec(
        "create table t(a integer, b text);"
        "with recursive c(x) as (select 1 union all select x + 1 from c where x < 5000)"
        "insert into t select x, 'r' || x from c;");
    auto pages = Browse("t", {7, 3, 1});
    pages->CancelCount();
    const std::int64_t count = pages->RowCount();
    EXPECT_EQ(count, 5000);  // the rowids have no gaps, so their range is the count
    DbQuery* last = pages->RowAt(count - 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Fields(0).AsString(), "5000");
    DbQuery* before = pages->RowAt(count - 7);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->Fields(0).AsString(), "4994");
    EXPECT_EQ(pages->RowAt(0)->Fields(0).AsString(), "1");
}

// Another connection changes the table while it is browsed: what is scrolled to afterwards
// shows the change, the count settles on the new number of rows, and no lock was left that
// kept the writer out.
TEST_F(TablePagesTest, ChangesByAnotherConnectionShowWhenScrolledTo) {
    Exec(
        "create table t(a integer primary key, b text);"
        "with recursive c(x) as (select 1 union all select x + 1 from c where x < 100)"
        "insert into t select x, 'old' from c;");
    auto pages = Browse("t");
    ASSERT_EQ(ReadOn(*pages).size(), 100u);
    ASSERT_NE(pages->RowAt(10), nullptr);
    // The writer finds the database free: the browse holds nothing between reads.
    ASSERT_TRUE(pages->WaitForCount(std::chrono::seconds(20)));
    data.Connection().BusyTimeout = std::chrono::milliseconds(0);
    Exec(
        "delete from t where a <= 5; update t set b = 'new' where a = 90;"
        "insert into t values(1000, 'added');");
    // The first page is read again at once; the ones further on once the new count has
    // found their keys.
    ASSERT_NE(pages->RowAt(0), nullptr);
    EXPECT_EQ(pages->RowAt(0)->Fields(0).AsString(), "6");
    ASSERT_TRUE(pages->WaitForCount(std::chrono::seconds(20)));
    EXPECT_EQ(pages->RowCount(), 96);
    DbQuery* changed = pages->RowAt(84);  // a = 90, now the 85th row
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->Fields(1).AsString(), "new");
    EXPECT_EQ(ReadOn(*pages), Expected("select a, b from t order by a"));
}

// A browse's connections are its own: the program's SQL functions answer on them with the
// browse's locale, and the data module's connection keeps answering with its own, also once
// the browse is gone.
TEST_F(TablePagesTest, FunctionsAnswerOnEachConnectionWithItsOwnLocale) {
    Exec("create table t(a integer, b text); insert into t values(1, 'x');");
    struct CommaThousands : LocaleServices {
        std::string ThousandsSeparator() const override { return ","; }
    } comma;
    const std::string sql = "select uf_float_to_str(1234.5, 1, 'kg') as f";
    auto pages = std::make_unique<TablePages>("libsqlite3.so.0", data.DatabaseFile, "t", comma,
                                              kSmall);
    std::vector<std::string> onPages;
    pages->OnRead([&](DbQuery& rows) {
        DbQuery query;
        query.Connection = rows.Connection;
        query.SetSQLText(sql);
        query.Open();
        onPages.push_back(query.Fields(0).AsString());
    });
    ASSERT_NE(pages->RowAt(0), nullptr);
    EXPECT_EQ(onPages, std::vector<std::string>{"1,234.5 kg"});
    for (const bool browsing : {true, false}) {
        if (!browsing) pages.reset();
        SCOPED_TRACE(browsing ? "while browsing" : "after the browse");
        ASSERT_EQ(data.OpenQuery(sql), 1);
        EXPECT_EQ(data.FieldText("f"), "1234.5 kg");
        data.CloseQuery();
    }
}

// Closing the browse while the count runs stops it.
TEST_F(TablePagesTest, ClosingStopsTheCount) {
    Exec(
        "create table t(a integer, b text);"
        "with recursive c(x) as (select 1 union all select x + 1 from c where x < 20000)"
        "insert into t select x, 'r' from c;");
    for (int round = 0; round < 5; ++round) {
        auto pages = Browse("t", {100, 4, 10});
        ASSERT_NE(pages->RowAt(0), nullptr);
        pages.reset();
    }
}

}  // namespace
}  // namespace tabellon::testing
