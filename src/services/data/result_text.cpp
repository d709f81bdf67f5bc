/*
 * Builds the pieces of the fixed-width results text: padded and cut cells, the rule under a
 * header, the caption and the line that ends a result cut at the memory budget. It also decides
 * when a cell's text leaves part of its value out, and gathers that whole value for the value
 * pane. PadCell and the row builders both go through AppendPaddedCell, and RuleLine counts
 * characters the same way, so the rule lines up under every header cell.
 */
#include "services/data/result_text.h"

#include <algorithm>
#include <vector>

#include "access/errors.h"
#include "access/memory_release.h"
#include "text/text_util.h"
#include "text/utf8.h"
#include "services/data/data_module.h"
#include "services/data/result_layout.h"

namespace tabellon {

// A cell of exactly `width` characters written straight onto the end of a line, so that rows
// are built without temporaries.
bool AppendPaddedCell(std::string& line, std::string_view text, int width, Alignment alignment) {
    // Length counts characters, not bytes. A text longer than the width keeps width - 1 of them so
    // that the cut mark fills the last place: width 5 and "abcdefg" give "abcd" plus the mark.
    const std::size_t length = Utf8Length(text);
    const bool cut = length > static_cast<std::size_t>(width);
    const std::string_view kept = cut ? Utf8Prefix(text, width - 1) : text;
    const std::size_t padding = cut ? 0 : width - length;
    if (alignment == Alignment::Right) line.append(padding, ' ');
    // Only the text appended from here is scanned, so the padding and earlier cells are left
    // alone; each CR or LF becomes one "~", which keeps the character count unchanged.
    const std::size_t start = line.size();
    line += kept;
    std::replace_if(
        line.begin() + start, line.end(), [](char c) { return c == '\r' || c == '\n'; }, '~');
    if (cut) line += kCutMark;
    if (alignment == Alignment::Left) line.append(padding, ' ');
    line += " | ";
    return cut;
}

// Keeps the one-line "SELECT * FROM" text as a caption; anything else is announced plainly.
std::string ResultsCaption(const DbQuery& query) {
    const auto& lines = query.SQL();
    // Only a single-line text is kept as the caption, so a caption never breaks across lines.
    if (lines.size() == 1 && lines.front().starts_with("SELECT * FROM ")) return lines.front();
    return "results:";
}

ResultLayout::Cell WholeValueCell(const Field& field, const std::string& shown, std::size_t line,
                                  int column) {
    return WholeValueCellAt(field, field.CurrentRow(), shown, line, column);
}

ResultLayout::Cell WholeValueCellAt(const Field& field, int row, const std::string& shown,
                                    std::size_t line, int column) {
    // A blob keeps only its first kHeldBlobBytes bytes, and a text keeps its stored bytes whole,
    // line breaks and zero characters included. Any other class keeps the shown text, and the size
    // is the stored byte count in every case.
    const bool blob = field.StorageClassAt(row) == StorageClass::Blob;
    const std::string_view bytes = field.ValueAt(row);
    const bool stored = field.StorageClassAt(row) == StorageClass::Text;
    return {line, column, blob,
            blob     ? std::string(bytes.substr(0, ResultLayout::kHeldBlobBytes))
            : stored ? std::string(bytes)
                     : shown,
            bytes.size()};
}

bool HidesPartOfValue(const Field& field, std::string_view shown, bool cut) {
    return HidesPartOfValueAt(field, field.CurrentRow(), shown, cut);
}

bool HidesPartOfValueAt(const Field& field, int row, std::string_view shown, bool cut) {
    const StorageClass kind = field.StorageClassAt(row);
    // A blob's cell never shows its bytes, so it always hides something; integers, reals and NULLs
    // hide something only when cut.
    if (kind == StorageClass::Blob) return true;
    if (kind != StorageClass::Text) return cut;
    return cut || shown.find_first_of("\r\n") != std::string_view::npos ||
           field.ValueAt(row).find('\0') != std::string_view::npos;
}

Alignment ColumnAlignment(FieldType type) {
    return type == FieldType::ftString || type == FieldType::ftMemo ? Alignment::Left
                                                                    : Alignment::Right;
}

int ColumnWidth(const Field& field) {
    return std::max(field.DisplayWidth(), static_cast<int>(Utf8Length(field.DisplayName())));
}

int CellWidth(int width) {
    // For example, 0 becomes 8 and 300 becomes 128.
    if (width < 1) return 8;
    return std::min(width, kMaxCellWidth);
}

std::string PadCell(std::string_view text, int width, Alignment alignment) {
    std::string cell;
    AppendPaddedCell(cell, text, CellWidth(width), alignment);
    return cell;
}

std::string RuleLine(std::string_view header) {
    std::string rule;
    rule.reserve(header.size());
    // Characters are counted as the cells were padded, malformed bytes included.
    for (std::size_t pos = 0; pos < header.size(); pos += Utf8CharLength(header, pos)) {
        rule += header[pos] == '|' ? '|' : '-';
    }
    return rule;
}

std::string CutLine(std::size_t budget, int rows) {
    // A budget of 1 MiB or more is named in whole MiB, rounded down, and a smaller one in whole
    // KiB: 3.5 MiB reads "3 MiB" and 512 KiB reads "512 KiB".
    const std::string limit = budget >= (std::size_t{1} << 20)
                                  ? std::to_string(budget >> 20) + " MiB"
                                  : std::to_string(budget >> 10) + " KiB";
    return "CUT: the result was cut after " + std::to_string(rows) +
           " rows at the memory limit of " + limit +
           "; narrow it with WHERE or LIMIT, or raise RESULTMB in [MEMORY] of the settings file";
}

}  // namespace tabellon
