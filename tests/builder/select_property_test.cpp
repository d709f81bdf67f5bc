// Random tables with names that need quoting, random drags, dialogs and closes: whatever the
// order, every SELECT the builder writes compiles, reads each table it joins exactly once, and
// reads back to the same text.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "text/text_util.h"
#include "builder/builder_model.h"
#include "builder/select_reader.h"
#include "builder/table_catalogue.h"
#include "data_module_fixture.h"
#include "engine_check.h"
#include "services/sql/sql_quoting.h"

namespace tabellon::builder::testing {
namespace {

// Names that need quoting or clash with keywords. Both 'b' and 'B' are present, so Draw's case
// check is exercised. Ignoring ASCII case, 16 names differ, more than the six a round draws at
// most.
const std::vector<std::string> kTableNames = {
    "a",       "B",          "order", "select", "x y",  "Ünïcode", "q\"uote", "[br]", " lead",
    "dot.ted", "semi;colon", "it's",  "b b",    "JOIN", "on",      "c_1",     "b"};
// Thirteen distinct column names, against at most four drawn for each table.
const std::vector<std::string> kColumnNames = {
    "id", "x b y", " b ", "from", "Group", "n\"q", "dot.f", "ÿ", "k", "ON", "and", "1st", "x"};

class SelectPropertyTest : public tabellon::testing::DataModuleFixture {
  protected:
    // Seeded anew for each round of the test, so a failing seed reproduces the same schema and the
    // same steps.
    std::mt19937 random;

    // Uniform index in 0..n-1. n must be at least 1, since n - 1 on a size_t zero wraps around.
    size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); }

    // Names drawn without repeats (ASCII letter case aside).
    std::vector<std::string> Draw(const std::vector<std::string>& pool, size_t count) {
        std::vector<std::string> names;
        std::set<std::string> taken;
        // Keeps drawing until count names are taken. The loop only ends if the pool holds at least
        // count names that differ after AsciiUpper, which both pools do for the counts MakeSchema
        // asks for.
        while (names.size() < count) {
            const std::string& name = pool[Below(pool.size())];
            // insert(...).second is false for a name whose upper-cased form is already taken, so
            // 'b' after 'B' is skipped.
            if (taken.insert(AsciiUpper(name)).second) names.push_back(name);
        }
        return names;
    }

    // A fresh schema of random tables, each with a row, placed in random order.
    void MakeSchema(BuilderModel& model) {
        std::string drop;
        // Collects a DROP for every table left from the previous round. The statements run with
        // the CREATEs in the one Exec below, after this query has finished.
        data.ForEachRow("SELECT name FROM sqlite_master WHERE type = 'table'", [&] {
            drop += "DROP TABLE " + QuoteIdentifier(data.FieldText("name")) + ";";
        });
        // Nothing here needs to survive a crash; the schema changes at every round.
        std::string create = "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY;" + drop;
        // Three to six tables, each with two to four columns, every name quoted so keywords and
        // odd characters reach the engine intact.
        for (const std::string& table : Draw(kTableNames, 3 + Below(4))) {
            std::string columns;
            for (const std::string& column : Draw(kColumnNames, 2 + Below(3))) {
                columns += (columns.empty() ? "" : ", ") + QuoteIdentifier(column);
            }
            create += "CREATE TABLE " + QuoteIdentifier(table) + " (" + columns + ");";
            create += "INSERT INTO " + QuoteIdentifier(table) + " DEFAULT VALUES;";
            // Records each created table; the test clears this list before every round.
            tables.push_back(table);
        }
        Exec(create);
        // One box per table in creation order, with columns as the engine reports them. The first
        // box placed is the one CheckSelect treats as the master.
        for (const std::string& table : tables) model.AddTableBox(table, FieldNames(data, table));
    }

    void Drag(BuilderModel& model) {
        const auto& boxes = model.Boxes();
        if (boxes.size() < 2) return;
        TableBox& a = *boxes[Below(boxes.size())];
        TableBox& b = *boxes[Below(boxes.size())];
        // Both boxes are drawn independently, so the same box can come up twice. That draw, or a
        // box with no field rows (RowCount below 2), ends the step without a link.
        if (&a == &b || a.RowCount() < 2 || b.RowCount() < 2) return;
        // Rows from 1 up are fields, so row 0 is never linked. With RowCount 4, Below(3) gives
        // 0..2, which selects rows 1..3.
        a.Select(1 + static_cast<int>(Below(static_cast<size_t>(a.RowCount() - 1))));
        b.Select(1 + static_cast<int>(Below(static_cast<size_t>(b.RowCount() - 1))));
        model.LinkFields(a, b);
    }

    void Dialog(BuilderModel& model) {
        const auto& relations = model.Relations();
        if (relations.empty()) return;
        const Relation& relation = *relations[Below(relations.size())];
        const JoinOutcome outcomes[] = {JoinOutcome::Ok, JoinOutcome::Cancel, JoinOutcome::Delete};
        // Ends a join dialog on a random relation with Ok, Cancel or Delete and a second argument
        // of 0 or 1. Relations are therefore deleted and changed as well as added.
        model.FinishEditJoin(relation, outcomes[Below(3)], static_cast<int>(Below(2)));
    }

    // Closes a join box and places its table again, as the last box.
    void CloseAndPlaceAgain(BuilderModel& model) {
        const auto& boxes = model.Boxes();
        if (boxes.size() < 2) return;
        // Index 1 upward: the first box is never closed, so the model keeps at least one box.
        const TableBox& box = *boxes[1 + Below(boxes.size() - 1)];
        const std::string table = box.Table();
        model.CloseTableBox(box);
        // Half the time the table comes back as a new last box, with its columns read again from
        // the engine; otherwise it stays closed.
        if (Below(2) == 0) model.AddTableBox(table, FieldNames(data, table));
    }

    void Tick(BuilderModel& model) {
        const auto& boxes = model.Boxes();
        // Needs at least one box. Row 0 may be drawn as well, which ticks the box's all-fields
        // row.
        TableBox& box = *boxes[Below(boxes.size())];
        if (box.RowCount() < 2) return;
        box.SetChecked(static_cast<int>(Below(static_cast<size_t>(box.RowCount()))), true);
    }

    void CheckSelect(const BuilderModel& model, const std::string& trail) {
        std::string sql = model.BuildSelect();
        // A model with nothing ticked gives a message, not a SELECT, and there is nothing more to
        // check.
        if (sql == kNoFieldMessage) return;
        ASSERT_TRUE(sql.starts_with("SELECT")) << sql;
        std::set<std::string> linked;
        for (const auto& relation : model.Relations()) {
            linked.insert(relation->SideA.table);
            linked.insert(relation->SideB.table);
        }
        const std::map<std::string, int> reads = TablesRead(data, sql);
        // An empty reporter after TablesRead is what "compiles" means here.
        ASSERT_TRUE(reporter.messages.empty()) << reporter.messages[0] << "\n" << sql << trail;
        // Each table read must appear once, so a table joined twice shows up as a count of 2.
        for (const auto& [table, count] : reads) EXPECT_EQ(count, 1) << table << "\n" << sql;
        for (const std::string& table : linked) {
            EXPECT_TRUE(reads.contains(table)) << table << "\n" << sql << trail;
        }
        // Without relations only the boxes with ticked fields are read.
        if (model.Relations().empty()) {
            std::size_t ticked = 0;
            for (const auto& box : model.Boxes()) ticked += box->HasCheckedField() ? 1 : 0;
            const bool masterTicked = model.Boxes().front()->HasCheckedField();
            // Example: three unlinked boxes, the master unticked and one other ticked. reads must
            // hold two tables: the ticked one plus the master that always stands after FROM.
            EXPECT_EQ(reads.size(), ticked + (masterTicked ? 0 : 1)) << sql;
        }

        // The reader resolves names against the live schema. The text is then placed into a fresh
        // model and written again, and must come back character for character.
        const ReadSelect read =
            ReadBuilderSelect(sql, [this](std::string_view name) { return FindTable(data, name); });
        ASSERT_EQ(read.refusal, "") << sql << trail;
        BuilderModel again;
        PlaceRead(read, again, [&](const CatalogueTable& table) {
            return again.AddTableBox(table.name, table.fields);
        });
        EXPECT_EQ(again.BuildSelect(), sql) << trail;
    }

    std::vector<std::string> tables;
};

TEST_F(SelectPropertyTest, EverySelectCompilesJoinsEachLinkedTableOnceAndReadsBack) {
    // 120 fixed seeds run the same schemas and steps every time. On a failure, the trail names the
    // seed and the steps taken.
    for (unsigned seed = 1; seed <= 120; ++seed) {
        random.seed(seed);
        tables.clear();
        BuilderModel model;
        MakeSchema(model);
        std::string trail = "\nseed " + std::to_string(seed) + ":";
        // Every table has at least two columns, so this first tick always lands and each round
        // starts with a ticked row.
        Tick(model);
        for (int step = 0; step < 12; ++step) {
            // Drag is drawn in three cases out of six; dialog, close and tick get one each. The
            // trail records a step even when it changed nothing.
            switch (Below(6)) {
                case 0:
                case 1:
                case 2:
                    Drag(model);
                    trail += " drag";
                    break;
                case 3:
                    Dialog(model);
                    trail += " dialog";
                    break;
                case 4:
                    CloseAndPlaceAgain(model);
                    trail += " close";
                    break;
                default:
                    Tick(model);
                    trail += " tick";
                    break;
            }
            // Stops the round if no box is left, since CheckSelect and Tick both need one.
            if (model.Boxes().empty()) break;
            CheckSelect(model, trail);
            // Ends the whole test at the first failure, so one bad seed is not followed by reports
            // from the remaining seeds.
            if (HasFatalFailure() || HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace tabellon::builder::testing
