// Reading settings files that have grown: what the connect dialog reads on opening (the recent
// list, the modes kept with it, the renumbering) in a file of 100,000 recent databases, and the
// start's ReadSettings in a 100 MB file. Each against reading the same file's bytes and
// splitting its lines, one linear pass, so that a reading that is not linear shows as a ratio
// that grows with the file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "text/text_util.h"
#include "bench_support.h"
#include "recording.h"
#include "services/settings/app_context.h"
#include "services/data/data_module.h"
#include "services/files/file_read.h"
#include "services/files/file_replace.h"
#include "services/settings/settings.h"

namespace tabellon::bench {
namespace {

constexpr int kRecentEntries = 100000;
constexpr std::size_t kLargeBytes = 100u << 20;

// The usual sections after a RECENT section of `entries` paths of about `pathBytes` bytes, so
// that every key the start reads lies behind it.
std::string SettingsText(int entries, std::size_t pathBytes) {
    std::string text = "[RECENT]\n";
    const std::string padding(pathBytes > 40 ? pathBytes - 40 : 0, 'p');
    for (int i = 0; i < entries; ++i) {
        text += "/home/user/databases/" + padding + "/db-" + std::to_string(i) +
                ".db3=" + std::to_string(i + 1) + "\n";
    }
    text += "[RECENTMODE]\n/home/user/databases/" + padding + "/db-7.db3=trusted\n";
    text +=
        "[SERVER]\nDATABASE=/home/user/databases/sample.db3\nDRIVER=libsqlite3.so.0\n"
        "COLLATE=\n[SIZE]\nWIDTH=1000\nHEIGHT=700\nSPLITTER1=218\nSPLITTER2=115\n"
        "SPLITTER3=128\n[DIR]\nLOAD=/home/user\nSAVE=/home/user\n";
    return text;
}

void OpenConnectDialogLists(const std::string& ini) {
    const auto paths = RenumberRecent(ini);
    const auto modes = ReadRecentModes(ini);
    if (paths.empty() || modes.size() != 1) std::fprintf(stderr, "unexpected recent list\n");
}

void ReadAtStart(const std::string& ini) {
    testing::RecordingReporter reporter;
    DataModule data(reporter);
    WindowSizes sizes{900, 700, 218, 115};
    AppContext context;
    if (!ReadSettings(ini, "/nowhere", data, sizes, context).empty() || sizes.Width != 1000) {
        std::fprintf(stderr, "settings not read\n");
    }
}

void ReadAndSplit(const std::string& ini) {
    benchmark::DoNotOptimize(SplitLines(ReadRegularFile(ini)).size());
}

using Reading = void (*)(const std::string&);

// A reading of a file and of one ten times its size, each with the reference, in turns
// (small, reference, large, reference); medians. Linear reading keeps the time per line: the
// growth (time per line of the large file over that of the small one) stays near 1, where the
// quadratic reading of before grew tenfold.
void PrintGrowth(const char* what, const std::string& small, const std::string& large,
                 Reading measured, int rounds, double goal) {
    std::vector<double> smallTimes, largeTimes, references, ratios;
    for (int round = 0; round < rounds; ++round) {
        smallTimes.push_back(TimeOnce([&] { measured(small); }));
        largeTimes.push_back(TimeOnce([&] { measured(large); }));
        references.push_back(TimeOnce([&] { ReadAndSplit(large); }));
        ratios.push_back(largeTimes.back() / references.back());
    }
    const double growth = Median(largeTimes) / (10 * Median(smallTimes));
    std::printf(
        "%s: median %.0f ms (a tenth of the file: %.0f ms), reading and splitting the "
        "file %.0f ms\n  growth per line = %.2f (goal: at most 2.00; a quadratic reading: 10); "
        "ratio to reading "
        "and splitting, median of rounds = %.2f (goal: at most %.2f)\n",
        what, Median(largeTimes) * 1e3, Median(smallTimes) * 1e3, Median(references) * 1e3, growth,
        Median(ratios), goal);
}

void Measure(benchmark::State& state, const std::string* ini, Reading body) {
    for (auto _ : state) body(*ini);
}

}  // namespace
}  // namespace tabellon::bench

int main(int argc, char** argv) {
    using namespace tabellon;
    using namespace tabellon::bench;
    TempFolder folder;
    const std::string recent = folder.File("recent.ini");
    const std::string recentTenth = folder.File("recent-tenth.ini");
    const std::string large = folder.File("large.ini");
    const std::string largeTenth = folder.File("large-tenth.ini");
    ReplaceFileContents(recent, SettingsText(kRecentEntries, 60));
    ReplaceFileContents(recentTenth, SettingsText(kRecentEntries / 10, 60));
    const std::size_t lineBytes = 120;
    const int largeLines = static_cast<int>(kLargeBytes / lineBytes);
    ReplaceFileContents(large, SettingsText(largeLines, lineBytes));
    ReplaceFileContents(largeTenth, SettingsText(largeLines / 10, lineBytes));
    // The first opening of the dialog renumbers; the measured ones find the file in order.
    RenumberRecent(recent);
    RenumberRecent(recentTenth);

    const struct {
        const char* name;
        const std::string* ini;
        Reading body;
    } runs[] = {
        {"ConnectDialogLists100k", &recent, OpenConnectDialogLists},
        {"ReadAndSplit100k", &recent, ReadAndSplit},
        {"ReadSettings100MB", &large, ReadAtStart},
        {"ReadAndSplit100MB", &large, ReadAndSplit},
    };
    for (const auto& run : runs) {
        benchmark::RegisterBenchmark(run.name, Measure, run.ini, run.body)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2)
            ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({
        {"ConnectDialogLists100k/iterations:2/real_time", "ReadAndSplit100k/iterations:2/real_time",
         20.0},
        {"ReadSettings100MB/iterations:2/real_time", "ReadAndSplit100MB/iterations:2/real_time",
         4.0},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintGrowth("connect dialog lists, 100,000 recent entries", recentTenth, recent,
                OpenConnectDialogLists, 5, 20.0);
    PrintGrowth("ReadSettings, 100 MB file", largeTenth, large, ReadAtStart, 3, 4.0);
    benchmark::Shutdown();
    return reporter.PrintRatios() ? 0 : 1;
}
