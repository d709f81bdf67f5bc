// The tables offered for placing and a box's columns, read through the data module.
#include "builder/table_catalogue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "builder/builder_model.h"
#include "data_module_fixture.h"

namespace tabellon::builder {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Uses the fixture's data module and reporter directly; each test creates its own tables.
class TableCatalogueTest : public tabellon::testing::DataModuleFixture {};

TEST_F(TableCatalogueTest, TablesInCatalogueOrderWithoutViewsOrPlacedTables) {
    // One table name holds an apostrophe, doubled quotes and brackets. A view and an index are
    // added as well, and neither may be offered.
    Exec(
        "CREATE TABLE zeta (a);"
        "CREATE TABLE \"it's \"\"odd\"\" [x]\" (\" lead\", \"naïve col\");"
        "CREATE TABLE Alpha (id INTEGER PRIMARY KEY, \"order\");"
        "CREATE VIEW beta AS SELECT * FROM zeta;"
        "CREATE INDEX ix ON zeta (a);");
    BuilderModel model;
    EXPECT_THAT(TableCandidates(data, model), ElementsAre("Alpha", "it's \"odd\" [x]", "zeta"));
    // Placed as 'ZETA', yet zeta drops out of the candidates although the case differs.
    model.AddTableBox("ZETA", FieldNames(data, "zeta"));
    EXPECT_THAT(TableCandidates(data, model), ElementsAre("Alpha", "it's \"odd\" [x]"));

    // Column names come back in declared order, with the leading space and the non-ASCII letter
    // kept.
    EXPECT_THAT(FieldNames(data, "it's \"odd\" [x]"), ElementsAre(" lead", "naïve col"));
    EXPECT_THAT(FieldNames(data, "Alpha"), ElementsAre("id", "order"));
    EXPECT_THAT(reporter.messages, IsEmpty());
    // No query is left open after the catalogue reads.
    EXPECT_FALSE(data.QueryOpen());
}

TEST_F(TableCatalogueTest, AFailedQueryGivesNothingAndIsReportedByTheDataModule) {
    Exec("CREATE TABLE t (a);");
    // An unknown table yields an empty column list.
    EXPECT_THAT(FieldNames(data, "no such table"), IsEmpty());
    data.Disconnect();
    // After disconnecting, the module points at the missing-driver.so file in the test folder. The
    // next catalogue read gives nothing, and over the whole test exactly one message reaches the
    // reporter.
    data.DriverLibrary = folder.File("missing-driver.so");
    BuilderModel model;
    EXPECT_THAT(TableCandidates(data, model), IsEmpty());
    EXPECT_EQ(reporter.messages.size(), 1u);
}

}  // namespace
}  // namespace tabellon::builder

namespace tabellon::builder {
namespace {

// The engine itself reads the generated text, whatever the names hold.
TEST_F(TableCatalogueTest, GeneratedSelectOverAwkwardNamesRunsOnTheEngine) {
    Exec(
        "CREATE TABLE \"order\" (id, \"from\");"
        "CREATE TABLE \"order items\" (\"order id\", \"say \"\"hi\"\"\");"
        "CREATE TABLE \"Prïce, list\" (\"order id\", \"net.value\");"
        "INSERT INTO \"order\" VALUES (1, 'x');"
        "INSERT INTO \"order items\" VALUES (1, 'y');");
    BuilderModel model;
    EXPECT_EQ(TableCandidates(data, model).size(), 3u);
    TableBox& orders = *model.AddTableBox("order", FieldNames(data, "order"));
    TableBox& items = *model.AddTableBox("order items", FieldNames(data, "order items"));
    TableBox& prices = *model.AddTableBox("Prïce, list", FieldNames(data, "Prïce, list"));
    orders.Select(1);
    items.Select(1);
    model.LinkFields(orders, items);
    prices.Select(1);
    model.LinkFields(prices, items);
    // This relation becomes a left join. With the price table empty, the join keeps the one joined
    // row that an inner join would drop.
    model.FinishEditJoin(*model.Relations()[1], JoinOutcome::Ok, kLeftJoin);
    // Row 0 ticked in every box, so each box names all its columns.
    for (const auto& box : model.Boxes()) box->SetChecked(0, true);

    TextLines results;
    EXPECT_EQ(data.RunCommand(model.BuildSelect(), results), 0);
    ASSERT_EQ(results.size(), 7u);  // caption, header, rule, one row, two blanks, OK
    // The header line holds the alias built from table and column; the row line starts with order
    // id 1 and shows the items value y.
    EXPECT_NE(results[1].find("| order items_say \"hi\" "), std::string::npos) << results[1];
    EXPECT_EQ(results[3].substr(0, 1), "1") << results[3];
    EXPECT_NE(results[3].find("| y "), std::string::npos) << results[3];
    EXPECT_TRUE(reporter.messages.empty());
}

}  // namespace
}  // namespace tabellon::builder
