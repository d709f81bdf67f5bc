#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tabellon {

// The rows of a result set. Cells live in one growing byte arena so that many narrow cells cost
// little beyond their bytes. Each row is addressed by its position in fetch order; bookmarks are
// running numbers in the order rows were added.
class FResult {
public:
    explicit FResult(int columnCount = 0) : columns_(columnCount) {}

    int ColumnCount() const { return columns_; }
    int Count() const { return static_cast<int>(order_.size()); }

    // Appends a row; cells are nullopt for NULL. key: the rowid, or nullopt to use the position.
    void Add(const std::vector<std::optional<std::string_view>>& cells,
             std::optional<std::int64_t> key = std::nullopt);
    void Insert(int position, const std::vector<std::optional<std::string_view>>& cells,
                std::optional<std::int64_t> key = std::nullopt);
    void Delete(int position);  // ignored when out of range

    bool IsNull(int position, int column) const;
    std::string_view Cell(int position, int column) const;
    void SetCell(int position, int column, std::optional<std::string_view> value);
    std::int64_t Key(int position) const;
    int Bookmark(int position) const;   // -1 when out of range
    int FindBookmark(int bookmark) const;  // -1 when absent
    std::size_t ValueBytes() const;     // bytes of the stored values, for accounting
    std::size_t HeldBytes() const;      // bytes the store holds in all

    // Fast path for fetching: begin a row, append its cells in column order, finish it.
    void BeginRow();
    void AppendCell(const char* bytes, std::size_t size);
    void AppendNull();
    void EndRow(std::optional<std::int64_t> key);

private:
    int columns_;
    // ...implementation-defined members
    std::vector<std::uint32_t> order_;
};

}  // namespace tabellon
