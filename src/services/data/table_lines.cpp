#include "services/data/table_lines.h"

#include <algorithm>
#include <climits>

#include "text/utf8.h"

namespace tabellon {

namespace {

// Above every width a cell can have: CellWidth brings it down to the widest.
constexpr int kMaxWidth = INT_MAX;

}  // namespace

std::unique_ptr<TableLines> TableLines::Open(std::unique_ptr<TablePages> pages,
                                             std::string caption) {
    DbQuery* first = pages->RowAt(0);
    if (first == nullptr) return nullptr;
    std::unique_ptr<TableLines> lines(new TableLines(std::move(pages), std::move(caption)));
    std::string alias;
    bool aliasAsked = false;
    for (int i = 0; i < first->FieldCount(); ++i) {
        const Field& field = first->Fields(i);
        const Alignment alignment = ColumnAlignment(field.DataType());
        const int width = CellWidth(ColumnWidth(field));
        if (alignment == Alignment::Right) {
            if (!aliasAsked) alias = lines->pages_->RowidAlias();
            aliasAsked = true;
            if (alias.empty() || field.FieldName() != alias || lines->rowidColumn_ >= 0) {
                return nullptr;
            }
            lines->rowidColumn_ = i;
            lines->rowidBaseWidth_ = width;
        }
        lines->names_.push_back(field.DisplayName());
        lines->block_.widths.push_back(width);
        lines->alignments_.push_back(alignment);
    }
    lines->block_.firstRow = kHeadLines;
    lines->Refit();
    lines->MakeHeader();
    return lines;
}

bool TableLines::Refit() {
    if (rowidColumn_ < 0) return false;
    // The run widens a number's column to its longest text, at most the widest cell; of the
    // rowids that is the smallest's or the largest's.
    int longest = 0;
    if (const auto range = pages_->RowidRange()) {
        longest = static_cast<int>(std::max(std::to_string(range->first).size(),
                                            std::to_string(range->second).size()));
    }
    const int width = std::max(rowidBaseWidth_, std::min(longest, CellWidth(kMaxWidth)));
    int& current = block_.widths[static_cast<std::size_t>(rowidColumn_)];
    if (width == current) return false;
    current = width;
    MakeHeader();
    return true;
}

void TableLines::MakeHeader() {
    header_.clear();
    block_.starts.clear();
    for (std::size_t i = 0; i < names_.size(); ++i) {
        block_.starts.push_back(static_cast<int>(Utf8Length(header_)));
        header_ += PadCell(names_[i], block_.widths[i], alignments_[i]);
    }
}

bool TableLines::Placed(std::int64_t line) {
    const std::int64_t row = line - kHeadLines;
    return row < 0 || row >= pages_->RowCount() || RowOfLine(line) != nullptr;
}

DbQuery* TableLines::RowOfLine(std::int64_t line) {
    const std::int64_t row = line - kHeadLines;
    if (row < 0 || row >= pages_->RowCount()) return nullptr;
    return pages_->RowAt(row);
}

std::string TableLines::Line(std::int64_t line) {
    if (line == 0) return caption_;
    if (line == 1) return header_;
    if (line == 2) return RuleLine(header_);
    const std::int64_t rows = pages_->RowCount();
    if (line - kHeadLines >= rows) return line - kHeadLines - rows == 2 ? "OK" : "";
    DbQuery* page = RowOfLine(line);
    if (page == nullptr) return {};
    std::string text;
    text.reserve(header_.size());
    for (std::size_t i = 0; i < block_.widths.size(); ++i) {
        text += PadCell(page->Fields(static_cast<int>(i)).AsFullString(), block_.widths[i],
                        alignments_[i]);
    }
    return text;
}

std::optional<TableLines::CellValue> TableLines::ValueAt(std::int64_t line, int character) {
    const int column = ResultLayout::ColumnAt(block_, character);
    if (column < 0) return std::nullopt;
    DbQuery* page = RowOfLine(line);
    if (page == nullptr) return std::nullopt;
    const Field& field = page->Fields(column);
    std::string text = field.AsFullString();
    const bool cut = Utf8Length(text) > static_cast<std::size_t>(block_.widths[column]);
    if (!HidesPartOfValue(field, text, cut)) return CellValue{std::move(text), false};
    return CellValue{
        DescribeCellValue(WholeValueCell(field, text, static_cast<std::size_t>(line), column)),
        true};
}

}  // namespace tabellon
