// Export, Window menu and the release notification of the main window.
#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

#include "services/settings/settings.h"
#include "ui/main/main_window.h"
#include "ui/run/command_run.h"
#include "ui_test_support.h"

using namespace tabellon;

namespace {

// A missing or unreadable file gives an empty array, so the comparison that follows fails.
QByteArray ReadFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A child window whose content may refuse to close.
class Stubborn : public QWidget {
  public:
    bool refuse = false;

  protected:
    // Rejecting the close event keeps the content, and with it its subwindow, open.
    void closeEvent(QCloseEvent* event) override { event->setAccepted(!refuse); }
};

// The area takes ownership of the content. WA_DeleteOnClose makes a closed child be deleted and so
// leave subWindowList, which the close-all test relies on.
QMdiSubWindow* AddChild(QMdiArea& area, bool refuse = false) {
    auto* content = new Stubborn;
    content->refuse = refuse;
    QMdiSubWindow* child = area.addSubWindow(content);
    child->setAttribute(Qt::WA_DeleteOnClose);
    child->show();
    return child;
}

}  // namespace

class MainCommandsTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        fixture = std::make_unique<UiFixture>();
        window = fixture->MakeWindow();
        // A known starting value lets a test tell whether an export changed the save folder.
        fixture->context.saveFolder = "/before";
        // Menus open only on a window that is on the screen.
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() {
        window.reset();
        fixture.reset();
    }

    void exportWritesTheScriptOfTheDialectAndRemembersTheFolder() {
        fixture->data.DatabaseFile =
            fixture->MakeDatabase("export.db3",
                                  "CREATE TABLE customer (id INTEGER PRIMARY KEY, name TEXT);"
                                  "CREATE INDEX ix_name ON customer (name);"
                                  "CREATE VIEW big AS SELECT * FROM customer WHERE id > 100;");
        SelectTable("customer");
        fixture->exportPath = fixture->Path("schema.sql");
        // With no file left over from before, this first export asks no replace question.
        QFile::remove(QString::fromStdString(fixture->exportPath));
        ChooseFromMenuBar(*window, {"File", "exportMetadataMenu", "exportSqliteEntry"});
        // Each statement ends with CR LF. A line holding one space follows the index and the view,
        // but not the table.
        QCOMPARE(ReadFile(fixture->exportPath),
                 QByteArray("CREATE TABLE customer (id INTEGER PRIMARY KEY, name TEXT);\r\n"
                            "CREATE INDEX ix_name ON customer (name);\r\n"
                            " \r\n"
                            "CREATE VIEW big AS SELECT * FROM customer WHERE id > 100;\r\n"
                            " \r\n"));
        // The folder of the file just written becomes the new save folder.
        QCOMPARE(QString::fromStdString(fixture->context.saveFolder), fixture->dir.path());

        // The other dialects write their own conversion over the same file once the user agrees.
        QString asked;
        // The hook answers the modal question with Yes and keeps its object name, so the test can
        // check which question was asked.
        WhenModal([&asked](QWidget* question) {
            asked = question->objectName();
            QTest::mouseClick(static_cast<QMessageBox*>(question)->button(QMessageBox::Yes),
                              Qt::LeftButton);
        });
        ChooseFromMenuBar(*window, {"File", "exportMetadataMenu", "exportFirebirdEntry"});
        QCOMPARE(asked, QStringLiteral("replaceQuestion"));
        const QByteArray firebird = ReadFile(fixture->exportPath);
        QVERIFY(!firebird.isEmpty());
        // The Firebird script does not begin like the SQLite one, which shows the file really was
        // replaced.
        QVERIFY(!firebird.startsWith("CREATE TABLE customer (id INTEGER PRIMARY KEY"));
        QVERIFY(fixture->applicationErrors.empty());
    }

    // The export needs an open database, not a selected table; it says where the script went,
    // which has one line end throughout, whatever the stored statements hold.
    void exportNeedsOnlyAnOpenDatabaseAndSaysWhereItWrote() {
        QMenu& exportMenu = *window->findChild<QMenu*>("exportMetadataMenu");
        // With no database open, the whole export submenu is disabled.
        QVERIFY(!exportMenu.menuAction()->isEnabled());
        fixture->data.DatabaseFile =
            fixture->MakeDatabase("lf.db3", "CREATE TABLE t (\n  a,\r\n  b\r  c\n);");
        window->FillTree();
        // Here the current node is the Tables folder, not a table, yet the export menu is enabled.
        QCOMPARE(TreeOf(*window).currentItem()->text(0), QStringLiteral("Tables"));
        QVERIFY(exportMenu.menuAction()->isEnabled());
        fixture->exportPath = fixture->Path("the schema.sql");
        ChooseFromMenuBar(*window, {"File", "exportMetadataMenu", "exportSqliteEntry"});
        QCOMPARE(ReadFile(fixture->exportPath),
                 QByteArray("CREATE TABLE t (\r\n  a,\r\n  b\r\n  c\r\n);\r\n \r\n"));
        QCOMPARE(window->statusBar()->currentMessage(),
                 " Metadata exported to " + QString::fromStdString(fixture->exportPath));
    }

    // The Firebird 3 choices write the script built from the catalogue, with or without rows.
    void firebird3ExportWritesTheScriptWithOrWithoutRows() {
        fixture->data.DatabaseFile = fixture->MakeDatabase(
            "fb3.db3", "CREATE TABLE \"Order Line\" (id INTEGER PRIMARY KEY, note NVARCHAR(20));"
                       "INSERT INTO \"Order Line\" VALUES (1, 'Mixed Case');");
        SelectTable("Order Line");
        fixture->exportPath = fixture->Path("fb3.sql");
        // The integer key comes out as an upper-case identity column, while the quoted table name
        // keeps its case.
        const QByteArray table = "CREATE TABLE \"Order Line\" (\r\n"
                                 "    ID BIGINT GENERATED BY DEFAULT AS IDENTITY";
        const QByteArray row =
            "INSERT INTO \"Order Line\" (ID, NOTE) VALUES (1, 'Mixed Case');\r\n";
        ChooseFromMenuBar(*window, {"File", "exportMetadataMenu", "exportFirebird3Entry"});
        QByteArray script = ReadFile(fixture->exportPath);
        QVERIFY(script.contains(table));
        // The first choice writes no rows; the second writes the same table followed by the
        // INSERT.
        QVERIFY(!script.contains("INSERT"));
        // The file exists now: replacing it is agreed to.
        WhenModal([](QWidget* question) {
            QTest::mouseClick(static_cast<QMessageBox*>(question)->button(QMessageBox::Yes),
                              Qt::LeftButton);
        });
        ChooseFromMenuBar(*window, {"File", "exportMetadataMenu", "exportFirebird3WithDataEntry"});
        script = ReadFile(fixture->exportPath);
        QVERIFY(script.contains(table));
        QVERIFY(script.contains(row));
        QCOMPARE(QString::fromStdString(fixture->context.saveFolder), fixture->dir.path());
        QVERIFY(fixture->applicationErrors.empty());
    }

    // A script with many rows shows its progress and Cancel; a cancel leaves the file as it was.
    void longFirebird3ExportShowsProgressAndItsCancelKeepsTheFile() {
        // The recursive query fills 400000 rows, enough for the export to run long enough to show
        // its progress.
        fixture->data.DatabaseFile = fixture->MakeDatabase(
            "fb3big.db3", "CREATE TABLE big (id INTEGER PRIMARY KEY, note TEXT);"
                          "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c"
                          " WHERE n < 400000) INSERT INTO big SELECT n, 'note ' || n FROM c;");
        SelectTable("big");
        fixture->exportPath = fixture->Path("kept.sql");
        QFile previous(QString::fromStdString(fixture->exportPath));
        QVERIFY(previous.open(QIODevice::WriteOnly));
        previous.write("previous");
        previous.close();
        // A zero grace brings the progress dialog up at once. The usual 250 ms is restored right
        // after the export, before any check can end the test.
        CommandRun::Grace = std::chrono::milliseconds(0);
        bool replaceAsked = false, progressSeen = false;
        // The hooks are nested because the replace question comes first. Only after it is answered
        // Yes does the progress dialog appear, so its hook is set inside the first.
        WhenModal([&](QWidget* question) {
            replaceAsked = true;
            WhenModal([&](QWidget* progress) {
                QCOMPARE(progress->objectName(), QStringLiteral("transferProgress"));
                auto* cancel = progress->findChild<QPushButton*>("cancelButton");
                QTRY_VERIFY(cancel->isVisible());
                QTest::mouseClick(cancel, Qt::LeftButton);
                progressSeen = true;
            });
            QTest::mouseClick(static_cast<QMessageBox*>(question)->button(QMessageBox::Yes),
                              Qt::LeftButton);
        });
        ChooseFromMenuBar(*window, {"File", "exportMetadataMenu", "exportFirebird3WithDataEntry"});
        CommandRun::Grace = std::chrono::milliseconds(250);
        QVERIFY(replaceAsked);
        QVERIFY(progressSeen);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        // The cancelled export leaves the earlier content of the file untouched.
        QCOMPARE(ReadFile(fixture->exportPath), QByteArray("previous"));
        QVERIFY(fixture->applicationErrors.empty());
        // A cancel puts no message about an exported file in the status bar.
        QVERIFY(window->statusBar()->currentMessage().isEmpty());
    }

    void cancelledExportWritesNothing() {
        fixture->data.DatabaseFile = fixture->MakeDatabase("c.db3", "CREATE TABLE t (a);");
        SelectTable("t");
        // With no export path the file choice comes back empty, and then neither a script is
        // written nor the save folder changed.
        fixture->exportPath.clear();
        ChooseFromMenuBar(*window, {"File", "exportMetadataMenu", "exportSqliteEntry"});
        QCOMPARE(fixture->context.saveFolder, std::string("/before"));
        QVERIFY(QDir(fixture->dir.path()).entryList({"*.sql"}).isEmpty());
    }

    void aFailedWriteIsReportedNotSwallowed() {
        fixture->data.DatabaseFile = fixture->MakeDatabase("w.db3", "CREATE TABLE t (a);");
        SelectTable("t");
        // The missing folders make the write fail; exactly one application error must result.
        fixture->exportPath = fixture->Path("no/such/folder/out.sql");
        ChooseFromMenuBar(*window, {"File", "exportMetadataMenu", "exportBdeEntry"});
        QCOMPARE(fixture->applicationErrors.size(), std::size_t{1});
    }

    void tileStacksTheChildrenAcrossTheFullWidth() {
        QMdiArea& area = window->Area();
        for (int i = 0; i < 3; ++i) AddChild(area);
        ChooseFromMenuBar(*window, {"Window", "tileWindowsEntry"});
        const QRect client = area.viewport()->rect();
        QList<QRect> frames;
        for (QMdiSubWindow* child : area.subWindowList()) frames << child->geometry();
        std::sort(frames.begin(), frames.end(),
                  [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
        QCOMPARE(frames.size(), 3);
        // After sorting by top, each frame must start on the row after the previous one ends, so
        // the three frames cover the client height with no gap or overlap. For example, a height
        // of 600 could split into rows 0–199, 200–399 and 400–599.
        int top = 0;
        for (const QRect& frame : frames) {
            QCOMPARE(frame.left(), 0);
            QCOMPARE(frame.width(), client.width());
            QCOMPARE(frame.top(), top);
            top = frame.bottom() + 1;
        }
        QCOMPARE(top, client.height());
    }

    void closeAllClosesEveryChildAndStopsAtOneThatRefuses() {
        QMdiArea& area = window->Area();
        ChooseFromMenuBar(*window, {"Window", "closeAllWindowsEntry"});  // none: nothing happens
        for (int i = 0; i < 3; ++i) AddChild(area);
        ChooseFromMenuBar(*window, {"Window", "closeAllWindowsEntry"});
        // A widget closed with WA_DeleteOnClose is deleted later, so the list empties only once
        // events have been processed.
        QTRY_VERIFY(area.subWindowList().isEmpty());

        // The QPointer becomes null if the subwindow is deleted, which shows whether the refusal
        // kept it alive.
        QPointer<QMdiSubWindow> stubborn = AddChild(area, true);
        ChooseFromMenuBar(*window, {"Window", "closeAllWindowsEntry"});
        QVERIFY(!stubborn.isNull());
        QCOMPARE(area.subWindowList().size(), 1);
    }

  private:
    // The export commands act on the database of the object selected in the tree.
    void SelectTable(const QString& name) {
        window->FillTree();
        // Tree paths name the folder and the node, separated by a slash.
        QTreeWidgetItem* node = FindNode(TreeOf(*window), "Tables/" + name);
        QVERIFY(node != nullptr);
        ClickNode(TreeOf(*window), *node);
    }

    std::unique_ptr<UiFixture> fixture;
    std::unique_ptr<MainWindow> window;
};

QTEST_MAIN(MainCommandsTest)
#include "main_commands_test.moc"
