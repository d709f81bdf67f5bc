#include "bench_support.h"

#include <algorithm>
#include <cstdio>

#include "access/db_connection.h"

namespace tabellon::bench {

std::string MakeBenchTable(const std::filesystem::path& folder, int rows) {
    const std::filesystem::path file = folder / ("bench-" + std::to_string(rows) + ".db3");
    if (std::filesystem::exists(file)) return file.string();
    DbConnection db;
    db.SetDriverDLL("libsqlite3.so.0");
    db.SetDatabase(file.string());
    db.Open();
    // A recursive select fills the table inside the engine, so building it takes a moment
    // rather than dominating the run.
    db.ExecStatements(
        "create table t(i integer, s text, r real, v varchar(20), d date, b blob);"
        "insert into t select n, 'row text number ' || n, n * 1.25, 'v' || (n % 1000),"
        " date('2020-01-01', '+' || (n % 3650) || ' days'), randomblob(16)"
        " from (with recursive c(n) as (select 1 union all select n + 1 from c where n < " +
        std::to_string(rows) + ") select n from c);");
    db.Close();
    return file.string();
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.iterations > 0 && run.run_type == Run::RT_Iteration) {
            seconds_[run.benchmark_name()] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

double RatioReporter::Seconds(const std::string& name) const {
    const auto found = seconds_.find(name);
    return found == seconds_.end() ? 0.0 : found->second;
}

bool RatioReporter::PrintRatios() {
    bool complete = true;
    for (const Pair& pair : pairs_) {
        const auto measured = seconds_.find(pair.measured);
        const auto reference = seconds_.find(pair.reference);
        if (measured == seconds_.end() || reference == seconds_.end()) {
            complete = false;
            continue;
        }
        std::printf("ratio %s / %s = %.2f (goal: at most %.2f)\n", pair.measured.c_str(),
                    pair.reference.c_str(), measured->second / reference->second, pair.goal);
    }
    return complete;
}

}  // namespace tabellon::bench
