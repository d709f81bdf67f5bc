#pragma once

#include <string>

namespace tabellon {

// Where the program finds what it ships with and where it keeps what the user changes.
//
// A program run from its build folder or from an unpacked archive is portable: everything sits
// beside the executable, settings file included. An installed program finds its data in
// "../share/tabellon" beside its "bin" folder and never writes there: its settings live in the
// user's configuration folder and its default database is the user's own copy of the sample.
struct AppPaths {
    bool Installed = false;
    // Read-only files that come with the program: the sample database, the SQL help.
    std::string DataDir;
    // The folder that takes the executable folder's part for the default database and driver.
    std::string DefaultsDir;
    std::string SettingsFile;
    // What the program keeps on its own between runs: the windows' texts for after a crash,
    // the closed windows, the command history. $XDG_STATE_HOME/tabellon once installed, a
    // folder beside the settings file for portable use.
    std::string StateDir;
};

// Existence tests only; nothing is created. A settings file already beside an installed
// executable (an administrator's choice) is kept in use.
AppPaths ResolveAppPaths(const std::string& executablePath);

// A file that comes with the running program (the SQL help, say): in DataDir.
std::string ShippedFilePath(const std::string& name);

// $XDG_CONFIG_HOME or ~/.config, and $XDG_DATA_HOME or ~/.local/share; a relative value is
// ignored, as the base directory rules ask.
std::string ConfigHome();
std::string DataHome();
// $XDG_STATE_HOME or ~/.local/state, by the same rules.
std::string StateHome();

// For an installed program: creates the folders of the settings file and of the defaults, and
// copies the sample database there on the first run (the copy is the user's to change). A
// failure leaves things as they were; the settings writer reports an unwritable file itself,
// and without the copy there is simply no default database.
void PrepareUserFolders(const AppPaths& paths);

}  // namespace tabellon
