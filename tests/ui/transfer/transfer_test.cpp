// Files in and out through the windows: the import dialog from the File menu and the tree's
// pop-up, table and result exports, the whole-database script, progress and Cancel.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "file_bytes.h"
#include "run_program.h"
#include "ui/main/main_window.h"
#include "ui/run/command_run.h"
#include "ui/sqlwindow/command_editor.h"
#include "ui/sqlwindow/results_view.h"
#include "ui/sqlwindow/sql_window.h"
#include "ui/transfer/transfer_commands.h"
#include "ui_test_support.h"

using namespace tabellon;
using testing::ReadBytes;
using testing::RunProgram;
using testing::ShellWord;
using testing::WriteBytes;

// Each test starts from init() with a fresh fixture and a shown main window. The transfer file
// dialogs answer from openAnswer and saveAnswer, errors collects every message the transfer
// commands would show, and dialogChecked tells the test body that its modal check has run.
class TransferTest : public QObject {
    Q_OBJECT

    std::unique_ptr<UiFixture> fixture;
    std::unique_ptr<MainWindow> window;
    // These are read when a dialog is asked, not when init() installs the answers, so a test sets
    // them just before it triggers the command.
    std::string openAnswer, saveAnswer;
    std::vector<std::string> errors;
    bool dialogChecked = false;

    // What the engine's shell reads from the database now.
    std::string Shell(const std::string& sql) {
        // Runs the sqlite3 command-line program with stderr merged into the output, so the file on
        // disk is checked apart from the window's own connection. Rows come back in the shell's
        // list form: columns joined by "|" and a newline after each row, e.g. "1|integer|Smith;
        // Ann|2,5\n".
        return RunProgram("sqlite3 " + ShellWord(fixture->data.DatabaseFile) + " " +
                          ShellWord(sql) + " 2>&1")
            .out;
    }
    void ShowDatabase(const std::string& statements) {
        // DatabaseFile is set before FillTree so that the tree reads the new file.
        fixture->data.DatabaseFile = fixture->MakeDatabase("transfer.db3", statements);
        window->FillTree();
    }
    void SelectTable(const QString& name) {
        // Tree paths are captions joined by "/", so the table is looked for under the "Tables"
        // node.
        QTreeWidgetItem* node = FindNode(TreeOf(*window), "Tables/" + name);
        QVERIFY(node != nullptr);
        ClickNode(TreeOf(*window), *node);
    }
    void ChooseFromTreePopup(const QString& entry) {
        // The Menu key opens the tree's pop-up for the node that is current, so the table must be
        // selected beforehand. QTRY waits because the pop-up opens from the event loop.
        QTest::keyClick(Focus(TreeOf(*window)), Qt::Key_Menu);
        QTRY_VERIFY(OpenMenu() != nullptr);
        ChooseByKeys(*OpenMenu(), {entry});
    }
    // Runs check on the modal window of that name once it is shown; others (a progress window
    // of a read that takes a while) are let be.
    static void WhenModalNamed(const QString& name, std::function<void(QWidget*)> check) {
        // Polls every 10 ms and, unlike WhenModal, keeps polling while a modal of another name is
        // active. The timer stops and deletes itself only once a match runs check.
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [poll, name, check] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal->objectName() != name) return;
            poll->stop();
            poll->deleteLater();
            check(modal);
        });
        poll->start(10);
    }
    static QStringList Headers(QTableWidget& table) {
        QStringList labels;
        // In the import preview each label is the column name, a newline, then the guessed type,
        // e.g. "id\nINTEGER".
        for (int i = 0; i < table.columnCount(); ++i) labels << table.horizontalHeaderItem(i)->text();
        return labels;
    }

  private slots:
    void init() {
        fixture = std::make_unique<UiFixture>();
        window = fixture->MakeWindow();
        window->show();
        // Clicks and key events need a window that is exposed, or they may land nowhere.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        errors.clear();
        dialogChecked = false;
        // The transfer dialogs are reached through one shared instance. Each test installs its
        // answers again before it starts.
        TransferDialogs& dialogs = TransferDialogsInstance();
        dialogs.ChooseOpenFile = [this](QWidget*, const QString&) { return openAnswer; };
        dialogs.ChooseSaveFile = [this](QWidget*, const QString&, const QString&) {
            return saveAnswer;
        };
        dialogs.ShowError = [this](QWidget*, const std::string& message) {
            errors.push_back(message);
        };
    }
    void cleanup() {
        // The window goes first, while the fixture whose data and context it was built from still
        // exists.
        window.reset();
        fixture.reset();
        // Grace is static and some tests set it to 0, so it is put back here to keep it from
        // carrying into later tests.
        CommandRun::Grace = std::chrono::milliseconds(250);
    }

    // The file has a header line and two records separated by ";". The quotes keep "Smith; Ann" in
    // one field and let "two\r\nlines" span a line break. "2,5" uses a comma, and the expected
    // guesses read it as TEXT while id, being whole numbers, is read as INTEGER.
    void fileMenuImportShowsTheGuessesTypesAndPreviewThenMakesTheTable() {
        ShowDatabase("CREATE TABLE existing (a)");
        openAnswer = fixture->Path("people.csv");
        WriteBytes(openAnswer,
                   "\xEF\xBB\xBFid;name;score\r\n1;\"Smith; Ann\";2,5\r\n2;\"two\r\nlines\";3\r\n");
        // The check must be queued first. Choosing the entry opens a dialog that blocks, so
        // ChooseFromMenuBar does not return until that dialog has closed.
        WhenModal([this](QWidget* modal) {
            QCOMPARE(modal->objectName(), QStringLiteral("importDialog"));
            auto* delimiter = modal->findChild<QComboBox*>("delimiterBox");
            QCOMPARE(delimiter->currentData().toInt(), int(';'));
            QVERIFY(modal->findChild<QCheckBox*>("headerBox")->isChecked());
            auto& preview = *modal->findChild<QTableWidget*>("previewTable");
            QCOMPARE(Headers(preview), QStringList({"id\nINTEGER", "name\nTEXT", "score\nTEXT"}));
            // The header line is not counted, so two records give two preview rows.
            QCOMPARE(preview.rowCount(), 2);
            QCOMPARE(preview.item(1, 1)->text(), QStringLiteral("two\r\nlines"));
            // No table has the guessed name, so the dialog announces a new table.
            QVERIFY(modal->findChild<QLabel*>("targetLabel")->text().contains("new table"));
            // The user names the table by typing over the guessed name.
            QLineEdit* name = modal->findChild<QComboBox*>("tableBox")->lineEdit();
            // Ctrl+A selects the guessed name so that the typed text replaces it instead of adding
            // to it.
            QTest::keyClick(Focus(*name), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(Focus(*name), "new people");
            QTest::mouseClick(modal->findChild<QPushButton*>("importButton"), Qt::LeftButton);
            dialogChecked = true;
        });
        ChooseFromMenuBar(*window, {"File", "importDelimitedEntry"});
        QTRY_VERIFY(dialogChecked);
        // QTRY is used because the rows may be written after the dialog closes. typeof shows that
        // id was stored as an integer. The name keeps both its inner ";" and its CR LF.
        QTRY_COMPARE(Shell("SELECT id, typeof(id), name, score FROM \"new people\""),
                     std::string("1|integer|Smith; Ann|2,5\n2|integer|two\r\nlines|3\n"));
        QTRY_VERIFY(FindNode(TreeOf(*window), "Tables/new people") != nullptr);
        QVERIFY(errors.empty());
    }

    void unreadableFileNamesItsLineUntilLatin1IsChosen() {
        ShowDatabase("CREATE TABLE cities (name, zip)");
        // Selecting the table first gives the pop-up a target, so the dialog proposes "cities" as
        // the table to fill.
        SelectTable("cities");
        openAnswer = fixture->Path("cities.csv");
        WriteBytes(openAnswer, "name,zip\nBerlin,10115\nM\xFCnchen,80331\n");
        WhenModal([this](QWidget* modal) {
            auto* message = modal->findChild<QLabel*>("surveyMessage");
            QVERIFY2(message->text().startsWith("Line 3: the text is not valid UTF-8"),
                     qPrintable(message->text()));
            auto* import = modal->findChild<QPushButton*>("importButton");
            // While the file cannot be read, import stays disabled and no target is announced.
            QVERIFY(!import->isEnabled());
            QCOMPARE(modal->findChild<QComboBox*>("tableBox")->currentText(),
                     QStringLiteral("cities"));
            QVERIFY(modal->findChild<QLabel*>("targetLabel")->text().isEmpty());
            // Latin-1, chosen with the keyboard, reads the file.
            QTest::keyClick(Focus(*modal->findChild<QComboBox*>("encodingBox")), Qt::Key_Down);
            // No QTRY is used here: the message must clear as soon as the encoding changes.
            QVERIFY(message->text().isEmpty());
            QVERIFY(modal->findChild<QLabel*>("targetLabel")->text().contains("existing table"));
            QTest::mouseClick(import, Qt::LeftButton);
            dialogChecked = true;
        });
        ChooseFromTreePopup("importIntoTablePopupEntry");
        QTRY_VERIFY(dialogChecked);
        // The value comes back UTF-8 encoded. zip stays text because the table declares no column
        // types, so SQLite leaves the imported text as it is.
        QTRY_COMPARE(Shell("SELECT name, typeof(zip) FROM cities"),
                     std::string("Berlin|text\nM\xC3\xBCnchen|text\n"));
    }

    void raggedFileCannotBeImportedAndCancelLeavesNothing() {
        ShowDatabase("CREATE TABLE t (a)");
        openAnswer = fixture->Path("ragged.csv");
        WriteBytes(openAnswer, "a,b\n1,2\n3\n");
        WhenModal([this](QWidget* modal) {
            QVERIFY(modal->findChild<QLabel*>("surveyMessage")
                        ->text()
                        .startsWith("Line 3: the record has 1 fields where 2 were expected"));
            QVERIFY(!modal->findChild<QPushButton*>("importButton")->isEnabled());
            QTest::mouseClick(modal->findChild<QPushButton*>("cancelImportButton"), Qt::LeftButton);
            dialogChecked = true;
        });
        ChooseFromMenuBar(*window, {"File", "importDelimitedEntry"});
        QTRY_VERIFY(dialogChecked);
        // sqlite_master still lists only t, so cancelling created no table.
        QCOMPARE(Shell("SELECT name FROM sqlite_master"), std::string("t\n"));
    }

    void longImportShowsProgressAndItsCancelUndoesEverything() {
        ShowDatabase("CREATE TABLE t (a)");
        openAnswer = fixture->Path("long.csv");
        std::string bytes = "n,text\n";
        // With 300000 rows the import runs long enough for its progress window to appear.
        for (int i = 0; i < 300000; ++i) bytes += std::to_string(i) + ",some text here\n";
        WriteBytes(openAnswer, bytes);
        bool progressSeen = false;
        // This waits for the dialog by name, because reading so large a file may first show a
        // progress window of its own.
        WhenModalNamed("importDialog", [this, &progressSeen](QWidget* modal) {
            // Grace is dropped to 0 only once the read is done, so the progress window of the
            // import itself shows at once.
            CommandRun::Grace = std::chrono::milliseconds(0);
            // This is queued before the click on import, because that click blocks until the
            // import ends. progressSeen lives on in the test body, which waits on it.
            WhenModal([&progressSeen](QWidget* progress) {
                QCOMPARE(progress->objectName(), QStringLiteral("transferProgress"));
                auto* cancel = progress->findChild<QPushButton*>("cancelButton");
                QTRY_VERIFY(cancel->isVisible());
                QTest::mouseClick(cancel, Qt::LeftButton);
                progressSeen = true;
            });
            QTest::mouseClick(modal->findChild<QPushButton*>("importButton"), Qt::LeftButton);
            dialogChecked = true;
        });
        ChooseFromMenuBar(*window, {"File", "importDelimitedEntry"});
        QTRY_VERIFY(dialogChecked);
        QTRY_VERIFY(progressSeen);
        // The check waits until every modal window is gone, so the cancelled import has finished
        // unwinding before the file is read.
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        // Only t remains: the cancel also removed the new table the import had begun.
        QCOMPARE(Shell("SELECT name FROM sqlite_master"), std::string("t\n"));
        QVERIFY(errors.empty());
    }

    void longReadOfTheFileShowsProgressAndMayBeCancelled() {
        ShowDatabase("CREATE TABLE t (a)");
        openAnswer = fixture->Path("long.csv");
        std::string bytes = "n,text\n";
        // Twice the rows of the test above, so the read itself lasts long enough to be cancelled.
        for (int i = 0; i < 600000; ++i) bytes += std::to_string(i) + ",some text here\n";
        WriteBytes(openAnswer, bytes);
        // Set before the menu choice, so the read's progress window shows with no grace delay.
        CommandRun::Grace = std::chrono::milliseconds(0);
        WhenModalNamed("transferProgress", [this](QWidget* progress) {
            auto* cancel = progress->findChild<QPushButton*>("cancelButton");
            QTRY_VERIFY(cancel->isVisible());
            QTest::mouseClick(cancel, Qt::LeftButton);
            // Cancelling the read hands control back to the import dialog, which is watched for
            // next.
            WhenModalNamed("importDialog", [this](QWidget* modal) {
                QCOMPARE(modal->findChild<QLabel*>("surveyMessage")->text(),
                         QStringLiteral("Reading the file was cancelled"));
                QVERIFY(!modal->findChild<QPushButton*>("importButton")->isEnabled());
                QTest::mouseClick(modal->findChild<QPushButton*>("cancelImportButton"),
                                  Qt::LeftButton);
                dialogChecked = true;
            });
        });
        ChooseFromMenuBar(*window, {"File", "importDelimitedEntry"});
        QTRY_VERIFY(dialogChecked);
        QCOMPARE(Shell("SELECT name FROM sqlite_master"), std::string("t\n"));
        QVERIFY(errors.empty());
    }

    void treePopupExportsTheTableAndFileMenuTheWholeDatabase() {
        ShowDatabase("CREATE TABLE \"my t\" (id INTEGER, name TEXT, r REAL, b BLOB);"
                     "INSERT INTO \"my t\" VALUES (1, 'a,\"b\"', 0.1, X'FF00'), (2, NULL, 1e16, NULL)");
        SelectTable("my t");
        saveAnswer = fixture->Path("t.csv");
        ChooseFromTreePopup("exportCsvPopupEntry");
        // CSV lines end in CR LF. The field with a comma and quotes is quoted, with its inner
        // quotes doubled. NULL becomes an empty field, 1e16 is written 1e+16, and the blob is
        // written in base64.
        QTRY_COMPARE(ReadBytes(saveAnswer),
                     std::string("id,name,r,b\r\n1,\"a,\"\"b\"\"\",0.1,/wA=\r\n2,,1e+16,\r\n"));
        saveAnswer = fixture->Path("t.json");
        ChooseFromTreePopup("exportJsonPopupEntry");
        // JSON puts one object per line inside an array. The quotes are escaped with backslashes,
        // NULL becomes null and numbers stay unquoted.
        QTRY_COMPARE(ReadBytes(saveAnswer),
                     std::string("[\n{\"id\":1,\"name\":\"a,\\\"b\\\"\",\"r\":0.1,\"b\":\"/wA=\"},\n"
                                 "{\"id\":2,\"name\":null,\"r\":1e+16,\"b\":null}\n]\n"));
        saveAnswer = fixture->Path("whole.sql");
        ChooseFromMenuBar(*window, {"File", "exportDatabaseSqlEntry"});
        // Only the opening of the script is compared: its header lines, then the table's CREATE
        // statement.
        QTRY_VERIFY(ReadBytes(saveAnswer).starts_with("PRAGMA foreign_keys=OFF;\nBEGIN TRANSACTION;\n"
                                                     "CREATE TABLE \"my t\""));
        QVERIFY(errors.empty());
    }

    // A job that ends within the grace time shows no progress window, not even for a moment
    // (the long jobs above show it).
    void aQuickJobShowsNoProgressWindow() {
        ShowDatabase("CREATE TABLE t (id INTEGER, name TEXT); INSERT INTO t VALUES (1, 'one')");
        SelectTable("t");
        struct ShowWatch : QObject {
            int progressShown = 0;
            // Counts Show events of any object named transferProgress. It returns false so that
            // every event still reaches its receiver.
            bool eventFilter(QObject* watched, QEvent* event) override {
                if (event->type() == QEvent::Show &&
                    watched->objectName() == QStringLiteral("transferProgress")) {
                    ++progressShown;
                }
                return false;
            }
        } watch;
        // The filter is installed on the application, because the progress window is not a child
        // of anything the test holds.
        qApp->installEventFilter(&watch);
        saveAnswer = fixture->Path("quick.csv");
        ChooseFromTreePopup("exportCsvPopupEntry");
        QTRY_COMPARE(ReadBytes(saveAnswer), std::string("id,name\r\n1,one\r\n"));
        // The wait runs past the grace time plus two poll periods after the file is complete, so a
        // progress window that was due would have shown by then.
        QTest::qWait(CommandRun::Grace.count() + 2 * CommandRun::kPollMilliseconds);
        qApp->removeEventFilter(&watch);
        QCOMPARE(watch.progressShown, 0);
        QVERIFY(errors.empty());
    }

    void resultsPopupExportsWhatTheWindowRan() {
        ShowDatabase("CREATE TABLE t (id INTEGER, name TEXT);"
                     "INSERT INTO t VALUES (1, 'one'), (2, 'two'), (3, 'three')");
        SqlWindow* sql =
            OpenSqlWindow(window->Area(), fixture->data, fixture->context, false,
                          "SELECT name AS \"the name\" FROM t WHERE id > 1 ORDER BY id DESC");
        QVERIFY(QTest::qWaitForWindowExposed(sql));
        // F3 starts the command on its own thread, so the test waits until the window is no longer
        // running.
        QTest::keyClick(Focus(sql->Command()), Qt::Key_F3);
        QTRY_VERIFY(!sql->Running());
        saveAnswer = fixture->Path("result.csv");
        QTest::keyClick(Focus(sql->Results()), Qt::Key_F2);
        QTRY_VERIFY(OpenMenu() != nullptr);
        ChooseByKeys(*OpenMenu(), {"exportCsvEntry"});
        // The export follows the result and not the table. The header is the alias, and only rows
        // with id > 1 appear, in descending order.
        QTRY_COMPARE(ReadBytes(saveAnswer), std::string("the name\r\nthree\r\ntwo\r\n"));
        QVERIFY(errors.empty());
    }
};

QTEST_MAIN(TransferTest)
#include "transfer_test.moc"
