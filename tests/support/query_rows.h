#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "access/db_query.h"
#include "services/data/data_module.h"

namespace tabellon::testing {

// The rows of a statement as the engine returns them, each cell in its stored form, sorted so
// that statements differing only in row order compare equal.
inline std::vector<std::string> SortedRows(DataModule& data, const std::string& sql) {
    std::vector<std::string> rows;
    data.ForQuery(sql, [&](DbQuery& query) {
        for (query.First(); !query.AtEnd(); query.Next()) {
            std::string row;
            for (int i = 0; i < query.FieldCount(); ++i) {
                const Field& field = query.Fields(i);
                row += field.IsNull() ? std::string("<null>") : std::string(field.Value());
                row += '|';
            }
            rows.push_back(std::move(row));
        }
    });
    std::sort(rows.begin(), rows.end());
    return rows;
}

}  // namespace tabellon::testing
