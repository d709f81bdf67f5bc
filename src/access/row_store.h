#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace tabellon {

// The engine's storage class of a value, kept so that values are shown and written back as the
// engine holds them whatever the declared column type.
enum class StorageClass { Null, Integer, Real, Text, Blob };

// Raised when a row would take the store past its memory budget. The row being built is dropped
// first; the rows already in the store stay whole and usable.
class MemoryBudgetExceeded : public std::runtime_error {
  public:
    MemoryBudgetExceeded() : std::runtime_error("memory budget of the result exceeded") {}
};

// The rows of a result set. Rows live in large byte blocks, each row as a small table of cell
// end offsets followed by its cells' bytes, so that many narrow cells cost little beyond their
// bytes and nothing is copied as the store grows. An offset carries its cell's storage class in
// its top bits, which limits a row to 512 MiB of values.
// Each row is addressed by its position in fetch order; bookmarks are running numbers in the order
// rows were added.
class RowStore {
  public:
    explicit RowStore(int columnCount = 0) : columns_(columnCount) {}

    int ColumnCount() const { return columns_; }
    int Count() const { return count_.value.load(std::memory_order_acquire); }

    // Lets other threads read the rows while one thread appends them: a reader holds ReadLock
    // while it reads and reads only below Count. Rows stay where they are once counted; only the
    // row table's growth and Compact move anything, and they wait for the readers.
    void ShareWithReaders();
    std::shared_lock<std::shared_mutex> ReadLock() const;

    // Appends a row of texts; cells are nullopt for NULL. key: the rowid, or nullopt to use the
    // position.
    void Add(const std::vector<std::optional<std::string_view>>& cells,
             std::optional<std::int64_t> key = std::nullopt);
    // Inserts a row before `position` (at the end when the position is past it).
    void Insert(int position, const std::vector<std::optional<std::string_view>>& cells,
                std::optional<std::int64_t> key = std::nullopt);
    void Delete(int position);  // ignored when out of range

    bool Contains(int position) const { return position >= 0 && position < Count(); }
    // Cells of a position out of range read as NULL.
    bool IsNull(int position, int column) const;
    std::string_view Cell(int position, int column) const;
    StorageClass Class(int position, int column) const;
    // Replaces one cell; the value keeps the class of the cell it replaces (a blob in place of a
    // NULL), as the values written in place are those of blob streams.
    void SetCell(int position, int column, std::optional<std::string_view> value);
    std::int64_t Key(int position) const;
    int Bookmark(int position) const;      // -1 when out of range
    int FindBookmark(int bookmark) const;  // -1 when absent
    std::size_t ValueBytes() const;        // bytes of the stored values of the rows present
    std::size_t HeldBytes() const;         // bytes the store holds in all

    // Fast path for fetching: begin a row, append its cells in column order, finish it. A row
    // whose values pass the limit throws length_error; the store is then to be discarded.
    void BeginRow();
    void AppendCell(const char* bytes, std::size_t size, StorageClass kind = StorageClass::Text);
    void AppendNull();
    void EndRow(std::optional<std::int64_t> key);
    // Gives back the spare capacity left by growing, once all rows are in.
    void Compact();

    // Bytes the store may hold (blocks and row table); 0 for no limit. Checked whenever the store
    // grows, which raises MemoryBudgetExceeded instead of growing past it.
    void SetBudget(std::size_t bytes) { budget_ = bytes; }
    std::size_t Budget() const { return budget_; }

  private:
    // Where a stored row begins in its block, and its key.
    struct StoredRow {
        const char* base;
        std::int64_t key;
    };
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t size;
        std::size_t used;
    };
    // Cell end offset: bit 31 marks NULL, bits 29-30 hold the class of a value.
    static constexpr std::uint32_t kNullFlag = 0x80000000u;
    static constexpr int kClassShift = 29;
    static constexpr std::uint32_t kOffsetLimit = 1u << kClassShift;
    static constexpr std::uint32_t kOffsetMask = kOffsetLimit - 1;

    std::size_t HeaderBytes() const { return static_cast<std::size_t>(columns_) * 4; }
    // The stored row at a position; throws for a cell out of range.
    const StoredRow& RowAt(int position, int column) const;
    // A cell's end offset relative to its row's first cell byte, with the flags.
    std::uint32_t End(const char* base, int column) const;
    void SetEnd(std::uint32_t end);
    // Makes room for `bytes` more in the current block, moving the row being built if needed.
    void Reserve(std::size_t bytes);
    void AppendRow(const std::vector<std::optional<std::string_view>>& cells);
    // Drops the row being built, leaving the store as it was before BeginRow.
    void AbandonRow();
    std::uint32_t FinishRow(std::optional<std::int64_t> key, int position);
    // Positions map straight onto stored rows until a row is inserted or deleted.
    std::uint32_t Stored(int position) const {
        return reordered_ ? order_[position] : static_cast<std::uint32_t>(position);
    }
    void Reorder();
    // Raises MemoryBudgetExceeded, dropping the row being built, when `more` bytes of growth
    // would pass the budget.
    void CheckBudget(std::size_t more);
    // What the budget counts now: blocks and row table.
    std::size_t Counted() const;
    // Bytes the budget still allows (0 when none, or no budget).
    std::size_t Room() const;
    // How many of `perRow` the rows that still fit the budget take, judged by the rows so far.
    std::size_t RowsRoomFor(std::size_t perRow) const;

    int columns_;
    std::size_t budget_ = 0;
    std::size_t blockBytes_ = 0;  // sum of the blocks' sizes
    std::vector<Block> blocks_;
    std::size_t rowLength_ = 0;      // bytes of the row being built, its offset table included
    int rowCells_ = 0;               // cells of the row being built
    std::vector<StoredRow> stored_;  // index = bookmark
    // Counted rows are whole: a reader on another thread that sees the count sees their bytes.
    struct RowCount {
        std::atomic<int> value{0};
        RowCount() = default;
        RowCount(const RowCount& other) : value(other.value.load()) {}
        RowCount& operator=(const RowCount& other) {
            value.store(other.value.load());
            return *this;
        }
    };
    RowCount count_;
    std::unique_ptr<std::shared_mutex> readers_;  // set while readers on other threads may come
    // Gives the row table room for `capacity` rows, waiting for the readers.
    void GrowTable(std::size_t capacity);
    bool reordered_ = false;
    std::vector<std::uint32_t> order_;  // position -> stored row, once reordered
};

}  // namespace tabellon
