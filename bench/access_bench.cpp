// Opening a 200,000-row table through DbQuery against a bare prepare/step/column_text loop over
// the same engine, and the memory the result set holds for it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "access/db_connection.h"
#include "access/db_query.h"
#include "bench_support.h"

namespace tabellon::bench {
namespace {

// The same statement serves both sides, so the two loops read the same rows and columns.
constexpr const char* kSelect = "SELECT * FROM t";

// Each iteration builds a fresh DbQuery on the shared connection and opens it. The timed work
// therefore covers setting up the query, running the statement and filling its result set. A row
// count other than kBenchRows marks the run as failed, so an incomplete fetch is not timed as if
// it were whole.
void OpenThroughDbQuery(benchmark::State& state, DbConnection* db) {
    for (auto _ : state) {
        DbQuery query;
        query.Connection = db;
        query.SetSQLText(kSelect);
        query.Open();
        if (query.RecordCount() != kBenchRows) state.SkipWithError("unexpected row count");
    }
}

// This is the reference side. It goes through the connection's own entry point table, prepares the
// statement, steps every row and asks each column for its text, keeping none of it.
void PlainStepLoop(benchmark::State& state, DbConnection* db) {
    const EntryPointTable& api = db->Api();
    for (auto _ : state) {
        sqlite3_stmt* statement = nullptr;
        api.prepare(db->Handle(), kSelect, -1, &statement, nullptr);
        const int columns = api.column_count(statement);
        while (api.step(statement) == kSqliteRow) {
            for (int column = 0; column < columns; ++column) {
                // DoNotOptimize keeps the column_text call from being dropped even though its
                // result is not used.
                benchmark::DoNotOptimize(api.column_text(statement, column));
            }
        }
        // Finalizing inside the loop makes every iteration pay for the statement's whole life,
        // from prepare to finalize.
        api.finalize(statement);
    }
}

// The two loops in turns, A B A B, so that whatever else the machine does falls on both alike;
// the median of the pairs' ratios is the figure, one slow pair cannot move it.
void PrintInterleavedFetchRatio(DbConnection& db, int pairs) {
    const EntryPointTable& api = db.Api();
    std::vector<double> ratios;
    std::vector<double> queryTimes;
    std::vector<double> plainTimes;
    for (int pair = 0; pair < pairs; ++pair) {
        const double query = TimeOnce([&] {
            DbQuery open;
            open.Connection = &db;
            open.SetSQLText(kSelect);
            open.Open();
            benchmark::DoNotOptimize(open.RecordCount());
        });
        const double plain = TimeOnce([&] {
            sqlite3_stmt* statement = nullptr;
            api.prepare(db.Handle(), kSelect, -1, &statement, nullptr);
            const int columns = api.column_count(statement);
            while (api.step(statement) == kSqliteRow) {
                for (int column = 0; column < columns; ++column) {
                    benchmark::DoNotOptimize(api.column_text(statement, column));
                }
            }
            api.finalize(statement);
        });
        queryTimes.push_back(query);
        plainTimes.push_back(plain);
        // Each ratio compares the two runs of one pair. For example, 0.12 s through DbQuery
        // against 0.09 s plain gives 1.33.
        ratios.push_back(query / plain);
    }
    std::printf("interleaved over %d pairs: median DbQueryOpen %.1f ms, median PlainStepLoop "
                "%.1f ms\n",
                pairs, Median(queryTimes) * 1e3, Median(plainTimes) * 1e3);
    // The lowest and highest ratios show the spread around the median. main passes 15 pairs, so
    // all three figures come from 15 entries.
    std::printf("ratio DbQueryOpen / PlainStepLoop, median of pairs = %.2f (lowest %.2f, highest "
                "%.2f; goal: at most 1.50)\n",
                Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
}

// Opens the table once and compares the bytes the row store holds with the bytes of its values
// alone. For example, a ratio of 1.80 means the store holds 80% more than the values themselves.
void PrintMemoryRatio(DbConnection& db) {
    DbQuery query;
    query.Connection = &db;
    query.SetSQLText(kSelect);
    query.Open();
    const RowStore& rows = query.Rows();
    std::printf("ratio held bytes / value bytes = %.2f (%zu / %zu; goal: at most 2.00)\n",
                static_cast<double>(rows.HeldBytes()) / static_cast<double>(rows.ValueBytes()),
                rows.HeldBytes(), rows.ValueBytes());
}

}  // namespace
}  // namespace tabellon::bench

int main(int argc, char** argv) {
    using namespace tabellon;
    using namespace tabellon::bench;
    // The folder is declared before db, so it is destroyed after the connection that uses its
    // file.
    TempFolder folder;
    DbConnection db;
    db.SetDriverPath("libsqlite3.so.0");
    db.SetDatabase(MakeBenchTable(folder.Path()));
    db.Open();
    // Both benchmarks get the connection already open, so neither of them times opening the
    // database.
    benchmark::RegisterBenchmark("DbQueryOpen", OpenThroughDbQuery, &db)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("PlainStepLoop", PlainStepLoop, &db)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    // The reporter keeps each benchmark's real time as it is reported. PrintRatios can then divide
    // DbQueryOpen by PlainStepLoop using figures from this same run.
    RatioReporter reporter({{"DbQueryOpen/real_time", "PlainStepLoop/real_time", 1.5}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Runs after the framework's benchmarks, while the connection is still open.
    PrintInterleavedFetchRatio(db, 15);
    PrintMemoryRatio(db);
    benchmark::Shutdown();
    db.Close();
    // The exit status is 1 only when a pair's benchmark did not report, for example when a filter
    // left it out. A ratio above its goal still returns 0.
    return reporter.PrintRatios() ? 0 : 1;
}
