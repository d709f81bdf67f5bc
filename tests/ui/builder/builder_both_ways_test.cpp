// The SQL window and the builder both ways: a SELECT opened as boxes and joins and written
// again, and the query plan shown as a tree, driven by mouse and keys.
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include "text/text_util.h"
#include "query_rows.h"
#include "ui/builder/builder_canvas.h"
#include "ui/builder/builder_window.h"
#include "ui/builder/table_box_widget.h"
#include "ui/main/main_window.h"
#include "ui/qt_text.h"
#include "ui/sqlwindow/command_editor.h"
#include "ui/sqlwindow/results_view.h"
#include "ui/sqlwindow/sql_window.h"
#include "ui_test_support.h"

using namespace tabellon;
using tabellon::testing::SortedRows;

namespace {

// Joins the view's lines with newlines, so that a whole result can be compared or searched as one
// QString.
QString Shown(const ResultsView& view) {
    QStringList lines;
    for (const std::string& line : view.Lines()) lines << ToQt(line);
    return lines.join(u'\n');
}

}  // namespace

class BuilderBothWaysTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs before each test slot with a new fixture and main window; the table named "order" is a
    // keyword and needs quoting, "cust id" has a space, customer 3 has no city and order 12
    // belongs to that customer.
    void init() {
        fixture = std::make_unique<UiFixture>();
        main = fixture->ShowConnected(
            "both.db3",
            "CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT, city TEXT);"
            "CREATE TABLE \"order\" (id INTEGER PRIMARY KEY, \"cust id\" INTEGER, total REAL);"
            "INSERT INTO customers VALUES (1, 'Ann', 'Bern'), (2, 'Bob', 'Chur'), (3, 'Cy', "
            "NULL);"
            "INSERT INTO \"order\" VALUES (10, 1, 99.5), (11, 1, 7.25), (12, 3, 3);");
        QVERIFY(main);
        pickerOffers = 0;
        // Every offer of the picker is counted and answered with an empty PickedTable, which
        // places nothing; a count of zero shows that the boxes came from a statement or a name.
        DefaultBuilderDialogs().PickTable = [this](QWidget*, QPoint,
                                                   const std::vector<std::string>&) {
            ++pickerOffers;
            return PickedTable{};
        };
    }
    void cleanup() {
        // The default dialogs come back before the windows go, so that the counting lambda, which
        // holds this test object, is not called afterwards; the main window is dropped before the
        // fixture it was made from.
        DefaultBuilderDialogs() = BuilderDialogs{};
        main.reset();
        fixture.reset();
    }

    // The second statement, under the caret, opens as boxes with ticks, a left join and the
    // kept clauses; F3 there gives a new SQL window whose SELECT returns the same rows.
    void openInBuilderFromThePopUpAndF3GiveTheSameRows() {
        // The statement quotes the keyword table once with brackets and once with double quotes,
        // so the builder must treat both as the same table.
        const std::string statement =
            "SELECT customers.name AS who, \"order\".total\n"
            "FROM customers LEFT JOIN [order] ON customers.id = \"order\".\"cust id\"\n"
            "WHERE customers.city IS NOT NULL ORDER BY customers.name";
        // "SELECT 1;" comes first so that Ctrl+End puts the caret into the second statement, which
        // is the one the menu entry has to open.
        SqlWindow& sql = OpenSql("SELECT 1;\n" + statement);
        QTest::keyClick(&sql.Command(), Qt::Key_End, Qt::ControlModifier);
        QTest::mouseClick(sql.Command().viewport(), Qt::RightButton, {}, QPoint(40, 5));
        QTRY_VERIFY(OpenMenu() != nullptr);
        ChooseByKeys(*OpenMenu(), {"openInBuilderEntry"});

        QMdiArea& area = main->Area();
        // The builder becomes the second sub-window, after the SQL window.
        QTRY_COMPARE(area.subWindowList().size(), 2);
        auto* builder = qobject_cast<BuilderWindow*>(area.subWindowList()[1]->widget());
        QVERIFY(builder);
        const builder::BuilderModel& model = builder->Canvas().Model();
        // The FROM table becomes the master and the LEFT JOIN becomes one relation of that kind,
        // drawn with its marker.
        QCOMPARE(model.Boxes().size(), size_t(2));
        QCOMPARE(model.MasterTable(), std::string("customers"));
        QCOMPARE(model.Relations().size(), size_t(1));
        QCOMPARE(model.Relations()[0]->JoinKind, builder::kLeftJoin);
        QVERIFY(builder->Canvas().Marker(*model.Relations()[0]) != nullptr);
        auto* customers = builder->Canvas().findChild<TableBoxWidget*>("customers");
        QVERIFY(customers);
        // Row 0 of a box is the all-fields row, so rows 1 to 3 are id, name and city: only name is
        // in the column list, and only it comes ticked.
        QCOMPARE(customers->List().item(2)->checkState(), Qt::Checked);
        QCOMPARE(customers->List().item(1)->checkState(), Qt::Unchecked);
        // Side by side, so that neither hides the other's rows or the line between them.
        auto* order = builder->Canvas().findChild<TableBoxWidget*>("order");
        QVERIFY(order);
        QVERIFY(!customers->geometry().intersects(order->geometry()));
        QCOMPARE(order->y(), customers->y());
        auto* kept = builder->findChild<QLabel*>("keptClauses");
        QVERIFY(kept->isVisible());
        // WHERE and ORDER BY cannot be drawn as boxes; they are kept as text, one clause to a
        // line.
        QCOMPARE(kept->text(),
                 QString("WHERE customers.city IS NOT NULL\nORDER BY customers.name"));
        // The short wait lets a queued first activation run, which would otherwise offer the
        // picker before the count is read.
        QTest::qWait(50);
        QCOMPARE(pickerOffers, 0);

        // F3 in a field list of the builder writes the SELECT out into a new SQL window.
        QTest::keyClick(Focus(customers->List()), Qt::Key_F3);
        QTRY_COMPARE(area.subWindowList().size(), 3);
        auto* again = qobject_cast<SqlWindow*>(area.subWindowList()[2]);
        QVERIFY(again);
        // The new window runs its SELECT by itself; the test waits for that run before reading the
        // results.
        QVERIFY(WaitForRun(*again));
        const std::string written = JoinLines(again->Command().Lines());
        // The written join puts its condition in parentheses and quotes the keyword table with
        // double quotes, whichever quoting the statement used.
        QVERIFY2(written.find("LEFT JOIN \"order\" ON (customers.id = \"order\".\"cust id\")") !=
                     std::string::npos,
                 written.c_str());
        const QString shown = Shown(again->Results());
        QVERIFY2(shown.contains("Ann") && shown.contains("99.5") && !shown.contains("ERROR"),
                 qPrintable(shown));
        // Ann and Bob have a city and Cy has none, so the left join gives Ann twice (99.5 and
        // 7.25) and Bob once with no order: three rows.
        const std::vector<std::string> rows = SortedRows(fixture->data, statement);
        QCOMPARE(rows.size(), size_t(3));
        // Sorted rows make the check independent of row order, so the written SELECT must return
        // the same rows as the statement it came from.
        QCOMPARE(SortedRows(fixture->data, written), rows);

        // Closing the master takes the kept clauses along.
        QTest::mouseClick(customers->findChild<QToolButton*>("closeBoxButton"), Qt::LeftButton);
        // Both the label and the model's kept WHERE go with the master box.
        QVERIFY(!kept->isVisible());
        QVERIFY(builder->Canvas().Model().Tail().where.empty());
    }

    // Another window places a table by name: with its columns, once, and only a real table.
    void aTableIsPlacedByNameFromOutsideWithoutThePicker() {
        // No callback is given for the SELECT, since this test never hands one on.
        QMdiSubWindow* frame = OpenBuilderWindow(main->Area(), fixture->data, nullptr);
        auto* builder = qobject_cast<BuilderWindow*>(frame->widget());
        // The name is matched without regard to case and stored as the table spells it, so the
        // second try is refused as already placed, and a name of no table is refused too.
        QVERIFY(builder->AddTable("ORDER"));
        QVERIFY(!builder->AddTable("order"));
        QVERIFY(!builder->AddTable("no such table"));
        QVERIFY(builder->AddTable("customers"));
        QTest::qWait(50);
        QCOMPARE(pickerOffers, 0);
        const builder::BuilderModel& model = builder->Canvas().Model();
        QCOMPARE(model.Boxes().size(), size_t(2));
        // The table placed first by name becomes the master, here "order", not "customers".
        QCOMPARE(model.MasterTable(), std::string("order"));
        auto* order = builder->Canvas().findChild<TableBoxWidget*>("order");
        QVERIFY(order);
        // Four rows: the all-fields row and the three columns, with "cust id" shown as spelled,
        // space included.
        QCOMPARE(order->List().count(), 4);
        QCOMPARE(order->List().item(2)->text(), QString("cust id"));
        // A refused name reports nothing through the error reporter.
        QVERIFY(fixture->reporter.messages.empty());
    }

    // A statement outside the builder's form opens nothing and says which part it is.
    void aStatementTheBuilderCannotShowIsRefusedInTheResults() {
        // count(*) and GROUP BY lie outside what the builder can draw; the answer names the part
        // it stopped at, followed by the rest of the statement.
        SqlWindow& sql = OpenSql("SELECT city, count(*) FROM customers GROUP BY city");
        QTest::mouseClick(sql.Command().viewport(), Qt::RightButton, {}, QPoint(40, 5));
        QTRY_VERIFY(OpenMenu() != nullptr);
        ChooseByKeys(*OpenMenu(), {"openInBuilderEntry"});
        QTRY_COMPARE(Shown(sql.Results()),
                     QString("The builder cannot show the column: count(*) FROM customers "
                             "GROUP BY city"));
        // Only the SQL window stays open; no builder is made for a refused statement.
        QCOMPARE(main->Area().subWindowList().size(), 1);
        QVERIFY(fixture->reporter.messages.empty());
    }

    // Shift+F3, named in the hint bar, shows the plan of the statement under the caret as a
    // tree and runs nothing.
    void theQueryPlanKeyShowsATreeForAJoin() {
        // A DELETE sits before the SELECT, so a plan that ran anything would empty the customers
        // table.
        SqlWindow& sql = OpenSql(
            "DELETE FROM customers;\n"
            "SELECT customers.name FROM customers JOIN \"order\" ON \"order\".id = customers.id");
        QVERIFY(sql.findChild<QLabel*>("hintBar")->text().contains("Shift+F3 query plan"));
        QTest::keyClick(&sql.Command(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(&sql.Command(), Qt::Key_F3, Qt::ShiftModifier);
        const std::vector<std::string> lines = sql.Results().Lines();
        // A header line and one line for each table: the plan is drawn as a tree with "|--" and
        // "`--", the outer table scanned and the inner one looked up.
        QVERIFY2(lines.size() == 3, qPrintable(Shown(sql.Results())));
        QCOMPARE(lines[0], std::string("QUERY PLAN"));
        QVERIFY(lines[1].starts_with("|--SCAN "));
        QVERIFY(lines[2].starts_with("`--SEARCH "));
        // All three customers are still there, which shows the DELETE above never ran.
        QCOMPARE(SortedRows(fixture->data, "SELECT count(*) FROM customers"),
                 std::vector<std::string>{"3|"});
    }

  private:
    // Opens an SQL window that does not run at once, with the text split into lines; qFatal ends
    // the whole run if no focus comes, since a reference has to be returned.
    SqlWindow& OpenSql(const std::string& text) {
        SqlWindow* sql = OpenSqlWindow(main->Area(), fixture->data, fixture->context, false, "");
        sql->resize(600, 400);
        sql->Command().SetLines(SplitLines(text));
        if (Focus(sql->Command()) == nullptr) qFatal("no focus");
        return *sql;
    }

    std::unique_ptr<UiFixture> fixture;
    std::unique_ptr<MainWindow> main;
    int pickerOffers = 0;
};

// QTEST_MAIN makes the application and runs each private slot in turn, with init before and
// cleanup after each one.
QTEST_MAIN(BuilderBothWaysTest)
#include "builder_both_ways_test.moc"
