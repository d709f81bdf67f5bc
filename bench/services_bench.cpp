// The command window's road for "SELECT * FROM t" on a 200,000-row table: RunCommand (connect,
// open, fetch, fixed-width text) against the system's sqlite3 shell writing the same rows in
// its column mode to /dev/null. And a script of 20,000 INSERT statements, run statement after
// statement by RunCommand and by the shell reading the same file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_support.h"
#include "services/data/data_module.h"

namespace tabellon::bench {
namespace {

// Writes each database error to stderr rather than showing it, so a failing command leaves a trace
// in the benchmark output.
class SilentReporter : public ErrorReporter {
  public:
    void ShowDbError(const std::string& message) override {
        std::fprintf(stderr, "DB error: %s\n", message.c_str());
    }
};

// Each iteration is the whole command-window path: RunCommand connects and opens the query, then
// the fetched rows come back as fixed-width text lines.
void RunCommandText(benchmark::State& state, const std::string& database) {
    SilentReporter reporter;
    DataModule data(reporter);
    data.DriverLibrary = "libsqlite3.so.0";
    data.DatabaseFile = database;
    TextLines results;
    for (auto _ : state) {
        data.RunCommand("SELECT * FROM t", results);
        // Disconnecting after every run makes each iteration pay for its own connection, just as
        // the shell process does.
        data.Disconnect();
        // The text holds one line per row plus six more, so a missing or extra row skips the
        // benchmark.
        if (results.size() != kBenchRows + 6) state.SkipWithError("unexpected result lines");
        benchmark::DoNotOptimize(results.data());
    }
}

constexpr int kScriptStatements = 20000;

std::string InsertScript() {
    // The DELETE empties s before every run, so each run inserts into an empty table. BEGIN and
    // COMMIT put all 20,000 inserts into a single transaction.
    std::string script = "DELETE FROM s;\nBEGIN;\n";
    for (int i = 0; i < kScriptStatements; ++i) {
        // For i = 3 this appends "INSERT INTO s VALUES(3, 'row 3', 3.25);".
        script += "INSERT INTO s VALUES(" + std::to_string(i) + ", 'row " + std::to_string(i) +
                  "', " + std::to_string(i) + ".25);\n";
    }
    return script + "COMMIT;\n";
}

void RunCommandScript(benchmark::State& state, const std::string& database) {
    SilentReporter reporter;
    DataModule data(reporter);
    data.DriverLibrary = "libsqlite3.so.0";
    data.DatabaseFile = database;
    const std::string script = InsertScript();
    TextLines results;
    for (auto _ : state) {
        // Cleared before each run, so the check below reads only this run's last line.
        results.clear();
        data.RunCommand(script, results);
        data.Disconnect();
        // A script counts as run only when its final result line is "OK".
        if (results.empty() || results.back() != "OK") state.SkipWithError("script failed");
    }
}

void ShellScript(benchmark::State& state, const std::string& database,
                 const std::string& scriptFile) {
    // Both paths are put inside single quotes. The shell's output goes to /dev/null, so only its
    // run time is measured.
    const std::string command = "sqlite3 '" + database + "' < '" + scriptFile + "' >/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("sqlite3 shell failed");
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
    {
        // Table s has to exist before either script run, since both scripts begin by deleting from
        // it.
        const std::string create =
            "sqlite3 '" + database + "' 'CREATE TABLE IF NOT EXISTS s(i INTEGER, t TEXT, r REAL)'";
        if (std::system(create.c_str()) != 0) return 1;
    }
    const std::string scriptFile = (folder.Path() / "script.sql").string();
    if (FILE* file = std::fopen(scriptFile.c_str(), "wb")) {
        const std::string script = InsertScript();
        std::fwrite(script.data(), 1, script.size(), file);
        std::fclose(file);
    }
    benchmark::RegisterBenchmark("RunScript", RunCommandScript, database)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("SqliteShellScript", ShellScript, database, scriptFile)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    // Each entry pairs a measured run's real time with its shell reference and the figure 1.5.
    RatioReporter reporter({{"RunCommand/real_time", "SqliteShellColumn/real_time", 1.5},
                            {"RunScript/real_time", "SqliteShellScript/real_time", 1.5}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The exit status is 1 when PrintRatios answers false.
    return reporter.PrintRatios() ? 0 : 1;
}
