// Catalogue work on big schemas: the main window's tree filled offscreen and the SQLite schema
// script written, for 1,000 and 5,000 tables of two indexes and a trigger each, against the
// system's sqlite3 shell printing the same schema (.schema) in the same run. Both should grow
// linearly with the number of tables, apart from what the engine spends loading the schema,
// measured on its own as EngineSchemaLoad.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_data.h"
#include "bench_support.h"
#include "export/schema_script.h"
#include "services/data/data_module.h"
#include "ui/main/main_window.h"

namespace tabellon::bench {
namespace {

constexpr int kSmall = 1000;
constexpr int kLarge = 5000;

std::string MakeSchema(const TempFolder& folder, int tables) {
    const std::string path = folder.File("schema" + std::to_string(tables) + ".db3");
    std::string statements = "BEGIN;";
    for (int i = 0; i < tables; ++i) {
        const std::string t = "t" + std::to_string(i);
        statements += "CREATE TABLE " + t + " (id INTEGER PRIMARY KEY, name TEXT, price REAL);" +
                      "CREATE INDEX " + t + "_name ON " + t + " (name);" + "CREATE INDEX " + t +
                      "_price ON " + t + " (price);" + "CREATE TRIGGER " + t +
                      "_added AFTER INSERT ON " + t + " BEGIN SELECT 1; END;";
    }
    ExecuteOn(path, statements + "COMMIT;");
    return path;
}

void FillTree(benchmark::State& state, const TempFolder* folder, const std::string* database) {
    BenchData bench(*database);
    AppContext context;
    MainWindow window(bench.data, context, folder->File("bench.ini"), folder->Path().string());
    bench.data.DatabaseFile = *database;  // the window read its own settings
    window.Dialogs().Connect = [] { return false; };
    window.show();
    for (auto _ : state) {
        window.FillTree();
        if (window.Entries().size() != static_cast<std::size_t>(state.range(0)) * 4) {
            state.SkipWithError("unexpected number of entries");
        }
    }
}

void WriteScript(benchmark::State& state, const std::string* database) {
    BenchData bench(*database);
    DataModule& data = bench.data;
    for (auto _ : state) {
        const TextLines script = SchemaScript(data, ScriptDialect::Sqlite);
        data.Disconnect();
        if (script.size() != static_cast<std::size_t>(state.range(0)) * 5) {
            state.SkipWithError("unexpected script");
        }
    }
}

// What the engine itself spends to open the database and load a schema of that size, which
// every reader of the catalogue pays before its first row.
void EngineSchemaLoad(benchmark::State& state, const std::string* database) {
    BenchData bench(*database);
    DataModule& data = bench.data;
    for (auto _ : state) {
        if (data.OpenQuery("select count(*) from sqlite_master") != 1) {
            state.SkipWithError("unexpected count");
        }
        data.CloseQuery();
        data.Disconnect();
    }
}

void ShellSchema(benchmark::State& state, const std::string* database) {
    const std::string command = "sqlite3 '" + *database + "' .schema >/dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("sqlite3 shell failed");
    }
}

std::string Name(const char* what, int tables) {
    return std::string(what) + "/" + std::to_string(tables) + "/real_time";
}

// Time per table at 5,000 tables over time per table at 1,000: 1 when the work grows linearly.
void PrintGrowth(const RatioReporter& reporter, const char* what, double goal) {
    const double small = reporter.Seconds(Name(what, kSmall));
    const double large = reporter.Seconds(Name(what, kLarge));
    if (small <= 0 || large <= 0) return;
    std::printf(
        "%s: %.1f us per table at %d tables, %.1f us at %d; ratio %.2f (goal: under %.2f)\n", what,
        small / kSmall * 1e6, kSmall, large / kLarge * 1e6, kLarge,
        (large / kLarge) / (small / kSmall), goal);
}

}  // namespace
}  // namespace tabellon::bench

int main(int argc, char** argv) {
    using namespace tabellon::bench;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TempFolder folder;
    const std::string small = MakeSchema(folder, kSmall);
    const std::string large = MakeSchema(folder, kLarge);
    for (const auto& [tables, database] : {std::pair{kSmall, &small}, std::pair{kLarge, &large}}) {
        benchmark::RegisterBenchmark("TreeFill", FillTree, &folder, database)
            ->Arg(tables)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("SchemaScript", WriteScript, database)
            ->Arg(tables)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("EngineSchemaLoad", EngineSchemaLoad, database)
            ->Arg(tables)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark("SqliteShellSchema", ShellSchema, database)
            ->Arg(tables)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({
        {Name("SchemaScript", kSmall), Name("SqliteShellSchema", kSmall), 2.0},
        {Name("SchemaScript", kLarge), Name("SqliteShellSchema", kLarge), 2.0},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintGrowth(reporter, "TreeFill", 1.3);
    PrintGrowth(reporter, "SchemaScript", 1.3);
    // The engine's own growth (opening a big schema), which the two above include.
    PrintGrowth(reporter, "EngineSchemaLoad", 1.3);
    PrintGrowth(reporter, "SqliteShellSchema", 1.3);
    return reporter.PrintRatios() ? 0 : 1;
}
