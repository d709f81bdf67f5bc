#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tabellon {

// Where the result blocks of a results text are, and the whole values its cells do not show:
// what a reader of the text alone cannot tell (a cut value, a blob, a line break shown as "~").
// Written beside the lines by the data module; line numbers are indices into those lines.
class ResultLayout {
  public:
    struct Block {
        std::size_t caption = 0;    // the block's first line
        std::size_t firstRow = 0;   // its first data row (caption + 3)
        std::size_t end = 0;        // one past its last data row
        std::vector<int> starts;    // the character where each column's cell begins in a row
        std::vector<int> widths;    // each column's width in characters
    };
    struct Cell {
        std::size_t line = 0;
        int column = 0;
        bool blob = false;
        std::string value;     // the whole text, or the first kHeldBlobBytes of a blob
        std::size_t size = 0;  // the blob's whole size in bytes
    };
    // A blob is held only as far as its hex makes sense to read.
    static constexpr std::size_t kHeldBlobBytes = 64 * 1024;

    const std::vector<Block>& Blocks() const { return blocks_; }
    void AddBlock(Block block) { blocks_.push_back(std::move(block)); }
    void AddCell(Cell cell);
    // Forgets the whole values of the line and those after it (a row that was not written).
    void DropCellsFrom(std::size_t line);
    void Clear();
    bool Empty() const { return blocks_.empty(); }
    // Bytes the whole values take, as the memory budget counts them.
    std::size_t HeldBytes() const { return heldBytes_; }

    // The block whose lines (caption to its last row) hold the line; nullptr when none does.
    const Block* BlockAt(std::size_t line) const;
    // The column of a row line's block whose cell holds the character (from the blank before
    // it to the bar after it); -1 past the last.
    static int ColumnAt(const Block& block, int character);
    // The whole value of a cell when its text does not show it; nullptr when the text does.
    const Cell* CellAt(std::size_t line, int column) const;

  private:
    std::vector<Block> blocks_;
    std::vector<Cell> cells_;  // in the order written: by line, then column
    std::size_t heldBytes_ = 0;
};

// What the value pane shows for a cell: a text in full, a blob as its size and its bytes in hex.
std::string DescribeCellValue(const ResultLayout::Cell& cell);

// The lines of the block Convert works on: the block holding `caretLine`, else the last block;
// without blocks (a definition, an older text) all lines.
std::vector<std::string> LinesToConvert(const std::vector<std::string>& lines,
                                        const ResultLayout& layout, std::size_t caretLine);

}  // namespace tabellon
