/*
 * Shared helpers for the benchmarks. They build the benchmark table once per folder, take medians
 * of timings, and run a program as a child process to measure its own time, first output and peak
 * memory. RatioReporter passes every run on to the console and keeps each benchmark's
 * per-iteration real time in seconds. Seconds and PrintRatios see a benchmark only after
 * ReportRuns has received its run.
 */
#include "bench_support.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "access/db_connection.h"

namespace tabellon::bench {

// The file name carries the row count. A second call with the same folder and count returns the
// existing file untouched, and different counts get separate files.
std::string MakeBenchTable(const std::filesystem::path& folder, int rows) {
    const std::filesystem::path file = folder / ("bench-" + std::to_string(rows) + ".db3");
    if (std::filesystem::exists(file)) return file.string();
    DbConnection db;
    db.SetDriverPath("libsqlite3.so.0");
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

// The vector is taken by value, so sorting leaves the caller's copy alone. With an even count the
// two middle values are averaged: {4, 1, 3, 2} sorts to {1, 2, 3, 4} and gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

ChildRun RunChild(const std::vector<std::string>& command, bool keepOutput,
                  const std::string& outputPath, const std::vector<std::string>& env) {
    // An empty outputPath selects the pipe. Otherwise stdout goes straight to the file, and
    // firstBytes stays 0.
    const bool piped = outputPath.empty();
    int pipeEnds[2] = {-1, -1};
    if (piped && pipe(pipeEnds) != 0) return {};
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    // In the child, the environment settings are added, stdout is redirected, and execvp replaces
    // the process. _exit(127) is reached only when execvp returns, and that status makes ok false
    // in the parent.
    if (pid == 0) {
        for (const std::string& setting : env) putenv(const_cast<char*>(setting.c_str()));
        const int out =
            piped ? pipeEnds[1] : open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        if (piped) close(pipeEnds[0]);
        std::vector<char*> args;
        for (const std::string& part : command) args.push_back(const_cast<char*>(part.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    ChildRun run;
    if (piped) {
        // The parent closes its write end so that read returns 0 once the child, then the only
        // writer, has closed its stdout. Otherwise the loop below would never end.
        close(pipeEnds[1]);
        static char buffer[1 << 16];
        ssize_t got;
        bool first = true;
        // The pipe is drained even when the output is dropped, so the child never stalls on a full
        // pipe. firstBytes is the time until the first chunk arrived.
        while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
            if (first) {
                run.firstBytes =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                        .count();
                first = false;
            }
            if (keepOutput) run.output.append(buffer, static_cast<std::size_t>(got));
        }
        close(pipeEnds[0]);
    }
    int status = 0;
    rusage usage{};
    // wait4 both reaps the child and returns that child's own resource usage, which peakMiB is
    // taken from.
    wait4(pid, &status, 0, &usage);
    run.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// Only iteration runs with at least one iteration are kept, so aggregate rows do not replace the
// time. Dividing by the unit multiplier turns the benchmark's unit into seconds: 12.5 in
// milliseconds becomes 0.0125.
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
    // A pair with a missing side gets no line, but the loop goes on, so every complete pair is
    // still printed.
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
