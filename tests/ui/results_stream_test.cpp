// A long result read by the user while its rows still arrive: scrolled, selected and copied by
// keys and mouse, its closing lines shown once the run has ended.
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QScrollBar>
#include <QTest>

#include "services/data_module.h"
#include "services/result_text.h"
#include "ui/qt_text.h"
#include "ui/sqlwindow/command_editor.h"
#include "ui/sqlwindow/results_view.h"
#include "ui/sqlwindow/sql_window.h"
#include "ui_test_support.h"

using namespace tabellon;

namespace {

constexpr int kRows = 1500000;

// The line of row k of the query below: its one column, typeless and so a text, left-aligned.
QString RowLine(int k) {
    return ToQt(PadCell(std::to_string(k), kMaxCellWidth, Alignment::Left));
}

}  // namespace

class ResultsStreamTest : public QObject {
    Q_OBJECT

    std::unique_ptr<UiFixture> fixture;
    std::unique_ptr<QMdiArea> area;

  private slots:
    void init() {
        fixture = std::make_unique<UiFixture>();
        fixture->data.DatabaseFile = fixture->MakeDatabase("s.db3", "CREATE TABLE t (a);");
        fixture->data.MemoryBudget = std::size_t{512} << 20;
        area = std::make_unique<QMdiArea>();
        area->resize(1000, 800);
        area->show();
        QVERIFY(QTest::qWaitForWindowExposed(area.get()));
    }
    void cleanup() {
        area.reset();
        fixture->data.Disconnect();
        fixture.reset();
    }

    void scrollSelectAndCopyWhileTheRowsArriveThenSeeTheClosingLines() {
        SqlWindow* window = OpenSqlWindow(*area, fixture->data, false, "");
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QWidget* editor = Focus(window->Command());
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral(
                                     "SELECT x FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                                     "SELECT x + 1 FROM c WHERE x < %1) SELECT x FROM c)")
                                     .arg(kRows));
        QTest::keyClick(editor, Qt::Key_F3);
        // Back from F3 with the command still fetching; the first rows show meanwhile.
        QVERIFY(window->Running());
        ResultsView& view = window->Results();
        QTRY_VERIFY(view.LineCount() > 1000);
        QVERIFY(window->Running());
        QCOMPARE(view.LineText(0), QStringLiteral("results:"));

        // A click on the fourth line in sight, two pages down and three lines selected.
        const int lineHeight = view.fontMetrics().height();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                          QPoint(ResultsView::kGutterWidth + 20, 3 * lineHeight + lineHeight / 2));
        QCOMPARE(view.Caret().line, 3);
        QWidget* results = Focus(view);
        QTest::keyClick(results, Qt::Key_PageDown);
        QTest::keyClick(results, Qt::Key_PageDown);
        QVERIFY(view.verticalScrollBar()->value() > 0);
        QTest::keyClick(results, Qt::Key_Home);
        const int first = view.Caret().line;
        QVERIFY(first > 3);
        for (int i = 0; i < 3; ++i) QTest::keyClick(results, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(results, Qt::Key_C, Qt::ControlModifier);
        const int row = first - 2;  // the rows begin below caption, header and rule
        const QString copied = RowLine(row) + u'\n' + RowLine(row + 1) + u'\n' +
                               RowLine(row + 2) + u'\n';
        QCOMPARE(QApplication::clipboard()->text(), copied);
        QVERIFY2(window->Running(), "the fetch ended before the copy; the test proves nothing");

        // The end: every row and the closing lines, the selection where the user left it.
        QTRY_VERIFY_WITH_TIMEOUT(!window->Running(), 120000);
        QCOMPARE(view.LineCount(), 3 + kRows + 3);
        QCOMPARE(view.LineText(view.LineCount() - 4), RowLine(kRows));
        QCOMPARE(view.LineText(view.LineCount() - 3), QString());
        QCOMPARE(view.LineText(view.LineCount() - 2), QString());
        QCOMPARE(view.LineText(view.LineCount() - 1), QStringLiteral("OK"));
        QCOMPARE(view.SelectedText(), copied);
        QTest::keyClick(results, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(view.Caret().line, view.LineCount() - 1);
    }
};

QTEST_MAIN(ResultsStreamTest)
#include "results_stream_test.moc"
