#pragma once

namespace tabellon::testing {

// Rows without end, fetched as fast as the engine makes them.
constexpr const char* kEndlessRows =
    "SELECT x FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
    "SELECT x FROM c)";
// One row after minutes of work: only the engine's interrupt can stop it.
constexpr const char* kLongCount =
    "SELECT n FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
    "LIMIT 100000000000) SELECT count(*) AS n FROM c)";

}  // namespace tabellon::testing
