// The SELECT text, its line breaks, messages and quoted names.
#include <gtest/gtest.h>

#include "builder_fixture.h"

namespace tabellon::builder::testing {
namespace {

TEST_F(BuilderTest, MessagesWhenNoTableOrNoFieldIsChecked) {
    EXPECT_EQ(model.BuildSelect(), "/* SQL builder: No table selected! */");
    TableBox& empty = Place("empty", {});
    empty.SetChecked(0, true);
    EXPECT_EQ(model.BuildSelect(), "/* SQL builder: No field checked! */");
    TableBox& customers = PlaceCustomers();
    customers.SetChecked(0, true);
    customers.SetChecked(0, false);
    EXPECT_EQ(model.BuildSelect(), "/* SQL builder: No field checked! */");
}

// Without relations the names stay bare and a break follows every checked fifth row.
TEST_F(BuilderTest, WithoutRelationsBareNamesBreakAfterEveryCheckedFifthRow) {
    const std::vector<std::string> columns = {"c1", "c2", "c3", "c4",  "c5", "c6",
                                              "c7", "c8", "c9", "c10", "c11"};
    struct Case {
        std::vector<int> rows;
        const char* text;
    };
    const Case cases[] = {
        {{1, 2, 3, 4, 6, 7}, "SELECT \r\n c1, c2, c3, c4, c6, c7 FROM t\r\n"},
        {{5, 10}, "SELECT \r\n c5,\r\n c10 \r\nFROM t\r\n"},
        {{4, 5, 11}, "SELECT \r\n c4, c5,\r\n c11 FROM t\r\n"},
        {{1}, "SELECT \r\n c1 FROM t\r\n"},
    };
    for (const Case& c : cases) {
        BuilderModel fresh;
        TableBox& box = *fresh.AddTableBox("t", columns);
        for (int row : c.rows) box.SetChecked(row, true);
        EXPECT_EQ(fresh.BuildSelect(), c.text);
    }
}

TEST_F(BuilderTest, OneBoxNamesAllOrOnlyItsTickedColumns) {
    TableBox& box = Place("customers", {"id", "name", "city", "phone", "email", "zip"});
    box.SetChecked(0, true);
    EXPECT_EQ(model.BuildSelect(),
              "SELECT \r\n id, name, city, phone, email,\r\n zip FROM customers\r\n");
    box.SetChecked(0, false);
    Check(box, "id");
    Check(box, "city");
    EXPECT_EQ(model.BuildSelect(), "SELECT \r\n id, city FROM customers\r\n");
}

// Bare names after FROM the master alone would name a column the master lacks: the other box
// comes in, so that the SELECT compiles.
TEST_F(BuilderTest, TwoBoxesWithoutRelationBothComeIn) {
    Check(PlaceCustomers(), "name");
    TableBox& orders = PlaceOrders();
    EXPECT_EQ(model.BuildSelect(), "SELECT \r\n name FROM customers\r\n");
    Check(orders, "total");
    EXPECT_EQ(model.BuildSelect(),
              "SELECT \r\n customers.name customers_name,\r\n orders.total orders_total \r\n"
              "FROM customers\r\nCROSS JOIN orders\r\n");
}

TEST_F(BuilderTest, ThreeJoinedBoxesNameEachColumnWithItsTable) {
    auto [customers, orders, items, first, second] = JoinThree();
    Check(items, "qty");
    Check(orders, "total");
    Check(customers, "name");
    EXPECT_EQ(model.BuildSelect(),
              "SELECT \r\n"
              " customers.name customers_name,\r\n"
              " orders.total orders_total,\r\n"
              " items.qty items_qty \r\n"
              "FROM customers\r\n"
              "INNER JOIN orders ON (customers.id = orders.cust_id)\r\n"
              "INNER JOIN items ON (orders.id = items.order_id)\r\n");

    // The marks are read at each command: what changes in between shows.
    items.SetChecked(items.IndexOf("qty"), false);
    EXPECT_EQ(model.BuildSelect(),
              "SELECT \r\n"
              " customers.name customers_name,\r\n"
              " orders.total orders_total \r\n"
              "FROM customers\r\n"
              "INNER JOIN orders ON (customers.id = orders.cust_id)\r\n"
              "INNER JOIN items ON (orders.id = items.order_id)\r\n");
}

// Names that are not plain identifiers are quoted wherever they reach the SQL text, and a
// table named in quotes is still recognised as joined by another clause.
TEST_F(BuilderTest, NamesThatNeedQuotingAreQuotedInEveryPart) {
    TableBox& orders = Place("order", {"id", "from"});
    TableBox& items = Place("order items", {"order id", "unit price", "say \"hi\""});
    TableBox& prices = Place("Prïce, list", {"unit price", "net.value"});
    Drag(orders, "id", items, "order id");
    Drag(prices, "unit price", items, "unit price");
    Check(orders, "from");
    Check(items, "unit price");
    Check(items, "say \"hi\"");
    Check(prices, "net.value");
    EXPECT_EQ(model.BuildSelect(),
              "SELECT \r\n"
              " \"order\".\"from\" order_from,\r\n"
              " \"order items\".\"unit price\" \"order items_unit price\",\r\n"
              " \"order items\".\"say \"\"hi\"\"\" \"order items_say \"\"hi\"\"\",\r\n"
              " \"Prïce, list\".\"net.value\" \"Prïce, list_net.value\" \r\n"
              "FROM \"order\"\r\n"
              "INNER JOIN \"order items\" ON (\"order\".id = \"order items\".\"order id\")\r\n"
              "INNER JOIN \"Prïce, list\" ON (\"Prïce, list\".\"unit price\" = "
              "\"order items\".\"unit price\")\r\n");

    // Without relations the bare column names are quoted too.
    BuilderModel single;
    TableBox& box = *single.AddTableBox("select", {"group", "plain"});
    box.SetChecked(0, true);
    EXPECT_EQ(single.BuildSelect(), "SELECT \r\n \"group\", plain FROM \"select\"\r\n");
}

}  // namespace
}  // namespace tabellon::builder::testing
