// A long command in an SQL window: its progress and Cancel, the other windows and the main
// window waiting for it, closing while it runs, and the memory budget's cut.
#include "ui/run/command_run.h"

#include "run/command_run_fixture.h"
#include "ui/run/command_activity.h"

using namespace tabellon;
using namespace tabellon::testing;

class RunningCommandTest : public CommandRunFixture {
    Q_OBJECT

  private slots:
    void init() { Start(); }
    void cleanup() { Stop(); }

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
        QTest::keyClick(Focus(sql->Command()), Qt::Key_F3);
        QVERIFY(sql->Running());
        QTRY_VERIFY(RunBar(*sql).isVisible());
        QVERIFY(WaitCursorShown());
        // The window paints and takes input meanwhile; the rows fetched so far are shown.
        QTest::qWait(3 * CommandRun::kPollMilliseconds);
        QVERIFY(sql->Running());
        if (command == kEndlessRows) {
            QTRY_VERIFY(RowsShown(RunStatus(*sql)) > 0);
            const qint64 first = RowsShown(RunStatus(*sql));
            QTRY_VERIFY(RowsShown(RunStatus(*sql)) > first);
        }
        QTest::keyClicks(Focus(sql->Command()), "abc");
        QVERIFY(sql->Command().text().contains(QStringLiteral("abc")));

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
        QCOMPARE(sql->Results().Lines(), Lines{"ERROR: interrupted"});
        QVERIFY(!RunBar(*sql).isVisible());
        QVERIFY(!WaitCursorShown());

        // Usable afterwards, by the same keys.
        sql->Command().SetLines({"SELECT 6 * 7 AS answer"});
        QTest::keyClick(Focus(sql->Command()), Qt::Key_F3);
        QTRY_VERIFY(!sql->Running());
        QCOMPARE(sql->Results().Lines().back(), std::string("OK"));
        QVERIFY(ToQt(sql->Results().Lines()[3]).startsWith(QStringLiteral("42 ")));
    }

    // A command that writes no rows (an INSERT waiting for another connection's lock) leaves
    // the window to the user from the key that starts it: keys typed right after F3 and a
    // repaint are handled at once, the run bar comes only after the grace time, the result at
    // the end.
    void aCommandWithoutRowsNeverHoldsUpTheWindow() {
        DataModule other(fixture->reporter);
        other.DriverLibrary = fixture->data.DriverLibrary;
        other.DatabaseFile = fixture->data.DatabaseFile;
        TextLines otherLines;
        QCOMPARE(other.RunCommand("BEGIN IMMEDIATE", otherLines), 0);
        QVERIFY(other.TransactionOpen());
        SqlWindow* sql = OpenWindow("INSERT INTO customer VALUES (2, 'Wien')");
        QVERIFY(sql);
        sql->Command().setCursorPosition(0, 39);
        QWidget* editor = Focus(sql->Command());
        QVERIFY(editor);
        struct PaintCounter : QObject {
            int paints = 0;
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::Paint) ++paints;
                return false;
            }
        } counter;
        sql->Command().viewport()->installEventFilter(&counter);
        const int paintsBefore = counter.paints;

        // F3 and the next keys arrive together, as typed quickly: they must not wait for F3, and
        // an Escape before the run bar shows is the editor's, not a cancel.
        const auto key = [editor](QEvent::Type type, int code, const QString& text) {
            QCoreApplication::postEvent(editor, new QKeyEvent(type, code, Qt::NoModifier, text));
        };
        const auto started = std::chrono::steady_clock::now();
        key(QEvent::KeyPress, Qt::Key_F3, {});
        key(QEvent::KeyRelease, Qt::Key_F3, {});
        key(QEvent::KeyPress, Qt::Key_Semicolon, QStringLiteral(";"));
        key(QEvent::KeyRelease, Qt::Key_Semicolon, QStringLiteral(";"));
        key(QEvent::KeyPress, Qt::Key_Escape, {});
        key(QEvent::KeyRelease, Qt::Key_Escape, {});
        QVERIFY(QTest::qWaitFor(
            [&] { return sql->Command().text().endsWith(u';') && counter.paints > paintsBefore; },
            1000));
        const auto sinceStart = [&started] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - started);
        };
        const auto handled = sinceStart();
        QVERIFY2(handled < std::chrono::milliseconds(100),
                 qPrintable(QString::number(handled.count())));
        QVERIFY(sql->Running());
        // Quiet until the grace time: no bar, no wait pointer.
        QVERIFY(!RunBar(*sql).isVisible());
        QVERIFY(!WaitCursorShown());

        QTRY_VERIFY(RunBar(*sql).isVisible());
        QVERIFY(sinceStart() >= CommandRun::Grace);
        QVERIFY(WaitCursorShown());
        QVERIFY(sql->Running());
        // The other connection lets go: the command ends by itself and shows its result.
        QTimer::singleShot(700, sql,
                           [&other, &otherLines] { other.RunCommand("ROLLBACK", otherLines); });
        QVERIFY(WaitForRun(*sql));
        QVERIFY(sinceStart() >= std::chrono::milliseconds(700));
        QVERIFY(!other.TransactionOpen());
        QVERIFY(!RunBar(*sql).isVisible());
        QVERIFY(!WaitCursorShown());
        QCOMPARE(sql->Results().Lines().back(), std::string("OK"));
        QCOMPARE(sql->Command().text(), QStringLiteral("INSERT INTO customer VALUES (2, 'Wien');"));
        QVERIFY(fixture->reporter.messages.empty());
        DataModule check(fixture->reporter);
        check.DriverLibrary = fixture->data.DriverLibrary;
        check.DatabaseFile = fixture->data.DatabaseFile;
        QVERIFY(check.OpenQuery("SELECT city FROM customer WHERE id = 2") > 0);
        QCOMPARE(check.FieldText("city"), std::string("Wien"));
    }

    // A quick command ends from the event loop without a bar, a wait pointer or a word to the
    // other windows that outlasts it.
    void aQuickCommandShowsNoRunBar() {
        SqlWindow* sql = OpenWindow("SELECT 6 * 7 AS answer");
        QVERIFY(sql);
        struct BarWatch : QObject {
            bool shown = false;
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::Show) shown = true;
                return false;
            }
        } watch;
        RunBar(*sql).installEventFilter(&watch);
        QTest::keyClick(Focus(sql->Command()), Qt::Key_F3);
        QVERIFY(WaitForRun(*sql));
        QVERIFY(ToQt(sql->Results().Lines()[3]).startsWith(QStringLiteral("42 ")));
        QTest::qWait(CommandRun::Grace.count() + 2 * CommandRun::kPollMilliseconds);
        QVERIFY(!watch.shown);
        QVERIFY(!WaitCursorShown());
        QVERIFY(!CommandActivity::Instance().Running());
    }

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
        QTest::keyClick(Focus(other->Results()), Qt::Key_F8);
        QVERIFY(!other->Running());
        QCOMPARE(other->Results().Lines(), before);
        QCOMPARE(other->Command().text(), command);
        QVERIFY(fixture->reporter.messages.empty());

        // (The running command reads no table, so another connection may change the schema.)
        fixture->Execute(fixture->data.DatabaseFile, "CREATE TABLE later (a);");
        // Refresh waits for the command instead of failing.
        QTest::mouseClick(ButtonOf(*window, QStringLiteral("refreshAction")), Qt::LeftButton);
        QTest::qWait(300);
        QVERIFY(running->Running());
        QVERIFY2(FindNode(TreeOf(*window), QStringLiteral("Tables/later")) == nullptr,
                 qPrintable(DumpTree(TreeOf(*window)).join(u'\n')));
        QTest::mouseClick(running->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
        QTRY_VERIFY(!running->Running());
        QTRY_VERIFY(FindNode(TreeOf(*window), QStringLiteral("Tables/later")) != nullptr);

        // Back as they were: Convert is open in every window.
        QVERIFY(other->findChild<QToolButton*>("convertButton")->isEnabled());
        QVERIFY(later->findChild<QToolButton*>("convertButton")->isEnabled());
        for (SqlWindow* held : {other, later}) {
            QVERIFY(held->findChild<QToolButton*>("runButton")->isEnabled());
            QCOMPARE(hint(*held), QString(SqlWindow::kHints));
        }
        QTest::keyClick(Focus(other->Results()), Qt::Key_F8);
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
            std::string(inTransaction ? "BEGIN; CREATE TABLE x(a); INSERT INTO x VALUES(1); "
                                      : "") +
            kEndlessRows;
        SqlWindow* sql = OpenWindow(command);
        QVERIFY(sql);
        QTest::keyClick(Focus(sql->Command()), Qt::Key_F3);
        QVERIFY(sql->Running());
        // Rows arrive: the statements before the endless one have run.
        QTRY_VERIFY(RunBar(*sql).isVisible());
        QTRY_VERIFY(RowsShown(RunStatus(*sql)) > 0);
        QString text;
        AnswerMessageBox(button, text);
        if (byExit) {
            ChooseFromMenuBar(*window, {QStringLiteral("File"), QStringLiteral("exitEntry")});
        } else {
            // What the window system sends when the window's close button is clicked.
            QCloseEvent close;
            QApplication::sendEvent(window.get(), &close);
            if (close.isAccepted()) window->hide();
        }
        QCOMPARE(text, QStringLiteral("A command is still running.\n"
                                      "Cancel it and quit, or keep it running?"));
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
        fixture->data.MemoryBudget = std::size_t{2} << 20;
        SqlWindow* sql = OpenWindow(kEndlessRows);
        QVERIFY(sql);
        QTest::mouseClick(sql->findChild<QToolButton*>("runButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!sql->Running(), 10000);
        const Lines& lines = sql->Results().Lines();
        QVERIFY(lines.size() > 1000);
        QVERIFY2(lines.back().starts_with("CUT: the result was cut after "), lines.back().c_str());
        QVERIFY(ToQt(lines.back()).contains(QStringLiteral("at the memory limit of 2 MiB")));
        // The whole text, cut line and all, is there for Select All and Copy.
        QTest::keyClick(Focus(sql->Results()), Qt::Key_A, Qt::ControlModifier);
        QVERIFY(sql->Results().SelectedText().endsWith(ToQt(lines.back())));
    }
};

QTEST_MAIN(RunningCommandTest)
#include "running_command_test.moc"
