#pragma once

#include <string>

class QWidget;

namespace tabellon {

class DataModule;

// Shows the connect dialog modally; true when the user connected. The dialog reads and rewrites
// the recent databases in the settings file at iniPath.
bool ShowConnectDialog(QWidget* parent, DataModule& data, const std::string& iniPath);

}  // namespace tabellon
