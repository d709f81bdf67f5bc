#pragma once

#include <map>
#include <string>
#include <vector>

#include "query_rows.h"
#include "services/data/data_module.h"

namespace tabellon::builder::testing {

using tabellon::testing::SortedRows;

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
