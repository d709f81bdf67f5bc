// Importing a 1,000,000-row, 6-column CSV file into a new table (guessing the dialect, reading
// the file once for the column types as the import dialog does, then importing) against the
// engine's shell importing the same file with .import; and the whole-database script of that
// table against the shell's .dump. Each side runs as a process of its own, so that its time
// and peak memory are its own; the sides alternate (A B A B ...) and the medians are compared.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench_support.h"

namespace tabellon::bench {
namespace {

constexpr int kRows = 1000000;  // data_io_child checks the same number
constexpr int kPairs = 5;
constexpr const char* kImportFlag = "--import";
constexpr const char* kDumpFlag = "--dump";
// Our side runs in a small program of its own (data_io_child, beside this one), so that its
// peak memory holds no more of the benchmark library than the shell's holds.
std::string child;

std::string MakeCsv(const std::filesystem::path& folder) {
    const std::string path = (folder / "bench.csv").string();
    std::ofstream out(path, std::ios::binary);
    out << "id,name,amount,flag,code,note\r\n";
    for (int i = 1; i <= kRows; ++i) {
        out << i << ",name " << i << "," << i << ".25," << (i % 2) << ",C" << (i % 977)
            << ",\"a \"\"quoted\"\", text " << (i % 13) << "\"\r\n";
    }
    return path;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Pair {
    std::vector<double> oursSeconds, oursMiB, shellSeconds, shellMiB;
    void Print(const char* ours, const char* shell) const {
        std::printf("%s / %s over %zu alternating pairs: time %.2f (median %.0f ms / %.0f ms), "
                    "peak memory %.2f (median %.1f MiB / %.1f MiB); goal: at most 1.20\n",
                    ours, shell, oursSeconds.size(), Median(oursSeconds) / Median(shellSeconds),
                    Median(oursSeconds) * 1000, Median(shellSeconds) * 1000,
                    Median(oursMiB) / Median(shellMiB), Median(oursMiB), Median(shellMiB));
    }
};

std::string csv, folder;
Pair importPair, dumpPair;

void Record(benchmark::State& state, std::vector<double>& seconds, std::vector<double>& mib,
            const ChildRun& run, const char* what) {
    if (!run.ok) state.SkipWithError(what);
    seconds.push_back(run.seconds);
    mib.push_back(run.peakMiB);
}

void ImportAgainstShell(benchmark::State& state) {
    const std::string ours = folder + "/ours.db3", shell = folder + "/shell.db3";
    for (auto _ : state) {
        std::filesystem::remove(ours);
        std::filesystem::remove(shell);
        Record(state, importPair.oursSeconds, importPair.oursMiB,
               RunChild({child, kImportFlag, csv, ours}, false), "import failed");
        Record(state, importPair.shellSeconds, importPair.shellMiB,
               RunChild({"sqlite3", shell, ".import --csv " + csv + " t"}, false),
               "sqlite3 .import failed");
    }
}

void ScriptAgainstShell(benchmark::State& state) {
    const std::string database = folder + "/ours.db3";
    for (auto _ : state) {
        Record(state, dumpPair.oursSeconds, dumpPair.oursMiB,
               RunChild({child, kDumpFlag, database, folder + "/ours.sql"}, false), "script failed");
        Record(state, dumpPair.shellSeconds, dumpPair.shellMiB,
               RunChild({"sqlite3", database, ".dump"}, false, folder + "/shell.sql"),
               "sqlite3 .dump failed");
    }
}

}  // namespace
}  // namespace tabellon::bench

int main(int argc, char** argv) {
    using namespace tabellon::bench;
    TempFolder temp;
    child = (std::filesystem::path(argv[0]).parent_path() / "data_io_child").string();
    folder = temp.Path().string();
    csv = MakeCsv(temp.Path());
    benchmark::RegisterBenchmark("ImportAgainstShellImport", ImportAgainstShell)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kPairs);
    benchmark::RegisterBenchmark("ScriptAgainstShellDump", ScriptAgainstShell)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kPairs);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    importPair.Print("CSV import", "sqlite3 .import");
    dumpPair.Print("database script", "sqlite3 .dump");
    return 0;
}
