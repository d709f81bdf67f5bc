// The command window's road for "SELECT * FROM t" on a 200,000-row table: RunCommand (connect,
// open, fetch, fixed-width text) against the system's sqlite3 shell writing the same rows in
// its column mode to /dev/null.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_support.h"
#include "services/data_module.h"

namespace tabellon::bench {
namespace {

class SilentReporter : public ErrorReporter {
  public:
    void ShowDbError(const std::string& message) override {
        std::fprintf(stderr, "DB error: %s\n", message.c_str());
    }
};

void RunCommandText(benchmark::State& state, const std::string& database) {
    SilentReporter reporter;
    DataModule data(reporter);
    data.DriverLibrary = "libsqlite3.so.0";
    data.DatabaseFile = database;
    TextLines results;
    for (auto _ : state) {
        data.RunCommand("SELECT * FROM t", results);
        data.Disconnect();
        if (results.size() != kBenchRows + 6) state.SkipWithError("unexpected result lines");
        benchmark::DoNotOptimize(results.data());
    }
}

void ShellColumnMode(benchmark::State& state, const std::string& database) {
    const std::string command = "sqlite3 -column '" + database + "' 'SELECT * FROM t' >/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("sqlite3 shell failed");
    }
}

}  // namespace
}  // namespace tabellon::bench

int main(int argc, char** argv) {
    using namespace tabellon::bench;
    TempFolder folder;
    const std::string database = MakeBenchTable(folder.Path());
    benchmark::RegisterBenchmark("RunCommand", RunCommandText, database)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("SqliteShellColumn", ShellColumnMode, database)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"RunCommand/real_time", "SqliteShellColumn/real_time", 1.5}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.PrintRatios() ? 0 : 1;
}
