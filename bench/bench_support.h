#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace tabellon::bench {

using testing::TempFolder;

// Number of rows of the shared benchmark table.
constexpr int kBenchRows = 200000;

// Creates (once per folder and row count) a database holding table t(i integer, s text, r real,
// v varchar(20), d date, b blob) with that many rows and answers its path.
std::string MakeBenchTable(const std::filesystem::path& folder, int rows = kBenchRows);

// One timed run of a body outside the framework, in seconds.
template <typename Body>
double TimeOnce(Body body) {
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values);

// A program run as a process of its own, so that its peak memory is its own.
struct ChildRun {
    double seconds = 0;       // the whole process, start to end
    double firstBytes = 0;    // until its first output arrived, when it goes to a pipe
    double peakMiB = 0;       // its largest resident size
    std::string output;       // what it wrote to stdout when kept
    bool ok = false;
};

// Runs a program with extra environment settings ("NAME=value") and waits for it; its stdout
// goes to the file `outputPath`, or else through a pipe, kept or dropped.
ChildRun RunChild(const std::vector<std::string>& command, bool keepOutput,
                  const std::string& outputPath = "", const std::vector<std::string>& env = {});

// Console output plus, at the end, the time of each measured benchmark divided by the time of
// its reference, both taken in the same run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    struct Pair {
        std::string measured;
        std::string reference;
        double goal;
    };
    explicit RatioReporter(std::vector<Pair> pairs) : pairs_(std::move(pairs)) {}

    void ReportRuns(const std::vector<Run>& runs) override;
    // Prints the ratios; answers false when a pair is missing.
    bool PrintRatios();
    // Real time of one iteration of a reported benchmark in seconds, 0 when it did not run.
    double Seconds(const std::string& name) const;

  private:
    std::vector<Pair> pairs_;
    std::map<std::string, double> seconds_;
};

}  // namespace tabellon::bench
