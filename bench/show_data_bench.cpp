// Show data on a table of 1,000,000 and 5,000,000 rows x 6 columns in an SQL window on the
// offscreen platform, against the engine's own shell writing the same rows with -column, each
// side a process of its own so that its peak memory is its own. Measured for each: the time until
// the first screen of rows is painted (for the shell: its first bytes of output), the time until
// the last line is in view after Ctrl+End (for the shell: its whole output), and the peak memory,
// which for Show data includes the measure of every row's width in the background, waited for
// to its end (its time is reported too).
// The sides run in turn, A B A B, and the medians are compared. The same Show data then runs
// under de_DE.UTF-8 and C.UTF-8 in turn. With --huge, a 20,000,000-row table is measured as
// well (not in CI: it takes minutes and gigabytes). The table read in pages by key (the core of
// Show data for tables), and Show data of a text table browsed from its pages in the SQL window,
// are measured against the shell in the same way.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMdiArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "access/db_connection.h"
#include "bench_support.h"
#include "services/settings/app_context.h"
#include "services/data/data_module.h"
#include "services/catalogue/object_commands.h"
#include "services/data/table_lines.h"
#include "services/data/table_pages.h"
#include "ui/main/qt_locale_services.h"
#include "ui/sqlwindow/results_view.h"
#include "ui/sqlwindow/sql_window.h"
#include "window_run.h"

namespace tabellon::bench {
namespace {

constexpr const char* kChildFlag = "--show-data";
constexpr const char* kPagesFlag = "--pages";
constexpr int kScreenRows = 40;
constexpr const char* kWindowPagesFlag = "--window-pages";
// The bench table's rows as text, whose widths the column types tell before any row is read.
constexpr const char* kTextTable = "tp";

std::string MakeTextTable(const std::string& database) {
    DbConnection db;
    db.SetDriverPath("libsqlite3.so.0");
    db.SetDatabase(database);
    db.Open();
    db.ExecStatements(
        "create table if not exists tp(i text, s text, r text, v varchar(20), d text, b text);"
        "insert into tp select i, s, r, v, d, hex(b) from t"
        " where not exists (select 1 from tp);");
    db.Close();
    return database;
}

// The table read in pages by key, in the child process: milliseconds until the first screen of
// rows is there, and until the last row is (Ctrl+End), without waiting for the count.
int PagesChild(const std::string& database, long long rows) {
    const auto start = std::chrono::steady_clock::now();
    auto since = [&] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    tabellon::TablePages pages("libsqlite3.so.0", database, "t", tabellon::CLocale());
    std::size_t text = 0;
    for (int row = 0; row < kScreenRows; ++row) {
        tabellon::DbQuery* page = pages.RowAt(row);
        if (page == nullptr) return 1;
        for (int column = 0; column < page->FieldCount(); ++column) {
            text += page->Fields(column).AsString().size();
        }
    }
    const double firstScreen = since();
    const std::int64_t count = pages.RowCount();
    for (std::int64_t row = count - kScreenRows; row < count; ++row) {
        tabellon::DbQuery* page = pages.RowAt(row);
        if (page == nullptr) return 1;
        for (int column = 0; column < page->FieldCount(); ++column) {
            text += page->Fields(column).AsString().size();
        }
    }
    const double end = since();
    if (count != rows || text == 0) {
        std::cerr << "unexpected row count: " << count << '\n';
        return 1;
    }
    std::printf("%lld %lld\n", static_cast<long long>(firstScreen), static_cast<long long>(end));
    return 0;
}

// Show data of a table in the SQL window of the child process, timed on `timer`: `firstScreen`
// when the first screen of rows is painted, `end` when the last line is after Ctrl+End (without
// waiting for the count). nullptr, with the reason on stderr, when the table was run instead of
// shown from its pages or the last line is not its last row.
ResultsView* ShowAndGoToEnd(WindowHost& host, const char* table, long long rows,
                            const QElapsedTimer& timer, qint64& firstScreen, qint64& end) {
    SqlWindow* window = OpenTableWindow(host.area, host.data, host.context, table);
    ResultsView& results = window->Results();
    if (results.Table() == nullptr) {
        std::cerr << "the table was run, not shown from its pages\n";
        return nullptr;
    }
    results.viewport()->repaint();
    firstScreen = timer.elapsed();
    results.setFocus();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(&results, &key);
    results.viewport()->repaint();
    end = timer.elapsed();
    // Left-aligned in the text table, right-aligned in the bench table: the number, then blanks.
    const QString last = results.LineText(results.LineCount() - 4).trimmed();
    if (!last.startsWith(QString::number(rows) + " ") ||
        results.Caret().line + 1 != results.LineCount()) {
        std::cerr << "unexpected last row: " << last.toStdString() << '\n';
        return nullptr;
    }
    return &results;
}

// Show data of the text table, whose widths the column types tell before any row is read, in
// the child process: milliseconds to the first screen and to the last line, written to stdout.
int WindowPagesChild(int argc, char** argv, const std::string& database, long long rows) {
    WindowHost host(argc, argv, database);
    QElapsedTimer timer;
    timer.start();
    qint64 firstScreen = 0, elapsed = 0;
    if (ShowAndGoToEnd(host, kTextTable, rows, timer, firstScreen, elapsed) == nullptr) return 1;
    std::printf("%lld %lld\n", static_cast<long long>(firstScreen),
                static_cast<long long>(elapsed));
    return 0;
}

// The measured side, in the child process: milliseconds from Show data of the mixed table until
// the first screen of rows is painted, until the last line is painted after Ctrl+End (without
// waiting for the count), and until the widths are settled by the measure of every row, written
// to stdout. The event loop runs meanwhile, as in the program, so the view follows the widths.
int ShowDataChild(int argc, char** argv, const std::string& database, long long rows) {
    WindowHost host(argc, argv, database);
    QElapsedTimer timer;
    timer.start();
    qint64 firstScreen = 0, elapsed = 0;
    ResultsView* shown = ShowAndGoToEnd(host, "t", rows, timer, firstScreen, elapsed);
    if (shown == nullptr) return 1;
    ResultsView& results = *shown;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (results.Table()->WidthsSettled()) loop.quit();
    });
    poll.start(20);
    loop.exec();
    const qint64 settled = timer.elapsed();
    if (!results.Table()->Pages().CountSettled() ||
        results.Table()->LineCount() != rows + TableLines::kHeadLines + TableLines::kClosingLines) {
        std::cerr << "unexpected row count: " << results.Table()->LineCount() << '\n';
        return 1;
    }
    std::printf("%lld %lld %lld\n", static_cast<long long>(firstScreen),
                static_cast<long long>(elapsed), static_cast<long long>(settled));
    return 0;
}


struct Figures {
    std::vector<double> first, end, peak, settled;
    void Add(double f, double e, double p) {
        first.push_back(f);
        end.push_back(e);
        peak.push_back(p);
    }
};


std::string self;
TempFolder* folder = nullptr;
constexpr int kRounds = 3;
// The locales' first screens take a few hundredths of a second, as noisy as they are short.
constexpr int kLocaleRounds = 7;

// Show data in a child process under a locale: first screen and Ctrl+End in seconds, peak MiB.
bool ShowDataRun(const std::string& database, long long rows, const char* locale, Figures& figures,
                 const char* flag = kChildFlag) {
    const ChildRun run =
        RunChild({self, flag, database, std::to_string(rows)}, true, "",
                 {std::string("LC_ALL=") + locale, std::string("LANG=") + locale});
    long long first = 0, end = 0, settled = -1;
    if (!run.ok || std::sscanf(run.output.c_str(), "%lld %lld %lld", &first, &end, &settled) < 2) {
        return false;
    }
    figures.Add(static_cast<double>(first) / 1000.0, static_cast<double>(end) / 1000.0,
                run.peakMiB);
    if (settled >= 0) figures.settled.push_back(static_cast<double>(settled) / 1000.0);
    return true;
}

bool ShellRun(const std::string& database, Figures& figures, const char* table = "t") {
    const ChildRun run =
        RunChild({"sqlite3", "-column", database, std::string("SELECT * FROM ") + table}, false);
    if (!run.ok) return false;
    figures.Add(run.firstBytes, run.seconds, run.peakMiB);
    return true;
}

void Report(benchmark::State& state, const char* prefix, const Figures& figures) {
    state.counters[std::string(prefix) + "first_s"] = Median(figures.first);
    state.counters[std::string(prefix) + "end_s"] = Median(figures.end);
    state.counters[std::string(prefix) + "peak_MiB"] = Median(figures.peak);
    if (!figures.settled.empty()) {
        state.counters[std::string(prefix) + "widths_settled_s"] = Median(figures.settled);
    }
}

std::vector<std::string> ratios;

void Ratio(const std::string& what, double measured, double reference, const std::string& goal) {
    char line[256];
    std::snprintf(line, sizeof line, "ratio %s = %.3f (%.3f / %.3f; goal: %s)", what.c_str(),
                  measured / reference, measured, reference, goal.c_str());
    ratios.push_back(line);
}

// Show data against the shell on the same table, in turn: A B A B A B.
void ShowDataAgainstShell(benchmark::State& state) {
    const long long rows = state.range(0);
    const std::string database = MakeBenchTable(folder->Path(), static_cast<int>(rows));
    Figures show, shell;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            if (!ShowDataRun(database, rows, "C.UTF-8", show)) {
                state.SkipWithError("the SQL window did not show the rows");
                return;
            }
            if (!ShellRun(database, shell)) {
                state.SkipWithError("sqlite3 failed");
                return;
            }
        }
    }
    Report(state, "show_", show);
    Report(state, "shell_", shell);
    const std::string size = std::to_string(rows) + " rows";
    std::ostringstream peak;
    peak << "first screen within 0.2 s: " << Median(show.first) << " s";
    ratios.push_back(size + ": " + peak.str() + "; shell first bytes " +
                     std::to_string(Median(shell.first)) + " s; widths settled after " +
                     std::to_string(Median(show.settled)) + " s, peak " +
                     std::to_string(Median(show.peak)) + " MiB");
    Ratio(size + " Ctrl+End ShowData / shell", Median(show.end), Median(shell.end), "at most 0.50");
    Ratio(size + " peak memory ShowData / shell", Median(show.peak), Median(shell.peak),
          "peak at most 200 MiB at 5,000,000 rows");
}

// A side that is not the SQL window's run, against the shell on the same table, in turn.
void SideAgainstShell(benchmark::State& state, const std::string& database, const char* flag,
                      const char* table, const std::string& name) {
    const long long rows = state.range(0);
    Figures side, shell;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            if (!ShowDataRun(database, rows, "C.UTF-8", side, flag)) {
                state.SkipWithError((name + " did not show the rows").c_str());
                return;
            }
            if (!ShellRun(database, shell, table)) {
                state.SkipWithError("sqlite3 failed");
                return;
            }
        }
    }
    Report(state, "side_", side);
    Report(state, "shell_", shell);
    const std::string size = std::to_string(rows) + " rows " + name;
    Ratio(size + " first screen / shell first bytes", Median(side.first), Median(shell.first),
          "first screen within 0.2 s");
    Ratio(size + " Ctrl+End / shell", Median(side.end), Median(shell.end), "at most 0.50");
    Ratio(size + " peak memory / shell", Median(side.peak), Median(shell.peak),
          "peak at most 200 MiB");
}

// The table read in pages by key against the shell.
void PagesAgainstShell(benchmark::State& state) {
    const std::string database = MakeBenchTable(folder->Path(), static_cast<int>(state.range(0)));
    SideAgainstShell(state, database, kPagesFlag, "t", "pages by key");
}

// Show data of the text table in the SQL window, browsed from its pages, against the shell.
void WindowPagesAgainstShell(benchmark::State& state) {
    const std::string database =
        MakeTextTable(MakeBenchTable(folder->Path(), static_cast<int>(state.range(0))));
    SideAgainstShell(state, database, kWindowPagesFlag, kTextTable, "window from pages");
}

// The same Show data under a German locale and under C, in turn.
void ShowDataGermanAgainstC(benchmark::State& state) {
    const long long rows = state.range(0);
    const std::string database = MakeBenchTable(folder->Path(), static_cast<int>(rows));
    Figures german, plain;
    for (auto _ : state) {
        for (int round = 0; round < kLocaleRounds; ++round) {
            if (!ShowDataRun(database, rows, "de_DE.UTF-8", german) ||
                !ShowDataRun(database, rows, "C.UTF-8", plain)) {
                state.SkipWithError("the SQL window did not show the rows");
                return;
            }
        }
    }
    Report(state, "de_", german);
    Report(state, "c_", plain);
    const std::string size = std::to_string(rows) + " rows";
    Ratio(size + " first screen de_DE / C", Median(german.first), Median(plain.first),
          "at most 1.10");
    Ratio(size + " Ctrl+End de_DE / C", Median(german.end), Median(plain.end), "at most 1.10");
    Ratio(size + " widths settled de_DE / C", Median(german.settled), Median(plain.settled),
          "at most 1.10");
}

}  // namespace
}  // namespace tabellon::bench

int main(int argc, char** argv) {
    using namespace tabellon::bench;
    if (argc == 4 && std::strcmp(argv[1], kChildFlag) == 0) {
        return ShowDataChild(argc, argv, argv[2], std::atoll(argv[3]));
    }
    if (argc == 4 && std::strcmp(argv[1], kWindowPagesFlag) == 0) {
        return WindowPagesChild(argc, argv, argv[2], std::atoll(argv[3]));
    }
    if (argc == 4 && std::strcmp(argv[1], kPagesFlag) == 0) {
        return PagesChild(argv[2], std::atoll(argv[3]));
    }
    bool huge = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--huge") == 0) {
            huge = true;
            for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
            --argc;
            break;
        }
    }
    TempFolder temp;
    folder = &temp;
    self = argv[0];
    auto* against = benchmark::RegisterBenchmark("ShowDataAgainstShell", ShowDataAgainstShell)
                        ->Unit(benchmark::kSecond)
                        ->Iterations(1)
                        ->Arg(1000000)
                        ->Arg(5000000);
    auto* pages = benchmark::RegisterBenchmark("PagesAgainstShell", PagesAgainstShell)
                      ->Unit(benchmark::kSecond)
                      ->Iterations(1)
                      ->Arg(1000000)
                      ->Arg(5000000);
    auto* window = benchmark::RegisterBenchmark("WindowPagesAgainstShell", WindowPagesAgainstShell)
                       ->Unit(benchmark::kSecond)
                       ->Iterations(1)
                       ->Arg(1000000)
                       ->Arg(5000000);
    if (huge) {
        against->Arg(20000000);
        pages->Arg(20000000);
        window->Arg(20000000);
    }
    benchmark::RegisterBenchmark("ShowDataGermanAgainstC", ShowDataGermanAgainstC)
        ->Unit(benchmark::kSecond)
        ->Iterations(1)
        ->Arg(1000000);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const std::string& line : ratios) std::printf("%s\n", line.c_str());
    return ratios.empty() ? 1 : 0;
}
