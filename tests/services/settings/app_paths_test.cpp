/*
 * Checks how ResolveAppPaths chooses between a portable layout and an installed one, and what
 * PrepareUserFolders then creates. In the portable layout, settings, data and defaults all sit
 * beside the executable. The tests expect the installed layout wherever a share/tabellon folder
 * sits beside the executable's bin folder; its user files then follow HOME and the XDG
 * base-directory variables. Each test builds a home and a prefix inside a fresh temporary folder,
 * and the fixture's ScopedEnvironment members point HOME at that home and unset XDG_CONFIG_HOME
 * and XDG_DATA_HOME for the test's duration. The tests also check that the installed sample
 * database is copied only once, and that reading and writing settings leaves the installation
 * untouched.
 */
#include "services/settings/app_paths.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "file_bytes.h"
#include "recording.h"
#include "scope_guards.h"
#include "services/settings/app_context.h"
#include "services/data/data_module.h"
#include "services/settings/settings.h"
#include "temp_folder.h"

namespace tabellon {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnvironment;
using testing::TempFolder;

// Makes any missing parent folders first, so a test can write a deep path into the empty temporary
// folder in one call.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    testing::WriteBytes(path, text);
}

// Gives every file and folder below root as a path relative to it. Comparing two such sets shows
// whether anything was added or removed, though not whether contents changed.
std::set<std::string> TreeOf(const fs::path& root) {
    std::set<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        entries.insert(fs::relative(entry.path(), root).string());
    }
    return entries;
}

// A user's home and an installation prefix side by side in one temporary folder; the
// environment points at the home for as long as the test runs.
class AppPathsTest : public ::testing::Test {
  protected:
    // The fixture never creates this folder, even though HOME points at it. A test can therefore
    // tell whether anything was made there.
    fs::path Home() const { return folder.Path() / "home"; }
    fs::path Prefix() const { return folder.Path() / "prefix"; }
    std::string InstalledExecutable() const { return (Prefix() / "bin" / "tabellon").string(); }
    // Puts a file at the executable's place and the sample database in share/tabellon, the layout
    // the tests expect to be treated as installed.
    void Install() {
        WriteFile(InstalledExecutable(), "program");
        WriteFile(Prefix() / "share" / "tabellon" / "sample.db3", "sample");
    }

    // Declared before the environment guards, so it exists when their initialisers call
    // folder.Path(). Members are destroyed in reverse order, so the variables are restored before
    // the folder goes.
    TempFolder folder;
    ScopedEnvironment home{"HOME", (folder.Path() / "home").string()};
    // A nullopt value unsets the variable, so the defaults under HOME apply whatever the caller's
    // own environment holds.
    ScopedEnvironment config{"XDG_CONFIG_HOME", std::nullopt};
    ScopedEnvironment data{"XDG_DATA_HOME", std::nullopt};
};

// The sibling share/doc shows that a share folder alone does not make a layout installed. Pointing
// XDG_CONFIG_HOME elsewhere shows that a portable program ignores it.
TEST_F(AppPathsTest, APortableProgramKeepsEverythingBesideItself) {
    // A build folder's bin/ has a sibling share/ of other content, but no share/tabellon.
    const fs::path exe = folder.Path() / "build" / "bin" / "tabellon";
    WriteFile(exe, "program");
    fs::create_directories(folder.Path() / "build" / "share" / "doc");
    ScopedEnvironment elsewhere{"XDG_CONFIG_HOME", (folder.Path() / "cfg").string()};

    const AppPaths paths = ResolveAppPaths(exe.string());
    EXPECT_FALSE(paths.Installed);
    // The settings name is the whole executable path with ".ini" appended, e.g. build/bin/tabellon
    // gives build/bin/tabellon.ini.
    EXPECT_EQ(paths.SettingsFile, exe.string() + ".ini");
    EXPECT_EQ(paths.DataDir, exe.parent_path().string());
    EXPECT_EQ(paths.DefaultsDir, exe.parent_path().string());

    // Neither the configured folder nor the home may exist afterwards: preparing a portable layout
    // creates nothing outside the executable's folder.
    PrepareUserFolders(paths);
    EXPECT_FALSE(fs::exists(folder.Path() / "cfg"));
    EXPECT_FALSE(fs::exists(Home()));
}

// ExecutableDir is the test program's own folder, which has no share/tabellon, so shipped files
// are expected beside it.
TEST_F(AppPathsTest, ShippedFilesOfATestProgramSitBesideIt) {
    // Tests run from the build folder, which is a portable layout.
    EXPECT_EQ(ShippedFilePath("sql_help.html"), ExecutableDir() + "/sql_help.html");
}

// In the "empty" and "relative" cases the variables are expected to be ignored, as the
// base-directory specification accepts only absolute paths. Paths then fall back to .config and
// .local/share under HOME.
TEST_F(AppPathsTest, AnInstalledProgramFollowsTheBaseDirectoryVariables) {
    Install();
    const fs::path other = folder.Path() / "other";
    const struct {
        const char* name;
        std::optional<std::string> config;
        std::optional<std::string> data;
        fs::path settings;
        fs::path defaults;
    } cases[] = {
        {"unset", std::nullopt, std::nullopt, Home() / ".config/tabellon/tabellon.ini",
         Home() / ".local/share/tabellon"},
        {"set", (other / "c").string(), (other / "d").string(), other / "c/tabellon/tabellon.ini",
         other / "d/tabellon"},
        {"empty", "", "", Home() / ".config/tabellon/tabellon.ini",
         Home() / ".local/share/tabellon"},
        {"relative", "rel/c", "rel/d", Home() / ".config/tabellon/tabellon.ini",
         Home() / ".local/share/tabellon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // These guards hide the fixture's members and restore the unset state at the end of each
        // pass, so one case cannot leak into the next.
        ScopedEnvironment config{"XDG_CONFIG_HOME", c.config};
        ScopedEnvironment data{"XDG_DATA_HOME", c.data};
        const AppPaths paths = ResolveAppPaths(InstalledExecutable());
        EXPECT_TRUE(paths.Installed);
        // DataDir stays inside the installation whatever the variables hold; only the settings
        // file and the defaults folder move.
        EXPECT_EQ(paths.DataDir, (Prefix() / "share" / "tabellon").string());
        EXPECT_EQ(paths.SettingsFile, c.settings.string());
        EXPECT_EQ(paths.DefaultsDir, c.defaults.string());
    }
}

// What the program keeps between runs never goes into the installation, nor into the folder of
// a portable program's executable itself.
TEST_F(AppPathsTest, TheStateFolderFollowsXdgStateHomeOrSitsBesideTheSettings) {
    Install();
    const struct {
        const char* name;
        std::optional<std::string> state;
        fs::path folder;
    } cases[] = {
        {"unset", std::nullopt, Home() / ".local/state/tabellon"},
        {"set", (folder.Path() / "st").string(), folder.Path() / "st/tabellon"},
        {"relative", "rel/st", Home() / ".local/state/tabellon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment state{"XDG_STATE_HOME", c.state};
        EXPECT_EQ(ResolveAppPaths(InstalledExecutable()).StateDir, c.folder.string());
    }
    // A portable executable keeps its state in a "-state" folder named after it, e.g.
    // portable/tabellon gives portable/tabellon-state.
    const fs::path exe = folder.Path() / "portable" / "tabellon";
    WriteFile(exe, "program");
    EXPECT_EQ(ResolveAppPaths(exe.string()).StateDir,
              (folder.Path() / "portable" / "tabellon-state").string());
}

// With HOME unset, both homes are expected to come from the current user's password-database
// entry. ASSERT_NE stops the test if that lookup fails.
TEST_F(AppPathsTest, WithoutHomeTheUserDatabaseGivesTheHome) {
    ScopedEnvironment noHome{"HOME", std::nullopt};
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(ConfigHome(), (fs::path(user->pw_dir) / ".config").string());
    EXPECT_EQ(DataHome(), (fs::path(user->pw_dir) / ".local/share").string());
}

// A settings file already beside the installed executable is expected to win over the XDG
// location, even though Installed is true.
TEST_F(AppPathsTest, ASettingsFileBesideAnInstalledProgramStaysInUse) {
    Install();
    WriteFile(InstalledExecutable() + ".ini", "[SERVER]\r\n");
    const AppPaths paths = ResolveAppPaths(InstalledExecutable());
    EXPECT_TRUE(paths.Installed);
    EXPECT_EQ(paths.SettingsFile, InstalledExecutable() + ".ini");
}

TEST_F(AppPathsTest, TheFirstRunCopiesTheSampleAndLaterRunsKeepTheUsersCopy) {
    Install();
    const fs::path installedSample = Prefix() / "share" / "tabellon" / "sample.db3";
    // The installed sample is made read-only so the test can check that the user's copy is still
    // writable by its owner.
    fs::permissions(installedSample, fs::perms::owner_read | fs::perms::group_read);
    // This snapshot is compared after settings and the recent list have been written, proving that
    // none of them landed under the prefix.
    const std::set<std::string> installedFiles = TreeOf(Prefix());

    const AppPaths paths = ResolveAppPaths(InstalledExecutable());
    PrepareUserFolders(paths);
    const fs::path copy = Home() / ".local/share/tabellon/sample.db3";
    EXPECT_EQ(testing::ReadBytes(copy), "sample");
    EXPECT_NE(fs::status(copy).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_TRUE(fs::is_directory(Home() / ".config/tabellon"));

    // The defaults and the settings of the run go to the user's folders only.
    testing::RecordingReporter reporter;
    DataModule module(reporter);
    WindowSizes sizes;
    AppContext context;
    // DefaultsDir is the user's data folder, so the default database resolves to the user's copy
    // rather than the installed sample.
    ReadSettings(paths.SettingsFile, paths.DefaultsDir, module, sizes, context);
    EXPECT_EQ(module.DatabaseFile, copy.string());
    EXPECT_EQ(module.DriverLibrary, "libsqlite3.so.0");
    WriteSettings(paths.SettingsFile, module, sizes, context);
    AddRecent(paths.SettingsFile, module.DatabaseFile);
    EXPECT_EQ(ReadRecent(paths.SettingsFile), std::vector<std::string>{copy.string()});
    EXPECT_EQ(TreeOf(Prefix()), installedFiles);

    // A second run must not overwrite the user's changed copy, and no file ending in ".part" may
    // be left beside it.
    WriteFile(copy, "changed by the user");
    PrepareUserFolders(ResolveAppPaths(InstalledExecutable()));
    EXPECT_EQ(testing::ReadBytes(copy), "changed by the user");
    EXPECT_FALSE(fs::exists(copy.string() + ".part"));
}

// A regular file at .local blocks .local/share/tabellon even for a superuser. The sample cannot be
// copied, so no default database is found, yet the config folder on another branch is still made.
TEST_F(AppPathsTest, AnUnwritableHomeLeavesNoDefaultDatabase) {
    Install();
    // A file where the data folder should be: no folder can be made below it, whoever runs.
    WriteFile(Home() / ".local", "not a folder");
    const AppPaths paths = ResolveAppPaths(InstalledExecutable());
    PrepareUserFolders(paths);
    EXPECT_EQ(DefaultDatabasePath(paths.DefaultsDir), "");
    EXPECT_TRUE(fs::is_directory(Home() / ".config/tabellon"));
}

}  // namespace
}  // namespace tabellon
