/*
 * Tests the schema diagram read from a database, and the box layout. ShellKeys asks the sqlite3
 * command-line shell, through a script file and a pipe, for every foreign key. DiagramKeys turns
 * the diagram's links into the same tuples, so the two sets can be compared for a sample script
 * and a twenty-table schema. Further tests check box kinds, columns and types, and keys that
 * cannot be resolved. The last tests check that LayOutBoxes keeps boxes apart and parents left of
 * children, even with cycles and bad edges.
 */
#include "diagram/schema_diagram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

#include "text/text_util.h"
#include "data_module_fixture.h"
#include "diagram/diagram_layout.h"
#include "twenty_tables.h"

namespace tabellon::diagram {
namespace {

// child, key id, seq, parent, child column, parent column; table names in lower case, as the
// engine matches them.
using KeyRow = std::tuple<std::string, int, int, std::string, std::string, std::string>;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What the sqlite3 shell says of every foreign key, a key without parent columns resolved to
// the parent's primary key column at the same place.
std::set<KeyRow> ShellKeys(const std::string& database) {
    const std::string query =
        "SELECT lower(m.name), f.id, f.seq, lower(f.\"table\"), f.\"from\", "
        "coalesce(f.\"to\", (SELECT p.name FROM pragma_table_info(f.\"table\") p "
        "WHERE p.pk = f.seq + 1)) FROM sqlite_master m JOIN pragma_foreign_key_list(m.name) f "
        "WHERE m.type = 'table'";
    const std::string script = database + ".keys.sql";
    // A tab separator lets names holding spaces or commas split correctly. The script file is
    // written next to the database.
    std::ofstream(script) << ".separator \"\\t\"\n" << query << ";\n";
    std::set<KeyRow> rows;
    FILE* pipe = popen(("sqlite3 -batch '" + database + "' < '" + script + "'").c_str(), "r");
    // If the shell cannot be started the set stays empty, and the caller's ASSERT_FALSE then
    // fails.
    if (pipe == nullptr) return rows;
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        std::vector<std::string> f;
        std::size_t start = 0;
        for (std::size_t at; (at = line.find('\t', start)) != std::string::npos; start = at + 1)
            f.push_back(line.substr(start, at - start));
        f.push_back(line.substr(start));
        // Only lines with exactly six fields count, so any other output from the shell is dropped.
        if (f.size() == 6) rows.emplace(f[0], std::stoi(f[1]), std::stoi(f[2]), f[3], f[4], f[5]);
    }
    pclose(pipe);
    return rows;
}

std::set<KeyRow> DiagramKeys(const SchemaDiagram& diagram) {
    std::set<KeyRow> rows;
    for (const ForeignKeyLink& link : diagram.links) {
        const DiagramBox& child = diagram.boxes[link.child];
        const DiagramBox& parent = diagram.boxes[link.parent];
        // Table names are lower-cased on this side, as the shell query does with lower(), so both
        // sets hold comparable strings.
        rows.emplace(AsciiLower(child.name), link.keyId, link.seq, AsciiLower(parent.name),
                     child.columns[link.childColumn].name, parent.columns[link.parentColumn].name);
    }
    return rows;
}

class SchemaDiagramTest : public ::tabellon::testing::DataModuleFixture {
  protected:
    SchemaDiagram Read(const std::string& schema) {
        Exec(schema);
        SchemaDiagram diagram = ReadSchemaDiagram(data);
        // The connection is closed once the diagram is read, before ShellKeys opens the same file.
        data.Disconnect();
        return diagram;
    }
    const DiagramBox* Box(const SchemaDiagram& diagram, const std::string& name) {
        for (const DiagramBox& box : diagram.boxes)
            if (box.name == name) return &box;
        return nullptr;
    }
};

TEST_F(SchemaDiagramTest, ForeignKeysMatchTheEngineListForEverySchema) {
    const std::pair<const char*, std::string> schemas[] = {
        {"sample", ReadFile(TABELLON_SAMPLE_SCRIPT)},
        {"twenty tables", testing::kTwentyTables},
    };
    for (const auto& [label, schema] : schemas) {
        SCOPED_TRACE(label);
        // Each schema starts from a new database file.
        std::remove(data.DatabaseFile.c_str());
        const SchemaDiagram diagram = Read(schema);
        const std::set<KeyRow> expected = ShellKeys(data.DatabaseFile);
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(DiagramKeys(diagram), expected);
        EXPECT_TRUE(diagram.unresolved.empty());
        EXPECT_TRUE(reporter.messages.empty());
    }
}

TEST_F(SchemaDiagramTest, BoxesCarryKindColumnsTypesAndKeyPlaces) {
    const SchemaDiagram diagram = Read(testing::kTwentyTables);
    EXPECT_EQ(diagram.boxes.size(), 22u);  // sqlite_sequence of the AUTOINCREMENT table left out
    const DiagramBox* stock = Box(diagram, "stock");
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->kind, BoxKind::Table);
    ASSERT_EQ(stock->columns.size(), 4u);
    EXPECT_EQ(stock->columns[1].name, "wh_code");
    EXPECT_EQ(stock->columns[1].type, "TEXT");
    EXPECT_EQ(stock->columns[2].keyPosition, 3);
    EXPECT_EQ(stock->columns[3].keyPosition, 0);
    const DiagramBox* view = Box(diagram, "big customers");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->kind, BoxKind::View);
    ASSERT_EQ(view->columns.size(), 2u);
    EXPECT_EQ(view->columns[1].name, "orders");
    EXPECT_NE(Box(diagram, "Müller's notes"), nullptr);
    // Two keys between the same pair of tables stay two lines.
    int orderToEmployee = 0;
    for (const ForeignKeyLink& link : diagram.links)
        if (diagram.boxes[link.child].name == "order" &&
            diagram.boxes[link.parent].name == "employee")
            ++orderToEmployee;
    EXPECT_EQ(orderToEmployee, 2);
}

TEST_F(SchemaDiagramTest, KeysToMissingTablesOrColumnsAreListedNotDrawn) {
    // Column a names a table that does not exist and b a column the parent lacks, so both go to
    // unresolved. Column c names no parent column and resolves to parent's primary key, giving the
    // one link.
    const SchemaDiagram diagram = Read(
        "CREATE TABLE parent (id INTEGER PRIMARY KEY);"
        "CREATE TABLE child (a REFERENCES gone (id), b REFERENCES parent (missing_column),"
        " c REFERENCES parent);");
    ASSERT_EQ(diagram.links.size(), 1u);
    EXPECT_EQ(diagram.boxes[diagram.links[0].child].columns[diagram.links[0].childColumn].name, "c");
    EXPECT_EQ(diagram.unresolved.size(), 2u);
}

// Whether two placed boxes overlap, the gap left between them counting as overlap.
bool Overlap(const BoxPlace& a, const BoxSize& sa, const BoxPlace& b, const BoxSize& sb,
             double gap) {
    // The comparisons are strict. Example: a at x 0 with width 120 and b at x 130, gap 9.5, gives
    // 130 < 129.5, which is false, so the boxes do not overlap.
    return a.x < b.x + sb.width + gap && b.x < a.x + sa.width + gap &&
           a.y < b.y + sb.height + gap && b.y < a.y + sa.height + gap;
}

TEST(DiagramLayoutTest, BoxesKeepTheirGapAndParentsStandLeftOfChildren) {
    // Boxes of mixed sizes: a chain, a fan, a diamond and loose boxes.
    const std::vector<BoxSize> sizes = {{120, 80},  {200, 40}, {90, 300}, {150, 150},
                                        {60, 20},   {300, 90}, {100, 100}, {80, 160},
                                        {140, 60},  {110, 110}};
    const std::vector<LayoutEdge> edges = {{0, 1}, {1, 2}, {0, 3}, {0, 4}, {3, 5}, {4, 5}};
    // The layout is asked for a gap of 10; the checks below demand at least 9.5 between any two
    // boxes.
    const std::vector<BoxPlace> places = LayOutBoxes(sizes, edges, 10);
    ASSERT_EQ(places.size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_GE(places[i].x, 0);
        EXPECT_GE(places[i].y, 0);
        for (std::size_t j = i + 1; j < sizes.size(); ++j)
            EXPECT_FALSE(Overlap(places[i], sizes[i], places[j], sizes[j], 9.5)) << i << ' ' << j;
    }
    // Each edge's parent box ends, right edge included, strictly left of where its child begins.
    for (const LayoutEdge& edge : edges)
        EXPECT_LT(places[edge.from].x + sizes[edge.from].width, places[edge.to].x);
    // No boxes gives no places.
    EXPECT_TRUE(LayOutBoxes({}, {}).empty());
}

TEST(DiagramLayoutTest, CyclesSelfEdgesAndEdgesOutOfRangeLayOut) {
    const std::vector<BoxSize> sizes(3, BoxSize{50, 50});
    // A three-box cycle, a self edge and an edge to box index 7, which does not exist. Every box
    // still gets a place, and none overlap even with no gap required.
    const std::vector<BoxPlace> places =
        LayOutBoxes(sizes, {{0, 1}, {1, 2}, {2, 0}, {1, 1}, {0, 7}});
    ASSERT_EQ(places.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = i + 1; j < 3; ++j)
            EXPECT_FALSE(Overlap(places[i], sizes[i], places[j], sizes[j], 0));
}

}  // namespace
}  // namespace tabellon::diagram
