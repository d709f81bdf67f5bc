#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "access/entry_points.h"
#include "services/data/work_control.h"

namespace tabellon {

class DbConnection;

enum class ExportFormat { Csv, Json };

// Writes the rows of one query to a file, a piece at a time through the safe file writer, so
// that a table of any size is never held whole and the file appears only once complete. The
// first statement of `sql` that gives rows is the one exported.
// CSV: RFC 4180, a header of column names, CR LF line ends, UTF-8; NULL is an empty field and
// an empty text a quoted empty field. JSON: an array of objects keyed by column name; integers
// and reals are numbers (reals with the digits that read back the same value, infinities as
// 9e999), NULL is null. In both, blobs are base64 text and text that is not valid UTF-8 has its
// stray bytes replaced by U+FFFD. Answers the number of rows; a cancel leaves the file as it was.
std::int64_t ExportQuery(DbConnection& db, std::string_view sql, ExportFormat format,
                         const std::string& path, const WorkControl& control = {});

// The bytes of a cell of the statement's current row: a blob's own, any other value as UTF-8
// text. Valid until the statement moves on.
std::string_view CellBytes(const EntryPointTable& api, sqlite3_stmt* statement, int column,
                           bool blob);

// A real as the shortest text that reads back as the same value, always with a decimal point or
// an exponent so that it reads back as a real; infinities as 9e999 and -9e999.
void AppendReal(std::string& out, double value);
void AppendInteger(std::string& out, std::int64_t value);
void AppendBase64(std::string& out, std::string_view bytes);
// The text with every byte that does not belong to a well-formed UTF-8 character replaced by
// U+FFFD.
void AppendValidUtf8(std::string& out, std::string_view text);

}  // namespace tabellon
