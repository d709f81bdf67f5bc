#include "access/row_store.h"

#include <gtest/gtest.h>

namespace tabellon {
namespace {

using Cells = std::vector<std::optional<std::string_view>>;

// The first column of every row, in position order; NULL shows as "-".
std::string Firsts(const RowStore& rows) {
    std::string text;
    for (int i = 0; i < rows.Count(); ++i) {
        text += rows.IsNull(i, 0) ? "-" : std::string(rows.Cell(i, 0));
    }
    return text;
}

TEST(RowStore, KeepsCellsBookmarksAndKeysThroughInsertAndDelete) {
    RowStore rows(2);
    rows.Add({"a", ""});
    rows.Add({std::nullopt, "bb"}, 77);
    rows.Insert(1, {"c", std::nullopt});
    rows.Insert(99, {"d", "dd"});
    EXPECT_EQ(Firsts(rows), "ac-d");
    EXPECT_FALSE(rows.IsNull(0, 1));
    EXPECT_EQ(rows.Cell(0, 1), "");
    EXPECT_TRUE(rows.IsNull(1, 1));
    EXPECT_EQ(rows.Cell(2, 1), "bb");

    // Keys: the rowid, or the position the row was given.
    EXPECT_EQ(rows.Key(0), 0);
    EXPECT_EQ(rows.Key(1), 1);
    EXPECT_EQ(rows.Key(2), 77);
    EXPECT_EQ(rows.Key(3), 3);
    // Bookmarks count the rows added.
    EXPECT_EQ(rows.Bookmark(1), 2);
    EXPECT_EQ(rows.Bookmark(3), 3);
    EXPECT_EQ(rows.Bookmark(4), -1);
    EXPECT_EQ(rows.FindBookmark(2), 1);

    rows.Delete(1);
    rows.Delete(-1);
    rows.Delete(10);
    EXPECT_EQ(Firsts(rows), "a-d");
    EXPECT_EQ(rows.FindBookmark(2), -1);
    EXPECT_TRUE(rows.IsNull(7, 0));
    EXPECT_EQ(rows.Cell(7, 0), "");
    EXPECT_EQ(rows.ValueBytes(), 1u + 2u + 3u);
}

TEST(RowStore, SetCellChangesOneCellOnly) {
    RowStore rows(3);
    rows.Add({"x", "yy", "zzz"});
    rows.Add({"1", "2", "3"});
    rows.SetCell(0, 1, "a much longer value");
    rows.SetCell(0, 2, std::nullopt);
    EXPECT_EQ(rows.Cell(0, 0), "x");
    EXPECT_EQ(rows.Cell(0, 1), "a much longer value");
    EXPECT_TRUE(rows.IsNull(0, 2));
    EXPECT_EQ(rows.Cell(1, 1), "2");
}

TEST(RowStore, KeepsTheStorageClassOfEveryCell) {
    using SC = StorageClass;
    struct Case {
        std::string_view bytes;
        SC kind;
    } cases[] = {
        {"", SC::Null},
        {"-12", SC::Integer},
        {"0.30000000000000004", SC::Real},
        {"Inf", SC::Real},
        {"text", SC::Text},
        {"", SC::Text},
        {std::string_view("a\0b", 3), SC::Blob},
        {"", SC::Blob},
    };
    const int columns = static_cast<int>(std::size(cases));
    RowStore rows(columns);
    for (int row = 0; row < 2; ++row) {
        rows.BeginRow();
        for (const Case& c : cases) rows.AppendCell(c.bytes.data(), c.bytes.size(), c.kind);
        rows.EndRow(std::nullopt);
    }
    rows.Compact();
    for (int column = 0; column < columns; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(rows.Class(1, column), cases[column].kind);
        EXPECT_EQ(rows.IsNull(1, column), cases[column].kind == SC::Null);
        EXPECT_EQ(rows.Cell(1, column), cases[column].bytes);
    }
    EXPECT_EQ(rows.Class(2, 0), SC::Null);

    // A value written in place keeps the class of the one it replaces; a NULL gives way to bytes.
    rows.SetCell(0, 1, "99");
    rows.SetCell(0, 0, std::string_view("\0", 1));
    EXPECT_EQ(rows.Class(0, 1), SC::Integer);
    EXPECT_EQ(rows.Class(0, 0), SC::Blob);
    for (int column = 2; column < columns; ++column) {
        EXPECT_EQ(rows.Class(0, column), cases[column].kind) << column;
        EXPECT_EQ(rows.Cell(0, column), cases[column].bytes) << column;
    }
}

// A row past the size the offsets can address is refused before anything is read or changed;
// the huge values below are never read, so they need no bytes behind them.
TEST(RowStore, RefusesATooLargeRowAndStaysUsable) {
    const char small[] = "s";
    const std::string_view tooLarge(small, std::size_t{1} << 29);
    const std::string_view togetherTooLarge(small, (std::size_t{1} << 29) - 2);
    RowStore rows(2);
    rows.Add({"a", "b"});
    EXPECT_THROW(rows.Add({"x", tooLarge}), std::length_error);
    EXPECT_THROW(rows.Add({"xy", togetherTooLarge}), std::length_error);
    EXPECT_THROW(rows.SetCell(0, 1, tooLarge), std::length_error);
    EXPECT_EQ(rows.Count(), 1);
    EXPECT_EQ(rows.Cell(0, 0), "a");
    EXPECT_EQ(rows.Cell(0, 1), "b");
    rows.Add({"c", "d"});
    rows.SetCell(1, 0, "e");
    EXPECT_EQ(Firsts(rows), "ae");
    EXPECT_EQ(rows.Bookmark(1), 1);
    EXPECT_EQ(rows.ValueBytes(), 4u);
}

TEST(RowStore, StopsAtItsBudgetWithEveryRowSoFarWhole) {
    constexpr std::size_t kBudget = 64 * 1024;
    const std::string wide(300, 'w');
    // Rows begun through the fetch path and through Add stop the same way: the row that would
    // pass the budget is dropped whole, also when its second cell is the one that does not fit.
    for (const bool fetchPath : {true, false}) {
        RowStore rows(2);
        rows.SetBudget(kBudget);
        int added = 0;
        try {
            for (;; ++added) {
                const std::string first = std::to_string(added);
                if (fetchPath) {
                    rows.BeginRow();
                    rows.AppendCell(first.data(), first.size());
                    rows.AppendCell(wide.data(), wide.size());
                    rows.EndRow(std::nullopt);
                } else {
                    rows.Add({first, wide});
                }
            }
        } catch (const MemoryBudgetExceeded&) {
        }
        ASSERT_GT(added, 100) << fetchPath;
        EXPECT_EQ(rows.Count(), added);
        EXPECT_LE(rows.HeldBytes(), kBudget + sizeof(RowStore) + 1024);
        EXPECT_EQ(rows.Cell(added - 1, 0), std::to_string(added - 1));
        EXPECT_EQ(rows.Cell(added - 1, 1), wide);
        // Still full: the next row is refused as well, and nothing is lost.
        EXPECT_THROW(rows.Add({"x", wide}), MemoryBudgetExceeded);
        EXPECT_EQ(rows.Count(), added);
        // Lifting the budget lets it grow again.
        rows.SetBudget(0);
        rows.Add({"y", "z"});
        EXPECT_EQ(rows.Cell(added, 1), "z");
    }
}

TEST(RowStore, HoldsLittleBeyondTheValues) {
    RowStore rows(6);
    const std::string value(20, 'v');
    for (int i = 0; i < 10000; ++i) {
        rows.BeginRow();
        for (int c = 0; c < 6; ++c) rows.AppendCell(value.data(), value.size());
        rows.EndRow(i);
    }
    rows.Compact();
    EXPECT_EQ(rows.ValueBytes(), 10000u * 120u);
    EXPECT_LT(rows.HeldBytes(), rows.ValueBytes() * 3 / 2);
}

}  // namespace
}  // namespace tabellon
