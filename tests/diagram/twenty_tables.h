/*
 * Declares one raw SQL text in a header for diagram tests to read. It holds twenty CREATE TABLE
 * and two CREATE VIEW statements, each ending in a semicolon, and each table is created after
 * every other table it refers to. Besides the cases listed below, the text quotes names both with
 * double quotes and with square brackets, uses reserved words such as select, from, to and order
 * as column names, and includes a column with no type (settings.value) and a WITHOUT ROWID table.
 * Of the two keys between one pair of tables, taken_by omits the employee column and approved_by
 * names it; audit_log and settings are the two tables with no relation.
 */
#pragma once

// A schema of twenty tables and two views that a diagram must draw right: composite keys, a
// self-reference, two keys between the same pair of tables, a key to the parent's primary key
// without named columns, names that need quoting, and tables with no relation at all.
namespace tabellon::diagram::testing {

// As an inline constexpr in a header, this constant is one object shared by every file that
// includes it. Its text begins with the newline that follows the opening delimiter and ends with
// the newline before )sql. Most statements span several lines, so a reader must split the text on
// semicolons rather than on line breaks.
inline constexpr const char* kTwentyTables = R"sql(
CREATE TABLE region (region_id INTEGER PRIMARY KEY, name TEXT NOT NULL);
CREATE TABLE country (code CHAR(2) PRIMARY KEY, name NVARCHAR(60),
  region_id INTEGER REFERENCES region (region_id));
CREATE TABLE "city list" ("city id" INTEGER PRIMARY KEY, country CHAR(2) REFERENCES country,
  name TEXT);
CREATE TABLE employee (emp_id INTEGER PRIMARY KEY, name TEXT, manager_id INTEGER
  REFERENCES employee (emp_id), city INTEGER REFERENCES "city list" ("city id"));
CREATE TABLE customer (cust_id INTEGER PRIMARY KEY, name TEXT, "select" TEXT,
  city INTEGER REFERENCES "city list", rep INTEGER REFERENCES employee (emp_id));
CREATE TABLE supplier (sup_id INTEGER PRIMARY KEY, name TEXT, country CHAR(2) REFERENCES country);
CREATE TABLE category (cat_id INTEGER PRIMARY KEY, parent_id INTEGER REFERENCES category, name TEXT);
CREATE TABLE product (prod_id INTEGER PRIMARY KEY, name TEXT, price NUMERIC(10,2),
  cat_id INTEGER REFERENCES category, sup_id INTEGER REFERENCES supplier (sup_id));
CREATE TABLE warehouse (wh_code TEXT, site INTEGER, city INTEGER REFERENCES "city list",
  PRIMARY KEY (wh_code, site));
CREATE TABLE stock (prod_id INTEGER REFERENCES product, wh_code TEXT, site INTEGER, qty INTEGER,
  PRIMARY KEY (prod_id, wh_code, site),
  FOREIGN KEY (wh_code, site) REFERENCES warehouse (wh_code, site));
CREATE TABLE "order" (order_id INTEGER PRIMARY KEY, cust_id INTEGER REFERENCES customer,
  placed DATETIME, taken_by INTEGER REFERENCES employee, approved_by INTEGER
  REFERENCES employee (emp_id));
CREATE TABLE order_line ("order" INTEGER REFERENCES "order", line INTEGER, prod_id INTEGER
  REFERENCES product, qty INTEGER, PRIMARY KEY ("order", line));
CREATE TABLE shipment (ship_id INTEGER PRIMARY KEY, "order" INTEGER, line INTEGER,
  wh_code TEXT, site INTEGER,
  FOREIGN KEY ("order", line) REFERENCES order_line,
  FOREIGN KEY (wh_code, site) REFERENCES warehouse);
CREATE TABLE invoice (inv_id INTEGER PRIMARY KEY, order_id INTEGER REFERENCES "order",
  amount NUMERIC(10,2));
CREATE TABLE payment (pay_id INTEGER PRIMARY KEY, inv_id INTEGER REFERENCES invoice, paid DATETIME);
CREATE TABLE [Müller's notes] (note_id INTEGER PRIMARY KEY AUTOINCREMENT, emp_id INTEGER
  REFERENCES employee, body TEXT);
CREATE TABLE price_history (prod_id INTEGER REFERENCES product, since DATE, price REAL,
  PRIMARY KEY (prod_id, since)) WITHOUT ROWID;
CREATE TABLE audit_log (id INTEGER PRIMARY KEY, at DATETIME, what TEXT);
CREATE TABLE settings (key TEXT PRIMARY KEY, value);
CREATE TABLE promotion (promo_id INTEGER PRIMARY KEY, prod_id INTEGER REFERENCES product,
  cat_id INTEGER REFERENCES category, "from" DATE, "to" DATE);
CREATE VIEW order_totals AS SELECT o.order_id, sum(l.qty * p.price) AS total
  FROM "order" o JOIN order_line l ON l."order" = o.order_id JOIN product p USING (prod_id)
  GROUP BY o.order_id;
CREATE VIEW "big customers" AS SELECT c.name, count(*) AS orders FROM customer c
  JOIN "order" o USING (cust_id) GROUP BY c.cust_id HAVING count(*) > 10;
)sql";

}  // namespace tabellon::diagram::testing
