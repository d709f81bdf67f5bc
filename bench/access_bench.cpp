// Opening a 200,000-row table through DbQuery against a bare prepare/step/column_text loop over
// the same engine, and the memory the result set holds for it.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "access/db_connection.h"
#include "access/db_query.h"
#include "bench_support.h"

namespace tabellon::bench {
namespace {

constexpr const char* kSelect = "SELECT * FROM t";

void OpenThroughDbQuery(benchmark::State& state, DbConnection* db) {
    for (auto _ : state) {
        DbQuery query;
        query.Connection = db;
        query.SetSQLText(kSelect);
        query.Open();
        if (query.RecordCount() != kBenchRows) state.SkipWithError("unexpected row count");
    }
}

void PlainStepLoop(benchmark::State& state, DbConnection* db) {
    const EntryPointTable& api = db->Api();
    for (auto _ : state) {
        sqlite3_stmt* statement = nullptr;
        api.prepare(db->Handle(), kSelect, -1, &statement, nullptr);
        const int columns = api.column_count(statement);
        while (api.step(statement) == kSqliteRow) {
            for (int column = 0; column < columns; ++column) {
                benchmark::DoNotOptimize(api.column_text(statement, column));
            }
        }
        api.finalize(statement);
    }
}

void PrintMemoryRatio(DbConnection& db) {
    DbQuery query;
    query.Connection = &db;
    query.SetSQLText(kSelect);
    query.Open();
    const FResult& rows = query.Rows();
    std::printf("ratio held bytes / value bytes = %.2f (%zu / %zu; goal: at most 2.00)\n",
                static_cast<double>(rows.HeldBytes()) / static_cast<double>(rows.ValueBytes()),
                rows.HeldBytes(), rows.ValueBytes());
}

}  // namespace
}  // namespace tabellon::bench

int main(int argc, char** argv) {
    using namespace tabellon;
    using namespace tabellon::bench;
    TempFolder folder;
    DbConnection db;
    db.SetDriverDLL("libsqlite3.so.0");
    db.SetDatabase(MakeBenchTable(folder.Path()));
    db.Open();
    benchmark::RegisterBenchmark("DbQueryOpen", OpenThroughDbQuery, &db)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("PlainStepLoop", PlainStepLoop, &db)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"DbQueryOpen/real_time", "PlainStepLoop/real_time", 1.5}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintMemoryRatio(db);
    benchmark::Shutdown();
    db.Close();
    return reporter.PrintRatios() ? 0 : 1;
}
