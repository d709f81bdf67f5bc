// The main window's commands that open windows, driven through the tree, the tool buttons and
// the menus: New window, Show data, Show object definition, the code snippet, SQL help, About.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include "services/settings/ini_file.h"
#include "services/settings/settings.h"
#include "ui/help/sql_help_window.h"
#include "ui/main/main_window.h"
#include "ui/main/qt_main_notifier.h"
#include "ui/qt_text.h"
#include "ui/sqlwindow/command_editor.h"
#include "ui/sqlwindow/results_view.h"
#include "ui/sqlwindow/sql_window.h"
#include "ui_test_support.h"

using namespace tabellon;

namespace {

using Lines = std::vector<std::string>;

// Takes the last sub-window in creation order, which is the one opened most recently. It returns
// nullptr when the area is empty, or when that window is not a SqlWindow, because qobject_cast
// fails. Most callers dereference the result straight away, so they rely on a window having just
// been opened.
SqlWindow* NewestWindow(MainWindow& window) {
    const auto children = window.Area().subWindowList(QMdiArea::CreationOrder);
    return children.isEmpty() ? nullptr : qobject_cast<SqlWindow*>(children.last());
}

}  // namespace

// Qt Test runs each private slot in turn and calls init before each one and cleanup after it.
// Every test therefore starts with a fresh fixture, database and main window.
class WindowCommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<UiFixture> fixture;
    // Created by the fixture. cleanup resets it before the fixture, which is the same order that
    // member destruction would give.
    std::unique_ptr<MainWindow> window;
    // Collects every URL that the main window asks to open through its OpenUrl dialog hook, so the
    // help test can check the request without launching any viewer. It belongs to the test object,
    // not the fixture, so it outlives a single test.
    QList<QUrl> opened;

    // Looks a tree item up by its slash-separated path. On a miss, qFatal stops the run and prints
    // the whole tree and every reported message, so the returned reference always points at a real
    // node.
    QTreeWidgetItem& Node(const QString& path) {
        QTreeWidgetItem* node = FindNode(TreeOf(*window), path);
        if (node == nullptr) {
            QStringList errors;
            for (const auto& m : fixture->reporter.messages) errors << ToQt(m);
            qFatal("no node %s in\n%s\n%s", qPrintable(path),
                   qPrintable(DumpTree(TreeOf(*window)).join(u'\n')),
                   qPrintable(errors.join(u'\n')));
        }
        return *node;
    }
    // Selects a node by a click and hands the keyboard focus to the tree.
    void Select(const QString& path) {
        QTreeWidget& tree = TreeOf(*window);
        ClickNode(tree, Node(path));
        tree.setFocus();
        // Looks the node up again and compares it, which confirms that the click really made it
        // the current item before any keyboard command relies on it.
        QCOMPARE(tree.currentItem(), &Node(path));
    }
    // Counts every sub-window in the area, not only SqlWindows. The converted list size lets tests
    // compare it against std::size_t literals.
    std::size_t WindowCount() const {
        return static_cast<std::size_t>(window->Area().subWindowList().size());
    }

  private slots:
    void init() {
        fixture = std::make_unique<UiFixture>();
        window = fixture->MakeWindow();
        // After the window has read its settings, which name no database.
        fixture->data.DatabaseFile = fixture->MakeDatabase(
            "c.db3",
            "CREATE TABLE customer (id INTEGER PRIMARY KEY, code TEXT UNIQUE, price FLOAT);"
            "CREATE INDEX ix_price ON customer (price);"
            "CREATE TRIGGER tr_customer AFTER INSERT ON customer BEGIN SELECT 1; END;"
            "INSERT INTO customer VALUES (1, 'A', 2.5);"
            "CREATE TABLE \"order items\" (n INTEGER);"
            "INSERT INTO \"order items\" VALUES (42);"
            "CREATE TABLE \"it's\" (a);"
            "CREATE VIEW v AS SELECT id FROM customer;");
        // Must be cleared here because, unlike the fixture, this list is not rebuilt between
        // tests.
        opened.clear();
        // The lambda captures this. cleanup destroys the window, and the hook with it, before the
        // test object goes away.
        window->Dialogs().OpenUrl = [this](const QUrl& url) { opened << url; };
        window->show();
        // Key and mouse events reach a widget reliably only once it is exposed on screen.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Called after DatabaseFile is set, so the nodes looked up by path, such as
        // Tables/customer, come from the database created above.
        window->FillTree();
    }
    void cleanup() {
        window.reset();
        fixture.reset();
    }

    // The menu entry and the tool button both trigger newSqlWindowAction. Each one adds a window:
    // the count goes from 1 to 2.
    void newWindowFromMenuAndButtonOpensAnEmptyWindow() {
        ChooseFromMenuBar(*window, {"SQL", "newSqlWindowAction"});
        QCOMPARE(WindowCount(), std::size_t{1});
        SqlWindow* sql = NewestWindow(*window);
        QVERIFY(sql->Command().text().startsWith("/* SQL command"));
        QVERIFY(sql->ConvertEnabled());
        QTest::mouseClick(ButtonOf(*window, "newSqlWindowAction"), Qt::LeftButton);
        QCOMPARE(WindowCount(), std::size_t{2});
    }

    // The tree is rebuilt when the engine's schema changed, not when a text holds a word.
    void theTreeIsRebuiltAfterADropAndNotAfterAnInsertNamingCreate() {
        // The notification reaches the main window as in the program.
        QtMainNotifier notifier(*window);
        // The notifier is a local, so it has to be detached before it is destroyed. Unset is
        // declared after it, so its destructor runs first, and it also runs when a failed QCOMPARE
        // returns from the test early.
        fixture->data.SetNotifier(&notifier);
        const struct Unset {
            DataModule& data;
            ~Unset() { data.SetNotifier(nullptr); }
        } unset{fixture->data};
        ChooseFromMenuBar(*window, {"SQL", "newSqlWindowAction"});
        SqlWindow* sql = NewestWindow(*window);
        // Ctrl+A selects the editor's whole text, so the typed statement replaces it. F3 then runs
        // it, and each statement must end with "OK" as its last result line.
        const auto run = [&](const char* text) {
            QWidget* editor = Focus(sql->Command());
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, text);
            QTest::keyClick(editor, Qt::Key_F3);
            QVERIFY(WaitForRun(*sql));
            QCOMPARE(sql->Results().Lines().back(), std::string("OK"));
        };
        // A mark on a node survives only as long as the tree is not rebuilt.
        constexpr int kMark = Qt::UserRole + 77;
        // (After the rebuilds that opening the program and the window bring.)
        QTest::qWait(300);
        // The custom role is a mark that only this item carries. A rebuilt tree makes new items
        // without it, so the mark disappearing shows that a rebuild happened.
        Node("Tables/customer").setData(0, kMark, 1);
        QTest::qWait(50);
        QCOMPARE(Node("Tables/customer").data(0, kMark).toInt(), 1);
        // The words CREATE and DROP appear only inside string values here. The mark must survive,
        // because the schema did not change.
        run("INSERT INTO \"it's\" VALUES('CREATE me'); UPDATE \"it's\" SET a = 'DROP it'");
        QTest::qWait(50);
        QCOMPARE(Node("Tables/customer").data(0, kMark).toInt(), 1);
        // Here CREATE sits in an SQL comment. Again no rebuild may follow.
        run("INSERT INTO \"order items\" VALUES(43) -- CREATE later");
        QTest::qWait(50);
        QCOMPARE(Node("Tables/customer").data(0, kMark).toInt(), 1);
        // A real schema change. QTRY waits until the rebuilt tree has dropped the table's node,
        // and the customer node found afterwards is a new item with no mark.
        run("DROP TABLE \"it's\"");
        QTRY_VERIFY(FindNode(TreeOf(*window), QStringLiteral("Tables/it's")) == nullptr);
        QVERIFY(!Node("Tables/customer").data(0, kMark).isValid());
    }

    void showDataOfATableByDoubleClickRunsItsSelect() {
        QTreeWidget& tree = TreeOf(*window);
        QTreeWidgetItem& node = Node("Tables/order items");
        ClickNode(tree, node);
        // Double-clicks at the centre of the node's rectangle, given in viewport coordinates as
        // QTest expects.
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {},
                           tree.visualItemRect(&node).center());
        QCOMPARE(WindowCount(), std::size_t{1});
        SqlWindow* sql = NewestWindow(*window);
        QCOMPARE(sql->Command().Lines(), Lines{"SELECT * FROM \"order items\""});
        // Shown from the table's pages or run, the lines read the same.
        const ResultsView& results = sql->Results();
        QCOMPARE(results.LineText(0), QStringLiteral("SELECT * FROM \"order items\""));
        // The stored value 42 appears right-aligned in a ten-character column followed by " | ".
        QCOMPARE(results.LineText(3), QStringLiteral("        42 | "));
        QVERIFY(sql->ConvertEnabled());
        // An empty reporter means the run raised no error message.
        QVERIFY(fixture->reporter.messages.empty());
    }

    void showDataOfAViewAndOfAPlainTableFromButtonAndMenu() {
        // Covers both entry points: the tool button for a view and the menu for a table.
        Select("Views/v");
        QTest::mouseClick(ButtonOf(*window, "showDataAction"), Qt::LeftButton);
        QCOMPARE(NewestWindow(*window)->Command().Lines(), Lines{"SELECT * FROM v"});
        // Lets the view's run finish before the tree selection changes for the next command.
        QVERIFY(WaitForRun(*NewestWindow(*window)));
        Select("Tables/customer");
        ChooseFromMenuBar(*window, {"SQL", "showDataAction"});
        QCOMPARE(NewestWindow(*window)->Results().LineText(0),
                 QStringLiteral("SELECT * FROM customer"));
    }

    // On a column node, Show data puts nothing in the command editor. The results show the owning
    // table's CREATE statement instead.
    void showDataOnAColumnShowsTheDefinition() {
        Select("Tables/customer/Fields/price");
        QTest::mouseClick(ButtonOf(*window, "showDataAction"), Qt::LeftButton);
        SqlWindow* sql = NewestWindow(*window);
        QVERIFY(sql->Command().Lines().empty());
        QCOMPARE(sql->Results().Lines().front(),
                 std::string("CREATE TABLE customer (id INTEGER PRIMARY KEY, code TEXT UNIQUE, "
                             "price FLOAT)"));
    }

    void definitionOfATableListsItsIndexesAndTriggers() {
        Select("Tables/customer");
        // Return on a selected table node opens its definition, the same as Show object
        // definition.
        QTest::keyClick(&TreeOf(*window), Qt::Key_Return);
        QCOMPARE(WindowCount(), std::size_t{1});
        SqlWindow* sql = NewestWindow(*window);
        QCOMPARE(sql->Results().Lines(),
                 (Lines{"CREATE TABLE customer (id INTEGER PRIMARY KEY, code TEXT UNIQUE, "
                        "price FLOAT)",
                        ";",
                        "",  // the automatic index of UNIQUE has no statement of its own
                        ";", "CREATE INDEX ix_price ON customer (price)", ";",
                        "CREATE TRIGGER tr_customer AFTER INSERT ON customer BEGIN SELECT 1; END",
                        ";"}));
        QVERIFY(sql->Results().SqlHighlighting());
        QVERIFY(sql->ConvertEnabled());
        // The definition was read without leaving a connection open.
        QVERIFY(!fixture->data.Connected());
        // Convert gives the script that drops and re-creates it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        QCOMPARE(sql->Command().Lines().front(), std::string("-- DROP TABLE customer;"));
    }

    // One row for each node kind besides a whole table: a primary key listed under its table, a
    // standalone index, a trigger, and a table whose name needs quoting.
    void definitionOfOtherNodes_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("primary key") << "Tables/customer/Indexes/PRIMARY KEY(id)"
                                     << "PRIMARY KEY(id)";
        QTest::newRow("index") << "Indexes/ix_price"
                               << "CREATE INDEX ix_price ON customer (price)";
        QTest::newRow("trigger") << "Triggers/tr_customer"
                                 << "CREATE TRIGGER tr_customer AFTER INSERT ON customer BEGIN "
                                    "SELECT 1; END";
        QTest::newRow("apostrophe") << "Tables/it's"
                                    << "CREATE TABLE \"it's\" (a)";
    }
    void definitionOfOtherNodes() {
        QFETCH(QString, path);
        QFETCH(QString, firstLine);
        Select(path);
        QTest::mouseClick(ButtonOf(*window, "showDefinitionAction"), Qt::LeftButton);
        SqlWindow* sql = NewestWindow(*window);
        QVERIFY(sql != nullptr);
        QCOMPARE(ToQt(sql->Results().Lines().front()), firstLine);
        // A primary key's definition is a single line, unlike a table's definition, which also
        // lists its indexes and triggers.
        if (path.contains("PRIMARY")) QCOMPARE(sql->Results().Lines().size(), std::size_t{1});
        QVERIFY(fixture->reporter.messages.empty());
    }

    void theSnippetWindowFromThePopupMenu() {
        QTreeWidget& tree = TreeOf(*window);
        QTreeWidgetItem& node = Node("Tables/customer/Indexes/ix_price");
        // A right click opens the popup menu. QTRY waits for it because the menu may appear after
        // the click returns.
        ClickNode(tree, node, Qt::RightButton);
        QTRY_VERIFY(OpenMenu() != nullptr);
        ChooseByKeys(*OpenMenu(), {"codeSnippetAction"});
        QTRY_COMPARE(WindowCount(), std::size_t{1});
        SqlWindow* sql = NewestWindow(*window);
        QCOMPARE(sql->Results().Lines(),
                 (Lines{"-- insert SQL", "INSERT INTO customer", " (id,code,price)", "VALUES(",
                        "  IntToStr(id) + ',' +", "  #39 + code.Text + #39 + ',' +",
                        "  FloatToStr(price) + ',' +", "...)", "", "-- update SQL",
                        "UPDATE customer SET(", "  'id = ' + IntToStr(id) + ',' +",
                        "  'code = ' + #39 + code.Text + #39 + ',' +",
                        "  'price = ' + FloatToStr(price) + ',' +", "...)"}));
        // The snippet lands only in the results. The command editor stays empty.
        QVERIFY(sql->Command().Lines().empty());
    }

    void sqlHelpOpensTheDocumentBesideTheProgram() {
        // An empty file beside the program is enough for the command to choose it here, rather
        // than the built-in reference.
        QFile chm(ToQt(fixture->Path("sql.chm")));
        QVERIFY(chm.open(QIODevice::WriteOnly));
        chm.close();
        QTest::mouseClick(ButtonOf(*window, "sqlHelpAction"), Qt::LeftButton);
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(ToQt(fixture->Path("sql.chm")))});
        // When the document is handed to OpenUrl, no help window is created.
        QVERIFY(window->findChild<SqlHelpWindow*>() == nullptr);
    }

    void sqlHelpWithoutTheDocumentShowsOurReferenceAndFinds() {
        // Without sql.chm, the reference copied from the build's TABELLON_SQL_HELP is shown in its
        // own window and no URL is opened.
        QVERIFY(QFile::copy(TABELLON_SQL_HELP, ToQt(fixture->Path("sql_help.html"))));
        ChooseFromMenuBar(*window, {"Help", "sqlHelpAction"});
        QVERIFY(opened.isEmpty());
        auto* help = window->findChild<SqlHelpWindow*>();
        QVERIFY(help != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        auto* text = help->findChild<QTextBrowser*>("helpText");
        QVERIFY(text->toPlainText().contains("PRAGMA table_info(table)"));
        QLineEdit* find = help->findChild<QLineEdit*>("findField");
        find->setFocus();
        QTest::keyClicks(find, "foreign_key");
        QTest::keyClick(find, Qt::Key_Return);
        // The first Return finds the first occurrence and selects it.
        QCOMPARE(text->textCursor().selectedText(), QStringLiteral("foreign_key"));
        const int first = text->textCursor().position();
        // A second Return with the same text moves on to a later occurrence.
        QTest::keyClick(find, Qt::Key_Return);
        QVERIFY(text->textCursor().position() != first);
        // keyClicks appends to the field, so the search text becomes "foreign_keyzzqx", which
        // occurs nowhere.
        QTest::keyClicks(find, "zzqx");
        QTest::keyClick(find, Qt::Key_Return);
        QCOMPARE(help->findChild<QLabel*>("findOutcome")->text(), QStringLiteral("not found"));
        // The command shows the same window again rather than a second one.
        QTest::mouseClick(ButtonOf(*window, "sqlHelpAction"), Qt::LeftButton);
        QCOMPARE(window->findChildren<SqlHelpWindow*>().size(), 1);
    }

    void theReferenceIsFoundWhereAnInstalledProgramKeepsIt() {
        QDir(fixture->dir.path()).mkpath("bin");
        QDir(fixture->dir.path()).mkpath("share/tabellon");
        QVERIFY(
            QFile::copy(TABELLON_SQL_HELP, ToQt(fixture->Path("share/tabellon/sql_help.html"))));
        // Given a bin folder, the lookup finds the reference in the sibling share/tabellon folder.
        QCOMPARE(SqlHelpPath(fixture->Path("bin")), fixture->Path("share/tabellon/sql_help.html"));
        QDir(fixture->dir.path()).mkpath("elsewhere/bin");
        // elsewhere/bin has no share/tabellon beside it, so the result is an empty string.
        QCOMPARE(SqlHelpPath(fixture->Path("elsewhere/bin")), std::string());
    }

    void theAboutBoxShowsItsTextsAndClosesOnEscape() {
        QString title, product, description, version;
        int links = -1;
        QSize size;
        bool closed = false;
        // The modal dialog blocks the click below, so its texts are read inside this callback,
        // before Escape closes it. The outer variables are captured by reference.
        WhenModal([&](QWidget* modal) {
            title = modal->windowTitle();
            size = modal->size();
            product = modal->findChild<QLabel*>("productName")->text();
            description = modal->findChild<QLabel*>("descriptionLabel")->text();
            version = modal->findChild<QLabel*>("versionLabel")->text();
            // Counts labels whose object names end in "Link".
            links =
                static_cast<int>(modal->findChildren<QLabel*>(QRegularExpression("Link$")).size());
            QTest::keyClick(modal, Qt::Key_Escape);
            // Checked immediately after Escape, while the callback still holds the dialog.
            closed = !modal->isVisible();
        });
        QTest::mouseClick(ButtonOf(*window, "aboutAction"), Qt::LeftButton);
        QVERIFY(closed);
        QCOMPARE(title, QStringLiteral("About"));
        QCOMPARE(size, QSize(432, 278));
        QCOMPARE(product, QStringLiteral("Tabellon"));
        QCOMPARE(
            description,
            QStringLiteral("Linux application to manage SQLite3 database. Development tool for \n"
                           "managing all database objects (tables, views, indexes, triggers).\n"
                           "Export schema and data to InterBASE, Firebird and other databases."));
        // The build's version; a build that names no address shows no placeholder link.
        QCOMPARE(version, QString::fromUtf8("Version " TABELLON_VERSION));
        QCOMPARE(links, 0);
        // After closing, no dialog remains as a child of the main window.
        QVERIFY(window->findChild<QDialog*>() == nullptr);
    }

    void theHeightOfTheLastClosedWindowIsWrittenAtClose() {
        // The height preset in the shared context that the first new window starts from.
        fixture->context.commandPaneHeight = 128;
        QTest::mouseClick(ButtonOf(*window, "newSqlWindowAction"), Qt::LeftButton);
        QPointer<SqlWindow> first = NewestWindow(*window);
        // The user drags the splitter 40 pixels down.
        QWidget* handle = first->findChild<QSplitter*>("paneSplitter")->handle(1);
        // The horizontal middle of the handle, one pixel below its top edge, so the press lands on
        // the handle itself.
        const QPoint grip(handle->width() / 2, 1);
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QTest::mouseMove(handle, grip + QPoint(0, 40));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, 40));
        const int dragged = first->CommandPaneHeight();
        // Allows two pixels either way around 178 for rounding in the splitter.
        QVERIFY2(qAbs(dragged - 178) <= 2, qPrintable(QString::number(dragged)));
        first->Command().setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
        // The QPointer becomes null once Ctrl+F4 has deleted the window.
        QTRY_VERIFY(first.isNull());
        // Closing a window hands its command pane height back to the context.
        QCOMPARE(fixture->context.commandPaneHeight, dragged);
        // A window still open at the end hands nothing on.
        QTest::mouseClick(ButtonOf(*window, "newSqlWindowAction"), Qt::LeftButton);
        // This window is still open when the program closes, so the resize must not change the
        // value written to the ini file.
        NewestWindow(*window)->resize(408, 300);
        window->close();
        // SPLITTER3 holds the dragged height of the last window that was closed before the program
        // ended.
        QCOMPARE(IniFile(fixture->IniPath()).ReadInteger("SIZE", "SPLITTER3", 0), dragged);
    }
};

// QTEST_MAIN provides main, which runs every private slot. Including the moc file is required
// because Q_OBJECT is declared in this .cpp.
QTEST_MAIN(WindowCommandsTest)
#include "window_commands_test.moc"
