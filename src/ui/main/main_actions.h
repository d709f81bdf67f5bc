#pragma once

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace tabellon {

class MainWindow;
class WindowList;

// The main window's menus, tool buttons and the tree's pop-up menu. Each tool button and menu
// entry is an action of its own, named as its control, so that each has its own enabled state.
struct MainActions {
    // The tool buttons go into toolBar, a widget with a horizontal box layout.
    MainActions(MainWindow& window, QWidget& toolBar);

    // "File"
    QAction* openDatabaseEntry;
    QMenu* exportMenu;
    QAction* exportSqliteEntry;
    QAction* exportFirebirdEntry;
    QAction* exportBdeEntry;
    QAction* importDelimitedEntry;
    QAction* exportDatabaseEntry;
    QAction* exitEntry;
    // "SQL"
    QAction* newWindowEntry;
    QAction* showDataEntry;
    QAction* showDefinitionEntry;
    QAction* builderEntry;
    QAction* schemaDiagramEntry;
    // "Window"
    QAction* cascadeEntry;
    QAction* tileEntry;
    QAction* closeAllEntry;
    QAction* reopenClosedEntry;
    QAction* historyEntry;
    // Next, previous and close of the child windows, then the list of open ones.
    WindowList* windowList;
    // "Help"
    QAction* aboutEntry;
    QAction* sqlHelpEntry;
    // Tool buttons, left to right.
    QAction* connectButton;
    QAction* newWindowButton;
    QAction* showDataButton;
    QAction* showDefinitionButton;
    QAction* codeSnippetButton;
    QAction* builderButton;
    QAction* schemaDiagramButton;
    QAction* refreshButton;
    QAction* sqlHelpButton;
    QAction* aboutButton;
    // The tree's pop-up menu.
    QMenu* treePopup;
    QAction* showDataPopupEntry;
    QAction* showDefinitionPopupEntry;
    QAction* codeSnippetPopupEntry;
    QAction* importPopupEntry;
    QAction* exportCsvPopupEntry;
    QAction* exportJsonPopupEntry;

  private:
    void CreateFileMenu(MainWindow& window);
    void CreateSqlMenu(MainWindow& window);
    void CreateWindowMenu(MainWindow& window);
    void CreateHelpMenu(MainWindow& window);
    void CreateToolButtons(MainWindow& window, QWidget& toolBar);
    void CreatePopup(MainWindow& window);
};

}  // namespace tabellon
