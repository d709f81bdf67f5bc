#include "ui/main/main_actions.h"

#include <QLayout>
#include <QMenuBar>
#include <QToolButton>

#include "ui/main/main_window.h"
#include "ui/resources/icons.h"

namespace tabellon {
namespace {

using Handler = void (MainWindow::*)();

QAction* AddEntry(QMenu& menu, const char* name, const char* caption, MainWindow& window,
                  Handler handler) {
    QAction* action = menu.addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromLatin1(name));
    QObject::connect(action, &QAction::triggered, &window, handler);
    return action;
}

QMenu* AddMenu(QMenuBar& bar, const char* caption) {
    QMenu* menu = bar.addMenu(QString::fromUtf8(caption));
    menu->setObjectName(QString::fromUtf8(caption));
    return menu;
}

// Button size that lets the nine buttons fit the narrowest left panel.
constexpr QSize kButtonSize(23, 22);

// A flat button of the tool bar. A button without hint shows no tool tip: its text stays empty,
// the picture says it all.
QAction* AddButton(QWidget& bar, const char* name, const char* hint, int slot, MainWindow& window,
                   Handler handler) {
    auto* action = new QAction(ToolIcon(slot), QString::fromUtf8(hint), &window);
    auto* button = new QToolButton(&bar);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    button->setFixedSize(kButtonSize);
    bar.layout()->addWidget(button);
    action->setObjectName(QString::fromLatin1(name));
    QObject::connect(action, &QAction::triggered, &window, handler);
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
    QMenu& file = *AddMenu(*window.menuBar(), "File");
    Opendatabse1 = AddEntry(file, "Opendatabse1", "Open or Create database", window,
                            &MainWindow::Opendatabse1Click);
    Exportmetadata1 = file.addMenu(QStringLiteral("Export metadata"));
    Exportmetadata1->setObjectName(QStringLiteral("Exportmetadata1"));
    SQLite1 =
        AddEntry(*Exportmetadata1, "SQLite1", "SQLite syntax", window, &MainWindow::SQLite1Click);
    InterbaseFirebirdsyntax1 =
        AddEntry(*Exportmetadata1, "InterbaseFirebirdsyntax1", "Interbase/Firebird syntax", window,
                 &MainWindow::InterbaseFirebirdsyntax1Click);
    ParadoxBDEsyntax1 = AddEntry(*Exportmetadata1, "ParadoxBDEsyntax1", "Paradox BDE syntax",
                                 window, &MainWindow::ParadoxBDEsyntax1Click);
    file.addSeparator();
    Exit1 = AddEntry(file, "Exit1", "Exit", window, &MainWindow::Exit1Click);
}

void MainActions::CreateSqlMenu(MainWindow& window) {
    QMenu& sql = *AddMenu(*window.menuBar(), "SQL");
    Newwindow1 = AddEntry(sql, "Newwindow1", "New window", window, &MainWindow::Newwindow1Click);
    sql.addSeparator();
    Showtablecontent1 = AddEntry(sql, "Showtablecontent1", "Show table content", window,
                                 &MainWindow::ToolButton1Click);
    Showtabledefinition1 = AddEntry(sql, "Showtabledefinition1", "Show table definition", window,
                                    &MainWindow::ToolButton2Click);
    sql.addSeparator();
    SQLbuilder1 =
        AddEntry(sql, "SQLbuilder1", "SQL builder", window, &MainWindow::SQLbuilder1Click);
}

void MainActions::CreateWindowMenu(MainWindow& window) {
    QMenu& windows = *AddMenu(*window.menuBar(), "Window");
    Cascade1 = AddEntry(windows, "Cascade1", "Cascade", window, &MainWindow::Cascade1Click);
    ile1 = AddEntry(windows, "ile1", "Tile", window, &MainWindow::ile1Click);
    windows.addSeparator();
    Closeall1 = AddEntry(windows, "Closeall1", "Close all", window, &MainWindow::Closeall1Click);
}

void MainActions::CreateHelpMenu(MainWindow& window) {
    QMenu& help = *AddMenu(*window.menuBar(), "Help");
    About1 = AddEntry(help, "About1", "About", window, &MainWindow::About1Click);
    SQLiteSQLcommands1 = AddEntry(help, "SQLiteSQLcommands1", "SQLite SQL commands", window,
                                  &MainWindow::SQLiteSQLcommands1Click);
}

void MainActions::CreateToolButtons(MainWindow& window, QWidget& toolBar) {
    ToolButton8 = AddButton(toolBar, "ToolButton8", "Connect to databse", kToolConnect, window,
                            &MainWindow::Opendatabse1Click);
    ToolButton5 = AddButton(toolBar, "ToolButton5", "New window", kToolNewWindow, window,
                            &MainWindow::Newwindow1Click);
    ToolButton1 = AddButton(toolBar, "ToolButton1", "Show data", kToolShowData, window,
                            &MainWindow::ToolButton1Click);
    ToolButton2 = AddButton(toolBar, "ToolButton2", "Show object definition", kToolDefinition,
                            window, &MainWindow::ToolButton2Click);
    ToolButton7 = AddButton(toolBar, "ToolButton7", "Create  DDE SQL command", kToolCodeSnippet,
                            window, &MainWindow::ToolButton7Click);
    ToolButton3 = AddButton(toolBar, "ToolButton3", "SQL builder", kToolBuilder, window,
                            &MainWindow::SQLbuilder1Click);
    ToolButton6 = AddButton(toolBar, "ToolButton6", "Refresh database", kToolRefresh, window,
                            &MainWindow::ToolButton6Click);
    ToolButton10 = AddButton(toolBar, "ToolButton10", "", kToolHelp, window,
                             &MainWindow::SQLiteSQLcommands1Click);
    ToolButton11 =
        AddButton(toolBar, "ToolButton11", "", kToolAbout, window, &MainWindow::About1Click);
    static_cast<QBoxLayout*>(toolBar.layout())->addStretch(1);
}

void MainActions::CreatePopup(MainWindow& window) {
    // The pop-up takes its pictures from the tool buttons' list, at its own slots.
    popup = new QMenu(&window);
    popup->setObjectName(QStringLiteral("popup"));
    Showtablecontent2 =
        AddEntry(*popup, "Showtablecontent2", "Show data", window, &MainWindow::ToolButton1Click);
    Showtablecontent2->setIcon(ToolIcon(kToolCodeSnippet));
    Showtabledefinition2 = AddEntry(*popup, "Showtabledefinition2", "Show object definition",
                                    window, &MainWindow::ToolButton2Click);
    Showtabledefinition2->setIcon(ToolIcon(kToolNewWindow));
    CreateDDESQLcommand1 = AddEntry(*popup, "CreateDDESQLcommand1", "Create  DDE SQL command",
                                    window, &MainWindow::ToolButton7Click);
    CreateDDESQLcommand1->setIcon(ToolIcon(kToolHelp));
    QObject::connect(popup, &QMenu::aboutToShow, &window, &MainWindow::popupPopup);
}

}  // namespace tabellon
