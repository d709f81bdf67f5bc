// Reading SELECTs back into the builder: its own texts, hand-written ones, refused ones.
#include "builder/select_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "text/text_util.h"
#include "builder/table_catalogue.h"
#include "builder_fixture.h"
#include "data_module_fixture.h"
#include "engine_check.h"

namespace tabellon::builder::testing {
namespace {

// The catalogue as the model's boxes know it.
TableLookup LookupFrom(const BuilderModel& model) {
    // Keys are upper-cased with AsciiUpper so a statement may name a table in any ASCII case. For
    // example, 'CUSTOMERS' and 'Customers' both find the box 'customers'.
    std::map<std::string, CatalogueTable> tables;
    for (const auto& box : model.Boxes()) {
        CatalogueTable table{box->Table(), {}};
        // Row 0 is skipped because only rows 1 up name fields, so the catalogue lists the box's
        // columns in row order.
        for (int row = 1; row < box->RowCount(); ++row) table.fields.push_back(box->Row(row).text);
        // Two boxes on the same table would leave only the later one's entry.
        tables[AsciiUpper(box->Table())] = table;
    }
    // The map is captured by value, so the lookup stays usable after this function returns.
    return [tables](std::string_view name) -> std::optional<CatalogueTable> {
        const auto found = tables.find(AsciiUpper(name));
        if (found == tables.end()) return std::nullopt;
        return found->second;
    };
}

// Places what the reader found into a new model, adding a box per catalogue table through the
// callback. Returns the SELECT that this new model writes.
std::string WrittenAgain(const ReadSelect& read) {
    BuilderModel again;
    PlaceRead(read, again, [&](const CatalogueTable& table) {
        return again.AddTableBox(table.name, table.fields);
    });
    return again.BuildSelect();
}

// Every SELECT the builder's own tests make, read back and written again, is the same text.
TEST_F(BuilderTest, EverySelectTheBuilderWritesReadsBackToTheSameText) {
    // Models are held by unique_ptr, so the references that fresh hands out stay valid while the
    // vector grows.
    std::vector<std::unique_ptr<BuilderModel>> models;
    auto fresh = [&]() -> BuilderModel& {
        return *models.emplace_back(std::make_unique<BuilderModel>());
    };
    // Selects the named field in each box and links them. Returns what LinkFields returns, which
    // the first block passes on to FinishEditJoin.
    auto drag = [](BuilderModel& m, TableBox& a, const char* fa, TableBox& b, const char* fb) {
        a.Select(a.IndexOf(fa));
        b.Select(b.IndexOf(fb));
        return m.LinkFields(a, b);
    };
    auto check = [](TableBox& box, const char* field) { box.SetChecked(box.IndexOf(field), true); };
    {  // three tables with relations, one of them a left join, with every clause kept
        BuilderModel& m = fresh();
        TableBox& customers = *m.AddTableBox("customers", {"id", "name", "city"});
        TableBox& orders = *m.AddTableBox("orders", {"id", "cust_id", "total"});
        TableBox& items = *m.AddTableBox("items", {"id", "order_id", "qty"});
        drag(m, customers, "id", orders, "cust_id");
        // The relation made by this drag becomes a left join through the dialog's Ok outcome.
        m.FinishEditJoin(*drag(m, items, "order_id", orders, "id"), JoinOutcome::Ok, kLeftJoin);
        check(customers, "name");
        check(orders, "total");
        check(items, "qty");
        BuilderModel& tail = fresh();
        TableBox& c2 = *tail.AddTableBox("customers", {"id", "name", "city"});
        TableBox& o2 = *tail.AddTableBox("orders", {"id", "cust_id", "total"});
        drag(tail, c2, "id", o2, "cust_id");
        check(c2, "city");
        check(o2, "total");
        // The tail's second part carries a HAVING and a subquery with its own ORDER BY. The reader
        // must give this text back whole rather than cut it at the inner clause.
        tail.SetTail({"orders.total > 5 AND customers.city <> 'x'",
                      "customers.city HAVING "
                      "count(*) > (SELECT 1 ORDER BY 1)",
                      "customers.city DESC"});
    }
    {  // without relations: bare names, a break after every fifth row
        BuilderModel& m = fresh();
        TableBox& box =
            *m.AddTableBox("customers", {"id", "name", "city", "phone", "email", "zip"});
        // Row 0 ticked: the text names all six columns, so the line break after the fifth column
        // comes into play.
        box.SetChecked(0, true);
        BuilderModel& some = fresh();
        TableBox& part = *some.AddTableBox("customers", {"id", "name", "city", "phone", "email"});
        check(part, "id");
        check(part, "email");
        // One tail part is left empty between two filled ones, and that gap must survive the round
        // trip.
        some.SetTail({"name LIKE 'A%'", "", "id"});
    }
    {  // names that need quoting everywhere, a ring and a box that no relation reaches
        BuilderModel& m = fresh();
        TableBox& order = *m.AddTableBox("order", {"id", "from"});
        TableBox& items = *m.AddTableBox("order items", {"order id", "unit price", "say \"hi\""});
        TableBox& prices = *m.AddTableBox("Prïce, list", {"unit price", "net.value"});
        // Names with keywords, spaces, commas, non-ASCII letters, dots, brackets and embedded
        // quotes. The three drags below form a ring among order, order items and the price box,
        // while the bracket-named box stays unlinked.
        TableBox& alone = *m.AddTableBox("[alone]", {"x b y"});
        drag(m, order, "id", items, "order id");
        drag(m, prices, "unit price", items, "unit price");
        drag(m, prices, "net.value", order, "from");
        check(order, "from");
        check(items, "say \"hi\"");
        check(prices, "net.value");
        check(alone, "x b y");
        BuilderModel& single = fresh();
        // A keyword table and a keyword column with all fields ticked, written without table
        // prefixes but still quoted.
        single.AddTableBox("select", {"group", "plain"})->SetChecked(0, true);
    }
    {  // a linked box closed: what it reached comes in on its own
        BuilderModel& m = fresh();
        TableBox& a = *m.AddTableBox("a", {"id"});
        TableBox& c = *m.AddTableBox("c", {"id", "bid"});
        TableBox& b = *m.AddTableBox("b", {"id"});
        TableBox& d = *m.AddTableBox("d", {"id", "bid"});
        drag(m, a, "id", c, "id");
        drag(m, c, "bid", b, "id");
        drag(m, d, "bid", b, "id");
        check(a, "id");
        check(d, "id");
        m.CloseTableBox(c);
    }
    // Each model is read through a lookup built from its own boxes, not from a database. It must
    // be accepted and written back to the identical text.
    for (const auto& model : models) {
        const std::string text = model->BuildSelect();
        const ReadSelect read = ReadBuilderSelect(text, LookupFrom(*model));
        EXPECT_EQ(read.refusal, "") << text;
        EXPECT_EQ(WrittenAgain(read), text);
    }
}

class SelectReaderEngineTest : public tabellon::testing::DataModuleFixture {
  protected:
    void SetUp() override {
        // 'order items' needs quoting and has a column named select. Bob's city is NULL and
        // customer 3 has no order, so inner and left joins give different rows.
        Exec(
            "CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT, city TEXT);"
            "CREATE TABLE orders (id INTEGER PRIMARY KEY, cust_id INTEGER, total REAL);"
            "CREATE TABLE \"order items\" (\"order id\" INTEGER, qty INTEGER, \"select\" TEXT);"
            "INSERT INTO customers VALUES (1, 'Ann', 'Bern'), (2, 'Bob', NULL), (3, 'Cy', "
            "'Chur');"
            "INSERT INTO orders VALUES (10, 1, 99.5), (11, 1, 7.25), (12, 2, 3);"
            "INSERT INTO \"order items\" VALUES (10, 2, 'a'), (10, 1, 'b'), (12, 5, NULL);");
    }
    // Names in the statement are looked up in the live database through FindTable.
    ReadSelect Read(const std::string& sql) {
        return ReadBuilderSelect(sql,
                                 [this](std::string_view name) { return FindTable(data, name); });
    }
};

// Hand-written SELECTs of the builder's form: the builder's own text returns the same rows.
TEST_F(SelectReaderEngineTest, HandWrittenVariantsReturnTheSameRowsOnceWrittenAgain) {
    // Variants in case, comments, a trailing semicolon, AS and bare aliases, parenthesised
    // conditions, three quoting styles, CROSS JOIN and a subquery. Each stays within what the
    // reader accepts.
    const char* statements[] = {
        "select name, city from customers where city <> 'Bern' order by name",
        "SELECT /* who */ name -- and where\n, city FROM customers;",
        "SELECT customers.name AS who, orders.total FROM customers LEFT OUTER JOIN orders ON "
        "customers.id = orders.cust_id",
        "select Customers.Name, ORDERS.total total from CUSTOMERS join Orders on (orders.cust_id "
        "= customers.id) where total > 5",
        "SELECT * FROM customers INNER JOIN orders ON customers.id = orders.cust_id",
        "SELECT orders.*, \"order items\".qty, [order items].\"select\" FROM orders JOIN [order "
        "items] ON `order items`.`order id` = orders.id ORDER BY qty DESC",
        "SELECT customers.name FROM customers JOIN orders ON orders.cust_id = customers.id "
        "GROUP BY customers.name HAVING count(*) > 1",
        "SELECT customers.name, \"order items\".qty FROM customers JOIN orders ON customers.id "
        "= orders.cust_id JOIN \"order items\" ON (\"order items\".\"order id\" = orders.id) AND "
        "(\"order items\".qty = customers.id)",
        "SELECT customers.name, orders.total, [order items].qty FROM customers CROSS JOIN [order "
        "items] INNER JOIN orders ON orders.cust_id = customers.id",
        "SELECT customers.city, orders.id FROM customers LEFT JOIN orders ON customers.id = "
        "orders.cust_id LEFT JOIN \"order items\" ON orders.id = \"order items\".\"order id\" "
        "WHERE customers.id IN (SELECT cust_id FROM orders GROUP BY cust_id ORDER BY 1)",
    };
    // Rows are compared sorted, so ORDER BY and join order do not matter; only the set of rows
    // each text returns counts.
    for (const char* sql : statements) {
        const ReadSelect read = Read(sql);
        ASSERT_EQ(read.refusal, "") << sql;
        const std::string again = WrittenAgain(read);
        const std::vector<std::string> rows = SortedRows(data, sql);
        // Guards against an empty match. For example, the first statement keeps only Cy, since Ann
        // lives in Bern and Bob's NULL city fails the <> test.
        EXPECT_FALSE(rows.empty()) << sql;
        EXPECT_EQ(SortedRows(data, again), rows) << sql << "\n" << again;
    }
    // Running the statements, original and rewritten, must not raise a single message.
    EXPECT_THAT(reporter.messages, ::testing::IsEmpty());
}

// Anything else is refused with one message naming the first part the builder cannot show.
TEST_F(SelectReaderEngineTest, OtherStatementsAreRefusedNamingTheFirstPartTheBuilderCannotShow) {
    // Shared join text that the cases append to build longer statements.
    const std::string join = " JOIN orders ON customers.id = orders.cust_id";
    struct Case {
        std::string sql;
        std::string refusal;
    };
    // Each expected text quotes the statement from the first refused part onward. A rest longer
    // than 40 characters is cut there and ends in '...', as in the RIGHT JOIN case. An empty
    // statement has nothing to quote, so no colon follows. An unlinked table is named alone,
    // without the rest of the statement.
    const Case cases[] = {
        {"UPDATE customers SET name = 'x'",
         "anything but a SELECT: UPDATE customers SET name = 'x'"},
        {"WITH c AS (SELECT 1) SELECT * FROM c",
         "anything but a SELECT: WITH c AS (SELECT 1) "
         "SELECT * FROM c"},
        {"", "anything but a SELECT"},
        {"SELECT DISTINCT city FROM customers",
         "SELECT DISTINCT or ALL: DISTINCT city FROM "
         "customers"},
        {"SELECT name, count(*) FROM customers", "the column: count(*) FROM customers"},
        {"SELECT 1", "a SELECT without FROM: 1"},
        {"SELECT name FROM customers c", "a table alias: customers c"},
        {"SELECT name FROM customers AS c", "a table alias: customers AS c"},
        {"SELECT name FROM customers, orders", "a list of tables: , orders"},
        {"SELECT name FROM main.customers", "a table in another schema: main.customers"},
        {"SELECT name FROM (SELECT * FROM customers)", "the table: (SELECT * FROM customers)"},
        {"SELECT name FROM nosuch", "a table the database does not hold: nosuch"},
        {"SELECT name FROM customers RIGHT" + join,
         "the join: RIGHT JOIN orders ON "
         "customers.id = orde..."},
        {"SELECT name FROM customers JOIN orders USING (id)",
         "a join without ON: JOIN orders USING (id)"},
        {"SELECT name FROM customers JOIN orders ON orders.id = 1", "the condition: orders.id = 1"},
        {"SELECT name FROM customers JOIN orders ON customers.id = customers.id",
         "the condition: customers.id = customers.id"},
        {"SELECT name FROM customers JOIN orders ON customers.id = orders.nope",
         "the condition: customers.id = orders.nope"},
        {"SELECT name FROM customers" + join + " OR 1", "the condition: OR 1"},
        {"SELECT name FROM customers" + join + " AND orders.id = customers.city",
         "a second condition between the same two tables: orders.id = customers.city"},
        {"SELECT name FROM customers" + join + " JOIN customers ON customers.id = orders.id",
         "a table joined a second time: customers ON customers.id = orders.id"},
        {"SELECT name FROM customers LIMIT 3", "the clause: LIMIT 3"},
        {"SELECT name FROM customers ORDER BY name LIMIT 3", "the clause: LIMIT 3"},
        {"SELECT name FROM customers ORDER BY name WHERE 1", "the clause: WHERE 1"},
        {"SELECT name FROM customers WHERE", "the clause: WHERE"},
        {"SELECT name FROM customers UNION SELECT city FROM customers",
         "the clause: UNION SELECT city FROM customers"},
        {"SELECT name FROM customers WHERE name = 'x",
         "a quote or comment that is never closed: 'x"},
        {"SELECT name FROM customers ORDER BY [name",
         "a quote or comment that is never closed: "
         "[name"},
        {"SELECT name FROM customers /* to the end",
         "a quote or comment that is never closed: /* to the end"},
        {"SELECT name FROM customers WHERE city = \"x\"\"",
         "a quote or comment that is never "
         "closed: \"x\"\""},
        {"SELECT name FROM customers; DELETE FROM customers",
         "a second statement: DELETE FROM customers"},
        {"SELECT orders.total, customers.name FROM customers" + join,
         "the order of the columns: customers.name FROM customers JOIN order..."},
        {"SELECT name, name FROM customers", "the order of the columns: name FROM customers"},
        {"SELECT name AS who FROM customers ORDER BY who",
         "an alias that a later clause uses: name AS who FROM customers ORDER BY who"},
        {"SELECT id FROM customers" + join,
         "a column that more than one table has: id FROM customers JOIN orders ON custome..."},
        {"SELECT nope FROM customers", "the column: nope FROM customers"},
        {"SELECT customers.name FROM customers CROSS JOIN orders",
         "a table that no join links: orders"},
        {"SELECT customers.name FROM customers" + join + " CROSS JOIN \"order items\"",
         "a table that no join links: \"order items\""},
    };
    // Every refusal carries the same lead-in, so only the part after it differs from case to case.
    for (const Case& c : cases) {
        EXPECT_EQ(Read(c.sql).refusal, "The builder cannot show " + c.refusal) << c.sql;
    }
    // Refusals come back in the result alone; none of these cases sends a message to the data
    // module's reporter.
    EXPECT_THAT(reporter.messages, ::testing::IsEmpty());
}

}  // namespace
}  // namespace tabellon::builder::testing
