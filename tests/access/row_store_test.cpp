#include "access/row_store.h"

#include <gtest/gtest.h>

namespace tabellon {
namespace {

using Cells = std::vector<std::optional<std::string_view>>;

// The first column of every row, in position order; NULL shows as "-".
std::string Firsts(const FResult& rows) {
    std::string text;
    for (int i = 0; i < rows.Count(); ++i) {
        text += rows.IsNull(i, 0) ? "-" : std::string(rows.Cell(i, 0));
    }
    return text;
}

TEST(FResult, KeepsCellsBookmarksAndKeysThroughInsertAndDelete) {
    FResult rows(2);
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

TEST(FResult, SetCellChangesOneCellOnly) {
    FResult rows(3);
    rows.Add({"x", "yy", "zzz"});
    rows.Add({"1", "2", "3"});
    rows.SetCell(0, 1, "a much longer value");
    rows.SetCell(0, 2, std::nullopt);
    EXPECT_EQ(rows.Cell(0, 0), "x");
    EXPECT_EQ(rows.Cell(0, 1), "a much longer value");
    EXPECT_TRUE(rows.IsNull(0, 2));
    EXPECT_EQ(rows.Cell(1, 1), "2");
}

TEST(FResult, HoldsLittleBeyondTheValues) {
    FResult rows(6);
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
