// What the main window keeps of the SQL windows, driven as a user drives it: windows closed and
// reopened by key and menu, windows a dead run left offered at the next connection, the history
// window filtered by typing and a command taken from it, a full disk told in the status bar.
#include "ui/main/window_keeper.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "file_size_limit.h"
#include "services/keeping/kept_window.h"
#include "services/keeping/recovery_store.h"
#include "ui/history/history_window.h"
#include "ui/main/main_window.h"
#include "ui/qt_text.h"
#include "ui/sqlwindow/command_editor.h"
#include "ui/sqlwindow/file_commands.h"
#include "ui/sqlwindow/results_view.h"
#include "ui/sqlwindow/sql_window.h"
#include "ui_test_support.h"

using namespace tabellon;

namespace {

QStringList Texts(MainWindow& window) {
    QStringList texts;
    for (QMdiSubWindow* child : window.Area().subWindowList(QMdiArea::CreationOrder)) {
        if (auto* sql = qobject_cast<SqlWindow*>(child)) texts << sql->Command().text();
    }
    return texts;
}

SqlWindow* NewestWindow(MainWindow& window) {
    const auto children = window.Area().subWindowList(QMdiArea::CreationOrder);
    return children.isEmpty() ? nullptr : qobject_cast<SqlWindow*>(children.last());
}

// A new SQL window by the menu, its default text replaced by typing.
SqlWindow* TypeIntoNewWindow(MainWindow& window, const char* text) {
    ChooseFromMenuBar(window, {"SQL", "newSqlWindowAction"});
    SqlWindow* sql = NewestWindow(window);
    if (sql == nullptr) return nullptr;
    QTest::keyClick(Focus(sql->Command()), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Focus(sql->Command()), text);
    return sql;
}

void CloseByKey(SqlWindow* sql) {
    QPointer<SqlWindow> alive(sql);
    QTest::keyClick(Focus(sql->Command()), Qt::Key_F4, Qt::ControlModifier);
    QTRY_VERIFY(alive.isNull());
}

}  // namespace

class WindowKeeperTest : public QObject {
    Q_OBJECT

    std::unique_ptr<UiFixture> fixture;
    std::unique_ptr<MainWindow> window;
    std::vector<int> restoreQuestions;
    bool restoreAnswer = true;
    std::string database;

    std::string StateFolder() const { return fixture->Path("state"); }
    // A main window keeping into the fixture's state folder; the first activation connects to
    // the fixture's database and offers what a dead run left.
    void OpenMainWindow() {
        window = fixture->MakeWindow();
        // After the window has read its settings, which name no database.
        fixture->data.DatabaseFile = database;
        window->SetStateFolder(StateFolder());
        window->Dialogs().AskRestoreWindows = [this](int windows) {
            restoreQuestions.push_back(windows);
            return restoreAnswer;
        };
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTRY_COMPARE(fixture->connectOffers, 1);
    }

  private slots:
    void init() {
        fixture = std::make_unique<UiFixture>();
        database = fixture->MakeDatabase("my data.db3",
                                         "CREATE TABLE customer (id INTEGER, name TEXT);"
                                         "INSERT INTO customer VALUES (1, 'Anna');");
        restoreQuestions.clear();
        restoreAnswer = true;
    }
    void cleanup() {
        window.reset();
        fixture->data.Disconnect();
        fixture.reset();
    }

    void closedWindowsComeBackNewestFirstByKeyAndMenuAlsoAfterARestart() {
        OpenMainWindow();
        CloseByKey(TypeIntoNewWindow(*window, "SELECT 'first closed';"));
        CloseByKey(TypeIntoNewWindow(*window, "SELECT 'second closed';"));
        SqlWindow* open = TypeIntoNewWindow(*window, "SELECT 'still open';");
        QVERIFY(open);
        // Ctrl+Shift+T from inside an editor reaches the window's command.
        QTest::keyClick(Focus(open->Command()), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Texts(*window), (QStringList{"SELECT 'still open';", "SELECT 'second closed';"}));
        QCOMPARE(open->Command().text(), QStringLiteral("SELECT 'still open';"));
        // A reopened window is the user's text: it is not run.
        QVERIFY(NewestWindow(*window)->Results().Lines().empty());

        // Closing the program keeps its open windows among the closed ones.
        QVERIFY(window->close());
        window.reset();
        fixture->connectOffers = 0;
        OpenMainWindow();
        QVERIFY(restoreQuestions.empty());
        for (const char* expected :
             {"SELECT 'second closed';", "SELECT 'still open';", "SELECT 'first closed';"}) {
            ChooseFromMenuBar(*window, {"Window", "reopenClosedWindowEntry"});
            QCOMPARE(NewestWindow(*window)->Command().text(), QString::fromUtf8(expected));
        }
        ChooseFromMenuBar(*window, {"Window", "reopenClosedWindowEntry"});
        QCOMPARE(window->Area().subWindowList().size(), 3);
    }

    // A run that died left two windows on this database and one on another: the connection
    // offers the two, restored as they were, or, declined, still to be reopened.
    void windowsADeadRunLeftAreOfferedAtTheNextConnection() {
        for (const bool answer : {true, false}) {
            {
                OnceReporter problems;
                RecoveryStore dead(StateFolder() + "/recovery", problems);
                const std::string key = DatabaseKey(database);
                dead.Write(1, {key, "SELECT 'left one';\nSELECT 2;"});
                dead.Write(2, {fixture->Path("other.db3"), "SELECT 'other database';"});
                dead.Write(3, {key, "SELECT 'left two';"});
            }
            restoreAnswer = answer;
            restoreQuestions.clear();
            fixture->connectOffers = 0;
            OpenMainWindow();
            QCOMPARE(restoreQuestions, std::vector<int>{2});
            if (answer) {
                QCOMPARE(Texts(*window),
                         (QStringList{"SELECT 'left one';\nSELECT 2;", "SELECT 'left two';"}));
            } else {
                QVERIFY(Texts(*window).isEmpty());
                QTest::keyClick(Focus(TreeOf(*window)), Qt::Key_T,
                                Qt::ControlModifier | Qt::ShiftModifier);
                QCOMPARE(Texts(*window), QStringList{"SELECT 'left two';"});
            }
            // Offered once: the next start asks nothing.
            window->Area().closeAllSubWindows();
            QVERIFY(window->close());
            window.reset();
            restoreQuestions.clear();
            fixture->connectOffers = 0;
            OpenMainWindow();
            QVERIFY(restoreQuestions.empty());
            QVERIFY(window->close());
            window.reset();
        }
    }

    void theHistoryWindowFiltersAsYouTypeAndHandsACommandOn() {
        OpenMainWindow();
        SqlWindow* sql = TypeIntoNewWindow(*window, "SELECT name FROM customer");
        QTest::keyClick(Focus(sql->Command()), Qt::Key_F3);
        QVERIFY(WaitForRun(*sql));
        QTest::keyClick(Focus(sql->Command()), Qt::Key_F3);
        QVERIFY(WaitForRun(*sql));
        QTest::keyClick(Focus(sql->Command()), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Focus(sql->Command()), "SELECT * FROM nothing_here");
        QTest::keyClick(Focus(sql->Command()), Qt::Key_F3);
        QVERIFY(WaitForRun(*sql));
        QTest::keyClick(Focus(sql->Command()), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Focus(sql->Command()), "-- typed meanwhile");

        QTest::keyClick(Focus(sql->Command()), Qt::Key_H, Qt::ControlModifier);
        auto* history = window->findChild<HistoryWindow*>("HistoryWindow");
        QVERIFY(history);
        QTRY_VERIFY(history->isVisible());
        auto* list = history->findChild<QTreeWidget*>("historyList");
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(list->topLevelItem(0)->text(2),
                 QStringLiteral("ERROR: no such table: nothing_here"));
        // The same command twice in a row is one entry with its count.
        QCOMPARE(list->topLevelItem(1)->text(4), QStringLiteral("2"));
        QCOMPARE(list->topLevelItem(1)->text(1), ToQt(DatabaseKey(database)));

        QTest::keyClicks(Focus(*history->findChild<QLineEdit*>("historyFilter")), "CUSTOMER");
        QCOMPARE(list->topLevelItemCount(), 1);
        QTest::keyClick(Focus(*history->findChild<QLineEdit*>("historyFilter")), Qt::Key_Return);
        QCOMPARE(sql->Command().text(), QStringLiteral("SELECT name FROM customer"));
        // Taken as one edit: Ctrl+Z gives the typed text back.
        QTest::keyClick(Focus(sql->Command()), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(sql->Command().text(), QStringLiteral("-- typed meanwhile"));

        QTest::keyClicks(Focus(*history->findChild<QLineEdit*>("historyFilter")), "x");
        QCOMPARE(list->topLevelItemCount(), 0);
        QVERIFY(!history->findChild<QPushButton*>("newWindowButton")->isEnabled());
        QTest::keyClick(Focus(*history->findChild<QLineEdit*>("historyFilter")), Qt::Key_Backspace);
        QTest::mouseClick(history->findChild<QPushButton*>("newWindowButton"), Qt::LeftButton);
        QCOMPARE(Texts(*window), (QStringList{"-- typed meanwhile", "SELECT name FROM customer"}));
    }

    // Close all and the end of the program ask before a file's changed text is dropped; what was
    // dropped can still be reopened, and a window with nothing of the user's is not kept.
    void closingAllAsksForAChangedFileAndKeepsOnlyTheUsersTexts() {
        const std::string path = fixture->Path("script one.sql");
        {
            QFile file(ToQt(path));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("SELECT 'from the file';\r\n");
        }
        const SqlFileDialogs saved = SqlWindowDialogs();
        std::vector<std::string> questions;
        CloseChoice answer = CloseChoice::Cancel;
        SqlWindowDialogs().ChooseLoadFile = [&](QWidget*, const std::string&) { return path; };
        SqlWindowDialogs().AskSaveChanges = [&](QWidget*, const std::string& asked) {
            questions.push_back(asked);
            return answer;
        };
        OpenMainWindow();
        ChooseFromMenuBar(*window, {"SQL", "newSqlWindowAction"});  // left as it came
        ChooseFromMenuBar(*window, {"SQL", "newSqlWindowAction"});
        SqlWindow* fromFile = NewestWindow(*window);
        QTest::keyClick(Focus(fromFile->Command()), Qt::Key_F4);
        QTest::keyClick(Focus(fromFile->Command()), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(Focus(fromFile->Command()), "-- changed");

        ChooseFromMenuBar(*window, {"Window", "closeAllWindowsEntry"});
        QCOMPARE(questions, std::vector<std::string>{path});
        QVERIFY(window->Area().subWindowList().contains(fromFile));
        QVERIFY(!window->close());
        QCOMPARE(questions.size(), std::size_t{2});
        QVERIFY(window->isVisible());

        answer = CloseChoice::Discard;
        QVERIFY(window->close());
        window.reset();
        QCOMPARE(QFile(ToQt(path)).size(), qint64{25});
        SqlWindowDialogs() = saved;

        fixture->connectOffers = 0;
        OpenMainWindow();
        ChooseFromMenuBar(*window, {"Window", "reopenClosedWindowEntry"});
        ChooseFromMenuBar(*window, {"Window", "reopenClosedWindowEntry"});
        QCOMPARE(Texts(*window), QStringList{"SELECT 'from the file';-- changed"});
    }

    // The disk is full while the texts are written: the status bar says so once, the user works
    // on, and the next write after room is back goes through.
    void aFullDiskIsToldInTheStatusBarAndTheWorkGoesOn() {
        OpenMainWindow();
        auto* label = window->findChild<QLabel*>("keepingProblem");
        QVERIFY(label);
        QVERIFY(!label->isVisible());
        SqlWindow* sql = TypeIntoNewWindow(*window, "SELECT 'before';");
        QTest::qWait(WindowKeeper::kWriteDelayMs + 200);
        {
            const testing::FileSizeLimit full(16);
            QTest::keyClicks(Focus(sql->Command()), " -- lost on disk, kept in the window");
            QTRY_VERIFY(label->isVisible());
        }
        QVERIFY(label->text().startsWith("Unable to write to "));
        QVERIFY(label->text().contains(ToQt(StateFolder())));
        QCOMPARE(sql->Command().text(),
                 QStringLiteral("SELECT 'before'; -- lost on disk, kept in the window"));
        QVERIFY(fixture->reporter.messages.empty());
        QVERIFY(fixture->applicationErrors.empty());
    }
};

QTEST_MAIN(WindowKeeperTest)
#include "window_keeper_test.moc"
