// A database from anywhere, through the windows: the trust and read-only choices of the connect
// dialog, and the save commands' question and refusal.
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <memory>

#include "engine_shell.h"
#include "file_bytes.h"
#include "services/settings/settings.h"
#include "ui/connect/connect_dialog.h"
#include "ui/connect/file_name_edit.h"
#include "ui/main/main_window.h"
#include "ui/main/qt_error_reporter.h"
#include "ui/qt_text.h"
#include "ui/sqlwindow/command_editor.h"
#include "ui/sqlwindow/file_commands.h"
#include "ui/sqlwindow/integrity_check.h"
#include "ui/sqlwindow/results_view.h"
#include "ui/sqlwindow/sql_window.h"
#include "ui_test_support.h"

using namespace tabellon;

namespace {

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// While it lives, answers each question box with the button, after noting its name and text;
// a box that never comes leaves nothing behind to answer a later test's.
class QuestionAnswerer {
  public:
    explicit QuestionAnswerer(QMessageBox::StandardButton button) {
        QObject::connect(&poll_, &QTimer::timeout, [this, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) return;
            asked << box->objectName() + ": " + box->text();
            QTest::mouseClick(box->button(button), Qt::LeftButton);
        });
        poll_.start(10);
    }
    QStringList asked;

  private:
    QTimer poll_;
};

}  // namespace

class UntrustedFilesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<UiFixture> fixture;
    std::unique_ptr<QMdiArea> area;
    std::string saveAnswer;
    std::vector<std::string> fileErrors;
    std::string database;

    // The connect dialog with the database typed into its field and the named choices clicked;
    // answers whether Connect closed it.
    bool ConnectThroughDialog(const std::string& path, const QStringList& clicks) {
        ConnectDialog dialog(nullptr, fixture->data, fixture->IniPath());
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog)) return false;
        QLineEdit* field = dialog.findChild<FileNameEdit*>("databaseFileEdit")->Edit();
        field->clear();
        QTest::keyClicks(field, ToQt(path));
        for (const QString& name : clicks) {
            QTest::mouseClick(dialog.findChild<QCheckBox*>(name), Qt::LeftButton);
        }
        QTest::mouseClick(dialog.findChild<QPushButton*>("connectButton"), Qt::LeftButton);
        return dialog.result() == kConnectOk;
    }
    // Opens an SQL window on a command, which runs it; answers the result lines.
    std::string Run(const std::string& command) {
        SqlWindow* window = OpenSqlWindow(*area, fixture->data, fixture->context, false, command);
        if (!QTest::qWaitForWindowExposed(window) || !WaitForRun(*window)) return "<no window>";
        return Joined(window->Results().Lines());
    }
    SqlWindow* OpenWith(const std::string& text) {
        SqlWindow* window = OpenSqlWindow(*area, fixture->data, fixture->context, false, text);
        return QTest::qWaitForWindowExposed(window) && WaitForRun(*window) ? window : nullptr;
    }
    static void Save(SqlWindow& window) {
        QTest::mouseClick(window.findChild<QToolButton*>("saveButton"), Qt::LeftButton);
    }

  private slots:
    void init() {
        fixture = std::make_unique<UiFixture>();
        database = fixture->MakeDatabase(
            "download.db3",
            "CREATE TABLE t (a, b); INSERT INTO t VALUES (1, 2);"
            "CREATE VIEW columns_of_t AS SELECT name FROM pragma_table_info('t');");
        fixture->data.DatabaseFile = database;
        area = std::make_unique<QMdiArea>();
        area->resize(1000, 800);
        area->show();
        QVERIFY(QTest::qWaitForWindowExposed(area.get()));
        fileErrors.clear();
        SqlWindowDialogs().ChooseSaveFile = [this](QWidget*, const std::string&) {
            return saveAnswer;
        };
        SqlWindowDialogs().ShowFileError = [this](QWidget*, const std::string& message) {
            fileErrors.push_back(message);
        };
    }
    void cleanup() {
        area.reset();
        fixture->data.EndTransaction(TransactionChoice::RollBack);
        fixture->data.Disconnect();
        fixture.reset();
    }

    // The view is refused while the database is not trusted, with the way to trust it; ticked
    // "trusted", it runs, and the choice comes back with the recent entry.
    void aHostileViewRunsOnlyOnceTheDatabaseIsTrusted() {
        QVERIFY(ConnectThroughDialog(database, {}));
        const std::string refused = Run("SELECT name FROM columns_of_t");
        QVERIFY2(refused.starts_with("ERROR: unsafe use of virtual table \"pragma_table_info\""),
                 refused.c_str());
        QVERIFY2(refused.find("\"trusted\" ticked in the connect dialog") != std::string::npos,
                 refused.c_str());
        QVERIFY(!ReadRecentMode(fixture->IniPath(), database).trusted);

        QVERIFY(ConnectThroughDialog(database, {"trustedCheck"}));
        const std::string trusted = Run("SELECT name FROM columns_of_t");
        QVERIFY2(trusted.find("ERROR") == std::string::npos, trusted.c_str());
        QVERIFY2(trusted.find("\nb") != std::string::npos, trusted.c_str());
        QVERIFY(ReadRecentMode(fixture->IniPath(), database).trusted);

        // Another database chosen from the recent menu shows its own choice.
        const std::string other = fixture->MakeDatabase("other.db3", "CREATE TABLE o (a);");
        QVERIFY(ConnectThroughDialog(other, {}));
        ConnectDialog dialog(nullptr, fixture->data, fixture->IniPath());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* trustedCheck = dialog.findChild<QCheckBox*>("trustedCheck");
        QVERIFY(!trustedCheck->isChecked());
        QTest::mouseClick(dialog.findChild<QToolButton*>("recentFilesButton"), Qt::LeftButton);
        QMenu* recent = dialog.findChild<QMenu*>("recentFilesMenu");
        QVERIFY(QTest::qWaitForWindowExposed(recent));
        // The first entry is the database connected first.
        QTest::keyClick(recent, Qt::Key_Down);
        QTest::keyClick(recent, Qt::Key_Return);
        QCOMPARE(dialog.findChild<FileNameEdit*>("databaseFileEdit")->FileName(), ToQt(database));
        QVERIFY(trustedCheck->isChecked());
    }

    // Read only: CREATE TABLE answers the engine's refusal, and the file keeps its bytes and
    // time; a driver without the means shows the choice disabled, with the reason.
    void theReadOnlyChoiceWritesNothing() {
        const std::string bytes = testing::ReadBytes(database);
        const struct timespec time = testing::ModificationTime(database);
        QVERIFY(ConnectThroughDialog(database, {"readOnlyCheck"}));
        const std::string refused = Run("CREATE TABLE u (c)");
        QVERIFY2(refused == "ERROR: attempt to write a readonly database\n", refused.c_str());
        QVERIFY(testing::OthersMayWrite(database));
        fixture->data.Disconnect();
        QCOMPARE(testing::ReadBytes(database), bytes);
        QCOMPARE(testing::ModificationTime(database).tv_nsec, time.tv_nsec);
        QCOMPARE(testing::ModificationTime(database).tv_sec, time.tv_sec);
        QVERIFY(ReadRecentMode(fixture->IniPath(), database).readOnly);

        fixture->data.DriverLibrary = FAKE_SQLITE_NULL_MESSAGE_PATH;
        ConnectDialog dialog(nullptr, fixture->data, fixture->IniPath());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* readOnly = dialog.findChild<QCheckBox*>("readOnlyCheck");
        QVERIFY(!readOnly->isEnabled());
        QVERIFY(!readOnly->isChecked());
        QVERIFY2(readOnly->toolTip().contains("sqlite3_open_v2"), qPrintable(readOnly->toolTip()));
        // Back to a driver that can: the choice is offered again.
        QLineEdit* driver = dialog.findChild<FileNameEdit*>("driverLibraryEdit")->Edit();
        QCOMPARE(Focus(*driver), driver);
        driver->clear();
        QTest::keyClicks(driver, "libsqlite3.so.0");
        QTest::keyClick(driver, Qt::Key_Tab);
        QVERIFY(readOnly->isEnabled());
    }

    // Saving a script onto the open database (measured: the file was replaced while a
    // transaction was open) is refused unasked, by its path or a link; the database keeps its
    // contents and its lock.
    void savingOntoTheOpenDatabaseIsRefused() {
        const std::string link = fixture->Path("script.sql");
        std::filesystem::create_symlink(database, link);
        SqlWindow* window = OpenWith("BEGIN; INSERT INTO t VALUES (3, 4);");
        QVERIFY(window);
        QVERIFY(fixture->data.TransactionOpen());
        QVERIFY(!testing::OthersMayWrite(database));
        for (const std::string& target : {database, link}) {
            saveAnswer = target;
            const QuestionAnswerer answer(QMessageBox::Yes);
            Save(*window);
            QVERIFY2(answer.asked.isEmpty(), qPrintable(answer.asked.join(", ")));
            QCOMPARE(fileErrors.size(), std::size_t{1});
            QVERIFY2(fileErrors[0].starts_with("Unable to write to " + target + ": "),
                     fileErrors[0].c_str());
            fileErrors.clear();
            QVERIFY(!testing::OthersMayWrite(database));
        }
        QVERIFY(fixture->data.EndTransaction(TransactionChoice::Commit));
        fixture->data.Disconnect();
        QCOMPARE(testing::RunEngineShell(database, "SELECT a FROM t"), std::string("1\n3\n"));
    }

    // An existing file is replaced only when the user agrees.
    void savingOntoAnExistingFileAsksFirst() {
        const std::string target = fixture->Path("kept.sql");
        testing::WriteBytes(target, "old");
        SqlWindow* window = OpenWith("SELECT 1;");
        QVERIFY(window);
        saveAnswer = target;
        const QStringList question = {"replaceQuestion: " + ToQt(target) +
                                      " already exists.\nDo you want to replace it?"};
        {
            const QuestionAnswerer answer(QMessageBox::No);
            Save(*window);
            QCOMPARE(answer.asked, question);
        }
        QCOMPARE(testing::ReadBytes(target), std::string("old"));
        const QuestionAnswerer answer(QMessageBox::Yes);
        Save(*window);
        QCOMPARE(answer.asked, question);
        QCOMPARE(testing::ReadBytes(target), std::string("SELECT 1;\r\n"));
        QVERIFY(fileErrors.empty());
    }

    // A damaged file: the command's error offers the integrity check, whose answer opens in an
    // SQL window.
    void aDamagedFileOffersTheIntegrityCheck() {
        const std::string damaged = fixture->MakeDatabase(
            "damaged.db3",
            "CREATE TABLE t (a); WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c "
            "WHERE n < 2000) INSERT INTO t SELECT randomblob(100) FROM c;");
        std::string bytes = testing::ReadBytes(damaged);
        QVERIFY(bytes.size() > 4 * 4096);
        bytes.replace(3 * 4096, 64, 64, '\xFF');  // page 4, a page of the table
        testing::WriteBytes(damaged, bytes);
        fixture->data.DatabaseFile = damaged;

        const QuestionAnswerer answer(QMessageBox::Yes);
        const std::string refused = Run("SELECT count(*) FROM t");
        QVERIFY2(refused.starts_with("ERROR: database disk image is malformed"), refused.c_str());
        QTRY_COMPARE(area->subWindowList().size(), 2);
        QCOMPARE(answer.asked, QStringList{"integrityQuestion: The database file is damaged "
                                           "(database disk image is malformed).\nCheck its "
                                           "integrity now?"});
        auto* check = qobject_cast<SqlWindow*>(area->subWindowList().last());
        QVERIFY(check);
        QCOMPARE(check->Command().Lines(), std::vector<std::string>{kIntegrityCheck});
        // The engine ends this check with the damage as an error, after the lines it found.
        const std::string report = Joined(check->Results().Lines());
        QVERIFY2(report.starts_with("*** in database main ***\nPage 4: btreeInitPage() returns "
                                    "error code 11\n"),
                 report.c_str());
        QVERIFY2(report.find("ERROR: database disk image is malformed") != std::string::npos,
                 report.c_str());
    }

    // The "DB error" box offers the check for a damaged file only.
    void theErrorBoxOffersTheCheckForADamagedFile() {
        QtErrorReporter reporter;
        int checks = 0;
        reporter.CheckIntegrity = [&checks] { ++checks; };
        const struct {
            const char* message;
            bool offered;
        } cases[] = {
            {"database disk image is malformed\r\n/data/a.db3", true},
            {"no such table: t", false},
        };
        for (const auto& c : cases) {
            bool offered = false;
            WhenModal([&offered](QWidget* box) {
                auto* check = box->findChild<QPushButton*>("checkIntegrity");
                offered = check != nullptr;
                QTest::mouseClick(check != nullptr
                                      ? check
                                      : static_cast<QMessageBox*>(box)->button(QMessageBox::Ok),
                                  Qt::LeftButton);
            });
            reporter.ShowDbError(c.message);
            QCOMPARE(offered, c.offered);
        }
        QCOMPARE(checks, 1);
    }

    // A settings file that is a pipe blocked the program before any window: the window comes
    // up with the defaults, says why once, and closing does not put a file in the pipe's place.
    void aSettingsPipeIsReportedAndTheDefaultsUsed() {
        QCOMPARE(::mkfifo(fixture->IniPath().c_str(), 0600), 0);
        auto window = fixture->MakeWindow();
        window->show();
        window->activateWindow();
        QTRY_COMPARE(fixture->connectOffers, 1);
        QCOMPARE(fixture->applicationErrors.size(), std::size_t{1});
        const std::string& shown = fixture->applicationErrors[0];
        QVERIFY2(shown.find(fixture->IniPath() + ": it is not a regular file") != std::string::npos,
                 shown.c_str());
        QVERIFY(window->close());
        QCOMPARE(fixture->applicationErrors.size(), std::size_t{2});
        QVERIFY(std::filesystem::is_fifo(fixture->IniPath()));
    }

    // The export's file chosen as the open database, with a transaction open: refused unasked,
    // and the database keeps its contents and its lock.
    void exportingOntoTheOpenDatabaseIsRefused() {
        auto window = fixture->MakeWindow();
        fixture->data.DatabaseFile = database;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->FillTree();
        QTreeWidgetItem* node = FindNode(TreeOf(*window), "Tables/t");
        QVERIFY(node != nullptr);
        // The tree reads the view's columns: refused as any use of the view, with the way out.
        QCOMPARE(fixture->reporter.messages.size(), std::size_t{1});
        QVERIFY(fixture->reporter.messages[0].find("\"trusted\" ticked") != std::string::npos);
        ClickNode(TreeOf(*window), *node);
        QVERIFY(fixture->data.Connect());
        fixture->data.Connection().ExecStatements("BEGIN; INSERT INTO t VALUES (5, 6)");
        QVERIFY(!testing::OthersMayWrite(database));
        fixture->exportPath = database;
        const QuestionAnswerer answer(QMessageBox::Yes);
        ChooseFromMenuBar(*window, {"File", "exportMetadataMenu", "exportSqliteEntry"});
        QVERIFY2(answer.asked.isEmpty(), qPrintable(answer.asked.join(", ")));
        QCOMPARE(fixture->applicationErrors.size(), std::size_t{1});
        QVERIFY2(fixture->applicationErrors[0].starts_with("Unable to write to " + database),
                 fixture->applicationErrors[0].c_str());
        QVERIFY(!testing::OthersMayWrite(database));
        QVERIFY(fixture->data.EndTransaction(TransactionChoice::Commit));
        fixture->data.Disconnect();
        QCOMPARE(testing::RunEngineShell(database, "SELECT a FROM t"), std::string("1\n5\n"));
    }
};

QTEST_MAIN(UntrustedFilesTest)
#include "untrusted_files_test.moc"
