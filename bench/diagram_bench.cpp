// The schema diagram on big schemas: the catalogue read into the diagram's model and the boxes
// laid out by Graphviz, for 200 and 1,000 tables that each refer to two earlier ones. What the
// user waits for is both; the layout is also measured alone. The time per table at both sizes
// and their ratio tell how the work grows (1 for linear growth).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

#include "bench_data.h"
#include "bench_support.h"
#include "diagram/diagram_layout.h"
#include "diagram/schema_diagram.h"
#include "services/data/data_module.h"

namespace tabellon::bench {
namespace {

// The two sizes whose per-table times are compared. Linear growth makes the larger total five
// times the smaller.
constexpr int kSmall = 200;
constexpr int kLarge = 1000;

std::string MakeSchema(const TempFolder& folder, int tables) {
    const std::string path = folder.File("diagram" + std::to_string(tables) + ".db3");
    // Seeding with the table count gives each size the same schema on every run.
    std::mt19937 random(tables);
    std::string statements = "BEGIN;";
    for (int i = 0; i < tables; ++i) {
        std::string table = "CREATE TABLE t" + std::to_string(i) +
                            " (id INTEGER PRIMARY KEY, name TEXT, amount NUMERIC(10,2), a INTEGER";
        // The referenced table is picked with random() % i, which needs i > 0, so t0 refers to
        // none. Columns a and b may pick the same parent, as they must for t1, whose only choice
        // is t0.
        table += i > 0 ? " REFERENCES t" + std::to_string(random() % i) : "";
        table += ", b INTEGER";
        table += i > 0 ? " REFERENCES t" + std::to_string(random() % i) : "";
        // With 1,000 tables the script holds 999 × 2 = 1,998 references.
        statements += table + ");";
    }
    // All the statements run in one transaction rather than one commit per table.
    ExecuteOn(path, statements + "COMMIT;");
    return path;
}

// The sizes the window gives boxes: a caption line and a line per column.
std::vector<diagram::BoxSize> Sizes(const diagram::SchemaDiagram& schema) {
    std::vector<diagram::BoxSize> sizes;
    for (const diagram::DiagramBox& box : schema.boxes)
        sizes.push_back({180, 22.0 + 18.0 * static_cast<double>(box.columns.size())});
    return sizes;
}

std::vector<diagram::LayoutEdge> Edges(const diagram::SchemaDiagram& schema) {
    std::vector<diagram::LayoutEdge> edges;
    // Each link becomes an edge from its parent to its child, in the order of schema.links.
    for (const diagram::ForeignKeyLink& link : schema.links) edges.push_back({link.parent, link.child});
    return edges;
}

// Each iteration reads the catalogue afresh and then lays it out, so the time covers both. The
// data module is disconnected after each read, before the layout.
void ReadAndLayOut(benchmark::State& state, const std::string* database) {
    BenchData bench(*database);
    DataModule& data = bench.data;
    for (auto _ : state) {
        const diagram::SchemaDiagram schema = diagram::ReadSchemaDiagram(data);
        data.Disconnect();
        const auto places = diagram::LayOutBoxes(Sizes(schema), Edges(schema));
        // One place per table is expected; any other count marks the run as failed.
        if (places.size() != static_cast<std::size_t>(state.range(0)))
            state.SkipWithError("unexpected number of boxes");
    }
}

// The catalogue is read once, outside the timed loop. Only LayOutBoxes is timed, with the same
// sizes and edges in every iteration.
void LayOutOnly(benchmark::State& state, const std::string* database) {
    BenchData bench(*database);
    DataModule& data = bench.data;
    const diagram::SchemaDiagram schema = diagram::ReadSchemaDiagram(data);
    data.Disconnect();
    const auto sizes = Sizes(schema);
    const auto edges = Edges(schema);
    for (auto _ : state) benchmark::DoNotOptimize(diagram::LayOutBoxes(sizes, edges));
}

// Builds the name under which the reporter stores a run: Name("DiagramLayOutOnly", 200) is
// "DiagramLayOutOnly/200/real_time".
std::string Name(const char* what, int tables) {
    return std::string(what) + "/" + std::to_string(tables) + "/real_time";
}

// Prints nothing when either size did not report. For example, 0.4 s at 200 tables and 2.5 s at
// 1,000 give 2 ms and 2.5 ms per table, a growth ratio of 1.25.
void PrintGrowth(const RatioReporter& reporter, const char* what) {
    const double small = reporter.Seconds(Name(what, kSmall));
    const double large = reporter.Seconds(Name(what, kLarge));
    if (small <= 0 || large <= 0) return;
    std::printf("%s: %.2f ms per table at %d tables (%.2f s in all; goal: at most 2 s), "
                "%.2f ms at %d; growth ratio %.2f\n",
                what, small / kSmall * 1e3, kSmall, small, large / kLarge * 1e3, kLarge,
                (large / kLarge) / (small / kSmall));
}

}  // namespace
}  // namespace tabellon::bench

int main(int argc, char** argv) {
    using namespace tabellon::bench;
    TempFolder folder;
    const std::string small = MakeSchema(folder, kSmall);
    const std::string large = MakeSchema(folder, kLarge);
    // Each benchmark is registered once per size, with the table count as its argument, which
    // ReadAndLayOut's check reads back through state.range(0).
    for (const auto& [tables, database] : {std::pair{kSmall, &small}, std::pair{kLarge, &large}}) {
        benchmark::RegisterBenchmark("DiagramReadAndLayOut", ReadAndLayOut, database)
            ->Arg(tables)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("DiagramLayOutOnly", LayOutOnly, database)
            ->Arg(tables)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    // The single pair divides the total time at 1,000 tables by the time at 200, with a goal of
    // 10. Linear growth would give 5.
    RatioReporter reporter({
        {Name("DiagramReadAndLayOut", kLarge), Name("DiagramReadAndLayOut", kSmall), 10.0},
    });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintGrowth(reporter, "DiagramReadAndLayOut");
    PrintGrowth(reporter, "DiagramLayOutOnly");
    // Returns 1 only when either benchmark of the pair did not report.
    return reporter.PrintRatios() ? 0 : 1;
}
