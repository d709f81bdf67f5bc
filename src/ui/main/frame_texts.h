#pragma once

#include <QString>
#include <string>

class QStatusBar;

namespace tabellon {

// The main window's title: the open database file's name before the program's, as desktop
// programs name their document ("chinook.sqlite - SQLite 3"); the program's alone without one.
QString FrameTitle(const std::string& databasePath);

// Says in the status bar where an export wrote its file, for a while, over the database line.
void ShowExportDone(QStatusBar& bar, const std::string& path);

}  // namespace tabellon
