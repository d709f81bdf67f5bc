/*
 * Creates the main window's commands, menus, tool buttons and the tree's pop-up, and wires each to
 * a MainWindow slot. A command with a tool button is one QAction made by CommandAction, and that
 * same object is added to the tool bar and to the menus. Every other entry is a separate action
 * made by AddEntry. The constructor's order matters: the shared actions must exist before the
 * menus, buttons and pop-up add them. Enabled states are later set by MainWindow::UpdateCommands
 * on the shared actions. The pop-up's own entries copy those states through syncPopupEntries each
 * time the pop-up is about to show.
 */
#include "ui/main/main_actions.h"

#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QToolButton>

#include "ui/main/main_window.h"
#include "ui/main/window_list.h"
#include "ui/resources/icons.h"

namespace tabellon {
namespace {

using Handler = void (MainWindow::*)();

// The object name lets the entry be found by name. A null handler leaves the entry unconnected and
// disabled. Every call in this file passes a handler, so these entries start enabled.
QAction* AddEntry(QMenu& menu, const char* name, const char* caption, MainWindow& window,
                  Handler handler) {
    QAction* action = menu.addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromLatin1(name));
    if (handler != nullptr) QObject::connect(action, &QAction::triggered, &window, handler);
    action->setEnabled(handler != nullptr);
    return action;
}

// A menu of the bar, named after its caption without the access-key mark.
QMenu* AddMenu(QMenuBar& bar, const char* caption) {
    QMenu* menu = bar.addMenu(QString::fromUtf8(caption));
    // "&File" gives the object name "File".
    menu->setObjectName(QString::fromUtf8(caption).remove(u'&'));
    return menu;
}

// Button size that lets the nine buttons fit the narrowest left panel.
constexpr QSize kButtonSize(23, 22);

// A flat tool button whose keyboard focus shows as a frame in the highlight colour: the
// style's own focus mark lies under the picture on a button this small. Only the keyboard
// gives these buttons the focus.
class ToolBarButton : public QToolButton {
  public:
    using QToolButton::QToolButton;

  protected:
    // The normal button is painted first and the frame drawn over it. A stroked rectangle covers
    // its size plus the pen width, so the full 23x22 rect would lose its right and bottom edges.
    // Shrinking it by one pixel keeps the whole frame inside the button.
    void paintEvent(QPaintEvent* event) override {
        QToolButton::paintEvent(event);
        if (!hasFocus()) return;
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Highlight));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// The one action of a command that has a tool button: caption, picture, enabled state, shortcut
// and name are kept here once, for its button and its menu entries. The bar's menus show no
// pictures; the tree's pop-up shows them, so an action placed there asks for its picture there.
QAction* CommandAction(const char* name, const char* caption, int slot, MainWindow& window,
                       Handler handler, bool pictureInMenus) {
    // Parented to the window rather than to any one menu or button that shows it, so the action
    // lives as long as the window.
    auto* action = new QAction(ToolIcon(slot), QString::fromUtf8(caption), &window);
    action->setObjectName(QString::fromLatin1(name));
    // Only codeSnippetAction passes true, as it is the one shared action also placed in the tree's
    // pop-up.
    action->setIconVisibleInMenu(pictureInMenus);
    QObject::connect(action, &QAction::triggered, &window, handler);
    return action;
}

// A flat button of the tool bar for the action; its hint is the action's caption without the
// access-key mark.
void AddButton(QWidget& bar, QAction* action) {
    auto* button = new ToolBarButton(&bar);
    button->setFocusPolicy(Qt::TabFocus);
    // The button takes its picture, hint and enabled state from the action and triggers it when
    // clicked. Disabling the action in UpdateCommands therefore also disables the button.
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(kButtonSize);
    // The bar must already have a layout; a bar without one would dereference null here.
    bar.layout()->addWidget(button);
}

}  // namespace

MainActions::MainActions(MainWindow& window, QWidget& toolBar) {
    // Must run before the steps below, which add the actions it creates. The menus appear on the
    // bar in call order: File, SQL, Window, Help.
    CreateCommands(window);
    CreateFileMenu(window);
    CreateSqlMenu(window);
    CreateWindowMenu(window);
    CreateHelpMenu(window);
    CreateToolButtons(toolBar);
    CreatePopup(window);
}

void MainActions::CreateCommands(MainWindow& window) {
    openDatabaseAction = CommandAction("openDatabaseAction", "&Open or Create database",
                                       kToolConnect, window, &MainWindow::openDatabase, false);
    newSqlWindowAction = CommandAction("newSqlWindowAction", "&New window", kToolNewWindow, window,
                                       &MainWindow::newSqlWindow, false);
    showDataAction = CommandAction("showDataAction", "Show &data", kToolShowData, window,
                                   &MainWindow::showData, false);
    showDefinitionAction =
        CommandAction("showDefinitionAction", "Show &object definition", kToolDefinition, window,
                      &MainWindow::showObjectDefinition, false);
    // The only shared action created with pictures in menus, since it alone is added to the tree's
    // pop-up as well.
    codeSnippetAction =
        CommandAction("codeSnippetAction", "Create DDE SQL &command", kToolCodeSnippet, window,
                      &MainWindow::createCodeSnippet, true);
    builderAction = CommandAction("builderAction", "SQL &builder", kToolBuilder, window,
                                  &MainWindow::openBuilder, false);
    schemaDiagramAction = CommandAction("schemaDiagramAction", "Schema d&iagram", kToolDiagram,
                                        window, &MainWindow::openSchemaDiagram, false);
    refreshAction = CommandAction("refreshAction", "Refresh database", kToolRefresh, window,
                                  &MainWindow::refreshDatabase, false);
    // Refresh is in no menu here, so the button's hint carries the shortcut. It is built by hand,
    // for example "Refresh database (Ctrl+R)" on Windows and Linux, because the caption alone
    // would not show it.
    refreshAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    refreshAction->setToolTip(refreshAction->text() + " (" +
                              refreshAction->shortcut().toString(QKeySequence::NativeText) + ")");
    sqlHelpAction = CommandAction("sqlHelpAction", "&SQLite SQL commands", kToolHelp, window,
                                  &MainWindow::showSqlHelp, false);
    aboutAction =
        CommandAction("aboutAction", "&About", kToolAbout, window, &MainWindow::showAbout, false);
}

void MainActions::CreateFileMenu(MainWindow& window) {
    QMenu& file = *AddMenu(*window.menuBar(), "&File");
    file.addAction(openDatabaseAction);
    // Kept in exportMenu so that UpdateCommands can enable or disable the whole submenu at once,
    // whatever node is selected.
    exportMenu = file.addMenu(QStringLiteral("&Export metadata"));
    exportMenu->setObjectName(QStringLiteral("exportMetadataMenu"));
    exportSqliteEntry = AddEntry(*exportMenu, "exportSqliteEntry", "&SQLite syntax", window,
                                 &MainWindow::exportSqlite);
    exportFirebirdEntry =
        AddEntry(*exportMenu, "exportFirebirdEntry", "&Interbase/Firebird syntax", window,
                 &MainWindow::exportFirebird);
    exportBdeEntry = AddEntry(*exportMenu, "exportBdeEntry", "&Paradox BDE syntax", window,
                              &MainWindow::exportBde);
    // These two entries sit directly on File and have their own members, which UpdateCommands
    // enables only when the database is open and no command runs.
    importDelimitedEntry = AddEntry(file, "importDelimitedEntry", "&Import CSV/TSV file...",
                                    window, &MainWindow::importDelimited);
    exportDatabaseEntry = AddEntry(file, "exportDatabaseSqlEntry", "Export database as S&QL...",
                                   window, &MainWindow::exportDatabaseSql);
    // The Firebird 3 entries are not stored in members; they follow only the state of exportMenu.
    exportMenu->addSeparator();
    AddEntry(*exportMenu, "exportFirebird3Entry", "Firebird &3 script", window,
             &MainWindow::exportFirebird3);
    AddEntry(*exportMenu, "exportFirebird3WithDataEntry", "Firebird 3 script with &data", window,
             &MainWindow::exportFirebird3WithData);
    file.addSeparator();
    // Exit calls close(), so it passes through the same checks in closeEvent as closing the window
    // frame.
    exitEntry = AddEntry(file, "exitEntry", "E&xit", window, &MainWindow::exitProgram);
}

void MainActions::CreateSqlMenu(MainWindow& window) {
    QMenu& sql = *AddMenu(*window.menuBar(), "&SQL");
    sql.addAction(newSqlWindowAction);
    sql.addSeparator();
    sql.addAction(showDataAction);
    sql.addAction(showDefinitionAction);
    sql.addSeparator();
    sql.addAction(builderAction);
    sql.addAction(schemaDiagramAction);
}

void MainActions::CreateWindowMenu(MainWindow& window) {
    QMenu& windows = *AddMenu(*window.menuBar(), "&Window");
    cascadeEntry = AddEntry(windows, "cascadeWindowsEntry", "&Cascade", window,
                            &MainWindow::cascadeWindows);
    tileEntry = AddEntry(windows, "tileWindowsEntry", "&Tile", window, &MainWindow::tileWindows);
    windows.addSeparator();
    closeAllEntry = AddEntry(windows, "closeAllWindowsEntry", "Close &all", window,
                             &MainWindow::closeAllWindows);
    windows.addSeparator();
    reopenClosedEntry = AddEntry(windows, "reopenClosedWindowEntry", "&Reopen closed window",
                                 window, &MainWindow::reopenClosedWindow);
    // Ctrl+Shift+T and Ctrl+H are the only shortcuts set on entries of the Window menu.
    reopenClosedEntry->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    historyEntry = AddEntry(windows, "historyEntry", "&History", window, &MainWindow::showHistory);
    historyEntry->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    // Created after the fixed entries above, with the Window menu and the MDI area; the MdiKeys
    // object is not kept in a member.
    windowList = new WindowList(windows, window.Area());
    new MdiKeys(window, window.Area());
}

void MainActions::CreateHelpMenu(MainWindow& window) {
    QMenu& help = *AddMenu(*window.menuBar(), "&Help");
    help.addAction(aboutAction);
    help.addAction(sqlHelpAction);
}

void MainActions::CreateToolButtons(QWidget& toolBar) {
    // The buttons are laid out in this listed order, which matches the order of the members in the
    // header.
    for (QAction* action : {openDatabaseAction, newSqlWindowAction, showDataAction,
                            showDefinitionAction, codeSnippetAction, builderAction,
                            schemaDiagramAction, refreshAction, sqlHelpAction, aboutAction}) {
        AddButton(toolBar, action);
    }
    // The stretch after the buttons keeps them packed at the left edge. The cast relies on the
    // layout being a box layout.
    static_cast<QBoxLayout*>(toolBar.layout())->addStretch(1);
}

void MainActions::CreatePopup(MainWindow& window) {
    // Each entry shows the picture of the tool button of its command; the bar's menu shows
    // none, so Show data and Show object definition have entries of their own here.
    treePopup = new QMenu(&window);
    treePopup->setObjectName(QStringLiteral("treePopup"));
    showDataPopupEntry =
        AddEntry(*treePopup, "showDataPopupEntry", "Show &data", window, &MainWindow::showData);
    // The separate entry copies the picture of the shared action, so the tool button and the
    // pop-up show the same picture.
    showDataPopupEntry->setIcon(showDataAction->icon());
    showDefinitionPopupEntry =
        AddEntry(*treePopup, "showDefinitionPopupEntry", "Show &object definition", window,
                 &MainWindow::showObjectDefinition);
    showDefinitionPopupEntry->setIcon(showDefinitionAction->icon());
    // The shared action itself, so its enabled state is the one UpdateCommands sets. The import
    // and export entries below copy that state in syncPopupEntries.
    treePopup->addAction(codeSnippetAction);
    importPopupEntry =
        AddEntry(*treePopup, "importIntoTablePopupEntry", "&Import CSV/TSV into table...", window,
                 &MainWindow::importIntoTable);
    exportCsvPopupEntry = AddEntry(*treePopup, "exportCsvPopupEntry", "Export table as CS&V...",
                                   window, &MainWindow::exportTableCsv);
    exportJsonPopupEntry = AddEntry(*treePopup, "exportJsonPopupEntry", "Export table as &JSON...",
                                    window, &MainWindow::exportTableJson);
    // Runs before each display, because UpdateCommands does not touch the pop-up's own entries,
    // and these would otherwise keep their state from creation.
    QObject::connect(treePopup, &QMenu::aboutToShow, &window, &MainWindow::syncPopupEntries);
}

}  // namespace tabellon
