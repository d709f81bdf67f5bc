// Files the program is pointed at that could hurt it: the open database under another name, a
// settings file that is a pipe or a device, and the settings and recent mode kept per database.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <stdexcept>

#include "access/open_database_files.h"
#include "data_module_fixture.h"
#include "engine_shell.h"
#include "file_bytes.h"
#include "scope_guards.h"
#include "services/settings/app_context.h"
#include "services/files/file_replace.h"
#include "services/settings/ini_file.h"
#include "services/settings/settings.h"
#include "services/files/sql_file.h"

namespace tabellon::testing {
namespace {

namespace fs = std::filesystem;

// The message of a call that must fail; empty when it did not.
std::string FailureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Measured before: a script saved onto the open database's path replaced the file while a
// transaction was open, and the commit then reported success into the deleted file. Neither
// the file nor its lock may change, whichever name of it is given and whatever would use it.
TEST_F(DataModuleFixture, TheOpenDatabaseIsNeitherWrittenNorReadAsAFile) {
    Exec("CREATE TABLE t (a); INSERT INTO t VALUES ('kept')");
    data.Disconnect();
    const std::string path = data.DatabaseFile;
    const std::string before = ReadBytes(path);
    fs::create_symlink(path, folder.File("link.sql"));
    Exec("BEGIN; INSERT INTO t VALUES ('pending')");
    ASSERT_FALSE(OthersMayWrite(path));

    for (const std::string& name : {path, folder.File("link.sql")}) {
        SCOPED_TRACE(name);
        const struct {
            const char* what;
            std::function<void()> use;
        } uses[] = {
            {"script", [&] { ReplaceFileContents(name, "SELECT 1;\r\n"); }},
            {"SQL file", [&] { ReadSqlFile(name); }},
            {"settings written", [&] { AddRecent(name, "/a.db3"); }},
            {"settings read",
             [&] {
                 const std::string problem = IniFile(name).Load().Problem();
                 if (!problem.empty()) throw std::runtime_error(problem);
             }},
        };
        for (const auto& use : uses) {
            SCOPED_TRACE(use.what);
            const std::string message = FailureOf(use.use);
            EXPECT_TRUE(Contains(message, name)) << message;
            EXPECT_TRUE(Contains(message, kOpenDatabaseReason)) << message;
            EXPECT_FALSE(OthersMayWrite(path)) << "the engine's lock was dropped";
        }
    }
    EXPECT_TRUE(fs::is_symlink(folder.File("link.sql")));
    ASSERT_TRUE(data.EndTransaction(TransactionChoice::Commit));
    data.Disconnect();
    EXPECT_EQ(RunEngineShell(path, "SELECT a FROM t"), "kept\npending\n");
    EXPECT_NE(ReadBytes(path), before);

    // Once closed, it is a file like any other.
    ReplaceFileContents(folder.File("link.sql"), "SELECT 1;\r\n");
    EXPECT_EQ(ReadBytes(path), "SELECT 1;\r\n");
}

class HostileSettingsTest : public ::testing::Test {
  protected:
    // Reads the settings on a thread of its own, so that a read that blocks fails the test
    // instead of hanging it; answers the problem reported.
    std::string ReadWithin(std::chrono::seconds limit) {
        auto reading = std::async(std::launch::async, [this] {
            return ReadSettings(ini_, folder_.Path().string(), data_, sizes_, context_);
        });
        if (reading.wait_for(limit) != std::future_status::ready) {
            // Unblocks a reader waiting on the pipe, so that the test can end.
            const int writer = ::open(ini_.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) ::close(writer);
            ADD_FAILURE() << "reading the settings blocked";
        }
        return reading.get();
    }

    TempFolder folder_;
    std::string ini_ = folder_.File("tabellon.ini");
    RecordingReporter reporter_;
    DataModule data_{reporter_};
    WindowSizes sizes_{900, 700, 218, 115};
    AppContext context_;
};

// A pipe blocked the program before any window, and a link to /dev/zero ate the memory: both
// are refused with a message, the defaults are used, and writing never puts a file in their
// place.
TEST_F(HostileSettingsTest, APipeOrADeviceIsRefusedAndTheDefaultsUsed) {
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
        {"link to /dev/zero",
         [](const std::string& path) { fs::create_symlink("/dev/zero", path); }},
        {"folder", [](const std::string& path) { fs::create_directory(path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(ini_);
        c.make(ini_);
        context_ = {};
        const std::string problem = ReadWithin(std::chrono::seconds(5));
        EXPECT_TRUE(problem.starts_with(ini_ + ": ")) << problem;
        EXPECT_EQ(sizes_.Width, 900);
        EXPECT_EQ(context_.commandPaneHeight, 128);
        EXPECT_EQ(data_.DatabaseFile, "");
        const std::string refused = FailureOf([&] { AddRecent(ini_, "/a.db3"); });
        EXPECT_TRUE(refused.starts_with("Unable to write to " + ini_)) << refused;
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(ini_)));
    }
}

// A section named with a blank at either end was written and never found again.
TEST_F(HostileSettingsTest, SectionNamesAreReadBackAsWritten) {
    IniFile ini(ini_);
    const char* const names[] = {"s ", " s", " s ", "s", "S", "[x", "Grüße"};
    for (const char* name : names) ini.WriteString(name, "k", std::string("in ") + name);
    const IniValues values = ini.Load();
    EXPECT_EQ(values.Problem(), "");
    // "s" and "S" are one section, as names match without letter case.
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string expected = std::string(name) == "s" || std::string(name) == "S"
                                         ? "in S"
                                         : std::string("in ") + name;
        EXPECT_EQ(values.ReadString(name, "k", "missing"), expected);
    }
}

// Trust and read only are remembered per recent database, and read at start for the database
// the program opens first; the usual opening leaves no line behind.
TEST_F(HostileSettingsTest, TheModeIsRememberedWithItsRecentEntry) {
    AddRecent(ini_, "/plain.db3");
    AddRecent(ini_, "/trusted.db3", {true, false});
    AddRecent(ini_, "/both.db3", {true, true});
    AddRecent(ini_, "/was read only.db3", {false, true});
    AddRecent(ini_, "/was read only.db3");
    EXPECT_EQ(ReadRecentMode(ini_, "/plain.db3"), RecentMode{});
    EXPECT_EQ(ReadRecentMode(ini_, "/trusted.db3"), (RecentMode{true, false}));
    EXPECT_EQ(ReadRecentMode(ini_, "/both.db3"), (RecentMode{true, true}));
    EXPECT_EQ(ReadRecentMode(ini_, "/Both.db3"), RecentMode{});
    EXPECT_EQ(ReadRecentMode(ini_, "/was read only.db3"), RecentMode{});
    const std::vector<std::string> withLines = {"/trusted.db3", "/both.db3", "/was read only.db3"};
    EXPECT_EQ(IniFile(ini_, {"RECENTMODE"}).ReadSection("RECENTMODE"), withLines);

    IniFile(ini_).WriteString("SERVER", "DATABASE", "/both.db3");
    ReadSettings(ini_, folder_.Path().string(), data_, sizes_, context_);
    EXPECT_TRUE(data_.Trusted);
    EXPECT_TRUE(data_.ReadOnly);

    ClearRecent(ini_);
    EXPECT_EQ(ReadRecentMode(ini_, "/both.db3"), RecentMode{});
    EXPECT_TRUE(ReadRecent(ini_).empty());
}

}  // namespace
}  // namespace tabellon::testing
