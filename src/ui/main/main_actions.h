#pragma once

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace tabellon {

class MainWindow;

// The main window's menus, tool buttons and the tree's pop-up menu. Each tool button and menu
// entry is an action of its own, named as its control, so that each has its own enabled state.
struct MainActions {
    // The tool buttons go into toolBar, a widget with a horizontal box layout.
    MainActions(MainWindow& window, QWidget& toolBar);

    // "File"
    QAction* Opendatabse1;
    QMenu* Exportmetadata1;
    QAction* SQLite1;
    QAction* InterbaseFirebirdsyntax1;
    QAction* ParadoxBDEsyntax1;
    QAction* Exit1;
    // "SQL"
    QAction* Newwindow1;
    QAction* Showtablecontent1;
    QAction* Showtabledefinition1;
    QAction* SQLbuilder1;
    // "Window"
    QAction* Cascade1;
    QAction* ile1;
    QAction* Closeall1;
    // "Help"
    QAction* About1;
    QAction* SQLiteSQLcommands1;
    // Tool buttons, left to right.
    QAction* ToolButton8;
    QAction* ToolButton5;
    QAction* ToolButton1;
    QAction* ToolButton2;
    QAction* ToolButton7;
    QAction* ToolButton3;
    QAction* ToolButton6;
    QAction* ToolButton10;
    QAction* ToolButton11;
    // The tree's pop-up menu.
    QMenu* popup;
    QAction* Showtablecontent2;
    QAction* Showtabledefinition2;
    QAction* CreateDDESQLcommand1;

  private:
    void CreateFileMenu(MainWindow& window);
    void CreateSqlMenu(MainWindow& window);
    void CreateWindowMenu(MainWindow& window);
    void CreateHelpMenu(MainWindow& window);
    void CreateToolButtons(MainWindow& window, QWidget& toolBar);
    void CreatePopup(MainWindow& window);
};

}  // namespace tabellon
