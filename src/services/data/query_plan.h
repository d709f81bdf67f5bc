#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "services/data/data_module.h"

namespace tabellon {

// One row of the engine's EXPLAIN QUERY PLAN: its step, the step it belongs to, what it does.
struct PlanRow {
    std::int64_t id = 0;
    std::int64_t parent = 0;
    std::string detail;
};

// Full scans of tables with more rows than this are marked.
inline constexpr std::int64_t kLargeTableRows = 10000;

// The plan as an indented tree in the shell's manner, below a line "QUERY PLAN": each step
// under the step it belongs to, in the engine's order; a step whose parent is not among the
// rows stands at the top. `mark` answers the text to append to a step (empty for none).
std::vector<std::string> PlanTree(const std::vector<PlanRow>& rows,
                                  const std::function<std::string(std::string_view detail)>& mark);

// The table a plain full scan reads ("SCAN t", or "SCAN TABLE t" from older engines); empty for
// any other step, an index scan included.
std::string FullScanTable(std::string_view detail);

// The plan of one statement through the data module, full scans of tables holding more than
// kLargeTableRows rows marked (counting stops past that many, so a large table costs little).
// A statement the engine refuses is reported by the data module and gives no lines.
TextLines QueryPlanText(DataModule& data, std::string_view statement);

}  // namespace tabellon
