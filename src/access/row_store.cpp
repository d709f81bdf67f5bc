/*
 * Stores result rows as packed bytes in a chain of growing blocks. Each row is a header of 4-byte
 * end words, holding an offset plus class bits or a null flag, followed by its cell bytes. A table
 * of StoredRow entries points at each row and holds its key. A row is written by BeginRow, one
 * AppendCell or AppendNull per column, then EndRow. Insert, Delete and SetCell never move bytes
 * already stored: positions map through order_ once Reorder has run, and an edit writes a new copy
 * of the row. With a budget, every block and table growth is checked against it, and readers on
 * other threads are shut out only while GrowTable or Compact moves memory.
 */
#include "access/row_store.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <stdexcept>

namespace tabellon {

namespace {
// Blocks double from 4096 bytes up to 1 MiB; a row larger than that gets a block of exactly the
// size it needs.
constexpr std::size_t kFirstBlockSize = 4096;
constexpr std::size_t kMaxBlockSize = 1 << 20;

// Classes of values by their offset bits; the text class is 0 so that plain rows need no bits.
constexpr StorageClass kValueClasses[] = {StorageClass::Text, StorageClass::Integer,
                                          StorageClass::Real, StorageClass::Blob};

// Offset bits of each class, indexed by the class (NULL has its own flag instead).
constexpr std::uint32_t kClassCodes[] = {0, 1, 2, 0, 3};

// std::less gives a total order even for pointers into unrelated arrays, which the built-in < does
// not promise.
bool Within(const char* pointer, const char* begin, const char* end) {
    return !std::less<const char*>()(pointer, begin) && !std::less<const char*>()(end, pointer);
}
}  // namespace

std::size_t RowStore::Counted() const {
    return blockBytes_ + stored_.capacity() * sizeof(StoredRow);
}

std::size_t RowStore::Room() const {
    const std::size_t counted = Counted();
    return budget_ > counted ? budget_ - counted : 0;
}

std::size_t RowStore::RowsRoomFor(std::size_t perRow) const {
    // Each further row also needs its bytes, as the rows so far did.
    if (Count() == 0 || blocks_.empty()) return Room();
    // Average bytes per row so far; each further row needs that plus a table entry, and the result
    // is the rows that fit times perRow.
    const std::size_t used = blockBytes_ - (blocks_.back().size - blocks_.back().used);
    const std::size_t rowBytes = used / static_cast<std::size_t>(Count());
    const std::size_t rows = Room() / (rowBytes + sizeof(StoredRow));
    return rows * perRow;
}

// A budget of 0 means no limit. The row under way is abandoned before the throw, so only whole
// rows remain.
void RowStore::CheckBudget(std::size_t more) {
    if (budget_ == 0 || more <= Room()) return;
    AbandonRow();
    throw MemoryBudgetExceeded();
}

void RowStore::Reserve(std::size_t bytes) {
    // A row must stay contiguous, so when it no longer fits, the bytes written for it so far move
    // into the new block.
    if (!blocks_.empty() && blocks_.back().used + bytes <= blocks_.back().size) return;
    const std::size_t grown = blocks_.empty() ? kFirstBlockSize : blocks_.back().size * 2;
    const std::size_t needed = rowLength_ + bytes;
    std::size_t size = std::max(std::min(grown, kMaxBlockSize), needed);
    // Near the budget a smaller block takes what the rows to come can fill, so the cut comes at
    // the budget itself and not at a block left half empty.
    if (budget_ != 0 && Count() > 0) {
        // The average row size passed to RowsRoomFor gives the bytes the remaining rows could
        // fill, but never less than this row needs.
        const std::size_t used = blockBytes_ - (blocks_.back().size - blocks_.back().used);
        size =
            std::max(needed, std::min(size, RowsRoomFor(used / static_cast<std::size_t>(Count()))));
    }
    CheckBudget(size);
    blockBytes_ += size;
    Block block{std::make_unique_for_overwrite<char[]>(size), size, rowLength_};
    if (rowLength_ > 0) {
        std::memcpy(block.bytes.get(), stored_.back().base, rowLength_);
        blocks_.back().used -= rowLength_;
    }
    stored_.back().base = block.bytes.get();
    blocks_.push_back(std::move(block));
}

void RowStore::BeginRow() {
    if (budget_ != 0) {
        // The row table doubles when full, or near the budget grows by the rows that can still
        // come; that growth counts as well.
        if (stored_.size() == stored_.capacity()) {
            // With capacity 1000 and room for 300 more rows, the table grows by 300; with no room
            // it throws before any row is started.
            std::size_t more = std::max<std::size_t>(stored_.capacity(), 16);
            more = std::min(more, RowsRoomFor(1));
            if (more == 0) throw MemoryBudgetExceeded();
            GrowTable(stored_.capacity() + more);
        }
    }
    // All growth happens in GrowTable, under the lock, so the push_back below never reallocates a
    // table that readers may be using.
    if (stored_.size() == stored_.capacity()) {
        GrowTable(std::max<std::size_t>(stored_.capacity() * 2, 16));
    }
    const char* cursor =
        blocks_.empty() ? nullptr : blocks_.back().bytes.get() + blocks_.back().used;
    stored_.push_back({cursor, 0});
    rowLength_ = 0;
    rowCells_ = 0;
    if (columns_ == 0) return;
    Reserve(HeaderBytes());
    blocks_.back().used += HeaderBytes();
    rowLength_ = HeaderBytes();
}

void RowStore::SetEnd(std::uint32_t end) {
    // rowCells_ picks the next header slot, so cells must be appended in column order.
    char* slot = const_cast<char*>(stored_.back().base) + static_cast<std::size_t>(rowCells_) * 4;
    std::memcpy(slot, &end, sizeof end);
    ++rowCells_;
}

void RowStore::AppendCell(const char* bytes, std::size_t size, StorageClass kind) {
    if (kind == StorageClass::Null) {
        AppendNull();
        return;
    }
    // Checked before anything moves, and without a sum that could wrap.
    if (size >= kOffsetLimit - (rowLength_ - HeaderBytes())) {
        throw std::length_error("row too large");
    }
    // An empty value writes no bytes: its end equals the previous end, so Cell returns an empty
    // view while Class still reports a value.
    if (size > 0) {
        Reserve(size);
        Block& block = blocks_.back();
        std::memcpy(block.bytes.get() + block.used, bytes, size);
        block.used += size;
        rowLength_ += size;
    }
    // Class reads this code back through kValueClasses, so the two tables must invert each other
    // for every non-null class.
    SetEnd(static_cast<std::uint32_t>(rowLength_ - HeaderBytes()) |
           kClassCodes[static_cast<int>(kind)] << kClassShift);
}

void RowStore::AppendNull() {
    SetEnd(static_cast<std::uint32_t>(rowLength_ - HeaderBytes()) | kNullFlag);
}

void RowStore::AbandonRow() {
    // Reserve moves a growing row whole, so all of its bytes are in the last block, and lowering
    // that block's used count frees them.
    if (rowLength_ > 0) blocks_.back().used -= rowLength_;
    stored_.pop_back();
    rowLength_ = 0;
    rowCells_ = 0;
}

std::uint32_t RowStore::FinishRow(std::optional<std::int64_t> key, int position) {
    stored_.back().key = key.value_or(position);
    // Release order makes the row's bytes and table entry visible before the new count to readers
    // that load it with acquire.
    count_.value.store(Count() + 1, std::memory_order_release);
    return static_cast<std::uint32_t>(stored_.size() - 1);
}

void RowStore::EndRow(std::optional<std::int64_t> key) {
    const std::uint32_t stored = FinishRow(key, Count());
    // Once order_ maps positions, a new last row must be listed there too.
    if (reordered_) order_.push_back(stored);
}

void RowStore::AppendRow(const std::vector<std::optional<std::string_view>>& cells) {
    BeginRow();
    try {
        for (int column = 0; column < columns_; ++column) {
            // Missing trailing cells and absent values become nulls; cells beyond columns_ are
            // ignored.
            const bool present = column < static_cast<int>(cells.size()) && cells[column];
            if (present) {
                AppendCell(cells[column]->data(), cells[column]->size());
            } else {
                AppendNull();
            }
        }
    } catch (...) {
        AbandonRow();
        throw;
    }
}

void RowStore::Add(const std::vector<std::optional<std::string_view>>& cells,
                  std::optional<std::int64_t> key) {
    AppendRow(cells);
    EndRow(key);
}

void RowStore::Reorder() {
    if (reordered_) return;
    // Identity map from position to stored index, so every position keeps its row; from here on
    // Insert and Delete edit only this list.
    order_.resize(static_cast<std::size_t>(Count()));
    std::iota(order_.begin(), order_.end(), 0u);
    reordered_ = true;
}

void RowStore::Insert(int position, const std::vector<std::optional<std::string_view>>& cells,
                     std::optional<std::int64_t> key) {
    // -3 becomes 0, and Count()+5 becomes Count(), which appends the row.
    position = std::clamp(position, 0, Count());
    Reorder();
    AppendRow(cells);
    order_.insert(order_.begin() + position, FinishRow(key, position));
}

void RowStore::Delete(int position) {
    if (!Contains(position)) return;
    Reorder();
    // The row's bytes and table entry stay, and its stored index is not reused, so Bookmark values
    // of other rows remain valid.
    order_.erase(order_.begin() + position);
    count_.value.store(Count() - 1, std::memory_order_release);
}

const RowStore::StoredRow& RowStore::RowAt(int position, int column) const {
    if (!Contains(position) || column < 0 || column >= columns_) {
        throw std::out_of_range("row store cell out of range");
    }
    // Not through the vector's checked access, which reads its end while the writer moves it.
    return stored_.data()[Stored(position)];
}

std::uint32_t RowStore::End(const char* base, int column) const {
    std::uint32_t end;
    // Rows start after cells of any length, so headers can be unaligned and are read with memcpy.
    std::memcpy(&end, base + static_cast<std::size_t>(column) * 4, sizeof end);
    return end;
}

bool RowStore::IsNull(int position, int column) const {
    return Class(position, column) == StorageClass::Null;
}

StorageClass RowStore::Class(int position, int column) const {
    // A position out of range reads as null, but a bad column still throws from RowAt.
    if (!Contains(position)) return StorageClass::Null;
    const std::uint32_t end = End(RowAt(position, column).base, column);
    if ((end & kNullFlag) != 0) return StorageClass::Null;
    return kValueClasses[(end >> kClassShift) & 3];
}

std::string_view RowStore::Cell(int position, int column) const {
    if (!Contains(position)) return {};
    const char* base = RowAt(position, column).base;
    // Cells "ab", null and "xyz" have ends 2, 2 with the null flag, and 5; column 2 then spans
    // bytes 2 to 5 after the header.
    const std::uint32_t begin = column == 0 ? 0 : End(base, column - 1) & kOffsetMask;
    const std::uint32_t end = End(base, column) & kOffsetMask;
    return {base + HeaderBytes() + begin, end - begin};
}

void RowStore::SetCell(int position, int column, std::optional<std::string_view> value) {
    RowAt(position, column);  // range check
    const StorageClass replaced = Class(position, column);
    const std::uint32_t stored = Stored(position);
    // Written as a new row at the end, whose place the stored row then takes. The cells read
    // stay valid meanwhile: blocks never move while rows are added.
    BeginRow();
    try {
        for (int c = 0; c < columns_; ++c) {
            if (c == column && !value) {
                AppendNull();
            } else if (c == column) {
                const StorageClass kind =
                    replaced == StorageClass::Null ? StorageClass::Blob : replaced;
                AppendCell(value->data(), value->size(), kind);
            } else {
                const std::string_view cell = Cell(position, c);
                AppendCell(cell.data(), cell.size(), Class(position, c));
            }
        }
    } catch (...) {
        AbandonRow();
        throw;
    }
    // The old bytes stay in their block unused, and the temporary entry is dropped. FinishRow
    // never runs, so Count is unchanged.
    stored_[stored].base = stored_.back().base;
    stored_.pop_back();
}

std::int64_t RowStore::Key(int position) const {
    return Contains(position) ? stored_[Stored(position)].key : -1;
}

int RowStore::Bookmark(int position) const {
    // The stored index, which Insert, Delete and SetCell leave in place; -1 when out of range.
    return Contains(position) ? static_cast<int>(Stored(position)) : -1;
}

int RowStore::FindBookmark(int bookmark) const {
    for (int position = 0; position < Count(); ++position) {
        if (static_cast<int>(Stored(position)) == bookmark) return position;
    }
    return -1;
}

std::size_t RowStore::ValueBytes() const {
    std::size_t bytes = 0;
    if (columns_ == 0) return 0;
    for (int position = 0; position < Count(); ++position) {
        // The last cell's end is the row's data length without its header; deleted rows and bytes
        // replaced by SetCell are not counted.
        bytes += End(stored_[Stored(position)].base, columns_ - 1) & kOffsetMask;
    }
    return bytes;
}

std::size_t RowStore::HeldBytes() const {
    std::size_t blockBytes = 0;
    for (const Block& block : blocks_) blockBytes += block.size;
    return sizeof(*this) + blockBytes + blocks_.capacity() * sizeof(Block) +
           stored_.capacity() * sizeof(StoredRow) + order_.capacity() * sizeof(std::uint32_t);
}

void RowStore::ShareWithReaders() {
    // Until this runs, ReadLock returns an empty lock and growth takes no lock, so it must come
    // before any other thread reads.
    if (readers_ == nullptr) readers_ = std::make_unique<std::shared_mutex>();
}

std::shared_lock<std::shared_mutex> RowStore::ReadLock() const {
    if (readers_ == nullptr) return {};
    return std::shared_lock(*readers_);
}

void RowStore::GrowTable(std::size_t capacity) {
    std::unique_lock<std::shared_mutex> moving;
    if (readers_ != nullptr) moving = std::unique_lock(*readers_);
    stored_.reserve(capacity);
}

void RowStore::Compact() {
    std::unique_lock<std::shared_mutex> moving;
    if (readers_ != nullptr) moving = std::unique_lock(*readers_);
    // Afterwards the last block is exactly full, so the next row opens a new block.
    if (!blocks_.empty() && blocks_.back().used < blocks_.back().size) {
        // The last block is mostly empty when the rows end early in it.
        Block& last = blocks_.back();
        auto exact = std::make_unique_for_overwrite<char[]>(last.used);
        std::memcpy(exact.get(), last.bytes.get(), last.used);
        const char* begin = last.bytes.get();
        const char* end = begin + last.size;
        for (StoredRow& row : stored_) {
            if (Within(row.base, begin, end)) row.base = exact.get() + (row.base - begin);
        }
        last.bytes = std::move(exact);
        blockBytes_ -= last.size - last.used;
        last.size = last.used;
    }
    blocks_.shrink_to_fit();
    stored_.shrink_to_fit();
    order_.shrink_to_fit();
}

}  // namespace tabellon
