#pragma once

#include <string>

namespace tabellon {

// What the program carries from window to window for the whole run, apart from the data module:
// the command pane height a new SQL window takes (the last one's) and the folders the file
// dialogs start in. `main` owns the one instance, the settings file fills and stores it, and it
// is handed to the windows that use it, so each test has its own.
struct AppContext {
    int commandPaneHeight = 128;
    std::string loadFolder;
    std::string saveFolder;
};

}  // namespace tabellon
