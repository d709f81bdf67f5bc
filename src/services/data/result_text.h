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
// A width as cells use it: below 1 becomes 8, above 128 becomes 128.
int CellWidth(int width);
// The text cut to the cell width, line breaks shown as "~", padded to the width on the side
// the alignment asks for, followed by " | ". A cut text ends with kCutMark at its last position,
// so that no value is cut without a sign.
std::string PadCell(std::string_view text, int width, Alignment alignment);
inline constexpr std::string_view kCutMark = "\u2026";
// Whether a cell's text leaves out part of its value: cut, a line break shown as "~", a blob's
// bytes, a text after a zero character.
bool HidesPartOfValue(const Field& field, std::string_view shown, bool cut);
// The whole value of a cell whose text leaves part of it out, as the value pane shows it.
ResultLayout::Cell WholeValueCell(const Field& field, const std::string& shown, std::size_t line,
                                  int column);
// "|" under every "|" of the header, "-" under every other character.
std::string RuleLine(std::string_view header);
// Bytes a row's line will hold, as the widths known before the rows make it: a query that
// becomes text charges each row this much when it is fetched, so rows and lines fit the budget
// together.
std::size_t EstimatedLineBytes(const DbBaseQuery& query);

}  // namespace tabellon
