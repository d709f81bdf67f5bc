#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace tabellon {

class DataModule;
struct AppContext;

// Sizes the main window reads at creation and writes at close.
struct WindowSizes {
    int Width = 0;
    int Height = 0;
    int LeftPanelWidth = 218;
    int InfoPaneHeight = 115;
};

// The executable's own path and folder.
std::string ExecutablePath();
std::string ExecutableDir();
// The executable's path with ".ini" appended (program files on Linux have no extension, and a
// dot in the name is part of it).
std::string SettingsFilePath(const std::string& executablePath);
// exeDir joined with the driver library name when such a file is there, else the bare name.
std::string DefaultDriverPath(const std::string& exeDir);
// exeDir joined with "sample.db3" when that file exists, else empty.
std::string DefaultDatabasePath(const std::string& exeDir);

// Every writer below raises FileWriteError ("Unable to write to <iniPath>: <reason>") when it
// cannot write; the file is then left as it was. WriteSettings writes every value it can and
// then names, in one error, those that cannot be stored (a path holding a line break).
// Reads the settings into the data module (its memory budget from MEMORY/RESULTMB in MiB, the
// machine's default when absent or not above 0), the given sizes (their values are the
// defaults), whether result columns fit their data (RESULTS/FITCOLUMNS, off when absent) and the
// run's context (its values are the defaults). exeDir gives the default paths.
// The file is read once. One that cannot be read or is no regular file (a pipe, a device) is
// not waited for: everything keeps its default, and the answer says why ("<iniPath>: <reason>");
// it is empty otherwise. The trust and read-only choices are those remembered for the database.
std::string ReadSettings(const std::string& iniPath, const std::string& exeDir, DataModule& data,
                         WindowSizes& sizes, AppContext& context);
void WriteSettings(const std::string& iniPath, const DataModule& data, const WindowSizes& sizes,
                   const AppContext& context);

// How a recent database was last opened; both off unless the user chose otherwise.
struct RecentMode {
    bool trusted = false;
    bool readOnly = false;
    bool operator==(const RecentMode&) const = default;
};

// Records a connected database at the end of the recent list (an existing path keeps its place)
// together with how it was opened, in one write.
void AddRecent(const std::string& iniPath, const std::string& databaseFile, RecentMode mode = {});
// How the database was last opened from the recent list.
RecentMode ReadRecentMode(const std::string& iniPath, const std::string& databaseFile);
// Every recent database opened otherwise than the usual way, with how, in one reading.
std::unordered_map<std::string, RecentMode> ReadRecentModes(const std::string& iniPath);
// The recent paths in file order.
std::vector<std::string> ReadRecent(const std::string& iniPath);
// Reads the recent paths in file order and rewrites the section numbered 1, 2, 3... in one write;
// answers the paths, also those whose file no longer exists.
std::vector<std::string> RenumberRecent(const std::string& iniPath);
// Forgets the recent databases and how they were opened.
void ClearRecent(const std::string& iniPath);

}  // namespace tabellon
