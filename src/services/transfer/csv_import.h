#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/transfer/csv_reader.h"
#include "services/data/work_control.h"

namespace tabellon {

class DbConnection;

// What a pass over the whole file found: the column names (from the header, or column1,
// column2, ...), a type per column chosen from the data, the first records for a preview and
// the number of data records. A record whose field count differs from the first one's is
// refused with its line.
struct CsvSurvey {
    std::vector<std::string> names;
    std::vector<ColumnKind> kinds;
    std::vector<std::vector<std::string>> preview;
    std::int64_t records = 0;
};
CsvSurvey SurveyCsv(const std::string& file, CsvDialect dialect, TextEncoding encoding,
                    std::size_t previewRecords, const WorkControl& control = {});

struct CsvImportPlan {
    std::string file;
    CsvDialect dialect;
    TextEncoding encoding = TextEncoding::Utf8;
    // An unquoted empty field becomes NULL; otherwise an empty text. A quoted empty field is
    // always an empty text.
    bool emptyAsNull = true;
    std::string table;  // the table's name, unquoted
    // A new table is created with these columns; an existing one takes the fields in the order
    // of its columns and must have as many.
    bool newTable = true;
    std::vector<std::string> names;
    std::vector<ColumnKind> kinds;
};

// Imports the file as one unit: every record or none. A record that does not fit (ragged, not
// UTF-8, refused by a constraint) stops the import with its line, and the database is left as
// it was, the new table included; so does a cancel. Answers the number of records imported.
// Works inside a transaction the user has open as well, as a part of it.
std::int64_t ImportCsv(DbConnection& db, const CsvImportPlan& plan, const WorkControl& control = {});

}  // namespace tabellon
