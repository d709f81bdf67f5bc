// Boxes, check marks, relations and their clauses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "text/text_util.h"
#include "builder_fixture.h"

namespace tabellon::builder::testing {
namespace {

using ::testing::ElementsAre;

// Reads the check mark of every row, row 0 (the all-fields row) included.
std::vector<bool> Marks(const TableBox& box) {
    std::vector<bool> marks;
    for (int row = 0; row < box.RowCount(); ++row) marks.push_back(box.Row(row).checked);
    return marks;
}

// Before any box is placed, MasterTable gives a default name. The first box placed becomes the
// master. Field rows start at 1 below the all-fields row, so "city" is row 3. A table already
// placed, matched without regard to letter case, yields nullptr and adds no box.
TEST_F(BuilderTest, FirstBoxIsTheMasterAndEachTableHasOneBox) {
    EXPECT_EQ(model.MasterTable(), "master_table");
    TableBox& customers = PlaceCustomers();
    TableBox& orders = PlaceOrders();
    EXPECT_EQ(customers.Status(), " MASTER TABLE");
    EXPECT_EQ(orders.Status(), " join table");
    EXPECT_EQ(model.MasterTable(), "customers");
    EXPECT_EQ(customers.Row(0).text, "*** ALL FIELDS ***");
    EXPECT_EQ(customers.Row(3).text, "city");
    EXPECT_EQ(model.AddTableBox("ORDERS", {"x"}), nullptr);
    EXPECT_EQ(model.Boxes().size(), 2u);
}

// Checking or clearing row 0 sets every row alike. Clearing a field row also clears row 0, and
// checking the fields one by one never sets it again.
TEST_F(BuilderTest, CheckMarksOfRowZeroCarryEveryRowAndAFieldRowClearsRowZero) {
    TableBox& box = PlaceCustomers();
    box.SetChecked(0, true);
    EXPECT_THAT(Marks(box), ElementsAre(true, true, true, true));
    box.SetChecked(2, false);
    EXPECT_THAT(Marks(box), ElementsAre(false, true, false, true));
    box.SetChecked(2, true);  // every field checked one by one still leaves row 0 clear
    EXPECT_THAT(Marks(box), ElementsAre(false, true, true, true));
    box.SetChecked(0, true);
    box.SetChecked(0, false);
    EXPECT_THAT(Marks(box), ElementsAre(false, false, false, false));
    EXPECT_FALSE(box.HasCheckedField());
    // HasCheckedField counts field rows only, so a table with no columns stays without a checked
    // field even with row 0 checked.
    box.SetChecked(0, true);  // a table without columns: row 0 alone counts for nothing
    TableBox& empty = Place("empty", {});
    empty.SetChecked(0, true);
    EXPECT_TRUE(empty.Row(0).checked);
    EXPECT_FALSE(empty.HasCheckedField());
}

// The second join, orders with items, dragged either way, finds orders already joined to
// customers by the first and joins items, not orders again.
TEST_F(BuilderTest, ThreeTablesGetTheirJoinTableInBothDragDirections) {
    struct Case {
        bool fromOrders;
        const char* second;
    };
    for (const Case& c : {Case{true, "INNER JOIN items ON (orders.id = items.order_id)"},
                          Case{false, "INNER JOIN items ON (items.order_id = orders.id)"}}) {
        // A separate model with no listener. Row 1 is id in customers and orders, row 2 is
        // orders.cust_id, and row 1 of items is order_id.
        BuilderModel fresh;
        TableBox& customers = *fresh.AddTableBox("customers", {"id", "name"});
        TableBox& orders = *fresh.AddTableBox("orders", {"id", "cust_id", "total"});
        TableBox& items = *fresh.AddTableBox("items", {"order_id", "qty"});
        customers.Select(1);
        orders.Select(2);
        fresh.LinkFields(customers, orders);
        orders.Select(1);
        items.Select(1);
        if (c.fromOrders) {
            fresh.LinkFields(orders, items);
        } else {
            // Dragged from items onto orders: the clause lists the source side first, yet it still
            // joins items, because orders is already reached.
            fresh.LinkFields(items, orders);
        }
        ASSERT_EQ(fresh.Relations().size(), 2u);
        EXPECT_EQ(fresh.Relations()[0]->Clause,
                  "INNER JOIN orders ON (customers.id = orders.cust_id)");
        EXPECT_EQ(fresh.Relations()[1]->Clause, c.second);
        EXPECT_EQ(fresh.Relations()[1]->Master, "customers");
    }
}

TEST_F(BuilderTest, SecondDropBetweenTheSameBoxesReplacesSidesKeepingKindAndPlace) {
    // After FinishEditJoin with Ok, the first relation becomes a LEFT JOIN. The later redrop must
    // keep that kind.
    auto [customers, orders, items, first, second] = JoinThree();
    model.FinishEditJoin(*first, JoinOutcome::Ok, kLeftJoin);
    listener.calls.clear();

    // The other way round, and with the table names in other letter cases.
    Relation* again = Drag(orders, "CUST_ID", customers, "ID");
    // The redrop returns the same relation with its sides swapped to the new drag direction. It
    // keeps LEFT JOIN and first place, and the listener hears one "changed".
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->BoxA, &orders);
    EXPECT_EQ(again->BoxB, &customers);
    EXPECT_THAT(Clauses(), ElementsAre("LEFT JOIN orders ON (orders.cust_id = customers.id)",
                                       "INNER JOIN items ON (orders.id = items.order_id)"));
    EXPECT_THAT(listener.calls,
                ElementsAre("changed LEFT JOIN orders ON (orders.cust_id = customers.id)"));
}

TEST_F(BuilderTest, DropsFromOrOntoRowZeroOrNoRowOrTheSameBoxChangeNothing) {
    TableBox& customers = PlaceCustomers();
    TableBox& orders = PlaceOrders();
    // Each refused drop returns nullptr and tells the listener nothing.
    EXPECT_EQ(Drag(customers, "id", orders, "*** ALL FIELDS ***"), nullptr);
    EXPECT_EQ(Drag(customers, "*** ALL FIELDS ***", orders, "id"), nullptr);
    EXPECT_EQ(Drag(customers, "id", orders, "no such column"), nullptr);
    EXPECT_EQ(Drag(customers, "id", customers, "name"), nullptr);
    EXPECT_TRUE(model.Relations().empty());
    EXPECT_TRUE(listener.calls.empty());
}

// Deleting relation 1 leaves orders unreached: it comes in on its own, and relation 2's clause
// follows at once, without waiting for its dialog.
TEST_F(BuilderTest, DeletingOneRelationBringsTheOtherUpToDateAtOnce) {
    auto [customers, orders, items, first, second] = JoinThree();
    Check(customers, "name");
    listener.calls.clear();
    // Without the first relation, nothing reaches orders from the master. JoinLines therefore
    // brings orders in with CROSS JOIN ahead of the items clause.
    model.FinishEditJoin(*first, JoinOutcome::Delete, kLeftJoin);
    EXPECT_THAT(Clauses(), ElementsAre("INNER JOIN items ON (orders.id = items.order_id)"));
    EXPECT_THAT(model.JoinLines(), ElementsAre("CROSS JOIN orders",
                                               "INNER JOIN items ON (orders.id = items.order_id)"));

    // Cancel leaves the kind as it was. Only Ok applies the new kind.
    model.FinishEditJoin(*second, JoinOutcome::Cancel, kLeftJoin);
    EXPECT_EQ(second->JoinKind, kInnerJoin);
    model.FinishEditJoin(*second, JoinOutcome::Ok, kLeftJoin);
    EXPECT_THAT(Clauses(), ElementsAre("LEFT JOIN items ON (orders.id = items.order_id)"));
}

// Which table a relation brings in is decided by the boxes, whatever the names hold: a column
// named with blanks around another table's name, other letter cases, the order of the drags.
TEST_F(BuilderTest, EachTableIsJoinedOnceWhateverTheNamesAndTheOrderOfDrags) {
    struct Drop {
        const char* from;
        // Each table name is one letter: the code takes the first character as the table and the
        // text from index 2 as the field.
        const char* to;  // "table.field"; the table part ends at the first "."
    };
    struct Case {
        const char* what;
        std::vector<Drop> drops;
        std::vector<std::string> lines;
    };
    // A field with blanks is written in double quotes. In the ring, the third drop joins two
    // tables already reached, so its condition is appended with AND to c's line instead of joining
    // a table twice. Names in the output follow the boxes, which are lower case.
    const std::vector<Case> cases = {
        {"a column holding \" b \"",
         {{"a.id", "c.x b y"}, {"c.k", "b.id"}},
         {"INNER JOIN c ON (a.id = c.\"x b y\")", "INNER JOIN b ON (c.k = b.id)"}},
        {"a tree dragged from its leaves",
         {{"c.k", "d.id"}, {"b.id", "c.k"}, {"a.id", "b.id"}},
         {"INNER JOIN b ON (a.id = b.id)", "INNER JOIN c ON (b.id = c.k)",
          "INNER JOIN d ON (c.k = d.id)"}},
        {"a tree dragged towards the master",
         {{"d.id", "b.id"}, {"b.id", "a.id"}, {"c.k", "a.id"}},
         {"INNER JOIN b ON (b.id = a.id)", "INNER JOIN d ON (d.id = b.id)",
          "INNER JOIN c ON (c.k = a.id)"}},
        {"a ring closes on the later table",
         {{"a.id", "b.id"}, {"c.k", "a.id"}, {"b.id", "c.x b y"}},
         {"INNER JOIN b ON (a.id = b.id)",
          "INNER JOIN c ON (c.k = a.id) AND (b.id = c.\"x b y\")"}},
        {"tables in other letter cases",
         {{"C.k", "B.id"}, {"B.id", "A.id"}},
         {"INNER JOIN b ON (b.id = a.id)", "INNER JOIN c ON (c.k = b.id)"}},
    };
    for (const Case& c : cases) {
        BuilderModel fresh;
        for (const char* table : {"a", "b", "c", "d"}) {
            fresh.AddTableBox(table, {"id", "x b y", "k"});
        }
        // Finds a box by table name without regard to letter case; throwing makes an unknown name
        // fail the test.
        auto box = [&](std::string_view table) -> TableBox& {
            for (const auto& each : fresh.Boxes()) {
                if (AsciiEqualNoCase(each->Table(), table)) return *each;
            }
            throw std::logic_error("no box");
        };
        for (const Drop& drop : c.drops) {
            const std::string_view from = drop.from;
            const std::string_view to = drop.to;
            TableBox& source = box(from.substr(0, 1));
            TableBox& target = box(to.substr(0, 1));
            source.Select(source.IndexOf(from.substr(2)));
            target.Select(target.IndexOf(to.substr(2)));
            // ASSERT ends the whole test at the first refused drop, not just this case.
            ASSERT_NE(fresh.LinkFields(source, target), nullptr) << c.what;
        }
        EXPECT_EQ(fresh.JoinLines(), c.lines) << c.what;
    }
}

// A box that leaves takes its relations along; what they reached is joined anew from the rest.
TEST_F(BuilderTest, ClosingALinkedBoxLeavesNoStaleJoin) {
    TableBox& a = Place("a", {"id"});
    TableBox& c = Place("c", {"id", "bid"});
    TableBox& b = Place("b", {"id"});
    TableBox& d = Place("d", {"id", "bid"});
    Drag(a, "id", c, "id");
    Drag(c, "bid", b, "id");
    // When this drop is made, d is reached by nothing but b, so d is placed after b.
    Relation* third = Drag(d, "bid", b, "id");
    EXPECT_EQ(third->Clause, "INNER JOIN d ON (d.bid = b.id)");
    // Its relation now brings b in after d, which nothing reaches.
    Check(a, "id");
    listener.calls.clear();

    // Closing c removes a→c and c→b. Nothing reaches d any more, so d comes in by CROSS JOIN and b
    // is joined through d.
    model.CloseTableBox(c);
    EXPECT_THAT(model.JoinLines(),
                ElementsAre("CROSS JOIN d", "INNER JOIN b ON (d.bid = b.id)"));
    // The select lists the checked a.id under the alias a_id, and every line ends in "\r\n".
    EXPECT_EQ(model.BuildSelect(),
              "SELECT \r\n a.id a_id \r\nFROM a\r\nCROSS JOIN d\r\n"
              "INNER JOIN b ON (d.bid = b.id)\r\n");
}

TEST_F(BuilderTest, ClosingAJoinBoxRemovesOnlyItsRelations) {
    auto [customers, orders, items, first, second] = JoinThree();
    // items is already joined through orders, so this relation only adds "AND (customers.id =
    // items.id)".
    Drag(customers, "id", items, "id");
    listener.calls.clear();

    // The relations of items are removed newest first. The box itself is then released ("release",
    // meaning deferred), and the other boxes keep their order.
    model.CloseTableBox(items);
    EXPECT_THAT(listener.calls,
                ElementsAre("removed AND (customers.id = items.id)",
                            "removed INNER JOIN items ON (orders.id = items.order_id)",
                            "release items"));
    EXPECT_THAT(Clauses(), ElementsAre("INNER JOIN orders ON (customers.id = orders.cust_id)"));
    ASSERT_EQ(model.Boxes().size(), 2u);
    EXPECT_EQ(model.Boxes()[1].get(), &orders);
    EXPECT_EQ(model.MasterTable(), "customers");
}

TEST_F(BuilderTest, ClosingTheMasterEmptiesTheModelAndTheNextBoxBecomesMaster) {
    auto [customers, orders, items, first, second] = JoinThree();
    // Kept clauses stay while a join box goes, and go with the master.
    model.SetTail({"items.qty > 1", "", "customers.name"});
    model.CloseTableBox(items);
    EXPECT_EQ(model.Tail().where, "items.qty > 1");
    Drag(orders, "id", PlaceItems(), "order_id");
    listener.calls.clear();

    model.CloseTableBox(customers);
    // Other boxes go at once, latest first; the master's own box is released afterwards.
    EXPECT_THAT(
        listener.calls,
        ElementsAre("removed INNER JOIN items ON (orders.id = items.order_id)", "destroy items",
                    "removed INNER JOIN orders ON (customers.id = "
                    "orders.cust_id)",
                    "destroy orders", "release customers"));
    EXPECT_TRUE(model.Boxes().empty());
    EXPECT_TRUE(model.Relations().empty());
    EXPECT_EQ(model.Tail().where, "");
    EXPECT_EQ(model.Tail().orderBy, "");
    EXPECT_EQ(model.MasterTable(), "customers");
    // The model keeps the last master's name even after it empties, while BuildSelect gives only a
    // comment.
    EXPECT_EQ(model.BuildSelect(), "/* SQL builder: No table selected! */");

    EXPECT_EQ(PlaceItems().Status(), " MASTER TABLE");
    EXPECT_EQ(model.MasterTable(), "items");
}

// As the cases show, the table part is upper-cased and the field part lower-cased with a "."
// between them. A non-ASCII letter such as "Ü" is left as it is, and dots inside either part stay.
TEST(JoinLabelTest, TablePartInCapitalsFieldPartInSmallLetters) {
    struct Case {
        Side side;
        const char* label;
    };
    for (const Case& c : {Case{{"Customers", "CustID"}, "CUSTOMERS.custid"},
                          Case{{"order items", "Ünit Price"}, "ORDER ITEMS.Ünit price"},
                          Case{{"a.b", "C.D"}, "A.B.c.d"}}) {
        EXPECT_EQ(JoinLabel(c.side), c.label);
    }
}

}  // namespace
}  // namespace tabellon::builder::testing
