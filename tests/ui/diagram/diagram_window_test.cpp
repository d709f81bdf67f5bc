// The schema diagram driven by menu, mouse and keys: opened from the main window on a schema
// with keys, boxes moved, zoomed, exported and used to reach the other windows.
#include "ui/diagram/diagram_window.h"

#include <QBuffer>
#include <QFile>
#include <QGraphicsScene>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTest>
#include <QXmlStreamReader>

#include "diagram/layout_job.h"
#include "ui/builder/builder_canvas.h"
#include "ui/builder/builder_window.h"
#include "ui/diagram/diagram_items.h"
#include "ui/diagram/diagram_view.h"
#include "ui/main/main_window.h"
#include "ui/qt_text.h"
#include "ui/sqlwindow/command_editor.h"
#include "ui/sqlwindow/sql_window.h"
#include "ui_test_support.h"

using namespace tabellon;

namespace {

// A small shop with a composite key, a self-reference and a name that needs quoting.
constexpr const char* kSchema =
    "CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT, referred_by INTEGER"
    " REFERENCES customers (id));"
    "CREATE TABLE \"order\" (id INTEGER PRIMARY KEY, cust_id INTEGER REFERENCES customers,"
    " placed DATETIME);"
    "CREATE TABLE lines (order_id INTEGER REFERENCES \"order\", line INTEGER, qty INTEGER,"
    " PRIMARY KEY (order_id, line));"
    "CREATE TABLE notes (order_id INTEGER, line INTEGER, body TEXT,"
    " FOREIGN KEY (order_id, line) REFERENCES lines);"
    "CREATE VIEW totals AS SELECT cust_id, count(*) AS n FROM \"order\" GROUP BY cust_id;"
    "INSERT INTO customers VALUES (1, 'Ann', NULL), (2, 'Bob', 1);";

// Gives the viewport pixel of a scene point, which is what QTest's mouse calls on view.viewport()
// expect. The result is rounded to whole pixels, so at the identity transform a drag of whole
// pixels moves a box by the same number of scene units.
QPoint ViewPoint(DiagramView& view, const QPointF& scenePoint) {
    return view.mapFromScene(scenePoint);
}

}  // namespace

// Each test function gets a fresh fixture and main window from init. cleanup destroys the window
// before the fixture it was made from.
class DiagramWindowTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<UiFixture> fixture;
    std::unique_ptr<MainWindow> main;
    // Error messages the open diagram would otherwise put before the user. Open's hook collects
    // them, so a test can check that there were none or exactly one.
    std::vector<std::string> shown;

    // Opens the diagram from the SQL menu and waits for its layout.
    DiagramWindow& Open() {
        ChooseFromMenuBar(*main, {"SQL", "schemaDiagramAction"});
        QMdiSubWindow* frame = main->Area().activeSubWindow();
        auto* diagram = frame == nullptr ? nullptr : qobject_cast<DiagramWindow*>(frame->widget());
        if (diagram == nullptr) qFatal("no diagram window opened");
        // If the layout has already finished, laidOut has already fired, and a spy made now would
        // wait in vain; so the spy is made only while the layout is still pending.
        if (diagram->LayoutPending()) {
            QSignalSpy laidOut(diagram, &DiagramWindow::laidOut);
            // qFatal ends the whole run rather than failing one test, because the caller needs a
            // reference to a laid-out window to go on.
            if (!laidOut.wait(20000)) qFatal("the diagram was not laid out");
        }
        // The hook is set after the layout, so any error reported later goes into shown instead of
        // a dialog that would block the test.
        diagram->Commands().ShowError = [this](const std::string& m) { shown.push_back(m); };
        return *diagram;
    }

  private slots:
    // The database file is set before the window is shown, and init then waits until the window
    // has made its single connection offer.
    void init() {
        fixture = std::make_unique<UiFixture>();
        main = fixture->MakeWindow();
        fixture->data.DatabaseFile = fixture->MakeDatabase("diagram.db3", kSchema);
        main->resize(1200, 860);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
        QTRY_COMPARE(fixture->connectOffers, 1);
        // The test object is reused across test functions, so messages from the previous test are
        // dropped here.
        shown.clear();
    }
    void cleanup() {
        main.reset();
        fixture.reset();
    }

    void opensWithEveryTableViewAndKeyDrawnApart() {
        DiagramWindow& diagram = Open();
        // The four tables and the view make five boxes.
        QCOMPARE(diagram.Schema().boxes.size(), size_t(5));
        // customers.referred_by, order.cust_id, lines.order_id, and the two-column key of notes.
        QCOMPARE(diagram.Links().size(), size_t(5));
        for (const char* name : {"customers", "order", "lines", "notes", "totals"})
            QVERIFY2(diagram.BoxNamed(name) != nullptr, name);
        const auto boxes = diagram.Scene().items();
        std::vector<QRectF> frames;
        for (const char* name : {"customers", "order", "lines", "notes", "totals"})
            frames.push_back(diagram.BoxNamed(name)->sceneBoundingRect());
        // Every pair is compared, ten pairs for five boxes, and a failure names the two indices.
        for (std::size_t i = 0; i < frames.size(); ++i)
            for (std::size_t j = i + 1; j < frames.size(); ++j)
                QVERIFY2(!frames[i].intersects(frames[j]), qPrintable(QString("%1 %2").arg(i).arg(j)));
        // Besides the overlap check, the layout must not have reported anything through the error
        // reporter.
        QVERIFY(fixture->reporter.messages.empty());
    }

    void aBoxMovedByTheMouseTakesItsLinesAlong() {
        DiagramWindow& diagram = Open();
        DiagramView& view = diagram.View();
        view.setTransform(QTransform());  // at natural size the caption is easy to hit
        DiagramBoxItem& order = *diagram.BoxNamed("order");
        // Centering scrolls the view, and processing events lets the scroll take effect before any
        // point is mapped to the viewport.
        view.centerOn(&order);
        QCoreApplication::processEvents();
        DiagramLinkItem* toCustomers = nullptr;
        // The link wanted is the one starting at column 1 of order, on either side of the box,
        // because the anchor side depends on where customers lies.
        for (DiagramLinkItem* link : diagram.Links())
            if (link->Start() == order.ColumnAnchor(1, false) || link->Start() == order.ColumnAnchor(1, true))
                toCustomers = link;
        QVERIFY(toCustomers != nullptr);
        const QPointF before = order.pos();
        // (20, 6) in box coordinates falls in the caption, the part of the box that starts a drag.
        const QPoint grip = ViewPoint(view, order.mapToScene(QPointF(20, 6)));
        QWidget* viewport = view.viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, grip);
        // The drag goes in two steps and ends 40 by 30 pixels from the grip. At the identity
        // transform that is 40 by 30 in the scene, the offset compared after the release.
        QTest::mouseMove(viewport, grip + QPoint(20, 15));
        QTest::mouseMove(viewport, grip + QPoint(40, 30));
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, grip + QPoint(40, 30));
        QCOMPARE(order.pos() - before, QPointF(40, 30));
        // The line starts at the moved column whichever side it leaves from.
        QVERIFY(toCustomers->Start() == order.ColumnAnchor(1, false) ||
                toCustomers->Start() == order.ColumnAnchor(1, true));
    }

    void zoomKeysAndButtonsScaleAndFit() {
        DiagramWindow& diagram = Open();
        DiagramView& view = diagram.View();
        QWidget* focused = Focus(view);
        QVERIFY(focused != nullptr);
        // The identity transform makes Zoom() exactly 1, so each step has a known result: one
        // Ctrl++ gives kStep, two Ctrl+- then give 1/kStep, and the zoom-in button brings it back
        // to 1.
        view.setTransform(QTransform());
        QTest::keyClick(focused, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(view.Zoom(), DiagramView::kStep);
        QTest::keyClick(focused, Qt::Key_Minus, Qt::ControlModifier);
        QTest::keyClick(focused, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(view.Zoom(), 1 / DiagramView::kStep);
        QTest::mouseClick(diagram.findChild<QPushButton*>("zoomInButton"), Qt::LeftButton);
        QCOMPARE(view.Zoom(), 1.0);
        // Fit shows every box inside the view, never larger than natural size.
        for (int i = 0; i < 6; ++i) QTest::keyClick(focused, Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(focused, Qt::Key_0, Qt::ControlModifier);
        QVERIFY(view.Zoom() <= 1.0);
        const QRect visible = view.mapFromScene(diagram.Scene().itemsBoundingRect()).boundingRect();
        // Two pixels of slack on each side allow for rounding of the mapped rectangle.
        QVERIFY(view.viewport()->rect().adjusted(-2, -2, 2, 2).contains(visible));
    }

    void exportsWriteAnSvgThatParsesAndAPngOfTheZoomedSize() {
        DiagramWindow& diagram = Open();
        // At scale 1.5 the PNG must be 1.5 times the scene bounds plus a 16-unit margin on each
        // side. For example, bounds of 800 by 400 grow to 832 by 432 and give an image of 1248 by
        // 648.
        diagram.View().setTransform(QTransform::fromScale(1.5, 1.5));
        std::vector<std::string> asked;
        // The hook records each suffix asked for and returns a file in the fixture folder, so the
        // order of the two exports can be checked.
        diagram.Commands().ChooseFile = [&](const std::string& suffix) {
            asked.push_back(suffix);
            return fixture->Path("out." + suffix);
        };
        QTest::mouseClick(diagram.findChild<QPushButton*>("exportSvgButton"), Qt::LeftButton);
        QTest::mouseClick(diagram.findChild<QPushButton*>("exportPngButton"), Qt::LeftButton);
        QCOMPARE(asked, std::vector<std::string>({"svg", "png"}));
        QVERIFY(shown.empty());

        QFile svg(ToQt(fixture->Path("out.svg")));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QByteArray svgBytes = svg.readAll();
        // Reading to the end parses the whole file, after which hasError reports any malformed
        // XML.
        QXmlStreamReader xml(svgBytes);
        while (!xml.atEnd()) xml.readNext();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(QSvgRenderer(svgBytes).isValid());
        QVERIFY(svgBytes.contains("customers"));

        const QRectF bounds = diagram.Scene().itemsBoundingRect().adjusted(-16, -16, 16, 16);
        const QImage png(ToQt(fixture->Path("out.png")));
        QVERIFY(!png.isNull());
        QCOMPARE(png.size(), (bounds.size() * 1.5).toSize());
    }

    void anExportIntoAFolderThatIsGoneSaysSoAndWritesNothing() {
        DiagramWindow& diagram = Open();
        // The folder gone does not exist in the fixture folder, so the write fails, and the one
        // message shown must name the path.
        diagram.Commands().ChooseFile = [&](const std::string&) {
            return fixture->Path("gone/out.svg");
        };
        QTest::mouseClick(diagram.findChild<QPushButton*>("exportSvgButton"), Qt::LeftButton);
        QCOMPARE(shown.size(), size_t(1));
        QVERIFY2(shown[0].find("gone/out.svg") != std::string::npos, shown[0].c_str());
    }

    // The box's pop-up, opened by a right click, reaches Show data and the builder.
    void aBoxPopupShowsDataAndAddsTheTableToABuilder() {
        DiagramWindow& diagram = Open();
        DiagramView& view = diagram.View();
        // Centering the box first keeps the caption point inside the viewport. The wait then lasts
        // until the pop-up is actually open.
        const auto rightClick = [&](const char* name) {
            DiagramBoxItem& box = *diagram.BoxNamed(name);
            view.centerOn(&box);
            const QPoint at = ViewPoint(view, box.mapToScene(QPointF(20, 6)));
            QTest::mouseClick(view.viewport(), Qt::RightButton, {}, at);
            QTRY_VERIFY(OpenMenu() != nullptr);
        };
        rightClick("customers");
        ChooseByKeys(*OpenMenu(), {"showDataEntry"});
        QMdiSubWindow* frame = main->Area().activeSubWindow();
        // Unlike the diagram, the SQL window is found by casting the subwindow itself rather than
        // its widget.
        auto* rows = qobject_cast<SqlWindow*>(frame);
        QVERIFY(rows != nullptr);
        QVERIFY(rows->Command().text().contains("customers"));

        rightClick("order");
        ChooseByKeys(*OpenMenu(), {"addToBuilderEntry"});
        // After the first addition a builder window exists; the later addition must reuse this
        // same one.
        BuilderWindow* builder = LastBuilderWindow(main->Area());
        QVERIFY(builder != nullptr);
        QVERIFY(builder->Canvas().Model().HasBox("order"));
        // A second table goes into the same builder, which offers no picker of its own.
        rightClick("lines");
        ChooseByKeys(*OpenMenu(), {"addToBuilderEntry"});
        QCOMPARE(LastBuilderWindow(main->Area()), builder);
        QVERIFY(builder->Canvas().Model().HasBox("lines"));
    }

    // A layout that takes its time shows its progress; Cancel leaves the boxes in rows apart.
    void cancellingALongLayoutLeavesTheBoxesInRows() {
        std::string schema;
        // Makes 400 tables, t0 to t399. From t1 on, column a references t(i/2), and from t3 on, b
        // references t(i/3); for example, t7 refers to t3 and t2. With the five boxes of kSchema
        // this gives the 405 boxes counted below.
        for (int i = 0; i < 400; ++i) {
            schema += "CREATE TABLE t" + std::to_string(i) + " (id INTEGER PRIMARY KEY, a" +
                      (i > 0 ? " REFERENCES t" + std::to_string(i / 2) : std::string()) + ", b" +
                      (i > 2 ? " REFERENCES t" + std::to_string(i / 3) : std::string()) + ");";
        }
        // The tables are written straight to the file after init, so the diagram opened next reads
        // the enlarged schema.
        UiFixture::Execute(fixture->data.DatabaseFile, schema);
        ChooseFromMenuBar(*main, {"SQL", "schemaDiagramAction"});
        auto* diagram = qobject_cast<DiagramWindow*>(main->Area().activeSubWindow()->widget());
        QVERIFY(diagram != nullptr);
        QVERIFY(diagram->LayoutPending());
        // With no delay the progress dialog appears as soon as the layout is pending, instead of
        // after a wait.
        diagram->SetProgressDelay(0);
        QProgressDialog* progress = nullptr;
        QTRY_VERIFY((progress = diagram->findChild<QProgressDialog*>("layoutProgress")) != nullptr &&
                    progress->isVisible());
        // The spy is made before the click, so it catches the signal that the cancel emits.
        QSignalSpy laidOut(diagram, &DiagramWindow::laidOut);
        QPushButton* cancel = progress->findChild<QPushButton*>();
        QVERIFY(cancel != nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
        // The count is compared without waiting: laidOut has already been emitted by the time the
        // click returns.
        QCOMPARE(laidOut.size(), 1);
        QVERIFY(!diagram->LayoutPending());
        QVERIFY(diagram->findChild<QLabel*>("diagramHint")->text().contains("cancelled"));
        std::vector<QRectF> frames;
        for (const diagram::DiagramBox& box : diagram->Schema().boxes)
            frames.push_back(diagram->BoxNamed(box.name)->sceneBoundingRect());
        // Only neighbours in schema order are compared, 404 pairs, rather than every pair.
        QCOMPARE(frames.size(), size_t(405));
        for (std::size_t i = 0; i + 1 < frames.size(); ++i)
            QVERIFY(!frames[i].intersects(frames[i + 1]));
        // The abandoned layout ends on its own without touching the window.
        QTRY_VERIFY_WITH_TIMEOUT(diagram::LayoutJob::Running() == 0, 60000);
    }
};

QTEST_MAIN(DiagramWindowTest)
#include "diagram_window_test.moc"
