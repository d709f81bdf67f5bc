// The object tree of the main window, filled from real database files.
#include "ui/main/object_tree.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "services/settings/settings.h"
#include "ui/main/main_window.h"
#include "ui/main/qt_main_notifier.h"
#include "ui/sqlwindow/results_view.h"
#include "ui/sqlwindow/sql_window.h"
#include "ui_test_support.h"

using namespace tabellon;

namespace {

// A multi-column primary key, an index of each of two tables (the index of the table that sorts
// first has the name that sorts last), a table whose name holds a blank, a trigger of a table,
// and a view with an INSTEAD OF trigger.
const char* const kShop =
    "CREATE TABLE customers (id INTEGER, region TEXT, name TEXT, PRIMARY KEY (region, id));"
    "CREATE INDEX zz_name ON customers (name);"
    "CREATE TABLE \"order items\" (item TEXT, qty INTEGER);"
    "CREATE INDEX aa_qty ON \"order items\" (qty);"
    "CREATE TRIGGER customers_added AFTER INSERT ON customers BEGIN SELECT 1; END;"
    "CREATE VIEW big AS SELECT id, name FROM customers;"
    "CREATE TRIGGER big_insert INSTEAD OF INSERT ON big BEGIN "
    "INSERT INTO customers (id, region, name) VALUES (new.id, 'x', new.name); END;";

// The name must be the object name of a QAction in the window, and the lookup result is used
// directly.
bool ActionEnabled(MainWindow& window, const char* name) {
    return window.findChild<QAction*>(QString::fromLatin1(name))->isEnabled();
}

}  // namespace

class ObjectTreeTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        // Before each test there is a fresh fixture and window with the shop database's path set.
        // The tree is not yet filled, and each test calls FillTree itself.
        fixture = std::make_unique<UiFixture>();
        window = fixture->MakeWindow();
        fixture->data.DatabaseFile = fixture->MakeDatabase("shop.db3", kShop);
    }
    void cleanup() {
        // The window goes first because it was made from the fixture's data and context.
        window.reset();
        fixture.reset();
    }

    void fillShowsEveryObjectWithItsColumnsKeysIndexesAndTriggers() {
        window->FillTree();
        // The roots come in the order Tables, Views, Triggers, Indexes. PRIMARY KEY entries follow
        // column order (id before region), although the key is declared (region, id). The root
        // Triggers list is sorted by name. The root Indexes list follows the tables, so zz_name of
        // customers comes before aa_qty.
        const QStringList expected = {
            "Tables [3] - 0",
            "  customers [3] 1 1",
            "    Fields [10] - 0",
            "      id [10] 1 6",
            "      region [10] 1 6",
            "      name [10] 1 6",
            "    Indexes [11] - 0",
            "      PRIMARY KEY(id) [12] 1 4",
            "      PRIMARY KEY(region) [12] 1 4",
            "      sqlite_autoindex_customers_1 [11] 1 5",
            "      zz_name [11] 1 5",
            "    Triggers [14] - 0",
            "      customers_added [14] 1 3",
            "  order items [3] 1 1",
            "    Fields [10] - 0",
            "      item [10] 1 6",
            "      qty [10] 1 6",
            "    Indexes [11] - 0",
            "      aa_qty [11] 1 5",
            "    Triggers [14] - 0",
            "Views [4] - 0",
            "  big [4] 2 2",
            "    Fields [10] - 0",
            "      id [10] 2 6",
            "      name [10] 2 6",
            "    Triggers [14] - 0",
            "      big_insert [14] 2 3",
            "Triggers [14] - 0",
            "  big_insert [14] 3 3",
            "  customers_added [14] 3 3",
            "Indexes [11] - 0",
            "  sqlite_autoindex_customers_1 [11] 5 5",
            "  zz_name [11] 5 5",
            "  aa_qty [11] 5 5",
        };
        QCOMPARE(DumpTree(TreeOf(*window)), expected);
        // A clean fill reports no messages.
        QVERIFY(fixture->reporter.messages.empty());
    }

    // The engine finds a trigger's table by its name in any ASCII letter case; a name with
    // blanks around it is read as the catalogue holds it.
    void triggerWrittenInOtherLetterCaseStandsUnderItsTable() {
        // The trigger names ONE_LINE in upper case, and the second table's name begins with a
        // blank.
        fixture->data.DatabaseFile =
            fixture->MakeDatabase("case.db3",
                                  "CREATE TABLE one_line (a);"
                                  "CREATE TRIGGER tr AFTER INSERT ON ONE_LINE BEGIN SELECT 1; END;"
                                  "CREATE TABLE \" lead\" (b PRIMARY KEY);");
        window->FillTree();
        QTreeWidget& tree = TreeOf(*window);
        QVERIFY(FindNode(tree, "Tables/one_line/Triggers/tr") != nullptr);
        QVERIFY(FindNode(tree, "Tables/ lead/Fields/b") != nullptr);
        QVERIFY(FindNode(tree, "Tables/ lead/Indexes/PRIMARY KEY(b)") != nullptr);
        QVERIFY(fixture->reporter.messages.empty());
    }

    void fillWritesPaneAndStatusSelectsTablesAndDisconnects() {
        // The user collate set here is expected in the information pane.
        fixture->data.UserCollate = "ASCII";
        window->FillTree();
        QTreeWidget& tree = TreeOf(*window);
        // Only the roots are expanded; every node directly under them stays collapsed.
        for (int i = 0; i < tree.topLevelItemCount(); ++i) {
            QVERIFY(tree.topLevelItem(i)->isExpanded());
            for (int j = 0; j < tree.topLevelItem(i)->childCount(); ++j) {
                QVERIFY(!tree.topLevelItem(i)->child(j)->isExpanded());
            }
        }
        // After a fill the first root, Tables, is the current node.
        QCOMPARE(tree.currentItem(), tree.topLevelItem(0));
        QVERIFY(!fixture->data.Connected());

        const QStringList pane =
            window->findChild<QPlainTextEdit*>("informationPane")->toPlainText().split(u'\n');
        // The pane has six lines, and the first one is empty.
        QCOMPARE(pane.size(), 6);
        QCOMPARE(pane.mid(0, 3), QStringList({"", "Server info", "-----------"}));
        QVERIFY(pane[3].startsWith("Version: 3."));
        QCOMPARE(pane[4], QStringLiteral("User collate: ASCII"));
        QCOMPARE(pane[5], QStringLiteral("DLL driver: libsqlite3.so.0"));
        const QString status = window->statusBar()->findChild<QLabel*>()->text();
        // The status text starts with a blank and holds the full database path.
        QCOMPARE(status, " Database file: " + QString::fromStdString(fixture->data.DatabaseFile));
    }

    // The title names the open database file before the program, as desktop programs do.
    void theTitleNamesTheOpenDatabaseFile() {
        QCOMPARE(window->windowTitle(), QStringLiteral("SQLite 3"));
        // The title uses the file name with its extension, not the full path.
        fixture->data.DatabaseFile = fixture->MakeDatabase("chinook.sqlite", "CREATE TABLE t (a);");
        window->FillTree();
        QCOMPARE(window->windowTitle(), QStringLiteral("chinook.sqlite - SQLite 3"));
    }

    // Names that hold a right-to-left override, other invisible marks, control characters or
    // line breaks show them as visible escapes, so that no name passes for another; the
    // commands still act on the names themselves.
    void hiddenCharactersInNamesShowAsEscapes() {
        // The names contain a right-to-left override (U+202E), a zero-width space (U+200B), a
        // newline, a tab and a BEL character.
        fixture->data.DatabaseFile = fixture->MakeDatabase(
            "tricky.db3",
            "CREATE TABLE \"x\u202Eevil\" (\"two\nlines\" TEXT, \"tab\tbell\x07\" TEXT);"
            "CREATE TRIGGER \"t\u200Bz\" AFTER INSERT ON \"x\u202Eevil\" BEGIN SELECT 1; END;"
            "INSERT INTO \"x\u202Eevil\" VALUES ('a', 'b');");
        window->FillTree();
        QTreeWidget& tree = TreeOf(*window);
        // These paths spell the escapes as plain text, a backslash followed by letters, which is
        // how the nodes are shown.
        for (const char* path :
             {"Tables/x\\u202Eevil/Fields/two\\nlines",
              "Tables/x\\u202Eevil/Fields/tab\\tbell\\x07", "Triggers/t\\u200Bz"}) {
            QVERIFY2(FindNode(tree, QString::fromUtf8(path)) != nullptr, path);
        }
        // NodeName returns the real name with the invisible character, not the shown escape.
        QCOMPARE(NodeName(FindNode(tree, "Triggers/t\\u200Bz")), QString::fromUtf8("t\u200Bz"));

        // The definition of the trigger is found by its real name.
        ClickNode(tree, *FindNode(tree, "Triggers/t\\u200Bz"));
        // Return on the selected trigger opens its definition in a single MDI sub-window.
        QTest::keyClick(&tree, Qt::Key_Return);
        QCOMPARE(window->Area().subWindowList().size(), 1);
        // The only sub-window is taken to be a SqlWindow, so its result lines can be read.
        auto* definition = static_cast<SqlWindow*>(window->Area().subWindowList().first());
        std::string text;
        for (const std::string& line : definition->Results().Lines()) text += line + "\n";
        // The definition text is the trigger's own SQL, which proves the lookup used the real
        // name.
        QVERIFY2(text.find("AFTER INSERT ON") != std::string::npos, text.c_str());
    }

    // A driver that fails after one that worked: the pane names the failed driver and no
    // longer shows the version of the engine loaded before.
    void aFailedDriverShowsNoVersionBesideIt() {
        window->FillTree();
        QPlainTextEdit& inf = *window->findChild<QPlainTextEdit*>("informationPane");
        QVERIFY(inf.toPlainText().split(u'\n').value(3).startsWith("Version: 3."));
        // The path names a library inside the fixture directory that cannot be loaded.
        const std::string broken = fixture->Path("libbroken.so");
        fixture->data.DriverLibrary = broken;
        window->FillTree();
        const QStringList pane = inf.toPlainText().split(u'\n');
        // The Version line stays, but it is empty rather than holding the earlier version.
        QCOMPARE(pane.value(3), QStringLiteral("Version: "));
        QCOMPARE(pane.value(5), "DLL driver: " + QString::fromStdString(broken));
        QVERIFY(!fixture->reporter.messages.empty());
        // The first reported message begins with the load failure and a CR LF line break.
        QVERIFY(fixture->reporter.messages[0].starts_with("Could not load SQLite library\r\n"));
    }

    void emptyDatabaseGivesFourEmptyRoots() {
        // A file name that looks like markup is shown as it is.
        fixture->data.DatabaseFile = fixture->MakeDatabase("<b>empty.db3", "");
        window->FillTree();
        QCOMPARE(DumpTree(TreeOf(*window)), QStringList({"Tables [3] - 0", "Views [4] - 0",
                                                         "Triggers [14] - 0", "Indexes [11] - 0"}));
        const QLabel* status = window->statusBar()->findChild<QLabel*>();
        // The status label is plain text, so "<b>" is shown literally rather than as bold markup.
        QCOMPARE(status->textFormat(), Qt::PlainText);
        QVERIFY(status->text().endsWith(QStringLiteral("/<b>empty.db3")));
        // An empty database still allows a new SQL window, but Show data is off because the
        // current node is the Tables root.
        QVERIFY(ActionEnabled(*window, "newSqlWindowAction"));
        QVERIFY(!ActionEnabled(*window, "showDataAction"));
    }

    void commandsFollowTheSelectedNode_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("showEnabled");
        QTest::addColumn<bool>("ddeEnabled");
        // Each row gives a node path, whether Show data and Show definition are on, and whether
        // the DDE snippet is on. The DDE snippet is on only for a table and the nodes under that
        // table; the same object reached under a root or a view leaves it off.
        QTest::newRow("root") << "Tables" << false << false;
        QTest::newRow("table") << "Tables/customers" << true << true;
        QTest::newRow("group") << "Tables/customers/Fields" << false << false;
        QTest::newRow("column") << "Tables/customers/Fields/id" << true << true;
        QTest::newRow("primary key") << "Tables/customers/Indexes/PRIMARY KEY(id)" << true << true;
        QTest::newRow("index of table") << "Tables/customers/Indexes/zz_name" << true << true;
        QTest::newRow("index under root") << "Indexes/zz_name" << true << false;
        QTest::newRow("trigger of table")
            << "Tables/customers/Triggers/customers_added" << true << true;
        QTest::newRow("table trigger under root") << "Triggers/customers_added" << true << false;
        QTest::newRow("view") << "Views/big" << true << false;
        QTest::newRow("view column") << "Views/big/Fields/name" << true << false;
        QTest::newRow("trigger of view") << "Views/big/Triggers/big_insert" << true << false;
        QTest::newRow("trigger under root") << "Triggers/big_insert" << true << false;
    }
    void commandsFollowTheSelectedNode() {
        QFETCH(QString, path);
        QFETCH(bool, showEnabled);
        QFETCH(bool, ddeEnabled);
        window->FillTree();
        QTreeWidgetItem* node = FindNode(TreeOf(*window), path);
        QVERIFY(node != nullptr);
        // Making the node current is enough to update the command states.
        TreeOf(*window).setCurrentItem(node);
        for (const char* name :
             {"showDataAction", "showDefinitionAction", "showDataAction", "showDefinitionAction"}) {
            QCOMPARE(ActionEnabled(*window, name), showEnabled);
        }
        // The export writes the whole schema: whatever node is selected, even none.
        QVERIFY(window->findChild<QMenu*>("exportMetadataMenu")->menuAction()->isEnabled());
        // The DDE snippet command follows the node kind, as set out in the rows.
        QCOMPARE(ActionEnabled(*window, "codeSnippetAction"), ddeEnabled);
        for (const char* name :
             {"newSqlWindowAction", "newSqlWindowAction", "builderAction", "builderAction"}) {
            QVERIFY(ActionEnabled(*window, name));
        }
    }

    void rightClickSelectsTheNodeUnderThePointerAndSetsThePopup() {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->FillTree();
        QTreeWidget& tree = TreeOf(*window);
        auto* popup = window->findChild<QMenu*>("treePopup");
        struct Case {
            const char* path;  // null: empty space below the last node
            bool show;
            bool dde;
        };
        for (const Case& c : {Case{"Tables/customers", true, true}, Case{"Views/big", true, false},
                              Case{nullptr, false, false}}) {
            QTreeWidgetItem* node = c.path ? FindNode(tree, c.path) : nullptr;
            // With no node, the click lands 5 pixels in from the left and 3 above the bottom of
            // the viewport, where no node is expected to lie.
            const QPoint where = node ? tree.visualItemRect(node).center()
                                      : QPoint(5, tree.viewport()->height() - 3);
            QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, where);
            // The pop-up opens through the event loop, so its visibility is polled.
            QTRY_VERIFY(popup->isVisible());
            QCOMPARE(tree.currentItem(), node);
            // A right-click on empty space clears both the current node and the selection.
            QCOMPARE(tree.selectedItems().isEmpty(), node == nullptr);
            QCOMPARE(window->findChild<QAction*>("showDataPopupEntry")->isEnabled(), c.show);
            QCOMPARE(window->findChild<QAction*>("showDefinitionPopupEntry")->isEnabled(), c.show);
            QCOMPARE(window->findChild<QAction*>("codeSnippetAction")->isEnabled(), c.dde);
            // The pop-up is closed so the next case can open it again.
            popup->close();
        }
    }

    void refreshAfterCreateReselectsTheSamePosition() {
        // The notifier is attached so that the schema changes caused by commands reach the window.
        QtMainNotifier notifier(*window);
        fixture->data.SetNotifier(&notifier);
        window->FillTree();
        QTreeWidget& tree = TreeOf(*window);
        tree.setCurrentItem(FindNode(tree, "Tables/customers"));
        const int position = NodePosition(tree, tree.currentItem());

        TextLines results;
        // The CREATE command notifies a schema change, and the refresh it causes is posted to the
        // window rather than run at once.
        fixture->data.RunCommand("CREATE TABLE aardvark (x INTEGER)", results);
        // Posted: nothing happens until the event loop runs.
        QVERIFY(FindNode(tree, "Tables/aardvark") == nullptr);
        QTRY_VERIFY(FindNode(tree, "Tables/aardvark") != nullptr);
        // Aardvark sorts before customers, so it now sits at the row customers had, and the row
        // number is kept rather than the node.
        QCOMPARE(tree.currentItem(), FindNode(tree, "Tables/aardvark"));
        QCOMPARE(NodePosition(tree, tree.currentItem()), position);
        // The notifier is detached before it goes out of scope, while the data still refers to it.
        fixture->data.SetNotifier(nullptr);
    }

    void refreshReselectsADeepNodeByExpandingItsAncestors() {
        window->FillTree();
        QTreeWidget& tree = TreeOf(*window);
        QTreeWidgetItem* column = FindNode(tree, "Views/big/Fields/name");
        tree.setCurrentItem(column);
        const int position = NodePosition(tree, column);
        // A temporary notifier posts the refresh; sending the posted meta-calls runs it now
        // instead of waiting for the event loop.
        QtMainNotifier(*window).SchemaChanged(SchemaChange::Create);
        QCoreApplication::sendPostedEvents(window.get(), QEvent::MetaCall);
        QCOMPARE(NodePosition(tree, tree.currentItem()), position);
        QCOMPARE(tree.currentItem()->text(0), QStringLiteral("name"));
        // The deep column is made current again by expanding its Fields group and the view big
        // above it.
        QVERIFY(tree.currentItem()->parent()->isExpanded());
        QVERIFY(tree.currentItem()->parent()->parent()->isExpanded());
    }

    void aRefreshAskedForDuringARebuildRunsAfterIt() {
        // While the rebuild lets the window process its events, an SQL window creates a table.
        QtMainNotifier notifier(*window);
        fixture->data.SetNotifier(&notifier);
        // A zero timer fires while FillTree processes events, so the table is created in the
        // middle of the rebuild.
        QTimer::singleShot(0, [this] {
            TextLines results;
            fixture->data.RunCommand("CREATE TABLE aardvark (x INTEGER)", results);
        });
        window->FillTree();
        QTreeWidget& tree = TreeOf(*window);
        // The rebuild that was running finishes with the 8 entries of the shop database, without
        // the new table.
        QCOMPARE(window->Entries().size(), std::size_t{8});
        QVERIFY(FindNode(tree, "Tables/aardvark") == nullptr);
        QTRY_VERIFY(FindNode(tree, "Tables/aardvark") != nullptr);
        // The follow-up rebuild adds the new table, giving 9 entries, and reports no errors.
        QCOMPARE(window->Entries().size(), std::size_t{9});
        QVERIFY(fixture->reporter.messages.empty());
        fixture->data.SetNotifier(nullptr);
    }

    void closingDuringARebuildWaitsForIt() {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The queued close runs inside FillTree's event processing, where it has to wait for the
        // rebuild to end.
        QMetaObject::invokeMethod(window.get(), &QWidget::close, Qt::QueuedConnection);
        window->FillTree();
        // The rebuild completed despite the close request.
        QCOMPARE(window->Entries().size(), std::size_t{8});
        QTRY_VERIFY(!window->isVisible());
        // After the deferred close the entries are cleared and the settings file has been written.
        QVERIFY(window->Entries().empty());
        QVERIFY(QFile::exists(QString::fromStdString(fixture->IniPath())));
    }

  private:
    std::unique_ptr<UiFixture> fixture;
    std::unique_ptr<MainWindow> window;
};

QTEST_MAIN(ObjectTreeTest)
#include "object_tree_test.moc"
