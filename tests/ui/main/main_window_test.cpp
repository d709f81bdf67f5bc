// Start-up, settings, activation and closing of the main window.
#include "ui/main/main_window.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "services/settings/ini_file.h"
#include "services/settings/settings.h"
#include "ui_test_support.h"

using namespace tabellon;

namespace {

// The name must be the object name of a QAction in the window, and the lookup result is used
// directly.
bool ActionEnabled(MainWindow& window, const char* name) {
    return window.findChild<QAction*>(QString::fromLatin1(name))->isEnabled();
}

// A caption as the user reads it: the access-key mark gone, a doubled "&" shown as one.
QString Shown(const QString& caption) {
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // An "&" that has a character after it is skipped, and that next character is kept
        // whatever it is. So "&File" reads "File" and "&&" reads "&". A trailing "&" has nothing
        // after it and is kept.
        if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
        shown += caption[i];
    }
    return shown;
}

// Every entry of a menu as "Menu/Entry", sub-menus as "Menu/Sub/Entry", separators as "-".
void DumpMenu(const QString& path, const QMenu& menu, QStringList& out) {
    // Separators become "-", sub-menus recurse with their shown title added to the path, and other
    // entries are listed under the path.
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            out << path + "/-";
        } else if (action->menu() != nullptr) {
            DumpMenu(path + "/" + Shown(action->text()), *action->menu(), out);
        } else {
            out << path + "/" + Shown(action->text());
        }
    }
}

// The sizes run in pane order, so value(0) is the first pane and value(1) is the second.
QList<int> SplitterSizes(MainWindow& window, const char* name) {
    return window.findChild<QSplitter*>(QString::fromLatin1(name))->sizes();
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void menusButtonsAndPopupReadAsTheUserSeesThem() {
        UiFixture fixture;
        auto window = fixture.MakeWindow();
        QStringList menus;
        // Only menus directly under the menu bar are taken as top-level menus; sub-menus are
        // reached through DumpMenu, so they are not listed twice.
        for (const QMenu* menu :
             window->menuBar()->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) {
            DumpMenu(Shown(menu->title()), *menu, menus);
        }
        QCOMPARE(menus, QStringList({
                            "File/Open or Create database",
                            "File/Export metadata/SQLite syntax",
                            "File/Export metadata/Interbase/Firebird syntax",
                            "File/Export metadata/Paradox BDE syntax",
                            "File/Export metadata/-",
                            "File/Export metadata/Firebird 3 script",
                            "File/Export metadata/Firebird 3 script with data",
                            "File/Import CSV/TSV file...",
                            "File/Export database as SQL...",
                            "File/-",
                            "File/Exit",
                            "SQL/New window",
                            "SQL/-",
                            "SQL/Show data",
                            "SQL/Show object definition",
                            "SQL/-",
                            "SQL/SQL builder",
                            "SQL/Schema diagram",
                            "Window/Cascade",
                            "Window/Tile",
                            "Window/-",
                            "Window/Close all",
                            "Window/-",
                            "Window/Reopen closed window",
                            "Window/History",
                            "Window/-",
                            "Window/Next window",
                            "Window/Previous window",
                            "Window/Close window",
                            "Window/-",
                            "Help/About",
                            "Help/SQLite SQL commands",
                        }));

        QStringList buttons;
        for (const QToolButton* button : window->findChildren<QToolButton*>()) {
            // Buttons with no default action are skipped, so only buttons made from actions are
            // listed, each of which must carry an icon.
            if (button->defaultAction() == nullptr) continue;
            QVERIFY(!button->icon().isNull());
            // Each button is listed as its action's object name and its tooltip; the Refresh
            // tooltip includes its shortcut.
            buttons << button->defaultAction()->objectName() + ": " + button->toolTip();
        }
        QCOMPARE(buttons, QStringList({
                              "openDatabaseAction: Open or Create database",
                              "newSqlWindowAction: New window",
                              "showDataAction: Show data",
                              "showDefinitionAction: Show object definition",
                              "codeSnippetAction: Create DDE SQL command",
                              "builderAction: SQL builder",
                              "schemaDiagramAction: Schema diagram",
                              "refreshAction: Refresh database (Ctrl+R)",
                              "sqlHelpAction: SQLite SQL commands",
                              "aboutAction: About",
                          }));

        QStringList popup;
        // The tree's pop-up menu is found by its object name and dumped under the prefix "popup".
        DumpMenu("popup", *window->findChild<QMenu*>("treePopup"), popup);
        QCOMPARE(popup, QStringList({"popup/Show data", "popup/Show object definition",
                                     "popup/Create DDE SQL command",
                                     "popup/Import CSV/TSV into table...",
                                     "popup/Export table as CSV...",
                                     "popup/Export table as JSON..."}));

        // Each pop-up entry shows the picture of the tool button of its command.
        const struct {
            const char* entry;
            const char* button;
        } pictures[] = {{"showDataPopupEntry", "showDataAction"},
                        {"showDefinitionPopupEntry", "showDefinitionAction"},
                        {"codeSnippetAction", "codeSnippetAction"}};
        // Both icons are rendered at 16x16 and compared as images. The last pair names the same
        // action on both sides, because the pop-up shows that action itself.
        for (const auto& c : pictures) {
            const QImage entry =
                window->findChild<QAction*>(c.entry)->icon().pixmap(16, 16).toImage();
            const QImage button = ButtonOf(*window, c.button)->icon().pixmap(16, 16).toImage();
            // The null check keeps two empty icons from passing as equal.
            QVERIFY2(!entry.isNull() && entry == button, c.entry);
        }
    }

    void firstRunTakesNinetyPercentOfTheScreenCentred() {
        UiFixture fixture;
        auto window = fixture.MakeWindow();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Each side loses a tenth, using integer division. For a 1920x1080 screen the window is
        // 1920-192 by 1080-108, that is 1728x972.
        QCOMPARE(window->size(), QSize(screen.width() - screen.width() / 10,
                                       screen.height() - screen.height() / 10));
        QCOMPARE(window->geometry().center(), screen.center());
        QCOMPARE(window->windowTitle(), QStringLiteral("SQLite 3"));
        // 218 is also the value that a too-small saved panel width is raised to, as in the
        // bounded-sizes rows.
        QCOMPARE(SplitterSizes(*window, "leftPanelSplitter").value(0), 218);
        // The second pane of the info splitter is the information pane below the tree.
        QCOMPARE(SplitterSizes(*window, "infoPaneSplitter").value(1), 115);
    }

    void firstActivationOffersTheConnectDialogOnce() {
        UiFixture fixture;
        // The fixture's connect dialog will answer as cancelled, which leaves the tree empty.
        fixture.connectAnswer = false;
        auto window = fixture.MakeWindow();
        // Nothing has been activated before the window is shown.
        QVERIFY(!window->Activated());
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // The offer follows activation through the event loop, so the count is polled.
        QTRY_COMPARE(fixture.connectOffers, 1);

        // Activating another window and then returning causes a second activation, which must not
        // offer the dialog again.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // A short wait gives any queued second offer time to run before the count is checked.
        QTest::qWait(20);
        QCOMPARE(fixture.connectOffers, 1);

        // Cancelled: an empty tree, every command that needs a database disabled.
        QCOMPARE(TreeOf(*window).topLevelItemCount(), 0);
        for (const char* name : {"showDataAction", "showDefinitionAction", "codeSnippetAction",
                                 "newSqlWindowAction", "builderAction", "newSqlWindowAction",
                                 "builderAction"}) {
            QVERIFY2(!ActionEnabled(*window, name), name);
        }
        // No connect was tried yet, so Refresh database offers the dialog again.
        QTest::mouseClick(ButtonOf(*window, "refreshAction"), Qt::LeftButton);
        // Refresh offers the dialog synchronously, because no connect was made after the cancel.
        QCOMPARE(fixture.connectOffers, 2);
    }

    void theConnectDialogItselfIsOfferedUnlessReplaced() {
        UiFixture fixture;
        // The window is built directly rather than through MakeWindow, so the window's own connect
        // dialog is the one offered.
        MainWindow window(fixture.data, fixture.context, fixture.IniPath(),
                          fixture.dir.path().toStdString());
        QString offered;
        QTimer closer;
        // Every 10 ms the timer records the title of any modal window and closes it, which stands
        // in for cancelling the dialog.
        connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                offered = modal->windowTitle();
                modal->close();
            }
        });
        closer.start(10);
        window.show();
        // The dialog appears only after the window is shown and activated, so the title is polled.
        QTRY_COMPARE(offered, QStringLiteral("Connect to database"));
        // A dialog closed without an answer connects nothing, and the tree stays empty.
        QCOMPARE(TreeOf(window).topLevelItemCount(), 0);
    }

    void firstActivationFillsTheTreeAfterAConnect() {
        UiFixture fixture;
        auto window = fixture.MakeWindow();
        // The database path is set before the window is shown, so the connect made at first
        // activation finds the file with table t.
        fixture.data.DatabaseFile = fixture.MakeDatabase("one.db3", "CREATE TABLE t (a);");
        window->show();
        QTRY_VERIFY(FindNode(TreeOf(*window), "Tables/t") != nullptr);
        // The fill leaves the database disconnected once the tree is built.
        QVERIFY(!fixture.data.Connected());
        // Refresh with a database already tried rebuilds without asking.
        fixture.Execute(fixture.data.DatabaseFile, "CREATE TABLE u (b);");
        QTest::mouseClick(ButtonOf(*window, "refreshAction"), Qt::LeftButton);
        QVERIFY(FindNode(TreeOf(*window), "Tables/u") != nullptr);
        // The count is still one: Refresh rebuilt the tree without offering the dialog.
        QCOMPARE(fixture.connectOffers, 1);
    }

    void sizesAreReadBoundedAndWrittenBack_data() {
        // Each row gives the SPLITTER1 value written to the file and the panel width expected on
        // screen. Widths are clamped to between 218 and 450, so 100 becomes 218 and 900 becomes
        // 450.
        QTest::addColumn<int>("panelRead");
        QTest::addColumn<int>("panelShown");
        QTest::newRow("inside the limits") << 300 << 300;
        QTest::newRow("below the minimum") << 100 << 218;
        QTest::newRow("above the maximum") << 900 << 450;
    }
    void sizesAreReadBoundedAndWrittenBack() {
        QFETCH(int, panelRead);
        QFETCH(int, panelShown);
        UiFixture fixture;
        IniFile ini(fixture.IniPath());
        ini.WriteInteger("SIZE", "WIDTH", 700);
        ini.WriteInteger("SIZE", "HEIGHT", 100);  // below the minimum height of 300
        ini.WriteInteger("SIZE", "SPLITTER1", panelRead);
        ini.WriteInteger("SIZE", "SPLITTER2", 150);
        auto window = fixture.MakeWindow();
        // This is set after the window is made but before it is shown, which is when the dialog is
        // offered.
        fixture.connectAnswer = false;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The width of 700 is kept and the height is raised to the 300 minimum.
        QCOMPARE(window->size(), QSize(700, 300));
        QCOMPARE(SplitterSizes(*window, "leftPanelSplitter").value(0), panelShown);
        QCOMPARE(SplitterSizes(*window, "infoPaneSplitter").value(1), 150);

        // Close writes back the sizes as shown, not as read: SPLITTER1 holds the clamped width, so
        // 900 returns as 450 and HEIGHT as 300.
        window->close();
        QCOMPARE(ini.ReadInteger("SIZE", "WIDTH", 0), 700);
        QCOMPARE(ini.ReadInteger("SIZE", "HEIGHT", 0), 300);
        QCOMPARE(ini.ReadInteger("SIZE", "SPLITTER1", 0), panelShown);
        QCOMPARE(ini.ReadInteger("SIZE", "SPLITTER2", 0), 150);
    }

    // Settings written on a larger monitor: the window fits the free area and stays centred,
    // with its menus and tree on the screen.
    void sizesFromALargerScreenShrinkToThisOneCentred() {
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        UiFixture fixture;
        IniFile ini(fixture.IniPath());
        // Both saved sides exceed the free area, the width by a factor of three and the height by
        // one pixel.
        ini.WriteInteger("SIZE", "WIDTH", available.width() * 3);
        ini.WriteInteger("SIZE", "HEIGHT", available.height() + 1);
        auto window = fixture.MakeWindow();
        fixture.connectAnswer = false;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QRect frame = window->frameGeometry();
        // On failure the message gives the frame as x,y followed by width x height.
        QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                           .arg(frame.x())
                                                           .arg(frame.y())
                                                           .arg(frame.width())
                                                           .arg(frame.height())));
        // Only the frame is taken off the saved size, and what is left stays centred.
        QCOMPARE(frame.size(), available.size());
        // Halving an odd difference can move the centre by one pixel, so one is tolerated.
        QVERIFY((frame.center() - available.center()).manhattanLength() <= 1);
        // The menu bar's top-left corner, mapped to screen coordinates, must lie in the free area.
        QVERIFY(available.contains(window->menuBar()->mapToGlobal(QPoint(0, 0))));
    }

    // A saved size as large as the screen: title bar, menus and the status bar, where the
    // database file and an open transaction are shown, all stay on the screen.
    void aScreenSizedWindowKeepsItsStatusBarInSight() {
        const QScreen& screen = *QGuiApplication::primaryScreen();
        const QRect available = screen.availableGeometry();
        UiFixture fixture;
        IniFile ini(fixture.IniPath());
        // The full screen geometry is saved, which is larger than the free area whenever panels or
        // a taskbar take space.
        ini.WriteInteger("SIZE", "WIDTH", screen.geometry().width());
        ini.WriteInteger("SIZE", "HEIGHT", screen.geometry().height());
        auto window = fixture.MakeWindow();
        fixture.connectAnswer = false;
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Waiting for the offer ensures that the activation handling has run before the geometry
        // is checked.
        QTRY_COMPARE(fixture.connectOffers, 1);
        QVERIFY(available.contains(window->frameGeometry()));
        const QStatusBar& status = *window->statusBar();
        QVERIFY(status.isVisible());
        // The status bar's rectangle in screen coordinates is its global top-left point plus its
        // size.
        const QRect statusOnScreen(status.mapToGlobal(QPoint(0, 0)), status.size());
        QVERIFY2(available.contains(statusOnScreen),
                 qPrintable(QStringLiteral("status bar at %1,%2 %3x%4")
                                .arg(statusOnScreen.x())
                                .arg(statusOnScreen.y())
                                .arg(statusOnScreen.width())
                                .arg(statusOnScreen.height())));
    }

    void firstRunWritesItsSizesAndTheDatabaseAtClose() {
        UiFixture fixture;
        auto window = fixture.MakeWindow();
        // The first-run size is taken before close, which writes it back unchanged.
        const QSize size = window->size();
        // The path is only written as given, so it need not exist.
        fixture.data.DatabaseFile = "/data/shop.db3";
        window->close();
        IniFile ini(fixture.IniPath());
        QCOMPARE(ini.ReadInteger("SIZE", "WIDTH", 0), size.width());
        QCOMPARE(ini.ReadInteger("SIZE", "HEIGHT", 0), size.height());
        QCOMPARE(ini.ReadString("SERVER", "DATABASE", ""), std::string("/data/shop.db3"));
    }

    void closeWritesPathsAndRunWideValues() {
        UiFixture fixture;
        IniFile ini(fixture.IniPath());
        ini.WriteString("SERVER", "DATABASE", "/old/kept.db3");
        auto window = fixture.MakeWindow();
        fixture.data.DatabaseFile.clear();  // an empty path leaves the file's value
        fixture.data.DriverLibrary = "/opt/lib/libsqlite3.so.0";
        // An empty collate is still written: reading it with the default "absent" returns an empty
        // string, so the key exists in the file.
        fixture.data.UserCollate = "";
        // The command pane height is stored as SPLITTER3 under SIZE.
        fixture.context.commandPaneHeight = 222;
        fixture.context.loadFolder = "/load/here";
        fixture.context.saveFolder = "/save/there";
        window->close();
        QCOMPARE(ini.ReadString("SERVER", "DATABASE", ""), std::string("/old/kept.db3"));
        QCOMPARE(ini.ReadString("SERVER", "DRIVER", ""), std::string("/opt/lib/libsqlite3.so.0"));
        QCOMPARE(ini.ReadString("SERVER", "COLLATE", "absent"), std::string(""));
        QCOMPARE(ini.ReadInteger("SIZE", "SPLITTER3", 0), 222);
        QCOMPARE(ini.ReadString("DIR", "LOAD", ""), std::string("/load/here"));
        QCOMPARE(ini.ReadString("DIR", "SAVE", ""), std::string("/save/there"));
    }

    void anUnwritableSettingsFileIsReportedAndTheWindowStillCloses() {
        UiFixture fixture;
        // The settings path lies in a directory that does not exist, so writing at close fails.
        auto window = std::make_unique<MainWindow>(fixture.data, fixture.context,
                                                   fixture.Path("missing/x.ini"),
                                                   fixture.dir.path().toStdString());
        std::vector<std::string> errors;
        // Both dialog hooks are replaced: Connect cancels, and ShowError collects the messages
        // instead of showing them.
        window->Dialogs().Connect = [] { return false; };
        window->Dialogs().ShowError = [&](const std::string& m) { errors.push_back(m); };
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Close still succeeds and hides the window despite the failed write.
        QVERIFY(window->close());
        QVERIFY(!window->isVisible());
        // Exactly one error is reported, and its text begins with "Unable to write to ".
        QCOMPARE(errors.size(), std::size_t{1});
        QVERIFY(QString::fromStdString(errors[0]).startsWith("Unable to write to "));
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
