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
    void paintEvent(QPaintEvent* event) override {
        QToolButton::paintEvent(event);
        if (!hasFocus()) return;
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Highlight));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// A flat button of the tool bar; its hint is the name the menu gives the same command.
QAction* AddButton(QWidget& bar, const char* name, const char* hint, int slot, MainWindow& window,
                   Handler handler) {
    auto* action = new QAction(ToolIcon(slot), QString::fromUtf8(hint), &window);
    auto* button = new ToolBarButton(&bar);
    button->setFocusPolicy(Qt::TabFocus);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(kButtonSize);
    bar.layout()->addWidget(button);
    action->setObjectName(QString::fromLatin1(name));
    if (handler != nullptr) QObject::connect(action, &QAction::triggered, &window, handler);
    action->setEnabled(handler != nullptr);
    return action;
}

}  // namespace

MainActions::MainActions(MainWindow& window, QWidget& toolBar) {
    CreateFileMenu(window);
    CreateSqlMenu(window);
    CreateWindowMenu(window);
    CreateHelpMenu(window);
    CreateToolButtons(window, toolBar);
    CreatePopup(window);
}

void MainActions::CreateFileMenu(MainWindow& window) {
    QMenu& file = *AddMenu(*window.menuBar(), "&File");
    openDatabaseEntry = AddEntry(file, "openDatabaseEntry", "&Open or Create database", window,
                                 &MainWindow::openDatabase);
    exportMenu = file.addMenu(QStringLiteral("&Export metadata"));
    exportMenu->setObjectName(QStringLiteral("exportMetadataMenu"));
    exportSqliteEntry =
        AddEntry(*exportMenu, "exportSqliteEntry", "&SQLite syntax", window, &MainWindow::exportSqlite);
    exportFirebirdEntry =
        AddEntry(*exportMenu, "exportFirebirdEntry", "&Interbase/Firebird syntax", window,
                 &MainWindow::exportFirebird);
    exportBdeEntry = AddEntry(*exportMenu, "exportBdeEntry", "&Paradox BDE syntax", window,
                              &MainWindow::exportBde);
    importDelimitedEntry = AddEntry(file, "importDelimitedEntry", "&Import CSV/TSV file...", window,
                                    &MainWindow::importDelimited);
    exportDatabaseEntry = AddEntry(file, "exportDatabaseSqlEntry", "Export database as S&QL...",
                                   window, &MainWindow::exportDatabaseSql);
    exportMenu->addSeparator();
    AddEntry(*exportMenu, "exportFirebird3Entry", "Firebird &3 script", window,
             &MainWindow::exportFirebird3);
    AddEntry(*exportMenu, "exportFirebird3WithDataEntry", "Firebird 3 script with &data", window,
             &MainWindow::exportFirebird3WithData);
    file.addSeparator();
    exitEntry = AddEntry(file, "exitEntry", "E&xit", window, &MainWindow::exitProgram);
}

void MainActions::CreateSqlMenu(MainWindow& window) {
    QMenu& sql = *AddMenu(*window.menuBar(), "&SQL");
    newWindowEntry = AddEntry(sql, "newSqlWindowEntry", "&New window", window, &MainWindow::newSqlWindow);
    sql.addSeparator();
    showDataEntry = AddEntry(sql, "showDataMenuEntry", "Show &data", window, &MainWindow::showData);
    showDefinitionEntry = AddEntry(sql, "showDefinitionMenuEntry", "Show &object definition", window,
                                   &MainWindow::showObjectDefinition);
    sql.addSeparator();
    builderEntry = AddEntry(sql, "builderEntry", "SQL &builder", window, &MainWindow::openBuilder);
    schemaDiagramEntry = AddEntry(sql, "schemaDiagramEntry", "Schema d&iagram", window,
                                  &MainWindow::openSchemaDiagram);
}

void MainActions::CreateWindowMenu(MainWindow& window) {
    QMenu& windows = *AddMenu(*window.menuBar(), "&Window");
    cascadeEntry = AddEntry(windows, "cascadeWindowsEntry", "&Cascade", window, &MainWindow::cascadeWindows);
    tileEntry = AddEntry(windows, "tileWindowsEntry", "&Tile", window, &MainWindow::tileWindows);
    windows.addSeparator();
    closeAllEntry =
        AddEntry(windows, "closeAllWindowsEntry", "Close &all", window, &MainWindow::closeAllWindows);
    windows.addSeparator();
    reopenClosedEntry = AddEntry(windows, "reopenClosedWindowEntry", "&Reopen closed window", window,
                                 &MainWindow::reopenClosedWindow);
    reopenClosedEntry->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    historyEntry = AddEntry(windows, "historyEntry", "&History", window, &MainWindow::showHistory);
    historyEntry->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    windowList = new WindowList(windows, window.Area());
    new MdiKeys(window, window.Area());
}

void MainActions::CreateHelpMenu(MainWindow& window) {
    QMenu& help = *AddMenu(*window.menuBar(), "&Help");
    aboutEntry = AddEntry(help, "aboutEntry", "&About", window, &MainWindow::showAbout);
    sqlHelpEntry = AddEntry(help, "sqlHelpEntry", "&SQLite SQL commands", window,
                            &MainWindow::showSqlHelp);
}

void MainActions::CreateToolButtons(MainWindow& window, QWidget& toolBar) {
    connectButton = AddButton(toolBar, "openDatabaseButton", "Open or Create database", kToolConnect,
                              window, &MainWindow::openDatabase);
    newWindowButton = AddButton(toolBar, "newSqlWindowButton", "New window", kToolNewWindow, window,
                                &MainWindow::newSqlWindow);
    showDataButton = AddButton(toolBar, "showDataButton", "Show data", kToolShowData, window,
                               &MainWindow::showData);
    showDefinitionButton = AddButton(toolBar, "showDefinitionButton", "Show object definition",
                                     kToolDefinition, window, &MainWindow::showObjectDefinition);
    codeSnippetButton = AddButton(toolBar, "codeSnippetButton", "Create DDE SQL command",
                                  kToolCodeSnippet, window, &MainWindow::createCodeSnippet);
    builderButton = AddButton(toolBar, "builderButton", "SQL builder", kToolBuilder, window,
                              &MainWindow::openBuilder);
    schemaDiagramButton = AddButton(toolBar, "schemaDiagramButton", "Schema diagram",
                                    kToolDiagram, window, &MainWindow::openSchemaDiagram);
    refreshButton = AddButton(toolBar, "refreshButton", "Refresh database", kToolRefresh, window,
                              &MainWindow::refreshDatabase);
    refreshButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    refreshButton->setToolTip(refreshButton->text() + " (" +
                              refreshButton->shortcut().toString(QKeySequence::NativeText) + ")");
    sqlHelpButton = AddButton(toolBar, "sqlHelpButton", "SQLite SQL commands", kToolHelp, window,
                              &MainWindow::showSqlHelp);
    aboutButton =
        AddButton(toolBar, "aboutButton", "About", kToolAbout, window, &MainWindow::showAbout);
    static_cast<QBoxLayout*>(toolBar.layout())->addStretch(1);
}

void MainActions::CreatePopup(MainWindow& window) {
    // Each entry shows the picture of the tool button of its command.
    treePopup = new QMenu(&window);
    treePopup->setObjectName(QStringLiteral("treePopup"));
    showDataPopupEntry =
        AddEntry(*treePopup, "showDataPopupEntry", "Show &data", window, &MainWindow::showData);
    showDataPopupEntry->setIcon(ToolIcon(kToolShowData));
    showDefinitionPopupEntry =
        AddEntry(*treePopup, "showDefinitionPopupEntry", "Show &object definition", window,
                 &MainWindow::showObjectDefinition);
    showDefinitionPopupEntry->setIcon(ToolIcon(kToolDefinition));
    codeSnippetPopupEntry = AddEntry(*treePopup, "codeSnippetPopupEntry", "Create DDE SQL &command",
                                     window, &MainWindow::createCodeSnippet);
    codeSnippetPopupEntry->setIcon(ToolIcon(kToolCodeSnippet));
    importPopupEntry = AddEntry(*treePopup, "importIntoTablePopupEntry", "&Import CSV/TSV into table...",
                                window, &MainWindow::importIntoTable);
    exportCsvPopupEntry = AddEntry(*treePopup, "exportCsvPopupEntry", "Export table as CS&V...", window,
                                   &MainWindow::exportTableCsv);
    exportJsonPopupEntry = AddEntry(*treePopup, "exportJsonPopupEntry", "Export table as &JSON...",
                                    window, &MainWindow::exportTableJson);
    QObject::connect(treePopup, &QMenu::aboutToShow, &window, &MainWindow::syncPopupEntries);
}

}  // namespace tabellon
