// The SQL window running texts of several statements, read as a user and as assistive
// technology read it: keys into the focused editor, menus chosen by key.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "services/data/data_module.h"
#include "services/data/result_text.h"
#include "ui/qt_text.h"
#include "ui/sqlwindow/command_editor.h"
#include "ui/sqlwindow/results_view.h"
#include "ui/sqlwindow/sql_window.h"
#include "ui_test_support.h"

using namespace tabellon;

namespace {

using Lines = std::vector<std::string>;

// Moves the results' caret by keys to a line and a column.
void CaretTo(ResultsView& view, int line, int column) {
    QWidget* focused = Focus(view);
    QTest::keyClick(focused, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < line; ++i) QTest::keyClick(focused, Qt::Key_Down);
    for (int i = 0; i < column; ++i) QTest::keyClick(focused, Qt::Key_Right);
}

}  // namespace

class ResultsRunTest : public QObject {
    Q_OBJECT

    std::unique_ptr<UiFixture> fixture;
    std::unique_ptr<QMdiArea> area;

    SqlWindow* Open(const std::string& text) {
        SqlWindow* window = OpenSqlWindow(*area, fixture->data, fixture->context, false, text);
        if (!QTest::qWaitForWindowExposed(window) || !WaitForRun(*window)) return nullptr;
        return window;
    }
    // Replaces the command by typing and runs it with F3.
    static void TypeAndRun(SqlWindow& window, const QString& text) {
        QWidget* editor = Focus(window.Command());
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_F3);
    }
    static QString Status(SqlWindow& window) {
        return window.findChild<QLabel*>("statusLine")->text();
    }

  private slots:
    void init() {
        fixture = std::make_unique<UiFixture>();
        fixture->data.DatabaseFile =
            fixture->MakeDatabase("r.db3",
                                  "CREATE TABLE t (id INTEGER, name VARCHAR(5));"
                                  "INSERT INTO t VALUES (1, 'abc');"
                                  "INSERT INTO t VALUES (22, 'abcdefghij');"
                                  "CREATE TABLE u (b BLOB);"
                                  "INSERT INTO u VALUES (x'00ff');");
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

    // What a new user does first: a SELECT typed under the comment line of a new window.
    void aSelectUnderTheNewWindowsCommentShowsItsRows() {
        SqlWindow* window = Open("");
        QVERIFY(window);
        QWidget* editor = Focus(window->Command());
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, "SELECT count(*) AS n FROM t;");
        QTest::keyClick(editor, Qt::Key_F3);
        QVERIFY(WaitForRun(*window));
        const Lines& results = window->Results().Lines();
        QCOMPARE(results.size(), std::size_t{7});
        QCOMPARE(results[0], std::string("results:"));
        QVERIFY(results[3].starts_with("2 "));
        QCOMPARE(results.back(), std::string("OK"));
        QVERIFY2(Status(*window).startsWith(QStringLiteral("1 statement run; result: 1 row; ")),
                 qPrintable(Status(*window)));
    }

    void fiveStatementsShowEveryResultAndCount() {
        SqlWindow* window = Open("");
        QVERIFY(window);
        TypeAndRun(*window,
                   "SELECT 1 AS a; SELECT 2 AS b; CREATE TABLE tm(x); INSERT INTO tm VALUES(1),(2);"
                   " SELECT * FROM tm;");
        QVERIFY(WaitForRun(*window));
        const Lines& results = window->Results().Lines();
        QCOMPARE(results.size(), std::size_t{5 + 5 + 6 + 2});
        QCOMPARE(results[0], std::string("results:"));
        QCOMPARE(results[5], std::string("results:"));
        QCOMPARE(results[10], std::string("SELECT * FROM tm;"));
        QCOMPARE(results.back(), std::string("OK"));
        QVERIFY2(Status(*window).startsWith(QStringLiteral(
                     "5 statements run; results: 1 row, 1 row, 2 rows; 2 rows changed; ")),
                 qPrintable(Status(*window)));
        TypeAndRun(*window, "DELETE FROM t");
        QVERIFY(WaitForRun(*window));
        QVERIFY2(Status(*window).startsWith(QStringLiteral("1 statement run; 2 rows changed; ")),
                 qPrintable(Status(*window)));
        QCOMPARE(window->Results().Lines().back(), std::string("OK"));
    }

    // F8 converts the block under the caret, else the last one, whatever the command holds.
    void convertTakesTheBlockUnderTheCaretElseTheLast() {
        SqlWindow* window = Open("");
        QVERIFY(window);
        TypeAndRun(*window, "SELECT * FROM t; SELECT * FROM u;");
        QVERIFY(WaitForRun(*window));
        QTest::keyClicks(Focus(window->Command()), " -- edited");
        CaretTo(window->Results(), 3, 2);
        QTest::keyClick(Focus(window->Results()), Qt::Key_F8);
        QCOMPARE(window->Command().Lines().front(), std::string("INSERT INTO T"));
        QCOMPARE(window->Command().Lines()[2], std::string("VALUES(1, 'abc');"));
        QTest::keyClick(Focus(window->Results()), Qt::Key_End, Qt::ControlModifier);  // "OK"
        QTest::keyClick(Focus(window->Results()), Qt::Key_F8);
        QCOMPARE(window->Command().Lines(),
                 (Lines{"INSERT INTO U", "(b) ", "VALUES(X'00FF');"}));
    }

    void aCutValueIsMarkedAndShownWholeInTheValuePane() {
        SqlWindow* window = Open("SELECT * FROM t");
        QVERIFY(window);
        const Lines& results = window->Results().Lines();
        QCOMPARE(results[4], std::string("        22 | abcd\u2026 | "));
        auto* pane = window->findChild<QWidget*>("valuePane");
        QVERIFY(pane);
        QVERIFY(!pane->isVisible());
        CaretTo(window->Results(), 4, 15);
        QTRY_VERIFY(pane->isVisible());
        auto* value = window->findChild<QPlainTextEdit*>("valueText");
        QCOMPARE(value->toPlainText(), QStringLiteral("abcdefghij"));
        QTest::mouseClick(window->findChild<QPushButton*>("valueCopy"), Qt::LeftButton);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("abcdefghij"));
        // A number shows as written; outside the rows the pane goes away.
        CaretTo(window->Results(), 4, 3);
        QCOMPARE(value->toPlainText(), QStringLiteral("22"));
        CaretTo(window->Results(), 1, 0);
        QVERIFY(!pane->isVisible());
        // A blob by its size and bytes.
        TypeAndRun(*window, "SELECT b FROM u");
        QVERIFY(WaitForRun(*window));
        CaretTo(window->Results(), 3, 1);
        QTRY_VERIFY(pane->isVisible());
        QCOMPARE(value->toPlainText(), QStringLiteral("BLOB, 2 bytes:\n00 FF"));
    }

    void fitColumnsFromThePopupMenuWidensTheNextResults() {
        SqlWindow* window = Open("SELECT name FROM t");
        QVERIFY(window);
        QCOMPARE(window->Results().Lines()[4], std::string("abcd\u2026 | "));
        QVERIFY(!fixture->data.FitColumns);
        QTest::keyClick(Focus(window->Results()), Qt::Key_F2);
        QTRY_VERIFY(OpenMenu() != nullptr);
        QVERIFY(!OpenMenu()->findChild<QAction*>("fitColumnsEntry")->isChecked());
        ChooseByKeys(*OpenMenu(), {"fitColumnsEntry"});
        QVERIFY(fixture->data.FitColumns);
        QTest::keyClick(Focus(window->Command()), Qt::Key_F3);
        QVERIFY(WaitForRun(*window));
        QCOMPARE(window->Results().Lines()[1], std::string("name       | "));
        QCOMPARE(window->Results().Lines()[4], std::string("abcdefghij | "));
        // Another window's entry shows the one setting.
        SqlWindow* other = Open("");
        QVERIFY(other);
        QTest::keyClick(Focus(other->Results()), Qt::Key_F2);
        QTRY_VERIFY(OpenMenu() != nullptr);
        QVERIFY(OpenMenu()->findChild<QAction*>("fitColumnsEntry")->isChecked());
        ChooseByKeys(*OpenMenu(), {"fitColumnsEntry"});
        QVERIFY(!fixture->data.FitColumns);
    }

    // Parameters are asked for once and bound in every statement that names them.
    void parametersAreAskedForAndBoundInEachStatement() {
        SqlWindow* window = Open("");
        QVERIFY(window);
        int asked = 0;
        const auto answer = [&](const char* value, bool ok) {
            WhenModal([&asked, value, ok](QWidget* dialog) {
                ++asked;
                auto* edit = dialog->findChild<QLineEdit*>("param_n");
                QVERIFY(edit);
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(edit, value);
                QTest::keyClick(edit, ok ? Qt::Key_Return : Qt::Key_Escape);
            });
        };
        answer("abc", true);
        TypeAndRun(*window, "SELECT id FROM t WHERE name = :n; SELECT 'x' || :n || 'x' AS v");
        QVERIFY(WaitForRun(*window));
        QCOMPARE(asked, 1);
        const Lines& results = window->Results().Lines();
        QCOMPARE(results.size(), std::size_t{5 + 5 + 2});
        QCOMPARE(results[3], std::string("         1 | "));
        QVERIFY(results[8].starts_with("xabcx "));
        // Cancelled, nothing runs and the results stay.
        answer("zzz", false);
        QTest::keyClick(Focus(window->Command()), Qt::Key_F3);
        QCOMPARE(asked, 2);
        QVERIFY(!window->Running());
        QVERIFY(window->Results().Lines()[8].starts_with("xabcx "));
    }

    // A screen reader reads the results, the caret line and the lines through the text
    // interface alone.
    void theResultsAreReadThroughTheAccessibilityInterface() {
        SqlWindow* window = Open("SELECT * FROM t");
        QVERIFY(window);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&window->Results());
        QVERIFY(accessible);
        QAccessibleTextInterface* text = accessible->textInterface();
        QVERIFY(text);
        QVERIFY(accessible->state().readOnly);
        const Lines& lines = window->Results().Lines();
        QString whole;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            whole += (i > 0 ? QStringLiteral("\n") : QString()) + ToQt(lines[i]);
        }
        QCOMPARE(text->characterCount(), static_cast<int>(whole.size()));
        QCOMPARE(text->text(0, text->characterCount()), whole);
        QCOMPARE(text->text(0, text->characterCount()).split(u'\n').size(),
                 static_cast<qsizetype>(lines.size()));
        CaretTo(window->Results(), 4, 3);
        const int caret = text->cursorPosition();
        QCOMPARE(caret, whole.indexOf(ToQt(lines[4])) + 3);
        int start = -1, end = -1;
        QCOMPARE(text->textAtOffset(caret, QAccessible::LineBoundary, &start, &end),
                 ToQt(lines[4]) + QStringLiteral("\n"));
        QCOMPARE(start, whole.indexOf(ToQt(lines[4])));
        QCOMPARE(text->text(start, end - 1), ToQt(lines[4]));
        // A selection made by keys is offered as one range.
        QTest::keyClick(Focus(window->Results()), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(Focus(window->Results()), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(text->selectionCount(), 1);
        text->selection(0, &start, &end);
        QCOMPARE(std::make_pair(start, end), std::make_pair(caret, caret + 2));
        // The last line has no line feed after it; lines changing are followed.
        QTest::keyClick(Focus(window->Results()), Qt::Key_F7);
        QCOMPARE(text->characterCount(), 0);
        QCOMPARE(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), QString());
    }

    // A long result read while its rows still arrive: scrolled, selected and copied by mouse
    // and keys, its closing lines shown once the run has ended.
    void scrollSelectAndCopyWhileTheRowsArriveThenSeeTheClosingLines() {
        constexpr int kRows = 1500000;
        // The line of row k: its one column, typeless and so a text, left-aligned.
        auto RowLine = [](int k) {
            return ToQt(PadCell(std::to_string(k), kMaxCellWidth, Alignment::Left));
        };
        fixture->data.MemoryBudget = std::size_t{512} << 20;
        SqlWindow* window = Open("");
        QVERIFY(window);
        TypeAndRun(*window, QStringLiteral(
                                "SELECT x FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                                "SELECT x + 1 FROM c WHERE x < %1) SELECT x FROM c)")
                                .arg(kRows));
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
        // Assistive technology reads the text so far, and later the rest of it.
        QAccessibleTextInterface* text =
            QAccessible::queryAccessibleInterface(&view)->textInterface();
        QVERIFY(text);
        const int early = text->characterCount();

        // The end: every row and the closing lines, the selection where the user left it.
        QTRY_VERIFY_WITH_TIMEOUT(!window->Running(), 120000);
        QCOMPARE(view.LineCount(), 3 + kRows + 3);
        QCOMPARE(view.LineText(view.LineCount() - 4), RowLine(kRows));
        QCOMPARE(view.LineText(view.LineCount() - 3), QString());
        QCOMPARE(view.LineText(view.LineCount() - 2), QString());
        QCOMPARE(view.LineText(view.LineCount() - 1), QStringLiteral("OK"));
        QCOMPARE(view.SelectedText(), copied);
        // Caption, header, rule and rows, the closing lines, a line feed between two lines.
        const int rowWidth = static_cast<int>(RowLine(1).size());
        const int whole = 8 + rowWidth * (2 + kRows) + 2 + (3 + kRows + 3 - 1);
        QVERIFY(early <= whole);
        QCOMPARE(text->characterCount(), whole);
        int start = 0;
        int end = 0;
        QCOMPARE(text->textAtOffset(whole - 1, QAccessible::LineBoundary, &start, &end),
                 QStringLiteral("OK"));
        QTest::keyClick(results, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(view.Caret().line, view.LineCount() - 1);
    }
};

QTEST_MAIN(ResultsRunTest)
#include "results_run_test.moc"
