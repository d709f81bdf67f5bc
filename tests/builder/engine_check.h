#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "access/db_query.h"
#include "services/data_module.h"

namespace tabellon::builder::testing {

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

// How often the engine's plan for the statement reads each table ("SCAN t", "SEARCH t ...");
// empty when the statement does not compile.
inline std::map<std::string, int> TablesRead(DataModule& data, const std::string& sql) {
    std::map<std::string, int> reads;
    data.ForEachRow("EXPLAIN QUERY PLAN " + sql, [&] {
        std::string detail = data.FieldText("detail");
        for (const char* verb : {"SCAN ", "SEARCH "}) {
            if (detail.rfind(verb, 0) != 0) continue;
            detail.erase(0, std::string(verb).size());
            if (detail.rfind("TABLE ", 0) == 0) detail.erase(0, 6);
            const auto using_ = detail.find(" USING ");
            ++reads[detail.substr(0, using_)];
        }
    });
    return reads;
}

}  // namespace tabellon::builder::testing
