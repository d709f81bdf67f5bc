/*
 * Reads and writes the settings file: the database and driver in use, window sizes, dialog
 * folders, result options and the recent databases with a mode per path. Every function opens the
 * file by path through OpenSettings, so keys of RECENT and RECENTMODE compare with letter case,
 * and each call reads or rewrites the file anew. ReadSettings reads the file once through
 * IniValues and fills the data module, window sizes and context; WriteSettings gathers its values
 * into a single WriteValues call. Recent paths are the keys of RECENT; their values are order
 * numbers that AddRecent sets to 0 and RenumberRecent rewrites from 1.
 */
#include "services/settings/settings.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "access/file_util.h"
#include "text/text_util.h"
#include "services/settings/app_context.h"
#include "services/data/data_module.h"
#include "services/settings/ini_file.h"

namespace tabellon {

namespace {

constexpr const char* kServer = "SERVER";
constexpr const char* kSize = "SIZE";
constexpr const char* kDir = "DIR";
constexpr const char* kRecent = "RECENT";
// Per recent path: "trusted", "readonly", both separated by a comma, or empty.
constexpr const char* kRecentMode = "RECENTMODE";
constexpr const char* kTrustedWord = "trusted";
constexpr const char* kReadOnlyWord = "readonly";
constexpr const char* kMemory = "MEMORY";
constexpr const char* kResults = "RESULTS";
constexpr const char* kDriverName = "libsqlite3.so.0";
constexpr const char* kSampleName = "sample.db3";

// RECENT keys are file paths, which Linux compares with letter case.
IniFile OpenSettings(const std::string& iniPath) {
    // Only the keys of these sections compare with case; section names still match without it.
    return IniFile(iniPath, {kRecent, kRecentMode});
}

// Both flags give "trusted,readonly", only readOnly gives "readonly", neither gives an empty text.
std::string ModeText(RecentMode mode) {
    std::string text = mode.trusted ? kTrustedWord : "";
    if (mode.readOnly) text += std::string(text.empty() ? "" : ",") + kReadOnlyWord;
    return text;
}

RecentMode ParseMode(const std::string& text) {
    RecentMode mode;
    std::size_t begin = 0;
    // The <= runs the loop once more after a trailing comma and once for an empty text; words are
    // trimmed and compared without case, and unknown words are ignored, so " ReadOnly , x" sets
    // only readOnly.
    while (begin <= text.size()) {
        // Without a further comma find answers npos, which min clamps to the text's end.
        const std::size_t end = std::min(text.find(',', begin), text.size());
        const std::string word(TrimText(std::string_view(text).substr(begin, end - begin)));
        mode.trusted |= AsciiEqualNoCase(word, kTrustedWord);
        mode.readOnly |= AsciiEqualNoCase(word, kReadOnlyWord);
        begin = end + 1;
    }
    return mode;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + '/' + name;
}

bool IsBlankText(const std::string& text) {
    return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

}  // namespace

std::string ExecutablePath() {
    std::error_code ec;
    // On failure the path is empty, and ExecutableDir then answers an empty folder too.
    const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

std::string ExecutableDir() {
    return std::filesystem::path(ExecutablePath()).parent_path().string();
}

std::string SettingsFilePath(const std::string& executablePath) {
    return executablePath + ".ini";
}

std::string DefaultDriverPath(const std::string& exeDir) {
    const std::string beside = JoinPath(exeDir, kDriverName);
    // Otherwise the bare library name, with no folder.
    return FileExists(beside) ? beside : kDriverName;
}

std::string DefaultDatabasePath(const std::string& exeDir) {
    const std::string beside = JoinPath(exeDir, kSampleName);
    return FileExists(beside) ? beside : std::string();
}

std::string ReadSettings(const std::string& iniPath, const std::string& exeDir, DataModule& data,
                         WindowSizes& sizes, AppContext& context) {
    const IniValues ini = OpenSettings(iniPath).Load();
    data.DatabaseFile = ini.ReadString(kServer, "DATABASE", "");
    // A DATABASE value of blanks only counts as missing and falls back to the sample beside the
    // executable, empty if there is none.
    if (IsBlankText(data.DatabaseFile)) data.DatabaseFile = DefaultDatabasePath(exeDir);
    // Unlike DATABASE, a DRIVER key present with an empty value reads as empty; the default
    // applies only to a missing key.
    data.DriverLibrary = ini.ReadString(kServer, "DRIVER", DefaultDriverPath(exeDir));
    data.UserCollate = ini.ReadString(kServer, "COLLATE", "");
    // The sizes passed in are the defaults, so a missing key leaves the caller's value.
    sizes.Width = ini.ReadInteger(kSize, "WIDTH", sizes.Width);
    sizes.Height = ini.ReadInteger(kSize, "HEIGHT", sizes.Height);
    sizes.LeftPanelWidth = ini.ReadInteger(kSize, "SPLITTER1", sizes.LeftPanelWidth);
    sizes.InfoPaneHeight = ini.ReadInteger(kSize, "SPLITTER2", sizes.InfoPaneHeight);
    context.commandPaneHeight = ini.ReadInteger(kSize, "SPLITTER3", context.commandPaneHeight);
    context.loadFolder = ini.ReadString(kDir, "LOAD", context.loadFolder);
    context.saveFolder = ini.ReadString(kDir, "SAVE", context.saveFolder);
    // Read only: a budget never written follows the memory of the machine it runs on.
    const int megabytes = ini.ReadInteger(kMemory, "RESULTMB", 0);
    // RESULTMB=64 gives 64 << 20 = 67108864 bytes; zero, a negative or a non-number gives
    // DefaultMemoryBudget.
    data.MemoryBudget = megabytes > 0 ? static_cast<std::size_t>(megabytes) << 20
                                      : DefaultMemoryBudget();
    data.FitColumns = ini.ReadInteger(kResults, "FITCOLUMNS", 0) != 0;
    // The mode is looked up with the database path as the key, with letter case.
    const RecentMode mode = ParseMode(ini.ReadString(kRecentMode, data.DatabaseFile, ""));
    data.Trusted = mode.trusted;
    data.ReadOnly = mode.readOnly;
    // Empty unless the file was refused; the values above then hold their defaults.
    return ini.Problem();
}

void WriteSettings(const std::string& iniPath, const DataModule& data, const WindowSizes& sizes,
                   const AppContext& context) {
    std::vector<IniFile::Setting> values;
    // An empty database or driver is not written, so an existing line stays as it is.
    if (!data.DatabaseFile.empty()) values.push_back({kServer, "DATABASE", data.DatabaseFile});
    if (!data.DriverLibrary.empty()) values.push_back({kServer, "DRIVER", data.DriverLibrary});
    values.push_back({kServer, "COLLATE", data.UserCollate});
    values.push_back({kSize, "WIDTH", std::to_string(sizes.Width)});
    values.push_back({kSize, "HEIGHT", std::to_string(sizes.Height)});
    values.push_back({kSize, "SPLITTER1", std::to_string(sizes.LeftPanelWidth)});
    values.push_back({kSize, "SPLITTER2", std::to_string(sizes.InfoPaneHeight)});
    values.push_back({kSize, "SPLITTER3", std::to_string(context.commandPaneHeight)});
    values.push_back({kDir, "LOAD", context.loadFolder});
    values.push_back({kDir, "SAVE", context.saveFolder});
    IniFile ini = OpenSettings(iniPath);
    // Off is the default: written once it has been on, so that other files stay as they are.
    if (data.FitColumns || !ini.ReadString(kResults, "FITCOLUMNS", "").empty()) {
        values.push_back({kResults, "FITCOLUMNS", data.FitColumns ? "1" : "0"});
    }
    // In one write, so that a value that cannot be stored does not cost the others.
    ini.WriteValues(values);
}

RecentMode ReadRecentMode(const std::string& iniPath, const std::string& databaseFile) {
    return ParseMode(OpenSettings(iniPath).ReadString(kRecentMode, databaseFile, ""));
}

std::unordered_map<std::string, RecentMode> ReadRecentModes(const std::string& iniPath) {
    std::unordered_map<std::string, RecentMode> modes;
    for (const auto& [path, text] : OpenSettings(iniPath).Load().ReadEntries(kRecentMode)) {
        const RecentMode mode = ParseMode(text);
        // Paths with neither flag are left out, so the map holds only modes that differ from the
        // default.
        if (mode != RecentMode{}) modes.emplace(path, mode);
    }
    return modes;
}

void AddRecent(const std::string& iniPath, const std::string& databaseFile, RecentMode mode) {
    // An existing path keeps its place and takes 0; a new one goes to the section's end.
    std::vector<IniFile::Setting> values{{kRecent, databaseFile, "0"}};
    // A database opened the usual way needs no line of its own, unless one is to be undone.
    if (mode != RecentMode{} || ReadRecentMode(iniPath, databaseFile) != RecentMode{}) {
        // A default mode is written as an empty text, which overwrites the older mode.
        values.push_back({kRecentMode, databaseFile, ModeText(mode)});
    }
    OpenSettings(iniPath).WriteValues(values);
}

std::vector<std::string> ReadRecent(const std::string& iniPath) {
    return OpenSettings(iniPath).ReadSection(kRecent);
}

std::vector<std::string> RenumberRecent(const std::string& iniPath) {
    IniFile ini = OpenSettings(iniPath);
    std::vector<std::string> paths = ini.ReadSection(kRecent);
    IniFile::Entries numbered;
    for (const auto& path : paths) {
        // Three paths get "1", "2" and "3" in file order, a repeated key counted once.
        numbered.emplace_back(path, std::to_string(numbered.size() + 1));
    }
    // An empty list erases the section instead.
    ini.ReplaceSection(kRecent, numbered);
    return paths;
}

void ClearRecent(const std::string& iniPath) {
    IniFile ini = OpenSettings(iniPath);
    // Two separate writes, one per section.
    ini.EraseSection(kRecent);
    ini.EraseSection(kRecentMode);
}

}  // namespace tabellon
