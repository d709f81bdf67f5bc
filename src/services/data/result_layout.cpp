/*
 * Records where result blocks sit in the text and the whole values their cells hide, and finds
 * them by line and character. Blocks must arrive sorted by caption and cells by line then column:
 * BlockAt and CellAt binary-search them, and DropCellsFrom trims from the back.
 */
#include "services/data/result_layout.h"

#include <algorithm>

namespace tabellon {

// A blob's size keeps its full byte count even if the caller left it short; only the first
// kHeldBlobBytes stay, and shrink_to_fit makes the counted capacity match that cut.
void ResultLayout::AddCell(Cell cell) {
    if (cell.blob) {
        cell.size = std::max(cell.size, cell.value.size());
        if (cell.value.size() > kHeldBlobBytes) {
            cell.value.resize(kHeldBlobBytes);
            cell.value.shrink_to_fit();
        }
    }
    heldBytes_ += sizeof(Cell) + cell.value.capacity();
    cells_.push_back(std::move(cell));
}

// Subtracts exactly what AddCell added for that cell.
void ResultLayout::DropCellsFrom(std::size_t line) {
    while (!cells_.empty() && cells_.back().line >= line) {
        heldBytes_ -= sizeof(Cell) + cells_.back().value.capacity();
        cells_.pop_back();
    }
}

void ResultLayout::Clear() {
    blocks_.clear();
    cells_.clear();
    heldBytes_ = 0;
}

const ResultLayout::Block* ResultLayout::BlockAt(std::size_t line) const {
    const auto after = std::upper_bound(
        blocks_.begin(), blocks_.end(), line,
        [](std::size_t wanted, const Block& block) { return wanted < block.caption; });
    if (after == blocks_.begin()) return nullptr;
    const Block& block = *(after - 1);
    return line < block.end ? &block : nullptr;
}

int ResultLayout::ColumnAt(const Block& block, int character) {
    // A cell reaches from the blank before it to the bar after it.
    int column = -1;
    for (std::size_t i = 0; i < block.starts.size() && block.starts[i] <= character + 1; ++i) {
        column = static_cast<int>(i);
    }
    // A character left of the first start still counts as the first column.
    if (column < 0) return block.starts.empty() ? -1 : 0;
    const auto last = static_cast<std::size_t>(column);
    // With starts {0, 8} and widths {5, 3}, character 7 picks column 1, and character 13 falls
    // past 8+3+1, giving -1.
    return character <= block.starts[last] + block.widths[last] + 1 ? column : -1;
}

const ResultLayout::Cell* ResultLayout::CellAt(std::size_t line, int column) const {
    const auto found = std::lower_bound(
        cells_.begin(), cells_.end(), std::make_pair(line, column),
        [](const Cell& cell, const std::pair<std::size_t, int>& wanted) {
            return std::make_pair(cell.line, cell.column) < wanted;
        });
    if (found == cells_.end() || found->line != line || found->column != column) return nullptr;
    return &*found;
}

std::string DescribeCellValue(const ResultLayout::Cell& cell) {
    if (!cell.blob) return cell.value;
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const std::size_t size = std::max(cell.size, cell.value.size());
    std::string text = "BLOB, " + std::to_string(size) + (size == 1 ? " byte" : " bytes");
    if (size == 0) return text;
    text += ":\n";
    for (std::size_t i = 0; i < cell.value.size(); ++i) {
        const auto byte = static_cast<unsigned char>(cell.value[i]);
        if (i > 0) text += i % 16 == 0 ? '\n' : ' ';
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    // 70000 bytes with 65536 held ends in "… and 4464 more bytes".
    if (size > cell.value.size()) {
        text += "\n\u2026 and " + std::to_string(size - cell.value.size()) + " more bytes";
    }
    return text;
}

std::vector<std::string> LinesToConvert(const std::vector<std::string>& lines,
                                        const ResultLayout& layout, std::size_t caretLine) {
    if (layout.Empty()) return lines;
    const ResultLayout::Block* block = layout.BlockAt(caretLine);
    if (block == nullptr) block = &layout.Blocks().back();
    const std::size_t end = std::min(block->end, lines.size());
    if (block->caption >= end) return {};
    return {lines.begin() + static_cast<std::ptrdiff_t>(block->caption),
            lines.begin() + static_cast<std::ptrdiff_t>(end)};
}

}  // namespace tabellon
