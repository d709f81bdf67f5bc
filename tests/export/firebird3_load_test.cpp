#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "text/text_util.h"
#include "data_module_fixture.h"
#include "export/firebird3_script.h"
#include "export/script_file.h"
#include "file_bytes.h"
#include "program_run.h"

namespace tabellon {
namespace {

using Lines = std::vector<std::string>;

// The Firebird 3 script is judged by Firebird itself: isql-fb loads it into an embedded database
// (no server), and what Firebird then holds is compared with what the engine holds.
class Firebird3LoadTest : public testing::DataModuleFixture {
  protected:
    void SetUp() override {
        if (!testing::ProgramAvailable("isql-fb")) GTEST_SKIP() << "isql-fb is not installed";
        std::filesystem::create_directories(folder.Path() / "lock");
    }

    // Runs isql-fb on a file as the embedded engine's administrator, with a lock folder of the
    // test's own.
    testing::ProgramRun Isql(const std::filesystem::path& input) {
        return testing::RunProgram("FIREBIRD_LOCK='" + (folder.Path() / "lock").string() +
                                   "' ISC_USER=SYSDBA isql-fb -q -ch UTF8 -i '" + input.string() +
                                   "'");
    }

    // Loads the script into a new database; every statement must succeed.
    void Load(const TextLines& script) {
        const std::filesystem::path file = folder.Path() / "firebird.sql";
        WriteScript(file.string(), script);
        const std::filesystem::path run = folder.Path() / "load.sql";
        testing::WriteBytes(run, "CREATE DATABASE '" + Database() +
                                     "' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;\n"
                                     "INPUT '" + file.string() + "';\n");
        const testing::ProgramRun loaded = Isql(run);
        ASSERT_EQ(loaded.exitCode, 0) << loaded.output;
        ASSERT_EQ(loaded.output, "");
    }

    std::string Database() const { return (folder.Path() / "loaded.fdb").string(); }

    // One trimmed line per result row of a query that selects one text.
    Lines Query(const std::string& sql) {
        const std::filesystem::path file = folder.Path() / "query.sql";
        testing::WriteBytes(file, "CONNECT '" + Database() + "';\nSET HEADING ON;\nSET LIST ON;\n" +
                                      sql + "\n");
        const testing::ProgramRun run = Isql(file);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        Lines rows;
        for (const std::string& line : SplitLines(run.output)) {
            // With SET LIST ON each value is "NAME   value".
            if (!line.starts_with("R ")) continue;
            rows.emplace_back(TrimText(std::string_view(line).substr(2)));
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // What the source holds, in the same form: names as Firebird reads them.
    static std::string Name(const std::string& name) {
        const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   c == '_';
        });
        return plain ? AsciiUpper(name) : name;
    }

    Lines SourceRows(const std::string& sql, const std::function<std::string()>& row) {
        Lines rows;
        data.ForEachRow(sql, [&] { rows.push_back(row()); });
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    Lines SourceTables() {
        return SourceRows(
            "select name from sqlite_master where type = 'table' and name not like 'sqlite%'",
            [&] { return Name(data.FieldText("name")); });
    }

    // Tables, columns, keys and row counts of the loaded database equal the source's.
    void ExpectSameAsSource(bool withRows = true) {
        const Lines tables = SourceTables();
        ASSERT_FALSE(tables.empty());
        EXPECT_EQ(Query("SELECT TRIM(RDB$RELATION_NAME) AS R FROM RDB$RELATIONS "
                        "WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL;"),
                  tables);
        Lines columns;
        Lines keys;
        data.ForEachRow(
            "select m.name as t, p.name as c, p.pk as k from sqlite_master m, "
            "pragma_table_info(m.name) p where m.type = 'table' and m.name not like 'sqlite%'",
            [&] {
                const std::string t = Name(data.FieldText("t"));
                const std::string c = Name(data.FieldText("c"));
                columns.push_back(t + "." + c);
                if (data.FieldText("k") != "0") {
                    keys.push_back(t + " PRIMARY KEY " + c + " " + data.FieldText("k"));
                }
            });
        data.ForEachRow(
            "select m.name as t, f.\"from\" as c, f.\"table\" as p, f.seq as s from sqlite_master m, "
            "pragma_foreign_key_list(m.name) f where m.type = 'table'",
            [&] {
                keys.push_back(Name(data.FieldText("t")) + " FOREIGN KEY " +
                               Name(data.FieldText("c")) + " " +
                               std::to_string(std::stoi(data.FieldText("s")) + 1) + " " +
                               Name(data.FieldText("p")));
            });
        std::sort(columns.begin(), columns.end());
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(Query("SELECT TRIM(F.RDB$RELATION_NAME) || '.' || TRIM(F.RDB$FIELD_NAME) AS R "
                        "FROM RDB$RELATION_FIELDS F JOIN RDB$RELATIONS T "
                        "ON T.RDB$RELATION_NAME = F.RDB$RELATION_NAME "
                        "WHERE T.RDB$SYSTEM_FLAG = 0 AND T.RDB$VIEW_BLR IS NULL;"),
                  columns);
        EXPECT_EQ(
            Query("SELECT TRIM(C.RDB$RELATION_NAME) || ' ' || TRIM(C.RDB$CONSTRAINT_TYPE) || ' ' ||"
                  " TRIM(S.RDB$FIELD_NAME) || ' ' || (S.RDB$FIELD_POSITION + 1) ||"
                  " COALESCE(' ' || TRIM(P.RDB$RELATION_NAME), '') AS R "
                  "FROM RDB$RELATION_CONSTRAINTS C "
                  "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                  "LEFT JOIN RDB$REF_CONSTRAINTS F ON F.RDB$CONSTRAINT_NAME = C.RDB$CONSTRAINT_NAME "
                  "LEFT JOIN RDB$RELATION_CONSTRAINTS P ON P.RDB$CONSTRAINT_NAME = F.RDB$CONST_NAME_UQ "
                  "WHERE C.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'FOREIGN KEY');"),
            keys);
        if (!withRows) return;
        Lines sourceCounts;
        std::string countQuery;
        for (const std::string& table : tables) {
            const std::string quoted = "\"" + table + "\"";
            std::string count;
            data.ForEachRow("select count(*) as n from " + quoted,
                            [&] { count = data.FieldText("n"); });
            sourceCounts.push_back(table + " " + count);
            countQuery += "SELECT '" + table + " ' || COUNT(*) AS R FROM " + quoted + ";\n";
        }
        std::sort(sourceCounts.begin(), sourceCounts.end());
        EXPECT_EQ(Query(countQuery), sourceCounts);
    }
};

// A dozen tables as a real application has them: composite and foreign keys (one to itself, one
// of two columns, one to a table made later), NVARCHAR, DATETIME, NUMERIC(10,2), names that need
// quoting in both engines, words Firebird reserves, non-ASCII names, defaults of every kind, a
// partial and an expression index, a trigger, and views with aliases, joins, GROUP BY, a view on
// a view and one that ends in a comment. The rows hold mixed-case literals, NULLs, blobs, 64-bit
// and non-ASCII values, and an employee whose manager is added after him.
constexpr char kShopSchema[] = R"sql(
CREATE TABLE region (region_id INTEGER PRIMARY KEY, name NVARCHAR(40) NOT NULL UNIQUE);
CREATE TABLE "Sales Office" (office_id INTEGER PRIMARY KEY,
  region_id INTEGER NOT NULL REFERENCES region,
  "City Name" NVARCHAR(60), opened DATETIME DEFAULT CURRENT_TIMESTAMP);
CREATE TABLE employee (emp_id INTEGER PRIMARY KEY,
  office_id INTEGER REFERENCES "Sales Office"(office_id),
  manager_id INTEGER REFERENCES employee(emp_id),
  full_name NVARCHAR(80) NOT NULL, hired DATETIME, salary NUMERIC(10,2),
  "position" VARCHAR(30) DEFAULT 'Sales Rep');
CREATE TABLE customer (cust_id INTEGER PRIMARY KEY, name NVARCHAR(100) NOT NULL,
  rep_id INTEGER REFERENCES employee, "e-mail" TEXT,
  status TEXT DEFAULT 'Active', created DATETIME, balance BIGINT);
CREATE TABLE category (cat_code CHAR(4) PRIMARY KEY,
  parent_code CHAR(4) REFERENCES category(cat_code), label NVARCHAR(50));
CREATE TABLE product (prod_id INTEGER PRIMARY KEY AUTOINCREMENT,
  cat_code CHAR(4) NOT NULL REFERENCES category, name NVARCHAR(120) NOT NULL,
  price NUMERIC(10,2) NOT NULL DEFAULT 0, weight REAL, picture BLOB);
CREATE TABLE "order" (order_id INTEGER PRIMARY KEY,
  cust_id INTEGER NOT NULL REFERENCES customer ON DELETE CASCADE,
  ordered DATETIME NOT NULL, "Ship Via" VARCHAR(20), note TEXT);
CREATE TABLE order_line (order_id INTEGER NOT NULL REFERENCES "order"(order_id) ON DELETE CASCADE,
  line_no INTEGER NOT NULL, prod_id INTEGER NOT NULL REFERENCES product,
  qty INTEGER NOT NULL DEFAULT 1, unit_price NUMERIC(10,2) NOT NULL,
  PRIMARY KEY (order_id, line_no));
CREATE TABLE shipment (ship_id INTEGER PRIMARY KEY, order_id INTEGER NOT NULL,
  line_no INTEGER NOT NULL, wh_code VARCHAR(8) REFERENCES warehouse, shipped DATETIME,
  FOREIGN KEY (order_id, line_no) REFERENCES order_line(order_id, line_no));
CREATE TABLE warehouse (wh_code VARCHAR(8) NOT NULL,
  region_id INTEGER NOT NULL REFERENCES region, capacity DOUBLE,
  CONSTRAINT [pk warehouse] PRIMARY KEY (wh_code));
CREATE TABLE stock (wh_code VARCHAR(8) NOT NULL, prod_id INTEGER NOT NULL,
  on_hand INTEGER NOT NULL DEFAULT 0, counted DATETIME, PRIMARY KEY (wh_code, prod_id),
  FOREIGN KEY (wh_code) REFERENCES warehouse(wh_code),
  FOREIGN KEY (prod_id) REFERENCES product(prod_id));
CREATE TABLE "Straße Notiz" (id INTEGER PRIMARY KEY, "Übersicht" NVARCHAR(200), "date" DATE,
  "value" REAL);
CREATE TABLE audit_log (id INTEGER PRIMARY KEY, "table" TEXT NOT NULL,
  at DATETIME DEFAULT (datetime('now')), detail TEXT);
CREATE INDEX ix_customer_name ON customer (name);
CREATE UNIQUE INDEX ix_product_cat_name ON product (cat_code, name);
CREATE INDEX ix_recent_orders ON "order" (ordered) WHERE ordered > '2024-01-01';
CREATE INDEX ix_lower_name ON customer (lower(name));
CREATE TRIGGER tr_audit AFTER DELETE ON customer BEGIN
  INSERT INTO audit_log ("table", detail) VALUES ('customer', 'Deleted ' || old.name);
END;
CREATE VIEW customer_sales AS
  SELECT c.cust_id AS id, c.name AS customer, COUNT(o.order_id) AS orders,
         SUM(l.qty * l.unit_price) AS revenue
  FROM customer c LEFT JOIN "order" o ON o.cust_id = c.cust_id
  LEFT JOIN order_line l ON l.order_id = o.order_id
  GROUP BY c.cust_id, c.name;
CREATE VIEW "Active Customers" AS SELECT cust_id, name, "e-mail" FROM customer
  WHERE status = 'Active' -- the Active ones only
;
CREATE VIEW staff AS
  SELECT e.full_name AS employee, m.full_name AS manager, s."City Name" AS city
  FROM employee e LEFT JOIN employee m ON m.emp_id = e.manager_id
  JOIN "Sales Office" s ON s.office_id = e.office_id;
CREATE VIEW big_customers AS SELECT customer, revenue FROM customer_sales WHERE revenue > 100;
CREATE VIEW office_staff AS
  SELECT s."City Name" AS city, group_concat(e.full_name, ', ') AS names, count(*) AS headcount
  FROM "Sales Office" s JOIN employee e ON e.office_id = s.office_id GROUP BY s."City Name";

INSERT INTO region VALUES (1, 'Nord'), (2, 'Süd');
INSERT INTO "Sales Office" VALUES (10, 1, 'Hamburg', '2020-01-15 09:00:00'), (20, 2, 'München', NULL);
INSERT INTO employee VALUES (100, 10, 101, 'Jan Köhler', '2021-04-01 08:30:00', 4200.50, 'Sales Rep');
INSERT INTO employee VALUES (101, 10, NULL, 'Ada O''Neil', '2019-02-01 08:00:00', 6100.00, 'Head of Sales');
INSERT INTO employee VALUES (102, 20, 101, 'Zoë Brandt', NULL, NULL, 'Sales Rep');
INSERT INTO customer VALUES (1, 'Müller GmbH', 100, 'info@mueller.example', 'Active', '2022-05-05 12:00:00', 9223372036854775807);
INSERT INTO customer VALUES (2, 'ACME Corp', 102, NULL, 'Dormant', NULL, -9223372036854775808);
INSERT INTO customer VALUES (3, 'small shop', 100, 'Shop@Example.COM', 'Active', NULL, 0);
INSERT INTO category VALUES ('TOOL', NULL, 'Tools'), ('SAW', 'TOOL', 'Saws & Blades');
INSERT INTO product VALUES (1, 'SAW', 'Japanese Pull Saw', 39.90, 0.35, X'89504E470D0A1A0A00FF');
INSERT INTO product VALUES (2, 'TOOL', 'Hammer, 500 g', 19.5, 0.1 + 0.2, NULL);
INSERT INTO "order" VALUES (500, 1, '2024-03-01 10:15:00', 'DHL Express', 'Line one
line two');
INSERT INTO "order" VALUES (501, 3, '2023-12-24 18:00:00', NULL, NULL);
INSERT INTO order_line VALUES (500, 1, 1, 2, 39.90), (500, 2, 2, 1, 19.50), (501, 1, 2, 3, 19.50);
INSERT INTO warehouse VALUES ('HH-1', 1, 1250.5), ('M 2', 2, NULL);
INSERT INTO stock VALUES ('HH-1', 1, 12, '2024-02-01 07:00:00'), ('M 2', 2, 0, NULL);
INSERT INTO shipment VALUES (1, 500, 1, 'HH-1', '2024-03-02 08:00:00');
INSERT INTO "Straße Notiz" VALUES (1, 'Grüße aus Köln', '2024-01-31', 1.0000000000000002);
INSERT INTO audit_log (id, "table", detail) VALUES (1, 'customer', 'Created ''ACME''');
)sql";

TEST_F(Firebird3LoadTest, LoadsARealisticSchemaWithItsRows) {
    Exec(kShopSchema);
    const TextLines script = Firebird3Script(data, true);
    ASSERT_NO_FATAL_FAILURE(Load(script));
    ExpectSameAsSource();
    // Literals keep their letter case, joins and groups answer as in the engine, the view that
    // ends in a comment and the view on a view are there.
    EXPECT_EQ(Query("SELECT NAME || ' ' || CAST(\"e-mail\" AS VARCHAR(80)) AS R "
                    "FROM \"Active Customers\";"),
              (Lines{"Müller GmbH info@mueller.example", "small shop Shop@Example.COM"}));
    EXPECT_EQ(Query("SELECT CUSTOMER || ' ' || ORDERS || ' ' || COALESCE(REVENUE, 0) AS R "
                    "FROM CUSTOMER_SALES;"),
              (Lines{"ACME Corp 0 0.00", "Müller GmbH 2 99.30", "small shop 1 58.50"}));
    EXPECT_EQ(Query("SELECT CUSTOMER AS R FROM BIG_CUSTOMERS;"), (Lines{}));
    EXPECT_EQ(Query("SELECT EMPLOYEE || ' / ' || COALESCE(MANAGER, '-') || ' / ' || CITY AS R "
                    "FROM STAFF;"),
              (Lines{"Ada O'Neil / - / Hamburg", "Jan Köhler / Ada O'Neil / Hamburg",
                     "Zoë Brandt / Ada O'Neil / München"}));
    EXPECT_EQ(Query("SELECT CITY || ' ' || HEADCOUNT || ' ' || CHAR_LENGTH(NAMES) AS R "
                    "FROM OFFICE_STAFF;"),
              (Lines{"Hamburg 2 22", "München 1 10"}));
    // Values: 64-bit integers at both ends, a blob, a real that needs 17 digits, a line break.
    EXPECT_EQ(Query("SELECT NAME || ' ' || BALANCE AS R FROM CUSTOMER;"),
              (Lines{"ACME Corp -9223372036854775808", "Müller GmbH 9223372036854775807",
                     "small shop 0"}));
    EXPECT_EQ(Query("SELECT IIF(CAST(PICTURE AS VARCHAR(10) CHARACTER SET OCTETS) = "
                    "X'89504E470D0A1A0A00FF', 'same', 'differs') AS R FROM PRODUCT "
                    "WHERE PROD_ID = 1;"),
              (Lines{"same"}));
    EXPECT_EQ(Query("SELECT IIF(WEIGHT = 0.30000000000000004e0, 'same', 'differs') AS R "
                    "FROM PRODUCT WHERE PROD_ID = 2;"),
              (Lines{"same"}));
    EXPECT_EQ(Query("SELECT IIF(NOTE = 'Line one' || ASCII_CHAR(10) || 'line two', 'same', "
                    "'differs') AS R FROM \"ORDER\" WHERE ORDER_ID = 500;"),
              (Lines{"same"}));
    // A key that was INTEGER PRIMARY KEY goes on counting after the highest row.
    const std::filesystem::path more = folder.Path() / "more.sql";
    testing::WriteBytes(more, "CONNECT '" + Database() +
                                  "';\nINSERT INTO REGION (NAME) VALUES ('Ost');\nCOMMIT;\n");
    const testing::ProgramRun inserted = Isql(more);
    EXPECT_EQ(inserted.exitCode, 0) << inserted.output;
    EXPECT_EQ(Query("SELECT REGION_ID || ' ' || NAME AS R FROM REGION;"),
              (Lines{"1 Nord", "2 Süd", "3 Ost"}));
    // What Firebird has no form for is said in comments, and nothing else is.
    std::string reasons;
    for (const std::string& entry : script) {
        if (entry.starts_with("-- Not converted") || entry.starts_with("-- Left out") ||
            entry.starts_with("-- The default")) {
            reasons += entry.substr(0, entry.find("\r\n")) + "\n";
        }
    }
    EXPECT_EQ(reasons,
              "-- Left out: sqlite_sequence is a table the engine keeps for itself or a virtual "
              "table.\n"
              "-- The default of \"AT\" is left out: Firebird takes no expression as a default: "
              "datetime('now')\n"
              "-- Not converted: an index on an expression.\n"
              "-- Not converted: Firebird has no partial indexes (an index with WHERE).\n"
              "-- Not converted: Firebird writes triggers in its own language (PSQL).\n");
    EXPECT_TRUE(reporter.messages.empty());
}

// Without the rows every foreign key is written in its table, and the tables come in an order
// where each refers only to tables already made (shipment names warehouse, which follows it in
// the engine's order of names).
TEST_F(Firebird3LoadTest, LoadsTheSchemaAloneWithForeignKeysInTheirTables) {
    Exec(kShopSchema);
    const TextLines script = Firebird3Script(data, false);
    EXPECT_EQ(std::count_if(script.begin(), script.end(),
                            [](const std::string& s) {
                                return s.starts_with("ALTER TABLE") || s.starts_with("INSERT");
                            }),
              0);
    ASSERT_NO_FATAL_FAILURE(Load(script));
    ExpectSameAsSource(false);
    EXPECT_EQ(Query("SELECT COUNT(*) || '' AS R FROM EMPLOYEE;"), (Lines{"0"}));
}

// Names Firebird cannot take as they are (empty, with trailing blanks, longer than 31 bytes, a
// reserved word) get a Firebird name of their own, the same in every reference to them.
TEST_F(Firebird3LoadTest, LoadsNamesFirebirdCannotTakeAsTheyAre) {
    const std::string longName(40, 'l');
    Exec("CREATE TABLE \"\" (a INTEGER PRIMARY KEY, \"\" TEXT);"
         "CREATE TABLE \"x  \" (id INTEGER PRIMARY KEY, \"say \"\"hi\"\"\" TEXT);"
         "CREATE TABLE x (id INTEGER PRIMARY KEY, ref INTEGER REFERENCES \"x  \"(id));"
         "CREATE TABLE " + longName + " (id INTEGER PRIMARY KEY, " + longName + " TEXT);"
         "CREATE TABLE " + longName + "_too (id INTEGER PRIMARY KEY REFERENCES " + longName +
         ");"
         "CREATE TABLE user (value TEXT, \"position\" INT);"
         "CREATE INDEX \"ix  \" ON x (ref);"
         "CREATE VIEW v AS SELECT x.id, \"x  \".\"say \"\"hi\"\"\" FROM x JOIN \"X  \" "
         "ON \"x  \".id = x.ref;"
         "INSERT INTO \"\" VALUES (1, 'empty');"
         "INSERT INTO \"x  \" VALUES (7, 'hi');"
         "INSERT INTO x VALUES (1, 7);"
         "INSERT INTO " + longName + " VALUES (1, 'long');"
         "INSERT INTO " + longName + "_too VALUES (1);"
         "INSERT INTO user VALUES ('v', 2);");
    ASSERT_NO_FATAL_FAILURE(Load(Firebird3Script(data, true)));
    const std::string cut(31, 'L');
    const std::string numbered = std::string(29, 'L') + "_2";
    EXPECT_EQ(Query("SELECT TRIM(RDB$RELATION_NAME) AS R FROM RDB$RELATIONS "
                    "WHERE RDB$SYSTEM_FLAG = 0;"),
              (Lines{cut, numbered, "UNNAMED", "USER", "V", "X", "X_2"}));
    // Text columns are text BLOBs in Firebird; a cast shows their value.
    EXPECT_EQ(Query("SELECT CAST(ID || ' ' || \"say \"\"hi\"\"\" AS VARCHAR(20)) AS R FROM V;"),
              (Lines{"1 hi"}));
    EXPECT_EQ(Query("SELECT CAST(UNNAMED || ' ' || " + cut + " || ' ' || \"VALUE\" AS VARCHAR(40))"
                    " AS R FROM UNNAMED, " + cut + ", \"USER\";"),
              (Lines{"empty long v"}));
}

TEST_F(Firebird3LoadTest, LoadsTheSampleDatabaseWithItsRows) {
    data.DatabaseFile = folder.File("sample.db3");
    std::filesystem::copy_file(TABELLON_SAMPLE_DB, data.DatabaseFile);
    // Made where the user's locale writes a decimal comma: prices and weights keep their point.
    const TextLines script = [&] {
        const testing::CommaDecimalLocale german;
        return Firebird3Script(data, true);
    }();
    ASSERT_NO_FATAL_FAILURE(Load(script));
    ExpectSameAsSource();
    EXPECT_EQ(Query("SELECT SUM(QUANTITY * PRICE) || ' ' || "
                    "IIF(SUM(WEIGHT) = 0.8e0 + 1e0 + 0.6e0 + 0.3e0 + 1e0 + 0.2e0 + 1.2e0, "
                    "'same', 'differs') AS R FROM ITEMS;"),
              (Lines{"184.05 same"}));
    // The trigger has no Firebird form and says so; the view answers as in the engine.
    EXPECT_EQ(Query("SELECT CUSTOMER || ' ' || STATUS AS R FROM ORDER_SUMMARY;"),
              (Lines{"Ada Lindqvist open", "Ada Lindqvist shipped", "Bruno Ferri shipped",
                     "Dmitri Orlov open"}));
    EXPECT_EQ(std::count_if(script.begin(), script.end(),
                            [](const std::string& s) {
                                return s.starts_with("-- Not converted: Firebird writes triggers");
                            }),
              1);
    EXPECT_TRUE(reporter.messages.empty());
}

}  // namespace
}  // namespace tabellon
