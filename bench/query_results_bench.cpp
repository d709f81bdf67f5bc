// A query of 1,000,000 rows x 6 columns typed into an SQL window on the offscreen platform,
// against the engine's own shell writing the same rows with -column, each side a process of its
// own so that its peak memory is its own. Measured for each: the time until the first screen of
// rows is painted (for the shell: its first bytes of output), the time until the run has ended
// and its last line is painted (for the shell: its whole output), and the peak memory. The
// sides run in turn, A B A B, and the medians are compared.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMdiArea>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "services/data/data_module.h"
#include "services/settings/app_context.h"
#include "ui/main/qt_locale_services.h"
#include "ui/sqlwindow/results_view.h"
#include "ui/sqlwindow/sql_window.h"
#include "window_run.h"

namespace tabellon::bench {
namespace {

constexpr const char* kWindowFlag = "--window";
// Not Show data's "SELECT * FROM t": a query of the user's, which only running it can show.
constexpr const char* kQuery = "SELECT i, s, r, v, d, b FROM t WHERE i > 0";
constexpr int kScreenLines = 40;
constexpr int kRounds = 3;

// The window's side, in the child process: milliseconds until the first screen of rows is
// painted, and until the run has ended and its last line is painted, written to stdout.
int WindowChild(int argc, char** argv, const std::string& database, long long rows) {
    WindowHost host(argc, argv, database);
    QElapsedTimer timer;
    timer.start();
    SqlWindow* window = OpenSqlWindow(host.area, host.data, host.context, true, kQuery);
    ResultsView& view = window->Results();
    const qint64 firstScreen = WaitForRun(*window, timer, 3 + kScreenLines);
    view.setFocus();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(&view, &end);
    view.viewport()->repaint();
    const qint64 ended = timer.elapsed();
    if (view.LineCount() != rows + 6 || view.LineText(view.LineCount() - 1) != "OK") {
        std::cerr << "unexpected result: " << view.LineCount() << " lines\n";
        return 1;
    }
    std::printf("%lld %lld\n", static_cast<long long>(firstScreen), static_cast<long long>(ended));
    return 0;
}

std::string self;
TempFolder* folder = nullptr;

// Seconds to the first screen, to the end, and the peak MiB of every round of a side.
struct Side {
    std::vector<double> first, end, peak;
    void Take(double firstSeconds, double endSeconds, const ChildRun& run) {
        first.push_back(firstSeconds);
        end.push_back(endSeconds);
        peak.push_back(run.peakMiB);
    }
};

std::vector<std::string> lines;

void Compare(const std::string& what, const std::vector<double>& window,
             const std::vector<double>& shell) {
    char line[256];
    std::snprintf(line, sizeof line, "ratio %s window / shell = %.3f (%.3f / %.3f)", what.c_str(),
                  Median(window) / Median(shell), Median(window), Median(shell));
    lines.push_back(line);
}

void QueryAgainstShell(benchmark::State& state) {
    const long long rows = state.range(0);
    const std::string database = MakeBenchTable(folder->Path(), static_cast<int>(rows));
    Side window, shell;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            const ChildRun ran = RunChild({self, kWindowFlag, database, std::to_string(rows)},
                                          true, "", {"LC_ALL=C.UTF-8", "LANG=C.UTF-8"});
            long long first = 0, end = 0;
            if (!ran.ok || std::sscanf(ran.output.c_str(), "%lld %lld", &first, &end) != 2) {
                state.SkipWithError("the SQL window did not show the rows");
                return;
            }
            window.Take(static_cast<double>(first) / 1000, static_cast<double>(end) / 1000, ran);
            const ChildRun printed = RunChild({"sqlite3", "-column", database, kQuery}, false);
            if (!printed.ok) {
                state.SkipWithError("sqlite3 failed");
                return;
            }
            shell.Take(printed.firstBytes, printed.seconds, printed);
        }
    }
    state.counters["window_first_s"] = Median(window.first);
    state.counters["window_end_s"] = Median(window.end);
    state.counters["window_peak_MiB"] = Median(window.peak);
    state.counters["shell_first_s"] = Median(shell.first);
    state.counters["shell_end_s"] = Median(shell.end);
    state.counters["shell_peak_MiB"] = Median(shell.peak);
    const std::string size = std::to_string(rows) + " rows";
    Compare(size + " first screen (shell: first bytes)", window.first, shell.first);
    Compare(size + " to the end", window.end, shell.end);
    Compare(size + " peak memory", window.peak, shell.peak);
}

}  // namespace
}  // namespace tabellon::bench

int main(int argc, char** argv) {
    using namespace tabellon::bench;
    if (argc == 4 && std::strcmp(argv[1], kWindowFlag) == 0) {
        return WindowChild(argc, argv, argv[2], std::atoll(argv[3]));
    }
    TempFolder temp;
    folder = &temp;
    self = argv[0];
    benchmark::RegisterBenchmark("QueryAgainstShell", QueryAgainstShell)
        ->Unit(benchmark::kSecond)
        ->Iterations(1)
        ->Arg(1000000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    return lines.empty() ? 1 : 0;
}
