/*
 * Lays a query result out as text lines: a caption, a header, a rule line, one line per row and,
 * two lines below the last row, "OK". Open fixes each column's start, width and alignment from the
 * first row's fields. Line builds each line on demand from the TablePages rows, and ValueAt maps a
 * line and character position back to a cell through the same column block.
 */
#include "services/table_lines.h"

#include "access/utf8.h"

namespace tabellon {

std::unique_ptr<TableLines> TableLines::Open(std::unique_ptr<TablePages> pages,
                                             std::string caption) {
    // An empty result gives no lines object; the caller gets null.
    DbQuery* first = pages->RowAt(0);
    if (first == nullptr) return nullptr;
    std::unique_ptr<TableLines> lines(new TableLines(std::move(pages), std::move(caption)));
    for (int i = 0; i < first->FieldCount(); ++i) {
        const Field& field = first->Fields(i);
        const Alignment alignment = ColumnAlignment(field.DataType());
        // Only results without a right-aligned column are laid out this way; one such column makes
        // Open answer null.
        if (alignment == Alignment::Right) return nullptr;
        const int width = CellWidth(ColumnWidth(field));
        // Starts count the UTF-8 characters of the header built so far, not bytes, so ColumnAt can
        // match them against a character position.
        lines->block_.starts.push_back(static_cast<int>(Utf8Length(lines->header_)));
        lines->block_.widths.push_back(width);
        lines->alignments_.push_back(alignment);
        lines->header_ += PadCell(field.DisplayName(), width, alignment);
    }
    lines->block_.firstRow = kHeadLines;
    return lines;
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
    // Past the rows, the line two below the last row reads "OK" and the others are empty; with 5
    // rows, row index 7 gives "OK", while 5 and 6 give "".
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
    // Cut means the value has more characters than its column is wide. Only when HidesPartOfValue
    // says the cell shows less than the whole value is the text replaced by a description of the
    // whole cell, with the flag set.
    const bool cut = Utf8Length(text) > static_cast<std::size_t>(block_.widths[column]);
    if (!HidesPartOfValue(field, text, cut)) return CellValue{std::move(text), false};
    return CellValue{
        DescribeCellValue(WholeValueCell(field, text, static_cast<std::size_t>(line), column)),
        true};
}

}  // namespace tabellon
