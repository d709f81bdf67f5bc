/*
 * Decides where the program reads the files it ships with and where it writes the user's own
 * files. ResolveAppPaths calls the program installed when a share/tabellon folder sits one level
 * above the executable's folder; then settings, defaults and state go to the XDG base folders,
 * otherwise everything stays beside the executable. The XDG helpers fall back to folders below the
 * home, taken from HOME or from the user database. PrepareUserFolders takes ResolveAppPaths'
 * answer, creates the user folders and copies the sample database once, through a temporary file
 * that is renamed into place.
 */
#include "services/settings/app_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "access/file_util.h"
#include "services/settings/settings.h"

namespace tabellon {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFolderName = "tabellon";
constexpr const char* kSettingsName = "tabellon.ini";
constexpr const char* kSampleName = "sample.db3";
constexpr const char* kPortableStateName = "tabellon-state";

// The error_code overload answers false for a missing or unreadable path instead of throwing.
bool IsFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return home;
    // A session without HOME (a service, sudo -H quirks) still has a home in the user database.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    // With neither HOME nor a user database entry, the root stands in, so callers still get an
    // absolute base.
    return "/";
}

std::string BaseFolder(const char* variable, const char* fallbackBelowHome) {
    const char* value = std::getenv(variable);
    // Only an absolute value counts, so an empty or relative one falls back: with XDG_CONFIG_HOME
    // unset and HOME=/home/u, ConfigHome gives /home/u/.config.
    if (value != nullptr && value[0] == '/') return value;
    return (fs::path(HomeFolder()) / fallbackBelowHome).string();
}

}  // namespace

std::string ConfigHome() {
    return BaseFolder("XDG_CONFIG_HOME", ".config");
}

std::string DataHome() {
    return BaseFolder("XDG_DATA_HOME", ".local/share");
}

std::string StateHome() {
    return BaseFolder("XDG_STATE_HOME", ".local/state");
}

AppPaths ResolveAppPaths(const std::string& executablePath) {
    const fs::path exeDir = fs::path(executablePath).parent_path();
    // For /usr/bin/tabellon this is /usr/bin/../share/tabellon, normalized to /usr/share/tabellon.
    const fs::path shared = (exeDir / ".." / "share" / kFolderName).lexically_normal();
    AppPaths paths;
    paths.Installed = IsFolder(shared);
    if (!paths.Installed) {
        paths.DataDir = exeDir.string();
        paths.DefaultsDir = exeDir.string();
        // Portable: the executable path plus ".ini", and the state folder beside that file.
        paths.SettingsFile = SettingsFilePath(executablePath);
        paths.StateDir =
            (fs::path(paths.SettingsFile).parent_path() / kPortableStateName).string();
        return paths;
    }
    paths.DataDir = shared.string();
    paths.DefaultsDir = (fs::path(DataHome()) / kFolderName).string();
    const std::string beside = SettingsFilePath(executablePath);
    paths.SettingsFile = FileExists(beside)
                             ? beside
                             : (fs::path(ConfigHome()) / kFolderName / kSettingsName).string();
    paths.StateDir = (fs::path(StateHome()) / kFolderName).string();
    return paths;
}

std::string ShippedFilePath(const std::string& name) {
    return (fs::path(ResolveAppPaths(ExecutablePath()).DataDir) / name).string();
}

void PrepareUserFolders(const AppPaths& paths) {
    if (!paths.Installed) return;
    std::error_code ec;
    fs::create_directories(fs::path(paths.SettingsFile).parent_path(), ec);
    const fs::path sample = fs::path(paths.DataDir) / kSampleName;
    const fs::path copy = fs::path(paths.DefaultsDir) / kSampleName;
    // The copy is made once; an existing copy is never overwritten, and without a shipped sample
    // nothing is copied.
    if (FileExists(copy.string()) || !FileExists(sample.string())) return;
    // create_directories answers false both for an existing folder and on failure; only a set
    // error code stops here.
    if (!fs::create_directories(paths.DefaultsDir, ec) && ec) return;
    // The installed sample is read-only and the copy would inherit that; a half-written copy
    // must not pass for the database on the next start.
    const fs::path part = copy.string() + ".part";
    // overwrite_existing lets a .part left by an interrupted run be replaced.
    if (!fs::copy_file(sample, part, fs::copy_options::overwrite_existing, ec)) return;
    fs::permissions(part, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                    ec);
    fs::rename(part, copy, ec);
    // A failed rename removes the partial copy, so the next start tries again.
    if (ec) fs::remove(part, ec);
}

}  // namespace tabellon
