// Long commands in SQL windows: progress and Cancel, the memory budget's cut, running the
// statement under the caret, completion from the catalogue, and open transactions kept through
// refreshes and settled before the program leaves the database.
#include "ui/run/command_run.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <chrono>

#include "access/text_util.h"
#include "long_queries.h"
#include "services/settings.h"
#include "ui/main/main_window.h"
#include "ui/main/qt_main_notifier.h"
#include "ui/main/transaction_guard.h"
#include "ui/qt_text.h"
#include "ui/sqlwindow/command_editor.h"
#include "ui/sqlwindow/results_view.h"
#include "ui/sqlwindow/sql_window.h"
#include "ui_test_support.h"

using namespace tabellon;

namespace {

using Lines = std::vector<std::string>;

using tabellon::testing::kEndlessRows;
using tabellon::testing::kLongCount;

// Removes every non-digit from the label and reads what is left as one number, so "1,234 rows"
// gives 1234. Digits anywhere in the text join into that number, and a label with no digits reads
// as 0.
qint64 RowsShown(const QLabel& status) {
    QString digits = status.text();
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    return digits.toLongLong();
}

// True only when an override cursor is set and its shape is the wait cursor. The null check comes
// first because overrideCursor() is null when no override is active.
bool WaitCursorShown() {
    return QApplication::overrideCursor() != nullptr &&
           QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

// Types a prefix where the command editor has its focus, waits for the completion list and
// takes its entry with the key.
void TypeAndComplete(QWidget* focused, CommandEditor& command, const char* typed, Qt::Key key) {
    QTest::keyClicks(focused, typed);
    QTRY_VERIFY(command.isListActive());
    QTest::keyClick(focused, key);
}

// Answers the next message box with a click on the named button, or Escape when the name is
// empty, and keeps the question's text.
void AnswerMessageBox(const QString& button, QString& text) {
    // The lambda holds text by reference, so the caller's string must still exist when the box
    // appears. Callers arm this before the action that opens the modal box, because that action
    // does not return until the box is answered.
    WhenModal([button, &text](QWidget* modal) {
        text = static_cast<QMessageBox*>(modal)->text();
        if (button.isEmpty()) {
            QTest::keyClick(modal, Qt::Key_Escape);
        } else {
            // The button is found by object name, so the names in the data rows must match the
            // names the box gives its buttons.
            QTest::mouseClick(modal->findChild<QPushButton*>(button), Qt::LeftButton);
        }
    });
}

}  // namespace

// Qt Test calls init before and cleanup after every test function, and once per data row, so each
// case gets a new fixture, database, main window and notifier. No state carries over between
// cases.
class CommandRunTest : public QObject {
    Q_OBJECT

    std::unique_ptr<UiFixture> fixture;
    // Created by the fixture in init and destroyed in cleanup before the notifier it is linked to.
    std::unique_ptr<MainWindow> window;
    // Passes the data module's schema notifications on to the main window; init creates it, and it
    // needs the window to exist first.
    std::unique_ptr<QtMainNotifier> notifier;

    // Returns nullptr if the new SQL window never becomes exposed, which is why every caller
    // checks the result with QVERIFY. The command text is set only after the window is shown.
    SqlWindow* OpenWindow(const std::string& command) {
        SqlWindow* sql = OpenSqlWindow(window->Area(), fixture->data, fixture->context, false, "");
        if (!QTest::qWaitForWindowExposed(sql)) return nullptr;
        sql->Command().SetLines(SplitLines(command));
        return sql;
    }
    // Looks up the run bar by object name under the SQL window; it holds the progress label and
    // the Cancel button.
    static QWidget& RunBar(SqlWindow& sql) { return *sql.findChild<QWidget*>("runBar"); }
    static QLabel& RunStatus(SqlWindow& sql) { return *sql.findChild<QLabel*>("runStatus"); }
    // The main window's transaction label, which shows TransactionStatus::kOpenText while a
    // transaction is open and is empty otherwise.
    QString TransactionText() const {
        return window->findChild<QLabel*>("transactionStatus")->text();
    }
    // Rows of x as a connection of its own sees them; -1 when there is no such table.
    int CommittedRowsOfX() {
        // A second DataModule on the same driver and file. Because it is a separate connection, it
        // sees only committed data and not the SQL window's open transaction.
        DataModule other(fixture->reporter);
        other.DriverLibrary = fixture->data.DriverLibrary;
        other.DatabaseFile = fixture->data.DatabaseFile;
        // Any OpenQuery result of 0 or less means no row or a failure, and both count as the table
        // being absent.
        if (other.OpenQuery("SELECT name FROM sqlite_master WHERE name = 'x'") <= 0) return -1;
        if (other.OpenQuery("SELECT count(*) AS n FROM x") <= 0) return -1;
        // The count comes back as text under the alias n and is parsed with std::stoi.
        return std::stoi(other.FieldText("n"));
    }

  private slots:
    void init() {
        // Order matters here: the window is made from the fixture, and the notifier is made from
        // the window.
        fixture = std::make_unique<UiFixture>();
        window = fixture->MakeWindow();
        // Schema changes reach the main window as they do in the program.
        notifier = std::make_unique<QtMainNotifier>(*window);
        fixture->data.SetNotifier(notifier.get());
        // The database gets a customer table with one row and a table whose name contains a space.
        // The tree and completion tests below look for these.
        fixture->data.DatabaseFile =
            fixture->MakeDatabase("r.db3",
                                  "CREATE TABLE customer (id INTEGER PRIMARY KEY, city TEXT);"
                                  "INSERT INTO customer VALUES (1, 'Graz');"
                                  "CREATE TABLE \"order items\" (n INTEGER);");
        // The budget is 256 << 20 = 268,435,456 bytes (256 MiB), far above anything these tests
        // fetch, except in the test that lowers it.
        fixture->data.MemoryBudget = std::size_t{256} << 20;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Fills the tree only after the window is exposed, so the tree tests start with
        // Tables/customer present.
        window->FillTree();
    }
    void cleanup() {
        // Detaches the notifier from the data module before the notifier is destroyed. The window
        // goes before the notifier, and the fixture, which owns the data module, goes last.
        fixture->data.SetNotifier(nullptr);
        window.reset();
        notifier.reset();
        fixture.reset();
    }

    // Four cases: cancel by button or by Escape, against a command that keeps producing rows or
    // one that returns a single row late.
    void cancelByButtonAndByEscapeAnswersWithinHalfASecond_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("button, rows without end") << QString(kEndlessRows) << false;
        QTest::newRow("Escape, rows without end") << QString(kEndlessRows) << true;
        QTest::newRow("button, one late row") << QString(kLongCount) << false;
        QTest::newRow("Escape, one late row") << QString(kLongCount) << true;
    }
    void cancelByButtonAndByEscapeAnswersWithinHalfASecond() {
        QFETCH(QString, command);
        QFETCH(bool, byEscape);
        SqlWindow* sql = OpenWindow(ToStd(command));
        QVERIFY(sql);
        // F3 in the command editor starts the run. Running, the visible run bar and the wait
        // cursor must all hold right away.
        QTest::keyClick(Focus(sql->Command()), Qt::Key_F3);
        QVERIFY(sql->Running());
        QVERIFY(RunBar(*sql).isVisible());
        QVERIFY(WaitCursorShown());
        // The window paints and takes input meanwhile; the rows fetched so far are shown.
        QTest::qWait(3 * CommandRun::kPollMilliseconds);
        QVERIFY(sql->Running());
        // Only the endless command reports growing counts. Two reads of the label, where the
        // second must be higher, show that the progress is updated and not set just once.
        if (command == kEndlessRows) {
            QTRY_VERIFY(RowsShown(RunStatus(*sql)) > 0);
            const qint64 first = RowsShown(RunStatus(*sql));
            QTRY_VERIFY(RowsShown(RunStatus(*sql)) > first);
        }
        // Typing into the editor during the run shows that the window still takes input.
        QTest::keyClicks(Focus(sql->Command()), "abc");
        QVERIFY(sql->Command().text().contains(QStringLiteral("abc")));

        // The clock starts just before the cancel. The two-second retry gives a slow cancel time
        // to finish, so its actual duration in milliseconds can be reported against the 500 ms
        // limit.
        const auto start = std::chrono::steady_clock::now();
        if (byEscape) {
            QTest::keyClick(Focus(sql->Results()), Qt::Key_Escape);
        } else {
            QTest::mouseClick(sql->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!sql->Running(), 2000);
        const auto took = std::chrono::steady_clock::now() - start;
        QVERIFY2(took < std::chrono::milliseconds(500),
                 qPrintable(QString::number(
                     std::chrono::duration_cast<std::chrono::milliseconds>(took).count())));
        // After a cancel, the results hold only the single interrupted error line.
        QCOMPARE(sql->Results().Lines(), Lines{"ERROR: interrupted"});
        QVERIFY(!RunBar(*sql).isVisible());
        QVERIFY(!WaitCursorShown());

        // Usable afterwards, by the same keys.
        sql->Command().SetLines({"SELECT 6 * 7 AS answer"});
        QTest::keyClick(Focus(sql->Command()), Qt::Key_F3);
        QTRY_VERIFY(!sql->Running());
        QCOMPARE(sql->Results().Lines().back(), std::string("OK"));
        // The fourth result line holds the first row's values, so for 6 * 7 it begins with "42 ".
        QVERIFY(ToQt(sql->Results().Lines()[3]).startsWith(QStringLiteral("42 ")));
    }

    // While one window runs a command, every other SQL window, including one opened later,
    // disables Run and Convert and shows the held hint. The running window keeps its own controls.
    void otherWindowsHoldBackRunAndConvertWhileACommandRuns() {
        SqlWindow* other = OpenWindow("SELECT 1");
        QVERIFY(other);
        // Results whose SELECT line Convert turns into INSERT commands, reading the table.
        other->SetResultText("SELECT * FROM customer\r\n\r\nOK");
        other->SetConvertEnabled(true);
        SqlWindow* running = OpenWindow(kLongCount);
        QVERIFY(running);
        QTest::keyClick(Focus(running->Command()), Qt::Key_F3);
        QVERIFY(running->Running());
        // A window opened meanwhile holds back as well; the running one keeps its own state.
        SqlWindow* later = OpenWindow("SELECT 2");
        QVERIFY(later);
        auto hint = [](SqlWindow& w) { return w.findChild<QLabel*>("hintBar")->text(); };
        for (SqlWindow* held : {other, later}) {
            QVERIFY(!held->findChild<QToolButton*>("runButton")->isEnabled());
            QVERIFY(!held->findChild<QToolButton*>("convertButton")->isEnabled());
            QCOMPARE(hint(*held), QString(SqlWindow::kHeldHint));
        }
        QVERIFY(running->findChild<QToolButton*>("runButton")->isEnabled());
        QCOMPARE(hint(*running), QString(SqlWindow::kHints));

        // Every way to run or convert does nothing: no error, the results and text as they were.
        const Lines before = other->Results().Lines();
        const QString command = other->Command().text();
        QTest::mouseClick(other->findChild<QToolButton*>("runButton"), Qt::LeftButton);
        QTest::mouseClick(other->findChild<QToolButton*>("convertButton"), Qt::LeftButton);
        QTest::keyClick(Focus(other->Command()), Qt::Key_F3);
        QTest::keyClick(Focus(other->Command()), Qt::Key_Return, Qt::ControlModifier);
        // F8 in the results view is the Convert key, the same one used after the cancel below.
        QTest::keyClick(Focus(other->Results()), Qt::Key_F8);
        QVERIFY(!other->Running());
        QCOMPARE(other->Results().Lines(), before);
        QCOMPARE(other->Command().text(), command);
        QVERIFY(fixture->reporter.messages.empty());

        // (The running command reads no table, so another connection may change the schema.)
        fixture->Execute(fixture->data.DatabaseFile, "CREATE TABLE later (a);");
        // Refresh waits for the command instead of failing.
        QTest::mouseClick(ButtonOf(*window, QStringLiteral("refreshAction")), Qt::LeftButton);
        // After a fixed 300 ms, the new table must still be missing from the tree, because the
        // refresh waits while the command runs.
        QTest::qWait(300);
        QVERIFY(running->Running());
        QVERIFY2(FindNode(TreeOf(*window), QStringLiteral("Tables/later")) == nullptr,
                 qPrintable(DumpTree(TreeOf(*window)).join(u'\n')));
        QTest::mouseClick(running->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        QTRY_VERIFY(!running->Running());
        // Once the command is cancelled, the waiting refresh goes ahead and the new table appears.
        QTRY_VERIFY(FindNode(TreeOf(*window), QStringLiteral("Tables/later")) != nullptr);

        // Back as they were: Convert is open in every window.
        QVERIFY(other->findChild<QToolButton*>("convertButton")->isEnabled());
        QVERIFY(later->findChild<QToolButton*>("convertButton")->isEnabled());
        for (SqlWindow* held : {other, later}) {
            QVERIFY(held->findChild<QToolButton*>("runButton")->isEnabled());
            QCOMPARE(hint(*held), QString(SqlWindow::kHints));
        }
        QTest::keyClick(Focus(other->Results()), Qt::Key_F8);
        // The Convert output contains the customer row's value 'Graz', which shows that it read
        // the table.
        QVERIFY2(other->Command().text().contains(QStringLiteral("'Graz'")),
                 qPrintable(other->Command().text()));
        QTest::keyClick(Focus(later->Command()), Qt::Key_F3);
        QTRY_VERIFY(!later->Running());
        QVERIFY(ToQt(later->Results().Lines()[3]).startsWith(QStringLiteral("2")));
        QVERIFY(fixture->reporter.messages.empty());
    }

    void mainWindowDatabaseCommandsWaitForARunningCommand() {
        QTreeWidget& tree = TreeOf(*window);
        QVERIFY(Focus(tree));
        // Found anew each time: the first activation of the window rebuilds the tree.
        auto customer = [&] { return FindNode(tree, QStringLiteral("Tables/customer")); };
        QVERIFY(customer());
        ClickNode(tree, *customer());
        const QStringList databaseButtons = {"showDataAction", "showDefinitionAction",
                                             "codeSnippetAction", "builderAction",
                                             "openDatabaseAction"};
        // With a table node selected and nothing running, all five database commands start out
        // enabled.
        for (const QString& name : databaseButtons) QVERIFY(ButtonOf(*window, name)->isEnabled());
        auto* fileMenu = window->findChild<QMenu*>("File");
        auto* exportMenu = window->findChild<QMenu*>("exportMetadataMenu");
        auto* openEntry = window->findChild<QAction*>("openDatabaseAction");
        auto* bar = window->findChild<QMenuBar*>();
        // The File menu as the user sees it, opened by a click on its title.
        auto fileMenuOffers = [&](QAction* entry) {
            QTest::mouseClick(bar, Qt::LeftButton, {},
                              bar->actionGeometry(fileMenu->menuAction()).center());
            if (!QTest::qWaitFor([&] { return OpenMenu() == fileMenu; })) return false;
            const bool enabled = entry->isEnabled();
            QTest::keyClick(fileMenu, Qt::Key_Escape);
            QTest::keyClick(bar, Qt::Key_Escape);
            return enabled;
        };
        // The export entry is checked through the opened menu, as a user sees it, and not only
        // through the action's state.
        QVERIFY(fileMenuOffers(exportMenu->menuAction()));

        SqlWindow* sql = OpenWindow(kEndlessRows);
        QVERIFY(sql);
        QTest::keyClick(Focus(sql->Command()), Qt::Key_F3);
        QVERIFY(sql->Running());
        for (const QString& name : databaseButtons) {
            QVERIFY2(!ButtonOf(*window, name)->isEnabled(), qPrintable(name));
        }
        // New window needs no database; Refresh waits for the command.
        QVERIFY(ButtonOf(*window, QStringLiteral("newSqlWindowAction"))->isEnabled());
        QVERIFY(ButtonOf(*window, QStringLiteral("refreshAction"))->isEnabled());
        // During the run, both File menu entries read as disabled.
        QVERIFY(!fileMenuOffers(exportMenu->menuAction()));
        QVERIFY(!fileMenuOffers(openEntry));

        // Neither the disabled button nor the tree's double click, Enter or pop-up opens a
        // window or an error box.
        const auto windowsBefore = window->Area().subWindowList().size();
        QTest::mouseClick(ButtonOf(*window, QStringLiteral("showDataAction")), Qt::LeftButton);
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {},
                           tree.visualItemRect(customer()).center());
        ClickNode(tree, *customer());
        QTest::keyClick(&tree, Qt::Key_Return);
        ClickNode(tree, *customer(), Qt::RightButton);
        QTRY_VERIFY(OpenMenu() != nullptr);
        QMenu* popup = OpenMenu();
        // In the tree's pop-up menu during a run, every entry must be disabled.
        for (QAction* entry : popup->actions()) QVERIFY(!entry->isEnabled());
        QTest::keyClick(popup, Qt::Key_Escape);
        QTRY_VERIFY(OpenMenu() == nullptr);
        QCOMPARE(window->Area().subWindowList().size(), windowsBefore);
        QVERIFY(fixture->reporter.messages.empty());
        QVERIFY(sql->Running());

        QTest::mouseClick(sql->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        QTRY_VERIFY(!sql->Running());
        for (const QString& name : databaseButtons) {
            QVERIFY2(ButtonOf(*window, name)->isEnabled(), qPrintable(name));
        }
        QVERIFY(fileMenuOffers(exportMenu->menuAction()));
        // Back as the selection says: a group node leaves the object commands disabled.
        ClickNode(tree, *FindNode(tree, QStringLiteral("Tables/customer/Fields")));
        QVERIFY(!ButtonOf(*window, QStringLiteral("showDataAction"))->isEnabled());
        QVERIFY(ButtonOf(*window, QStringLiteral("openDatabaseAction"))->isEnabled());
        ClickNode(tree, *customer());
        QTest::mouseClick(ButtonOf(*window, QStringLiteral("showDataAction")), Qt::LeftButton);
        QTRY_COMPARE(window->Area().subWindowList().size(), windowsBefore + 1);
        QVERIFY(fixture->reporter.messages.empty());
    }

    // Four cases covering Exit or window close, cancel-and-quit, keep running, or Escape. Only the
    // first row opens a transaction before the endless query.
    void closingWhileACommandRunsAsksFirst_data() {
        QTest::addColumn<bool>("byExit");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("Exit, cancel and quit, transaction open")
            << true << "cancelAndQuitButton" << true;
        QTest::newRow("close, cancel and quit") << false << "cancelAndQuitButton" << false;
        QTest::newRow("Exit, keep running") << true << "keepRunningButton" << false;
        QTest::newRow("close, Escape keeps it running") << false << "" << false;
    }
    void closingWhileACommandRunsAsksFirst() {
        QFETCH(bool, byExit);
        QFETCH(QString, button);
        QFETCH(bool, inTransaction);
        const std::string command =
            std::string(inTransaction ? "BEGIN; CREATE TABLE x(a); INSERT INTO x VALUES(1); " : "") +
            kEndlessRows;
        SqlWindow* sql = OpenWindow(command);
        QVERIFY(sql);
        QTest::keyClick(Focus(sql->Command()), Qt::Key_F3);
        QVERIFY(sql->Running());
        QString text;
        // Arms the answer before the close, since the question box is modal.
        AnswerMessageBox(button, text);
        if (byExit) {
            ChooseFromMenuBar(*window, {QStringLiteral("File"), QStringLiteral("exitEntry")});
        } else {
            // What the window system sends when the window's close button is clicked.
            QCloseEvent close;
            // sendEvent delivers the close event synchronously. The window is hidden only if the
            // event stays accepted, as the window system would do.
            QApplication::sendEvent(window.get(), &close);
            if (close.isAccepted()) window->hide();
        }
        QCOMPARE(text, QStringLiteral("A command is still running.\n"
                                      "Cancel it and quit, or keep it running?"));
        // Only cancel-and-quit hides the window and stops the command. Keep running and Escape
        // leave both as they were.
        const bool quit = button == QStringLiteral("cancelAndQuitButton");
        QCOMPARE(window->isVisible(), !quit);
        QCOMPARE(sql->Running(), !quit);
        // The transaction the command opened is settled as always, after the cancel.
        QCOMPARE(fixture->transactionQuestions, inTransaction ? 1 : 0);
        QVERIFY(!fixture->data.TransactionOpen());
        QVERIFY(fixture->reporter.messages.empty());
        if (quit) {
            QCOMPARE(sql->Results().Lines().back(),
                     std::string(inTransaction ? "ERROR: interrupted (statement 4, line 1)"
                                               : "ERROR: interrupted"));
            // A separate connection finds no committed table x after the quit.
            QCOMPARE(CommittedRowsOfX(), -1);
            return;
        }
        // Kept running: the window stays usable and the command can still be cancelled.
        QTest::qWait(3 * CommandRun::kPollMilliseconds);
        QVERIFY(sql->Running());
        QTest::mouseClick(sql->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        QTRY_VERIFY(!sql->Running());
    }

    void aResultPastTheBudgetEndsWithItsCutLine() {
        // Lowers the budget to 2 << 20 = 2,097,152 bytes (2 MiB) so that the endless query stops
        // by itself.
        fixture->data.MemoryBudget = std::size_t{2} << 20;
        SqlWindow* sql = OpenWindow(kEndlessRows);
        QVERIFY(sql);
        QTest::mouseClick(sql->findChild<QToolButton*>("runButton"), Qt::LeftButton);
        // No cancel is sent here: the run must end on its own, and it gets up to 10 seconds to do
        // so.
        QTRY_VERIFY_WITH_TIMEOUT(!sql->Running(), 10000);
        const Lines& lines = sql->Results().Lines();
        QVERIFY(lines.size() > 1000);
        // The last result line is the cut notice. It names the 2 MiB limit, and more than 1000
        // lines must come before it.
        QVERIFY2(lines.back().starts_with("CUT: the result was cut after "), lines.back().c_str());
        QVERIFY(ToQt(lines.back()).contains(QStringLiteral("at the memory limit of 2 MiB")));
        // The whole text, cut line and all, is there for Select All and Copy.
        QTest::keyClick(Focus(sql->Results()), Qt::Key_A, Qt::ControlModifier);
        QVERIFY(sql->Results().SelectedText().endsWith(ToQt(lines.back())));
    }

    void ctrlReturnRunsTheSelectionOrTheStatementUnderTheCaret() {
        SqlWindow* sql =
            OpenWindow("SELECT 'first' AS a;\nSELECT 'second' AS b;\nSELECT 'third' AS c");
        QVERIFY(sql);
        QWidget* editor = Focus(sql->Command());
        // The caret in the middle line: just that statement runs.
        QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Down);
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY(!sql->Running());
        // A one-row result takes seven lines, with the row's values on the fourth.
        QCOMPARE(sql->Results().Lines().size(), std::size_t{7});
        QVERIFY(ToQt(sql->Results().Lines()[3]).startsWith(QStringLiteral("second ")));
        // A selection runs as it is, whatever statement the caret is in.
        QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
        // Eighteen Shift+Right presses select "SELECT 'first' AS ", and one more press makes it
        // "SELECT 'first' AS a". The selection runs as written.
        for (int i = 0; i < 18; ++i) QTest::keyClick(editor, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(sql->Command().selectedText(), QStringLiteral("SELECT 'first' AS "));
        QTest::keyClick(editor, Qt::Key_Right, Qt::ShiftModifier);
        // Ctrl with the keypad Enter key must act like Ctrl+Return.
        QTest::keyClick(editor, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
        QTRY_VERIFY(!sql->Running());
        QVERIFY(ToQt(sql->Results().Lines()[3]).startsWith(QStringLiteral("first ")));
        // The editor's text is left as it was: the chord is not a line break.
        QCOMPARE(sql->Command().lines(), 3);
    }

    void completionOffersTablesAndColumnsOfTheDatabase() {
        SqlWindow* sql = OpenWindow("");
        QVERIFY(sql);
        // Empties the editor and waits until completion is ready, so typing does not race the
        // loading of the catalogue.
        sql->Command().ClearAll();
        QTRY_VERIFY(sql->Command().CompletionReady());
        QWidget* editor = Focus(sql->Command());
        // Return and Tab both accept the highlighted entry: "ci" becomes city and "cust" becomes
        // customer.
        TypeAndComplete(editor, sql->Command(), "select ci", Qt::Key_Return);
        TypeAndComplete(editor, sql->Command(), " from cust", Qt::Key_Tab);
        QCOMPARE(sql->Command().text(), QStringLiteral("select city from customer"));

        // A table made later is offered once the tree has been rebuilt.
        sql->Command().ClearAll();
        // The CREATE run causes a schema notification. Waiting for the tree to show the new table
        // ensures completion has new catalogue data before it is tried.
        sql->Command().SetLines({"CREATE TABLE warehouse (aisle INTEGER)"});
        QTest::keyClick(Focus(sql->Command()), Qt::Key_F3);
        QTRY_VERIFY(FindNode(TreeOf(*window), QStringLiteral("Tables/warehouse")) != nullptr);
        sql->Command().ClearAll();
        QTRY_VERIFY(sql->Command().CompletionReady());
        editor = Focus(sql->Command());
        TypeAndComplete(editor, sql->Command(), "select aisl", Qt::Key_Tab);
        TypeAndComplete(editor, sql->Command(), " from wareh", Qt::Key_Tab);
        QCOMPARE(sql->Command().text(), QStringLiteral("select aisle from warehouse"));
    }

    // The database the program ships with, read in after a refresh.
    void completionOffersATableAndAColumnOfTheSampleDatabase() {
        const QString sample = QCoreApplication::applicationDirPath() + "/sample.db3";
        // The test is skipped, not failed, when no sample database sits beside the test binary.
        if (!QFile::exists(sample)) QSKIP("the build puts no sample database beside the tests");
        const std::string copy = fixture->Path("sample.db3");
        QVERIFY(QFile::copy(sample, ToQt(copy)));
        // Disconnects from the fixture database before pointing the data module at the copy. The
        // Refresh below then reads the sample's tables.
        fixture->data.Disconnect();
        fixture->data.DatabaseFile = copy;
        SqlWindow* sql = OpenWindow("");
        QVERIFY(sql);
        QTest::mouseClick(ButtonOf(*window, QStringLiteral("refreshAction")), Qt::LeftButton);
        QTRY_VERIFY(FindNode(TreeOf(*window), QStringLiteral("Tables/items")) != nullptr);
        sql->Command().ClearAll();
        QTRY_VERIFY(sql->Command().CompletionReady());
        QWidget* editor = Focus(sql->Command());
        // Completes against the sample database: "quant" becomes quantity and "ite" becomes items.
        TypeAndComplete(editor, sql->Command(), "select quant", Qt::Key_Tab);
        TypeAndComplete(editor, sql->Command(), " from ite", Qt::Key_Tab);
        QCOMPARE(sql->Command().text(), QStringLiteral("select quantity from items"));
    }

    void anOpenTransactionSurvivesItsRefreshAndIsShown() {
        SqlWindow* sql = OpenWindow("BEGIN; CREATE TABLE x(a); INSERT INTO x VALUES(1);");
        QVERIFY(sql);
        QTest::keyClick(Focus(sql->Command()), Qt::Key_F3);
        QTRY_VERIFY(!sql->Running());
        QCOMPARE(sql->Results().Lines().back(), std::string("OK"));
        // The refresh the CREATE posts shows the new table and leaves the transaction open.
        QTRY_VERIFY(FindNode(TreeOf(*window), QStringLiteral("Tables/x")) != nullptr);
        QVERIFY(fixture->data.TransactionOpen());
        QTRY_COMPARE(TransactionText(), QString(TransactionStatus::kOpenText));
        // Before COMMIT, another connection sees no table x. After COMMIT, it sees one row.
        QCOMPARE(CommittedRowsOfX(), -1);

        sql->Command().SetLines({"COMMIT"});
        QTest::keyClick(Focus(sql->Command()), Qt::Key_F3);
        QTRY_VERIFY(!sql->Running());
        QTRY_COMPARE(TransactionText(), QString());
        QCOMPARE(CommittedRowsOfX(), 1);
        // The command itself ends the transaction, so no question is asked.
        QCOMPARE(fixture->transactionQuestions, 0);
    }

    void theQuestionOffersCommitRollBackAndCancel_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("answer");
        QTest::newRow("commit") << "commitButton" << int(TransactionChoice::Commit);
        QTest::newRow("roll back") << "rollBackButton" << int(TransactionChoice::RollBack);
        QTest::newRow("cancel") << "cancelButton" << int(TransactionChoice::Cancel);
        QTest::newRow("Escape") << "" << int(TransactionChoice::Cancel);
    }
    // AskTransactionEnd returns the chosen TransactionChoice, and Escape counts as Cancel. The
    // path only appears in the question text.
    void theQuestionOffersCommitRollBackAndCancel() {
        QFETCH(QString, button);
        QFETCH(int, answer);
        QString text;
        AnswerMessageBox(button, text);
        QCOMPARE(int(AskTransactionEnd(window.get(), "/data/shop.db3")), answer);
        QCOMPARE(text, QStringLiteral("A transaction is open on /data/shop.db3.\n"
                                      "Commit its changes or roll them back?"));
    }

    // Six cases: leaving by Exit or by Open Database, each answered with cancel, commit or roll
    // back. Only commit leaves one row of x for another connection.
    void leavingTheDatabaseAsksHowTheTransactionEnds_data() {
        QTest::addColumn<bool>("byClose");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("rowsAfter");
        QTest::newRow("close, cancel") << true << int(TransactionChoice::Cancel) << -1;
        QTest::newRow("close, commit") << true << int(TransactionChoice::Commit) << 1;
        QTest::newRow("close, roll back") << true << int(TransactionChoice::RollBack) << -1;
        QTest::newRow("connect, cancel") << false << int(TransactionChoice::Cancel) << -1;
        QTest::newRow("connect, commit") << false << int(TransactionChoice::Commit) << 1;
        QTest::newRow("connect, roll back") << false << int(TransactionChoice::RollBack) << -1;
    }
    void leavingTheDatabaseAsksHowTheTransactionEnds() {
        QFETCH(bool, byClose);
        QFETCH(int, answer);
        QFETCH(int, rowsAfter);
        SqlWindow* sql = OpenWindow("BEGIN; CREATE TABLE x(a); INSERT INTO x VALUES(1);");
        QVERIFY(sql);
        QTest::keyClick(Focus(sql->Command()), Qt::Key_F3);
        QTRY_VERIFY(!sql->Running());
        // The fixture gives this answer when the question is asked, and it counts how many
        // questions there were.
        fixture->transactionAnswer = static_cast<TransactionChoice>(answer);
        const int offersBefore = fixture->connectOffers;
        if (byClose) {
            // File > Exit, opened with a click and chosen by keys.
            ChooseFromMenuBar(*window, {QStringLiteral("File"), QStringLiteral("exitEntry")});
            // Exit goes ahead and hides the window unless the answer is Cancel.
            QCOMPARE(window->isVisible(), answer == int(TransactionChoice::Cancel));
        } else {
            QTest::mouseClick(ButtonOf(*window, QStringLiteral("openDatabaseAction")),
                              Qt::LeftButton);
            // Open Database offers a new connection once, except when the answer is Cancel.
            QCOMPARE(fixture->connectOffers,
                     offersBefore + (answer != int(TransactionChoice::Cancel) ? 1 : 0));
        }
        QCOMPARE(fixture->transactionQuestions, 1);
        const bool cancelled = answer == int(TransactionChoice::Cancel);
        QCOMPARE(fixture->data.TransactionOpen(), cancelled);
        // After a cancel, the transaction is still open. It is rolled back here, and that rollback
        // must succeed, before x is counted.
        if (cancelled) QVERIFY(fixture->data.EndTransaction(TransactionChoice::RollBack));
        QCOMPARE(CommittedRowsOfX(), rowsAfter);
    }
};

// QTEST_MAIN provides main. It creates the QApplication that these widget tests need and runs
// every private slot as a test function.
QTEST_MAIN(CommandRunTest)
#include "command_run_test.moc"
