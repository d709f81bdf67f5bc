#pragma once

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace tabellon {

class MainWindow;
class WindowList;

// The main window's menus, tool buttons and the tree's pop-up menu. A command with a tool
// button is one action, shared by the button and its menu entries, so that its caption, picture,
// shortcut and enabled state live in one place; the other menu entries are actions of their own.
struct MainActions {
    // The tool buttons go into toolBar, a widget with a horizontal box layout.
    MainActions(MainWindow& window, QWidget& toolBar);

    // The commands of the tool buttons, left to right.
    QAction* openDatabaseAction;
    QAction* newSqlWindowAction;
    QAction* showDataAction;
    QAction* showDefinitionAction;
    QAction* codeSnippetAction;
    QAction* builderAction;
    QAction* schemaDiagramAction;
    QAction* refreshAction;
    QAction* sqlHelpAction;
    QAction* aboutAction;
    // "File"
    QMenu* exportMenu;
    QAction* exportSqliteEntry;
    QAction* exportFirebirdEntry;
    QAction* exportBdeEntry;
    QAction* importDelimitedEntry;
    QAction* exportDatabaseEntry;
    QAction* exitEntry;
    // "Window"
    QAction* cascadeEntry;
    QAction* tileEntry;
    QAction* closeAllEntry;
    QAction* reopenClosedEntry;
    QAction* historyEntry;
    // Next, previous and close of the child windows, then the list of open ones.
    WindowList* windowList;
    // The tree's pop-up menu: Show data and Show object definition show their pictures here,
    // which the bar's menu does not, and so are entries of their own.
    QMenu* treePopup;
    QAction* showDataPopupEntry;
    QAction* showDefinitionPopupEntry;
    QAction* importPopupEntry;
    QAction* exportCsvPopupEntry;
    QAction* exportJsonPopupEntry;

  private:
    void CreateCommands(MainWindow& window);
    void CreateFileMenu(MainWindow& window);
    void CreateSqlMenu(MainWindow& window);
    void CreateWindowMenu(MainWindow& window);
    void CreateHelpMenu(MainWindow& window);
    void CreateToolButtons(QWidget& toolBar);
    void CreatePopup(MainWindow& window);
};

}  // namespace tabellon
