// The builder window driven by mouse and keys: placing tables, dragging joins, the join
// dialog, closing boxes and handing the SELECT on.
#include "ui/builder/builder_window.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "ui/builder/builder_canvas.h"
#include "ui/builder/table_box_widget.h"
#include "ui/main/main_window.h"
#include "ui/qt_text.h"
#include "ui/sqlwindow/results_view.h"
#include "ui/sqlwindow/sql_window.h"
#include "ui/sqlwindow/command_editor.h"
#include "ui_test_support.h"

using namespace tabellon;

namespace {

// The horizontal middle of a box, where its relation lines start.
int Middle(const TableBoxWidget& box) {
    // The boxes' own x and width, so a box moved or resized gives the new middle.
    return box.x() + box.width() / 2;
}

QListWidget& ListOf(TableBoxWidget& box) {
    return box.List();
}

// Where the row shows once the list has laid out its rows.
QPoint RowCentre(QListWidget& list, int row) {
    // Processing events first lets the list lay its rows out, so the row rectangle is not empty.
    QCoreApplication::processEvents();
    return list.visualItemRect(list.item(row)).center();
}

// Presses a row of one list, moves in steps to the screen point and releases there; every
// event goes to the pressed list, which holds the mouse while the button is down.
void DragRow(QListWidget& from, int row, QPoint targetGlobal) {
    QWidget* viewport = from.viewport();
    const QPoint start = RowCentre(from, row);
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    const QPoint end = viewport->mapFromGlobal(targetGlobal);
    // Four moves a quarter of the way each; from (50, 10) to (250, 90) the pointer passes (100,
    // 30), (150, 50), (200, 70) and ends at (250, 90).
    for (int step = 1; step <= 4; ++step) {
        QTest::mouseMove(viewport, start + (end - start) * step / 4);
    }
    // The release point is in the source viewport's coordinates even when it lies inside another
    // widget.
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
}

// Onto the row's left end, which the boxes placed later leave uncovered.
void DragRowOnto(QListWidget& from, int row, QListWidget& to, int targetRow) {
    // x = 10 is in the row's left part, which a box placed later to the right leaves uncovered.
    const QPoint target(10, RowCentre(to, targetRow).y());
    DragRow(from, row, to.viewport()->mapToGlobal(target));
}

// Presses the widget at a point, moves by the offset and releases. The widget may move
// along, so each point is taken from where the pointer is on the screen.
void DragBy(QWidget* widget, QPoint at, QPoint offset) {
    const QPoint start = widget->mapToGlobal(at);
    QTest::mousePress(widget, Qt::LeftButton, {}, at);
    // Each point is mapped again from the screen, since the widget may already have moved with the
    // first half of the offset.
    QTest::mouseMove(widget, widget->mapFromGlobal(start + offset / 2));
    QTest::mouseMove(widget, widget->mapFromGlobal(start + offset));
    QTest::mouseRelease(widget, Qt::LeftButton, {}, widget->mapFromGlobal(start + offset));
}

// Whether a pixel of the colour lies within one pixel of the point.
bool ColourNear(const QImage& image, QPoint point, QColor colour) {
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            // The 3 by 3 neighbourhood lets a line still match when it falls a pixel beside the
            // exact point.
            if (image.pixelColor(point + QPoint(dx, dy)) == colour) return true;
        }
    }
    return false;
}

}  // namespace

class BuilderWindowTest : public QObject {
    Q_OBJECT

  private slots:
    // The view "big" and the twenty-column table "wide" test which names the picker offers and a
    // long list that scrolls; "order items" has spaces in its names.
    void init() {
        fixture = std::make_unique<UiFixture>();
        main = fixture->ShowConnected(
            "builder.db3",
            "CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT, city TEXT);"
            "CREATE TABLE orders (id INTEGER PRIMARY KEY, cust_id INTEGER, total REAL);"
            "CREATE TABLE \"order items\" (\"order id\" INTEGER, qty INTEGER);"
            "CREATE VIEW big AS SELECT * FROM orders;"
            "CREATE TABLE wide (c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13, c14,"
            " c15, c16, c17, c18, c19, c20);"
            "INSERT INTO customers VALUES (1, 'Ann', 'Bern');");
        QVERIFY(main);
        offers.clear();
        answers.clear();
        joinAnswer = {};
        selects.clear();
        // Every offer is recorded with its top-left and names; the answers are handed out in
        // order, and once they run out the picker answers with an empty PickedTable, which places
        // nothing.
        DefaultBuilderDialogs().PickTable = [this](QWidget*, QPoint topLeft,
                                                   const std::vector<std::string>& names) {
            offers.push_back({topLeft, names});
            if (answers.empty()) return PickedTable{};
            PickedTable answer{1, answers.front()};
            answers.erase(answers.begin());
            return answer;
        };
        // The join dialog records the two sides it was shown and answers with whatever joinAnswer
        // holds at that moment.
        DefaultBuilderDialogs().EditJoin = [this](QWidget*, QPoint, const builder::Relation& r) {
            joinSides = ToQt(r.SideA.Text() + " " + r.SideB.Text());
            return joinAnswer;
        };
    }
    // The dialogs come back to their defaults before the windows go, so the stubs, which hold this
    // test object, are not called again.
    void cleanup() {
        DefaultBuilderDialogs() = BuilderDialogs{};
        main.reset();
        fixture.reset();
    }

    void firstActivationAndInsertOfferThePickerAndPlaceBoxes() {
        answers = {"customers"};
        BuilderWindow& builder = Open();
        // The first activation of a new builder offers the picker by itself, without a key.
        QTRY_COMPARE(offers.size(), size_t(1));
        const QPoint corner = Frame(builder)->mapToGlobal(QPoint(0, 0));
        // The first offer stands 32 pixels right of and below the frame's top-left.
        QCOMPARE(offers[0].topLeft, corner + QPoint(32, 32));
        // Sorted by name, tables only: the view "big" is not offered.
        QCOMPARE(offers[0].names,
                 std::vector<std::string>({"customers", "order items", "orders", "wide"}));
        QCOMPARE(
            Frame(builder)->windowTitle(),
            QString("SQL builder - INS-insert table, drag/drop-set join, F3-create select SQL"));
        QCOMPARE(builder.findChild<QLabel*>("hintStrip")->text(),
                 QString("   Press RightClick for Menu  |  INSERT Insert Table  |  F3 Create "
                         "Select SQL  |  Drag+Drop - Join Tables"));

        TableBoxWidget& customers = Box(builder, "customers");
        // The first box goes at (24, 24) with a height of 188 and a width of at least 128, wider
        // if its rows need it.
        QCOMPARE(customers.pos(), QPoint(24, 24));
        QCOMPARE(customers.height(), 188);
        QVERIFY(customers.width() >= 128);
        // The longest row with its check box and the caption beside the close button show whole.
        QVERIFY(ListOf(customers).viewport()->width() >= ListOf(customers).sizeHintForColumn(0));
        auto* caption = customers.findChild<QLabel*>("tableTitle");
        QCOMPARE(caption->text(), QString("customers"));
        // The caption must end before the close button starts.
        QVERIFY(caption->geometry().right() <
                customers.findChild<QToolButton*>("closeBoxButton")->x());
        QCOMPARE(customers.findChild<QLabel*>("boxRoleLabel")->text(), QString(" MASTER TABLE"));
        QCOMPARE(ListOf(customers).item(0)->text(), QString("*** ALL FIELDS ***"));
        QCOMPARE(ListOf(customers).count(), 4);

        // Insert typed into the focused field list is the window's, not the list's.
        answers = {"orders"};
        ListOf(customers).setFocus();
        // The key is typed into the list, yet the picker comes from the window: it stands at the
        // frame corner plus (8, 44), and leaves out the table already placed.
        QTest::keyClick(&ListOf(customers), Qt::Key_Insert);
        QCOMPARE(offers.size(), size_t(2));
        QCOMPARE(offers[1].topLeft, corner + QPoint(8, 44));
        QCOMPARE(offers[1].names, std::vector<std::string>({"order items", "orders", "wide"}));
        TableBoxWidget& orders = Box(builder, "orders");
        // Beside the first box, covering none of it.
        QCOMPARE(orders.pos(), QPoint(customers.geometry().right() + 1 + 24, 24));
        QCOMPARE(orders.findChild<QLabel*>("boxRoleLabel")->text(), QString(" join table"));

        // A cancelled picker places nothing.
        QTest::keyClick(&ListOf(orders), Qt::Key_Insert);
        QCOMPARE(offers.size(), size_t(3));
        QCOMPARE(builder.Canvas().Model().Boxes().size(), size_t(2));
    }

    // Boxes placed one after another cover none of the earlier ones.
    void newBoxesCoverNoneOfTheEarlierOnes() {
        BuilderWindow& builder = OpenWith({"customers", "orders", "order items", "wide"});
        QList<QRect> placed;
        for (const char* table : {"customers", "orders", "order items", "wide"}) {
            const QRect box = Box(builder, table).geometry();
            // Each box is checked against all boxes placed before it.
            for (const QRect& earlier : placed) QVERIFY2(!box.intersects(earlier), table);
            placed << box;
        }
    }

    void dragBetweenBoxesCreatesOneRelationAndASecondDragReplacesItsSides() {
        BuilderWindow& builder = OpenWith({"customers", "orders"});
        TableBoxWidget& customers = Box(builder, "customers");
        TableBoxWidget& orders = Box(builder, "orders");
        const builder::BuilderModel& model = builder.Canvas().Model();

        // Row 3 of customers is city and row 1 of orders is id; the dragged row's side comes first
        // in the clause.
        DragRowOnto(ListOf(customers), 3, ListOf(orders), 1);
        QCOMPARE(model.Relations().size(), size_t(1));
        const builder::Relation& relation = *model.Relations()[0];
        QCOMPARE(relation.Clause, std::string("INNER JOIN orders ON (customers.city = orders.id)"));
        // From the middle of each box at its row's height; the marker halfway.
        const int middleA = Middle(customers), middleB = Middle(orders);
        // Both boxes stand at y 24; row 3 of customers is centred at y 110 and row 1 of orders at
        // 94. The 12 by 12 marker sits at the middle x and at y (110 + 94) / 2 = 102.
        QCOMPARE(builder.Canvas().RelationLine(relation), QLine(middleA, 110, middleB, 94));
        QAbstractButton* marker = builder.Canvas().Marker(relation);
        QCOMPARE(marker->geometry(), QRect((middleA + middleB) / 2, 102, 12, 12));
        QCOMPARE(marker->toolTip(), ToQt(relation.Clause));

        // Dragging between the same two boxes again keeps one relation and turns both of its sides
        // over to the new rows, with the same marker and its tooltip following.
        DragRowOnto(ListOf(orders), 2, ListOf(customers), 1);
        QCOMPARE(model.Relations().size(), size_t(1));
        QCOMPARE(relation.Clause,
                 std::string("INNER JOIN orders ON (orders.cust_id = customers.id)"));
        QCOMPARE(builder.Canvas().Marker(relation), marker);
        QCOMPARE(marker->toolTip(), ToQt(relation.Clause));
    }

    // The row under the pointer takes the drop, also in a list scrolled down.
    void dropOntoAScrolledListJoinsTheRowUnderThePointer() {
        BuilderWindow& builder = OpenWith({"customers", "wide"});
        QListWidget& wide = ListOf(Box(builder, "wide"));
        QCoreApplication::processEvents();
        // Scrolling to row 20 at the bottom moves the list down, so the rows no longer stand where
        // they would unscrolled.
        wide.scrollToItem(wide.item(20), QAbstractItemView::PositionAtBottom);
        QVERIFY(wide.verticalScrollBar()->value() > 0);
        // The drop must take the scrolled offset into account; row 16 is c16, since row 0 is the
        // all-fields row.
        DragRowOnto(ListOf(Box(builder, "customers")), 1, wide, 16);
        const builder::BuilderModel& model = builder.Canvas().Model();
        QCOMPARE(model.Relations().size(), size_t(1));
        QCOMPARE(model.Relations()[0]->SideB.field, std::string("c16"));
    }

    void dragsFromRowZeroOntoTheSameListOrOutsideFieldListsAreRefused() {
        BuilderWindow& builder = OpenWith({"customers", "orders"});
        TableBoxWidget& customers = Box(builder, "customers");
        TableBoxWidget& orders = Box(builder, "orders");
        // Each of these four drags starts from the all-fields row, stays in its own list, or ends
        // on the empty canvas, the box title, or the other box's all-fields row.
        DragRowOnto(ListOf(customers), 0, ListOf(orders), 1);
        DragRowOnto(ListOf(orders), 1, ListOf(orders), 2);
        DragRow(ListOf(orders), 1, builder.Canvas().mapToGlobal(QPoint(600, 600)));
        DragRow(ListOf(orders), 1,
                orders.findChild<QLabel*>("tableTitle")->mapToGlobal(QPoint(2, 2)));
        // Onto row 0 of the other box: accepted as a drop, but it joins nothing.
        DragRowOnto(ListOf(orders), 1, ListOf(customers), 0);
        QVERIFY(builder.Canvas().Model().Relations().empty());
        QVERIFY(builder.Canvas().findChildren<QAbstractButton*>("joinMarker").isEmpty());

        // A press and release without movement is a click: the list keeps its own behaviour.
        QTest::mouseClick(ListOf(orders).viewport(), Qt::LeftButton, {},
                          RowCentre(ListOf(orders), 2));
        QCOMPARE(ListOf(orders).currentRow(), 2);
    }

    void joinDialogSwitchesKindAndLineColourOrDeletesTheJoin() {
        BuilderWindow& builder = OpenWith({"customers", "orders"});
        TableBoxWidget& customers = Box(builder, "customers");
        TableBoxWidget& orders = Box(builder, "orders");
        BuilderCanvas& canvas = builder.Canvas();
        // Apart, so that the line shows between the boxes.
        const QPoint placed = orders.pos();
        // The title is where a box is dragged from; moving orders 400 right and 200 down leaves
        // room to see the line.
        DragBy(orders.findChild<QLabel*>("tableTitle"), {5, 5}, {400, 200});
        QCOMPARE(orders.pos(), placed + QPoint(400, 200));
        DragRowOnto(ListOf(customers), 1, ListOf(orders), 2);
        const builder::Relation& relation = *canvas.Model().Relations()[0];
        const QLine line = canvas.RelationLine(relation);
        // Three quarters of the way along the line lies between the boxes, clear of both; an inner
        // join is drawn red there.
        const QPoint between = line.p1() + (line.p2() - line.p1()) * 3 / 4;
        QVERIFY(ColourNear(canvas.grab().toImage(), between, QColor(255, 0, 0)));

        // This is what the stubbed join dialog will answer when the marker is clicked.
        joinAnswer = {builder::JoinOutcome::Ok, builder::kLeftJoin};
        QAbstractButton* marker = canvas.Marker(relation);
        QTest::mouseClick(marker, Qt::LeftButton);
        // The dialog gets the relation with its sides as they were dragged, customers.id and
        // orders.cust_id.
        QCOMPARE(joinSides, QString("customers.id orders.cust_id"));
        QCOMPARE(relation.JoinKind, builder::kLeftJoin);
        QCOMPARE(marker->toolTip(), QString("LEFT JOIN orders ON (customers.id = orders.cust_id)"));
        // After the change to a left join, the same place on the line is drawn blue.
        QVERIFY(ColourNear(canvas.grab().toImage(), between, QColor(0, 0, 255)));

        joinAnswer = {builder::JoinOutcome::Delete, builder::kInnerJoin};
        // QPointer shows when the marker widget is destroyed; that happens only after events are
        // processed, hence QTRY.
        QPointer<QAbstractButton> gone = marker;
        QTest::mouseClick(marker, Qt::LeftButton);
        QVERIFY(canvas.Model().Relations().empty());
        QTRY_VERIFY(gone.isNull());
        QVERIFY(!ColourNear(canvas.grab().toImage(), between, QColor(0, 0, 255)));
    }

    void boxesMoveAndResizeWithLinesHeldBackUntilRelease() {
        BuilderWindow& builder = OpenWith({"customers", "orders"});
        TableBoxWidget& customers = Box(builder, "customers");
        TableBoxWidget& orders = Box(builder, "orders");
        BuilderCanvas& canvas = builder.Canvas();
        DragRowOnto(ListOf(customers), 1, ListOf(orders), 1);
        QAbstractButton* marker = canvas.Marker(*canvas.Model().Relations()[0]);
        const QPoint placed = orders.pos();
        const QPoint markerBefore((Middle(customers) + Middle(orders)) / 2, 94);
        QCOMPARE(marker->pos(), markerBefore);

        // The panel's own area outside the corner moves the box.
        QTest::mousePress(&orders, Qt::LeftButton, {}, {60, 12});
        QTest::mouseMove(&orders, {160, 112});
        // While the box is dragged, the lines are not redrawn, so the marker stays where it was.
        QVERIFY(!canvas.LinesEnabled());
        QCOMPARE(marker->pos(), markerBefore);
        QTest::mouseRelease(&orders, Qt::LeftButton, {}, {160, 112});
        QVERIFY(canvas.LinesEnabled());
        QCOMPARE(orders.pos(), placed + QPoint(100, 100));
        // On release the marker moves: the orders row moved from y 94 to 194, so its y is (94 +
        // 194) / 2 = 144.
        QCOMPARE(marker->pos(), QPoint((Middle(customers) + Middle(orders)) / 2, (94 + 194) / 2));

        // The corner resizes, never below 88 x 128.
        QTest::mousePress(&orders, Qt::LeftButton, {}, {120, 180});
        QTest::mouseMove(&orders, {10, 10});
        // A move to (10, 10) would make the box smaller than allowed, so it stops at the smallest
        // size.
        QCOMPARE(orders.size(), QSize(88, 128));
        QTest::mouseMove(&orders, {200, 300});
        QCOMPARE(orders.size(), QSize(200, 300));
        QTest::mouseRelease(&orders, Qt::LeftButton, {}, {200, 300});
        // After the release, the list is 4 pixels narrower than the 200-pixel box and the close
        // button sits 20 pixels in from its right edge.
        QCOMPARE(ListOf(orders).width(), 196);
        QCOMPARE(orders.findChild<QToolButton*>("closeBoxButton")->x(), 180);
        // The row's place follows the new height: a third of it below the box's top.
        QCOMPARE(marker->pos(),
                 QPoint((Middle(customers) + Middle(orders)) / 2, (94 + orders.y() + 8 + 100) / 2));
    }

    void deleteInAFieldListOrTheCloseButtonClosesBoxes() {
        BuilderWindow& builder = OpenWith({"customers", "orders", "order items"});
        TableBoxWidget& customers = Box(builder, "customers");
        QPointer<TableBoxWidget> orders = &Box(builder, "orders");
        QPointer<TableBoxWidget> items = &Box(builder, "order items");
        // A chain customers to orders to items gives two relations; deleting the end box should
        // take only the second one.
        DragRowOnto(ListOf(customers), 1, ListOf(*orders), 2);
        DragRowOnto(ListOf(*orders), 1, ListOf(*items), 1);
        const builder::BuilderModel& model = builder.Canvas().Model();

        // The join box goes after its key press has been handled, with its relation only.
        ListOf(*items).setFocus();
        // The model drops the box and its relation at once, while the widget whose key handler is
        // running is destroyed only later.
        QTest::keyClick(&ListOf(*items), Qt::Key_Delete);
        QCOMPARE(model.Boxes().size(), size_t(2));
        QCOMPARE(model.Relations().size(), size_t(1));
        QVERIFY(!items.isNull());
        QTRY_VERIFY(items.isNull());

        // The master's close button takes every box along.
        QPointer<TableBoxWidget> master = &customers;
        // The master's close empties the model at once and removes the join box's widget straight
        // away; the master's own widget and the markers go only after the events are processed.
        QTest::mouseClick(customers.findChild<QToolButton*>("closeBoxButton"), Qt::LeftButton);
        QVERIFY(orders.isNull());
        QVERIFY(model.Boxes().empty());
        QVERIFY(model.Relations().empty());
        QTRY_VERIFY(master.isNull());
        QTRY_VERIFY(builder.Canvas().findChildren<QAbstractButton*>("joinMarker").isEmpty());

        // The next table placed is the new master, at the first place again.
        answers = {"orders"};
        // Insert typed into the window itself offers the picker just as it does from a field list.
        QTest::keyClick(&builder, Qt::Key_Insert);
        QCOMPARE(Box(builder, "orders").pos(), QPoint(24, 24));
        QCOMPARE(model.MasterTable(), std::string("orders"));
    }

    void f3AndThePopUpHandTheSelectToANewSqlWindow() {
        BuilderWindow& builder = OpenWith({"customers", "orders"});
        QTest::keyClick(&builder, Qt::Key_F3);
        // With nothing ticked, F3 hands on a comment instead of a SELECT.
        QCOMPARE(selects, std::vector<std::string>({"/* SQL builder: No field checked! */"}));

        TableBoxWidget& customers = Box(builder, "customers");
        TableBoxWidget& orders = Box(builder, "orders");
        DragRowOnto(ListOf(customers), 1, ListOf(orders), 2);
        // Space toggles the current row's mark; row 0 carries the others with it.
        QListWidget& list = ListOf(customers);
        list.setFocus();
        list.setCurrentRow(2);
        // Row 2 is name; Space ticks it.
        QTest::keyClick(&list, Qt::Key_Space);
        QCOMPARE(list.item(2)->checkState(), Qt::Checked);
        list.setCurrentRow(0);
        // Space on row 0 the first time ticks every row and the second time clears every row, so
        // name ends up unticked too.
        QTest::keyClick(&list, Qt::Key_Space);
        QTest::keyClick(&list, Qt::Key_Space);
        QCOMPARE(list.item(2)->checkState(), Qt::Unchecked);
        list.setCurrentRow(3);
        // Row 3 is city, now the only column ticked.
        QTest::keyClick(&list, Qt::Key_Space);
        QTest::keyClick(&list, Qt::Key_F3);
        // The SELECT uses CRLF line ends and gives each column an alias made of table and field
        // joined by an underscore.
        QCOMPARE(selects.back(), std::string("SELECT \r\n customers.city customers_city \r\n"
                                             "FROM customers\r\n"
                                             "INNER JOIN orders ON (customers.id = "
                                             "orders.cust_id)\r\n"));

        // The pop-up menu of a right click offers the same command.
        QTest::mouseClick(builder.Canvas().parentWidget(), Qt::RightButton, {}, {600, 400});
        auto* popup = builder.findChild<QMenu*>("builderPopup");
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(popup->actions().size(), 2);
        QAction* create = popup->actions()[1];
        QCOMPARE(create->text(), QString("Create Select SQL"));
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(create).center());
        // The menu's entry hands on the same SELECT once more.
        QCOMPARE(selects.size(), size_t(3));
        QCOMPARE(selects[2], selects[1]);

        // Its other entry offers the picker just above and left of the pointer.
        QCursor::setPos(500, 400);
        QTest::mouseClick(builder.Canvas().parentWidget(), Qt::RightButton, {}, {300, 300});
        QTRY_VERIFY(popup->isVisible());
        QTest::mouseClick(popup, Qt::LeftButton, {},
                          popup->actionGeometry(popup->actions()[0]).center());
        QCOMPARE(popup->actions()[0]->text(), QString("Insert Table"));
        QCOMPARE(offers.back().topLeft, QPoint(492, 392));
    }

    // The whole way from the main window's button: two tables placed, joined by a drag, F3,
    // and the SELECT stands in a new SQL command window that has already run it.
    void builderFromTheMainWindowRunsItsSelectInANewSqlWindow() {
        // The extra rows go straight into the database file, not through the window.
        UiFixture::Execute(fixture->data.DatabaseFile,
                           "INSERT INTO customers VALUES (2, 'Bob', 'Chur');"
                           "INSERT INTO orders VALUES (10, 1, 99.5);"
                           "INSERT INTO orders VALUES (11, 2, 7.25);");
        answers = {"customers", "orders"};
        QMdiArea& area = main->Area();
        // Opened through the main window's button, the builder's first activation takes the first
        // answer, customers.
        QTest::mouseClick(ButtonOf(*main, "builderAction"), Qt::LeftButton);
        QTRY_COMPARE(offers.size(), size_t(1));
        QCOMPARE(area.subWindowList().size(), 1);
        auto* builder = qobject_cast<BuilderWindow*>(area.subWindowList()[0]->widget());
        QVERIFY(builder);
        // Enlarged so that both boxes fit side by side with room to drag between them.
        builder->parentWidget()->resize(700, 600);
        QTest::keyClick(builder, Qt::Key_Insert);
        TableBoxWidget& customers = Box(*builder, "customers");
        TableBoxWidget& orders = Box(*builder, "orders");
        DragRowOnto(ListOf(customers), 1, ListOf(orders), 2);
        QCOMPARE(builder->Canvas().Model().Relations().size(), size_t(1));
        // A click makes the row current, Space marks it.
        for (auto [list, row] : {std::pair{&ListOf(customers), 2}, {&ListOf(orders), 3}}) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(*list, row));
            QTest::keyClick(list, Qt::Key_Space);
            QCOMPARE(list->item(row)->checkState(), Qt::Checked);
        }
        QTest::keyClick(&ListOf(orders), Qt::Key_F3);

        QTRY_COMPARE(area.subWindowList().size(), 2);
        auto* sql = qobject_cast<SqlWindow*>(area.subWindowList()[1]);
        QVERIFY(sql);
        QVERIFY(WaitForRun(*sql));
        // The SELECT appears as lines split at its CRLFs, with a comma after each column but the
        // last.
        QCOMPARE(sql->Command().Lines(), (std::vector<std::string>{
                                             "SELECT ",
                                             " customers.name customers_name,",
                                             " orders.total orders_total ",
                                             "FROM customers",
                                             "INNER JOIN orders ON (customers.id = orders.cust_id)",
                                         }));
        QStringList results;
        for (const std::string& line : sql->Results().Lines()) results << ToQt(line);
        const QString shown = results.join(u'\n');
        // In the results, the columns are padded with spaces and separated by " | ", and the last
        // line is "OK".
        QVERIFY2(shown.contains(QRegularExpression("Ann +\\| +99\\.5 \\|")), qPrintable(shown));
        QVERIFY2(shown.contains(QRegularExpression("Bob +\\| +7\\.25 \\|")), qPrintable(shown));
        QCOMPARE(results.last(), QStringLiteral("OK"));
    }

    void sqlBuilderCommandOpensANewIndependentWindowEachTime() {
        QMdiArea& area = main->Area();
        // The toolbar button is found as the one whose default action is the builder entry.
        for (QToolButton* button : main->findChildren<QToolButton*>()) {
            if (button->defaultAction() == main->findChild<QAction*>("builderAction")) {
                QTest::mouseClick(button, Qt::LeftButton);
            }
        }
        QMenu* sql = nullptr;
        for (QMenu* menu : main->menuBar()->findChildren<QMenu*>()) {
            if (menu->objectName() == "SQL") sql = menu;
        }
        QVERIFY(sql);
        // The SQL menu is opened by a click on its entry in the menu bar, and the builder entry is
        // then clicked inside it.
        QTest::mouseClick(main->menuBar(), Qt::LeftButton, {},
                          main->menuBar()->actionGeometry(sql->menuAction()).center());
        QTRY_VERIFY(sql->isVisible());
        QAction* entry = main->findChild<QAction*>("builderAction");
        QTest::mouseClick(sql, Qt::LeftButton, {}, sql->actionGeometry(entry).center());
        // Each builder window offers the picker when it first opens, so two offers show that two
        // windows opened.
        QTRY_COMPARE(offers.size(), size_t(2));
        const QList<QMdiSubWindow*> windows = area.subWindowList();
        QCOMPARE(windows.size(), 2);
        QVERIFY(qobject_cast<BuilderWindow*>(windows[0]->widget()));
        QVERIFY(qobject_cast<BuilderWindow*>(windows[1]->widget()));
        QVERIFY(windows[0]->widget() != windows[1]->widget());
    }

    void placingATableWaitsForACommandRunningInAnSqlWindow() {
        BuilderWindow& builder = OpenWith({"customers"});
        auto* strip = builder.findChild<QLabel*>("hintStrip");
        const QString hints = strip->text();
        SqlWindow* sql = OpenSqlWindow(main->Area(), fixture->data, fixture->context, false, "");
        QVERIFY(QTest::qWaitForWindowExposed(sql));
        // The recursive query counts up to an enormous limit, so the command is still running when
        // the builder is used.
        sql->Command().SetLines(
            {"SELECT count(*) FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
             "FROM c LIMIT 100000000000) SELECT x FROM c)"});
        sql->Command().setFocus();
        QTest::keyClick(&sql->Command(), Qt::Key_F3);
        QVERIFY(sql->Running());
        // Insert and the pop-up's entry offer no picker and no error box meanwhile.
        answers = {"orders"};
        // Neither the key nor the pop-up's entry may offer the picker while the command runs; the
        // entry shows disabled and the hint strip shows different text.
        QTest::keyClick(Focus(builder.Canvas()), Qt::Key_Insert);
        QTest::mouseClick(&builder.Canvas(), Qt::RightButton, {}, QPoint(300, 300));
        QTRY_VERIFY(builder.findChild<QMenu*>("builderPopup")->isVisible());
        QVERIFY(!builder.findChild<QAction*>("insertTableEntry")->isEnabled());
        QTest::keyClick(builder.findChild<QMenu*>("builderPopup"), Qt::Key_Escape);
        QCOMPARE(offers.size(), size_t(1));
        QVERIFY(strip->text() != hints);
        QVERIFY(fixture->reporter.messages.empty());

        // Once the run is cancelled, the strip goes back to its old text and Insert works again,
        // taking the "orders" answer still waiting.
        QTest::mouseClick(sql->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        QTRY_VERIFY(!sql->Running());
        QCOMPARE(strip->text(), hints);
        QTest::keyClick(Focus(builder.Canvas()), Qt::Key_Insert);
        QCOMPARE(offers.size(), size_t(2));
        Box(builder, "orders");
        QVERIFY(fixture->reporter.messages.empty());
    }

  private:
    // One call of the stubbed picker: where it was to stand and which names it offered.
    struct Offer {
        QPoint topLeft;
        std::vector<std::string> names;
    };

    // Every SELECT the builder hands on is collected; the frame is made 700 by 600 so that the
    // positions the tests use lie inside it.
    BuilderWindow& Open() {
        QMdiSubWindow* frame = OpenBuilderWindow(
            main->Area(), fixture->data, [this](const std::string& s) { selects.push_back(s); });
        frame->resize(700, 600);
        return *qobject_cast<BuilderWindow*>(frame->widget());
    }
    // A builder holding boxes of the tables, in that order.
    BuilderWindow& OpenWith(const std::vector<std::string>& tables) {
        answers = tables;
        BuilderWindow& builder = Open();
        if (!QTest::qWaitFor([this] { return !offers.empty(); })) qFatal("no picker offered");
        for (size_t i = 1; i < tables.size(); ++i) QTest::keyClick(&builder, Qt::Key_Insert);
        return builder;
    }
    static QMdiSubWindow* Frame(BuilderWindow& builder) {
        // The builder widget's parent is its MDI frame, which holds the title and the screen
        // position.
        return qobject_cast<QMdiSubWindow*>(builder.parentWidget());
    }
    static TableBoxWidget& Box(BuilderWindow& builder, const QString& table) {
        // Each box carries its table's name as its object name.
        auto* box = builder.Canvas().findChild<TableBoxWidget*>(table);
        if (box == nullptr) qFatal("no box %s", qPrintable(table));
        return *box;
    }

    std::unique_ptr<UiFixture> fixture;
    std::unique_ptr<MainWindow> main;
    // Every picker offer in order; tests read it to count the offers and to check where they
    // stood.
    std::vector<Offer> offers;
    // Names the picker stub hands out, first to last; empty means it cancels.
    std::vector<std::string> answers;
    // The join dialog stub's answer, set before a marker is clicked.
    JoinChoice joinAnswer;
    // The sides the join dialog stub was last shown, as one string.
    QString joinSides;
    // Every SELECT the builder has handed on.
    std::vector<std::string> selects;
};

QTEST_MAIN(BuilderWindowTest)
#include "builder_window_test.moc"
