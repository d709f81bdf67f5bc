#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "access/db_query.h"
#include "access/field.h"
#include "services/data/result_layout.h"

namespace tabellon {

// The cells of the fixed-width result text, shared by the results renderer and its tests.

enum class Alignment { Left, Right };

// Text and memo columns read left to right; numbers, dates and the rest line up on the right.
Alignment ColumnAlignment(FieldType type);
// The larger of the column's display width and the length of its name.
int ColumnWidth(const Field& field);
// A width as cells use it: below 1 becomes 8, above kMaxCellWidth becomes kMaxCellWidth.
int CellWidth(int width);
inline constexpr int kMaxCellWidth = 128;
// A cell of exactly `width` characters written onto the end of a line, as PadCell makes it;
// answers whether the text was cut.
bool AppendPaddedCell(std::string& line, std::string_view text, int width, Alignment alignment);
// The text cut to the cell width, line breaks shown as "~", padded to the width on the side
// the alignment asks for, followed by " | ". A cut text ends with kCutMark at its last position,
// so that no value is cut without a sign.
std::string PadCell(std::string_view text, int width, Alignment alignment);
inline constexpr std::string_view kCutMark = "\u2026";
// Whether a cell's text leaves out part of its value: cut, a line break shown as "~", a blob's
// bytes, a text after a zero character.
bool HidesPartOfValue(const Field& field, std::string_view shown, bool cut);
bool HidesPartOfValueAt(const Field& field, int row, std::string_view shown, bool cut);
// The whole value of a cell whose text leaves part of it out, as the value pane shows it.
ResultLayout::Cell WholeValueCell(const Field& field, const std::string& shown, std::size_t line,
                                  int column);
ResultLayout::Cell WholeValueCellAt(const Field& field, int row, const std::string& shown,
                                    std::size_t line, int column);
// "|" under every "|" of the header, "-" under every other character.
std::string RuleLine(std::string_view header);
// A result block's first line: the one-line "SELECT * FROM" text itself, else "results:".
std::string ResultsCaption(const DbQuery& query);
// The line that ends a result cut at the memory budget, naming the rows shown.
std::string CutLine(std::size_t budget, int rows);

}  // namespace tabellon
