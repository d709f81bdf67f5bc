// Show data of a table browsed from its pages: the first screen, Ctrl+End, copy, the end of
// tables keyed in other ways, widths that the rows decide, and changes made meanwhile by another
// connection.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "services/data/table_lines.h"
#include "ui/main/main_window.h"
#include "ui/main/qt_locale_services.h"
#include "ui/qt_text.h"
#include "ui/sqlwindow/results_view.h"
#include "ui/sqlwindow/sql_window.h"
#include "ui_test_support.h"

using namespace tabellon;

class TableDataTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        fixture = std::make_unique<UiFixture>();
        main = fixture->ShowConnected(
            "pages.db3",
            "CREATE TABLE big (id INTEGER PRIMARY KEY, name varchar(12), note text);"
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 200000)"
            " INSERT INTO big SELECT x, 'row ' || x, 'note ' || (x % 97) FROM c;"
            "CREATE TABLE \"gap rows\" (name text, note varchar(5));"
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 3000)"
            " INSERT INTO \"gap rows\"(rowid, name, note) SELECT x * x * 31, 'g' || x, 'ü' || x"
            " FROM c;"
            "DELETE FROM \"gap rows\" WHERE rowid % 7 = 0;"
            "CREATE TABLE keyed (k text PRIMARY KEY, v text) WITHOUT ROWID;"
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2500)"
            " INSERT INTO keyed SELECT 'k' || (x * 7919 % 2503), 'v' || x FROM c;"
            "CREATE TABLE \"mixed t\" (i integer, s varchar(6), r real, d date, b blob,"
            " dt datetime, n numeric(9,2));"
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 3000)"
            " INSERT INTO \"mixed t\" SELECT x, 's' || x, x * 0.25,"
            " date('2000-01-01', '+' || x || ' days'), randomblob(x % 9),"
            " datetime('2020-02-03 04:05:06', '+' || x || ' minutes'), x / 7.0 FROM c;"
            "UPDATE \"mixed t\" SET i = -9223372036854775808, r = -9e999 WHERE rowid = 2900;"
            "UPDATE \"mixed t\" SET i = 9223372036854775807, r = NULL, d = 'no date',"
            " b = CAST(printf('%.200c', 'x') AS blob) WHERE rowid = 2950;"
            "UPDATE \"mixed t\" SET r = 1e308, s = 'a longer text' WHERE rowid = 2990;");
        QVERIFY(main);
    }
    void cleanup() {
        main.reset();
        fixture.reset();
    }

    // The first screen comes from the first page; Ctrl+End shows the last row at once; a copied
    // selection is the same lines of the text the command's run writes.
    void aBigTableShowsAtOnceGoesToItsEndAndCopiesTheRunsText() {
        SqlWindow& window = ShowData("big");
        ResultsView& res = Results(window);
        QVERIFY(res.Table() != nullptr);
        QVERIFY(res.Table()->Pages().HeldPages() <= 2);
        const QString firstRow = res.LineText(3);
        QVERIFY2(firstRow.contains(" | row 1 "), qPrintable(firstRow));

        res.setFocus();
        QTest::keyClick(&res, Qt::Key_End, Qt::ControlModifier);
        const int lastRow = res.LineCount() - 1 - static_cast<int>(TableLines::kClosingLines);
        QVERIFY2(res.LineText(lastRow).contains(" | row 200000 "), qPrintable(res.LineText(lastRow)));
        QCOMPARE(res.verticalScrollBar()->value(), res.verticalScrollBar()->maximum());
        QVERIFY(res.Table()->Pages().HeldPages() <= 3);

        // Rows in the middle once the count has indexed them: up a page and select upwards.
        QTRY_VERIFY_WITH_TIMEOUT(res.Table()->Pages().CountSettled(), 30000);
        for (int i = 0; i < 20; ++i) QTest::keyClick(&res, Qt::Key_PageUp);
        const int from = res.Caret().line;
        for (int i = 0; i < 4; ++i) QTest::keyClick(&res, Qt::Key_Up, Qt::ShiftModifier);
        QTest::keyClick(&res, Qt::Key_C, Qt::ControlModifier);
        const QString copied = QApplication::clipboard()->text();
        const int lines = res.LineCount();
        const int column = res.Caret().column;

        const QStringList run = RunText(window);
        QCOMPARE(res.LineCount(), lines);
        QVERIFY(res.Table() == nullptr);
        QCOMPARE(firstRow, run[3]);
        QStringList expected = run.mid(from - 4, 5);
        expected.first() = expected.first().mid(column);
        expected.last() = expected.last().left(column);
        QCOMPARE(copied.split(u'\n'), expected);
    }

    // Tables whose keys leave gaps or are no rowid: every line to the end is the run's, so
    // every row comes once and in order.
    void tablesKeyedOtherwiseReadToTheEndAsTheRunWritesThem() {
        for (const char* table : {"gap rows", "keyed"}) {
            SqlWindow& window = ShowData(table);
            ResultsView& res = Results(window);
            QVERIFY2(res.Table() != nullptr, table);
            QTRY_VERIFY_WITH_TIMEOUT(res.Table()->Pages().CountSettled(), 30000);
            QTRY_COMPARE(res.LineCount(),
                         static_cast<int>(res.Table()->LineCount()));
            QStringList shown;
            for (int line = 0; line < res.LineCount(); ++line) shown << res.LineText(line);
            QCOMPARE(shown, RunText(window));
        }
    }

    // A row changed and a row added by another connection while the table is browsed show in
    // its lines, and the scroll range grows by the added row.
    void changesByAnotherConnectionShowWhenScrolledTo() {
        SqlWindow& window = ShowData("gap rows");
        ResultsView& res = Results(window);
        QTRY_VERIFY_WITH_TIMEOUT(res.Table()->Pages().CountSettled(), 30000);
        const int lines = res.LineCount();
        res.setFocus();
        QTest::keyClick(&res, Qt::Key_End, Qt::ControlModifier);
        const int lastRow = lines - 1 - static_cast<int>(TableLines::kClosingLines);
        UiFixture::Execute(fixture->data.DatabaseFile,
                           "UPDATE \"gap rows\" SET name = 'changed' WHERE name = 'g3000';"
                           "INSERT INTO \"gap rows\"(rowid, name) VALUES (1000000000000, 'added');");
        QTRY_COMPARE_WITH_TIMEOUT(res.LineCount(), lines + 1, 30000);
        QVERIFY(res.LineText(lastRow).startsWith("changed "));
        QVERIFY(res.LineText(lastRow + 1).startsWith("added "));
    }

    // While a transaction of the user's is open, Show data runs on its connection, so its
    // changes show, which the pages' own connections would not see.
    void anOpenTransactionsChangesShow() {
        SqlWindow* writer = OpenSqlWindow(main->Area(), fixture->data, fixture->context, true,
                                          "BEGIN; UPDATE \"gap rows\" SET name = 'pending';");
        QTRY_VERIFY_WITH_TIMEOUT(!writer->Running(), 30000);
        QVERIFY(fixture->data.TransactionOpen());
        SqlWindow& window = ShowData("gap rows");
        ResultsView& res = Results(window);
        QTRY_VERIFY_WITH_TIMEOUT(!window.Running(), 30000);
        QVERIFY(res.Table() == nullptr);
        QVERIFY2(res.LineText(3).startsWith("pending "), qPrintable(res.LineText(3)));
    }

    // A table of numbers, dates and blobs, its widest values near its end, under the German
    // locale: copied whole once measured, it is the run's text, byte for byte.
    void aMixedTableCopiedWholeIsTheRunsText() {
        fixture->data.SetLocale(german);
        SqlWindow& window = ShowData("mixed t");
        ResultsView& res = Results(window);
        QVERIFY(res.Table() != nullptr);
        res.setFocus();
        QTest::keyClick(&res, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&res, Qt::Key_C, Qt::ControlModifier);
        const QString copied = QApplication::clipboard()->text();
        const QStringList run = RunText(window);
        QVERIFY2(run[3 + 2949].contains(QStringLiteral("\u2026 | ")), qPrintable(run[3 + 2949]));
        QCOMPARE(copied.split(u'\n'), run);
        fixture->data.SetLocale(CLocale());
    }

    // Another connection writes a longer value far from the rows in sight: the column widens,
    // the header and the lines in sight are laid out again, and they are the run's.
    void aLongerValueWrittenElsewhereWidensTheColumnInSight() {
        SqlWindow& window = ShowData("mixed t");
        ResultsView& res = Results(window);
        QVERIFY(res.Table() != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(res.Table()->WidthsSettled(), 30000);
        QTRY_COMPARE(res.LineText(1), ToQt(res.Table()->Line(1)));
        const QString header = res.LineText(1);
        const int textWidth = res.horizontalScrollBar()->maximum();
        UiFixture::Execute(fixture->data.DatabaseFile,
                           "UPDATE \"mixed t\" SET n = 12345678901234567 WHERE rowid = 1500;");
        QTRY_VERIFY_WITH_TIMEOUT(res.LineText(1) != header, 30000);
        QVERIFY(res.LineText(1).size() > header.size());
        QTRY_VERIFY_WITH_TIMEOUT(res.Table()->WidthsSettled(), 30000);
        // What the user sees next: a paint reads the rows in sight, takes in the settled widths
        // and lays the lines out again.
        res.viewport()->repaint();
        QCoreApplication::processEvents();
        QVERIFY(res.horizontalScrollBar()->maximum() > textWidth);
        QCOMPARE(res.LineText(5).size(), res.LineText(1).size());
        const QStringList shown{res.LineText(1), res.LineText(5)};
        const QStringList run = RunText(window);
        QCOMPARE(shown, (QStringList{run[1], run[5]}));
    }

    // A count that takes a while shows a bar with Cancel while the rows stay browsable; Cancel
    // stops count and measure, the bar goes and stays gone, and a copy of the header says why
    // it is not made instead of waiting for widths that will not come.
    void aLongCountShowsItsBarAndCancelStopsIt() {
        UiFixture::Execute(fixture->data.DatabaseFile,
                           "CREATE TABLE huge (id INTEGER PRIMARY KEY, n integer);"
                           "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c"
                           " WHERE x < 3000000) INSERT INTO huge SELECT x, x * 3 FROM c;");
        SqlWindow& window = ShowData("huge");
        ResultsView& res = Results(window);
        QVERIFY(res.Table() != nullptr);
        auto* bar = window.findChild<QWidget*>(QStringLiteral("tableCountBar"));
        QVERIFY(bar != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible(), 5000);
        QTest::mouseClick(bar->findChild<QPushButton*>(QStringLiteral("cancelCountButton")),
                          Qt::LeftButton);
        QVERIFY(!bar->isVisible());
        QVERIFY(!res.Table()->Pages().CountSettled() || !res.Table()->WidthsSettled());
        QVERIFY2(res.LineText(3).trimmed().startsWith(QStringLiteral("1 |")),
                 qPrintable(res.LineText(3)));
        res.setFocus();
        QTest::keyClick(&res, Qt::Key_Home, Qt::ControlModifier);
        for (int line = 0; line < 5; ++line) QTest::keyClick(&res, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(&res, Qt::Key_C, Qt::ControlModifier);
        QVERIFY2(window.findChild<QLabel*>(QStringLiteral("hintBar"))->text().contains(
                     QStringLiteral("cancelled")),
                 qPrintable(window.findChild<QLabel*>(QStringLiteral("hintBar"))->text()));
        QTest::qWait(600);
        QVERIFY(!bar->isVisible());
    }

  private:
    SqlWindow& ShowData(const QString& table) {
        main->FillTree();
        QTreeWidgetItem* node = FindNode(TreeOf(*main), "Tables/" + table);
        if (node == nullptr) qFatal("no table %s", qPrintable(table));
        ClickNode(TreeOf(*main), *node);
        QTest::mouseClick(ButtonOf(*main, QStringLiteral("showDataAction")), Qt::LeftButton);
        auto* window = qobject_cast<SqlWindow*>(main->Area().activeSubWindow());
        if (window == nullptr) qFatal("no window");
        if (!QTest::qWaitForWindowExposed(window)) qFatal("window not shown");
        return *window;
    }
    ResultsView& Results(SqlWindow& window) {
        return *window.findChild<ResultsView*>(QStringLiteral("resultsView"));
    }
    // The window's command run as usual (its Run button), and the text it wrote.
    QStringList RunText(SqlWindow& window) {
        QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("runButton")),
                          Qt::LeftButton);
        // A run that does not end leaves the lines the comparison fails on.
        (void)QTest::qWaitFor([&] { return !window.Running(); }, 60000);
        ResultsView& res = Results(window);
        QStringList lines;
        for (int line = 0; line < res.LineCount(); ++line) lines << res.LineText(line);
        return lines;
    }

    const QtLocaleServices german{QLocale(QLocale::German, QLocale::Germany)};
    std::unique_ptr<UiFixture> fixture;
    std::unique_ptr<MainWindow> main;
};

QTEST_MAIN(TableDataTest)
#include "table_data_test.moc"
