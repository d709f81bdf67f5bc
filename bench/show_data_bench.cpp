// Show data on a table of 1,000,000 rows x 6 columns in an SQL window on the offscreen platform,
// until its results can be scrolled to the last line, against the engine's own shell writing the
// same rows with -column to /dev/null: the time and the peak memory of each, measured in the
// same run. Each side runs as a process of its own, so its peak memory is its own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QScrollBar>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "services/data_module.h"
#include "services/object_commands.h"
#include "ui/main/qt_locale_services.h"
#include "ui/sqlwindow/results_view.h"
#include "ui/sqlwindow/sql_window.h"

namespace tabellon::bench {
namespace {

constexpr int kRows = 1000000;
constexpr const char* kChildFlag = "--show-data";

struct PrintingReporter : ErrorReporter {
    void ShowDbError(const std::string& message) override { std::cerr << message << '\n'; }
};

// The measured side, in the child process: milliseconds from Show data until the last line is
// painted in sight, written to stdout.
int ShowDataChild(int argc, char** argv, const std::string& database) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PrintingReporter reporter;
    // Dates and times shown in the user's formats, as the program shows them.
    const QtLocaleServices locale;
    DataModule data(reporter);
    data.db.SetLocale(locale);
    data.DriverLibrary = "libsqlite3.so.0";
    data.DatabaseFile = database;
    QMdiArea area;
    area.resize(1000, 800);
    area.show();
    QElapsedTimer timer;
    timer.start();
    SqlWindow* window = OpenSqlWindow(area, data, true, ShowDataCommand("t"));
    // The event loop waits between the window's own polls, as in the program.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!window->Running()) loop.quit();
    });
    poll.start(10);
    if (window->Running()) loop.exec();
    ResultsView& results = window->Results();
    results.verticalScrollBar()->setValue(results.verticalScrollBar()->maximum());
    results.viewport()->repaint();
    const qint64 elapsed = timer.elapsed();
    if (results.Lines().size() != kRows + 6) {
        std::cerr << "unexpected result lines: " << results.Lines().size() << '\n';
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(elapsed));
    return 0;
}

std::string self;
std::string database;
double showPeakMiB = 0;
double shellPeakMiB = 0;

void ShowData(benchmark::State& state) {
    for (auto _ : state) {
        const ChildRun run = RunChild({self, kChildFlag, database}, true);
        if (!run.ok) {
            state.SkipWithError("the SQL window did not show the rows");
            return;
        }
        state.SetIterationTime(std::stod(run.output) / 1000.0);
        state.counters["process_s"] = run.seconds;
        state.counters["peak_MiB"] = run.peakMiB;
        showPeakMiB = std::max(showPeakMiB, run.peakMiB);
    }
}

void SqliteShellColumn(benchmark::State& state) {
    for (auto _ : state) {
        const ChildRun run =
            RunChild({"sqlite3", "-column", database, "SELECT * FROM t"}, false);
        if (!run.ok) {
            state.SkipWithError("sqlite3 failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        state.counters["peak_MiB"] = run.peakMiB;
        shellPeakMiB = std::max(shellPeakMiB, run.peakMiB);
    }
}

}  // namespace
}  // namespace tabellon::bench

int main(int argc, char** argv) {
    using namespace tabellon::bench;
    if (argc == 3 && std::strcmp(argv[1], kChildFlag) == 0) {
        return ShowDataChild(argc, argv, argv[2]);
    }
    TempFolder folder;
    self = argv[0];
    database = MakeBenchTable(folder.Path(), kRows);
    benchmark::RegisterBenchmark("ShowData", ShowData)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(3);
    benchmark::RegisterBenchmark("SqliteShellColumn", SqliteShellColumn)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"ShowData/iterations:3/manual_time",
                             "SqliteShellColumn/iterations:3/manual_time", 1.0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("ratio peak memory ShowData / SqliteShellColumn = %.2f (%.0f MiB / %.0f MiB; "
                "goal: at most 1.00)\n",
                showPeakMiB / shellPeakMiB, showPeakMiB, shellPeakMiB);
    return reporter.PrintRatios() ? 0 : 1;
}
