/*
 * Checks the settings layer built on IniFile. ReadSettings fills a DataModule, WindowSizes and
 * AppContext from the file, falling back to preset values and to files in the defaults folder;
 * WriteSettings and the recent-list functions store them back. The fixture uses one temporary
 * folder both as the defaults folder and as the home of the settings file. Window sizes start at
 * 900×700 with panels of 218 and 115, so a fallback shows as an unchanged preset. The tests cover
 * parsing, the memory budget, empty values, numbering of the recent list, and the messages of
 * failed writes.
 */
#include "services/settings/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

#include "read_only_folder.h"
#include "recording.h"
#include "scope_guards.h"
#include "services/settings/app_context.h"
#include "services/data/data_module.h"
#include "services/settings/ini_file.h"
#include "temp_folder.h"

namespace tabellon {
namespace {

namespace fs = std::filesystem;

// A folder standing for the executable's, with the settings file in it.
class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        exeDir_ = dir_.string();
        ini_ = (dir_ / "tabellon.ini").string();
    }

    // Creates an empty file, truncating any existing one, and returns its full path. The temporary
    // stream closes at the end of the statement.
    std::string Touch(const std::string& name) {
        const std::string path = (dir_ / name).string();
        std::ofstream{path};
        return path;
    }
    void WriteRaw(const std::string& text) { std::ofstream(ini_) << text; }
    std::string ReadRaw() const {
        std::ifstream in(ini_);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The fixture's folder is passed as the defaults folder, so a sample.db3 created in it becomes
    // the default database.
    void Read() { ReadSettings(ini_, exeDir_, data_, sizes_, context_); }

    testing::TempFolder folder_;
    fs::path dir_ = folder_.Path();
    std::string exeDir_;
    std::string ini_;
    testing::RecordingReporter reporter_;
    DataModule data_{reporter_};
    // These act as the fallbacks whenever a size key is missing or cannot be read.
    WindowSizes sizes_{900, 700, 218, 115};
    AppContext context_;
};

// ".ini" is appended to the whole name rather than replacing an extension: "tabellon-1.2" gives
// "tabellon-1.2.ini", and a dot in a folder name is left alone.
TEST(SettingsPathTest, IniNameFollowsTheExecutable) {
    const struct {
        const char* executable;
        const char* ini;
    } cases[] = {
        {"/opt/tabellon/tabellon", "/opt/tabellon/tabellon.ini"},
        {"/opt/tabellon/tabellon-1.2", "/opt/tabellon/tabellon-1.2.ini"},
        {"/opt/my.apps/tabellon", "/opt/my.apps/tabellon.ini"},
    };
    for (const auto& c : cases) EXPECT_EQ(SettingsFilePath(c.executable), c.ini);
    EXPECT_EQ(SettingsFilePath(ExecutablePath()), ExecutablePath() + ".ini");
    EXPECT_EQ(ExecutableDir(), fs::path(ExecutablePath()).parent_path().string());
}

// The driver falls back to the bare library name until a file of that name exists in the folder,
// and then to its full path. The database falls back to "" until sample.db3 exists. A trailing
// slash on the folder still yields the same path as Touch.
TEST_F(SettingsTest, DefaultPathsLookBesideTheExecutable) {
    EXPECT_EQ(DefaultDriverPath(exeDir_), "libsqlite3.so.0");
    EXPECT_EQ(DefaultDatabasePath(exeDir_), "");
    const std::string driver = Touch("libsqlite3.so.0");
    const std::string sample = Touch("sample.db3");
    EXPECT_EQ(DefaultDriverPath(exeDir_), driver);
    EXPECT_EQ(DefaultDatabasePath(exeDir_ + "/"), sample);
}

TEST_F(SettingsTest, FirstRunGivesDefaults) {
    Read();
    EXPECT_EQ(data_.DatabaseFile, "");
    EXPECT_EQ(data_.DriverLibrary, "libsqlite3.so.0");
    EXPECT_EQ(data_.UserCollate, "");
    EXPECT_EQ(sizes_.Width, 900);
    EXPECT_EQ(sizes_.Height, 700);
    EXPECT_EQ(sizes_.LeftPanelWidth, 218);
    EXPECT_EQ(sizes_.InfoPaneHeight, 115);
    // A missing key gives a command pane height of 128; merely reading does not create the file.
    EXPECT_EQ(context_.commandPaneHeight, 128);
    EXPECT_EQ(context_.loadFolder, "");
    EXPECT_EQ(context_.saveFolder, "");
    EXPECT_FALSE(fs::exists(ini_));

    const std::string sample = Touch("sample.db3");
    Read();
    EXPECT_EQ(data_.DatabaseFile, sample);
}

// A stored path that does not exist is kept. Blank or empty paths fall back to the sample. "abc"
// keeps the preset 900, and "$10" is hexadecimal for 16. "[server]" and "Database" match without
// case.
TEST_F(SettingsTest, ReadsStoredValuesAndFallsBackOnBadOnes) {
    const std::string sample = Touch("sample.db3");
    const struct {
        const char* database;
        const char* width;
        std::string expectedDatabase;
        int expectedWidth;
    } cases[] = {
        {"/srv/missing.db3", "0x400", "/srv/missing.db3", 1024},
        {"   ", "abc", sample, 900},
        {"", "$10", sample, 16},
        {"/srv/a b.db3", "-20", "/srv/a b.db3", -20},
    };
    for (const auto& c : cases) {
        WriteRaw(std::string("[server]\nDatabase=") + c.database +
                 "\nDRIVER=/lib/x.so\nCOLLATE=DOS850\n[SIZE]\nWIDTH=" + c.width +
                 "\nHEIGHT=600\nSPLITTER1=999\nSPLITTER3=300\n[DIR]\nLOAD=/l\nSAVE=/s\n");
        // Reset each pass, because an unreadable width keeps whatever sizes_ holds from the
        // previous case.
        sizes_ = {900, 700, 218, 115};
        Read();
        EXPECT_EQ(data_.DatabaseFile, c.expectedDatabase) << c.database;
        EXPECT_EQ(sizes_.Width, c.expectedWidth) << c.width;
        EXPECT_EQ(data_.DriverLibrary, "/lib/x.so");
        EXPECT_EQ(data_.UserCollate, "DOS850");
        EXPECT_EQ(sizes_.Height, 600);
        EXPECT_EQ(sizes_.LeftPanelWidth, 999);  // the window applies its own limits
        // SPLITTER2 is absent, so the info pane keeps its preset 115, while SPLITTER3 fills the
        // command pane height.
        EXPECT_EQ(sizes_.InfoPaneHeight, 115);
        EXPECT_EQ(context_.commandPaneHeight, 300);
        EXPECT_EQ(context_.loadFolder, "/l");
        EXPECT_EQ(context_.saveFolder, "/s");
    }
}

// RESULTMB is in mebibytes: 64 gives 64<<20, that is 67108864 bytes, and 0x10 gives 16 MiB. Zero,
// negative, non-numeric or missing values give DefaultMemoryBudget().
TEST_F(SettingsTest, ResultMemoryBudgetIsReadInMebibytesWithTheMachinesShareAsDefault) {
    const struct {
        const char* section;
        std::size_t expected;
    } cases[] = {
        {"[memory]\nresultmb=64\n", std::size_t{64} << 20},
        {"[MEMORY]\nRESULTMB=0x10\n", std::size_t{16} << 20},
        {"[MEMORY]\nRESULTMB=0\n", DefaultMemoryBudget()},
        {"[MEMORY]\nRESULTMB=-5\n", DefaultMemoryBudget()},
        {"[MEMORY]\nRESULTMB=lots\n", DefaultMemoryBudget()},
        {"[SIZE]\nWIDTH=10\n", DefaultMemoryBudget()},
    };
    for (const auto& c : cases) {
        WriteRaw(c.section);
        // Preset to 1 so each case proves that Read overwrites the budget.
        data_.MemoryBudget = 1;
        Read();
        EXPECT_EQ(data_.MemoryBudget, c.expected) << c.section;
    }
    // A share of the physical memory, not a fixed figure: more than a small machine's 64 MiB.
    EXPECT_GT(DefaultMemoryBudget(), std::size_t{64} << 20);
    // The budget follows the machine unless the user wrote one, so closing never stores it.
    WriteSettings(ini_, data_, sizes_, context_);
    EXPECT_EQ(ReadRaw().find("RESULTMB"), std::string::npos);
}

// A missing key turns fitting off even when it was on. The value is written as FITCOLUMNS=1 under
// [RESULTS], and both names match without case when read.
TEST_F(SettingsTest, FittingColumnsIsOffByDefaultAndRemembered) {
    WriteRaw("[SIZE]\nWIDTH=10\n");
    data_.FitColumns = true;
    Read();
    EXPECT_FALSE(data_.FitColumns);
    data_.FitColumns = true;
    WriteSettings(ini_, data_, sizes_, context_);
    EXPECT_NE(ReadRaw().find("[RESULTS]\nFITCOLUMNS=1\n"), std::string::npos) << ReadRaw();
    data_.FitColumns = false;
    Read();
    EXPECT_TRUE(data_.FitColumns);
    // Turned off again, it stays off.
    data_.FitColumns = false;
    WriteSettings(ini_, data_, sizes_, context_);
    data_.FitColumns = true;
    Read();
    EXPECT_FALSE(data_.FitColumns);
    WriteRaw("[results]\nfitcolumns=1\n");
    Read();
    EXPECT_TRUE(data_.FitColumns);
    WriteRaw("[results]\nfitcolumns=0\n");
    Read();
    EXPECT_FALSE(data_.FitColumns);
}

TEST_F(SettingsTest, WritingKeepsStoredPathsThatAreNowEmpty) {
    // The module's empty database and driver leave the stored DATABASE and DRIVER lines alone,
    // while the empty collation and save folder are written as empty values. SPLITTER1, 2 and 3
    // take LeftPanelWidth, InfoPaneHeight and commandPaneHeight.
    WriteRaw("[SERVER]\nDATABASE=/old.db3\nDRIVER=/old.so\nCOLLATE=WIN1252\n");
    data_.UserCollate = "";
    context_.commandPaneHeight = 140;
    context_.loadFolder = "/load";
    WriteSettings(ini_, data_, {1000, 800, 300, 120}, context_);
    EXPECT_EQ(ReadRaw(),
              "[SERVER]\nDATABASE=/old.db3\nDRIVER=/old.so\nCOLLATE=\n"
              "[SIZE]\nWIDTH=1000\nHEIGHT=800\nSPLITTER1=300\nSPLITTER2=120\nSPLITTER3=140\n"
              "[DIR]\nLOAD=/load\nSAVE=\n");

    data_.DatabaseFile = "/new.db3";
    data_.DriverLibrary = "/new.so";
    // Leading and trailing spaces in the collation survive a write and a read.
    data_.UserCollate = " ASCII ";
    WriteSettings(ini_, data_, {1000, 800, 300, 120}, context_);
    DataModule reread(reporter_);
    WindowSizes sizes;
    AppContext rereadContext;
    ReadSettings(ini_, exeDir_, reread, sizes, rereadContext);
    EXPECT_EQ(reread.DatabaseFile, "/new.db3");
    EXPECT_EQ(reread.DriverLibrary, "/new.so");
    EXPECT_EQ(reread.UserCollate, " ASCII ");
    EXPECT_EQ(sizes.Width, 1000);
    EXPECT_EQ(rereadContext.commandPaneHeight, 140);
}

TEST_F(SettingsTest, RecentListKeepsOrderRenumbersAndClears) {
    const std::string kept = Touch("kept.db3");
    // Paths to missing files are kept. A repeated path is not added twice, but "/gone/FIRST.db3"
    // differs in case and is a separate entry. RenumberRecent returns the list and stores the
    // numbers 1 to n.
    AddRecent(ini_, "/gone/first.db3");
    AddRecent(ini_, kept);
    AddRecent(ini_, "/gone/first.db3");
    AddRecent(ini_, "/gone/FIRST.db3");
    const std::vector<std::string> expected = {"/gone/first.db3", kept, "/gone/FIRST.db3"};
    EXPECT_EQ(RenumberRecent(ini_), expected);
    IniFile ini(ini_, {"RECENT"});
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ini.ReadInteger("RECENT", expected[i], -1), i + 1);

    // Adding a listed path resets its number to 0 but keeps its position; a new path goes at the
    // end and gets number 4 on renumbering.
    AddRecent(ini_, kept);
    AddRecent(ini_, "/gone/last.db3");
    EXPECT_EQ(ini.ReadInteger("RECENT", kept, -1), 0);
    auto afterRestart = RenumberRecent(ini_);
    EXPECT_EQ(afterRestart.size(), 4u);
    EXPECT_EQ(afterRestart[1], kept);
    EXPECT_EQ(ini.ReadInteger("RECENT", "/gone/last.db3", -1), 4);

    ClearRecent(ini_);
    EXPECT_TRUE(RenumberRecent(ini_).empty());
    // Clearing removes the section header as well, not only its keys.
    EXPECT_EQ(ReadRaw().find("RECENT"), std::string::npos);
}

TEST_F(SettingsTest, FailedWritesRaiseTheMessageWithThePath) {
    // Both WriteSettings and AddRecent fail on a missing folder with the same message.
    const std::string unwritable = (dir_ / "missing" / "tabellon.ini").string();
    const std::function<void()> writers[] = {
        [&] { WriteSettings(unwritable, data_, sizes_, context_); },
        [&] { AddRecent(unwritable, "/a.db3"); },
    };
    for (const auto& write : writers) {
        try {
            write();
            ADD_FAILURE() << "write succeeded";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Unable to write to " + unwritable + ": No such file or directory");
        }
    }
}

// A database path holding a line break (chosen in a file dialog) cannot be stored: it is named
// in the message, the file keeps the previous path, and every other value is written.
TEST_F(SettingsTest, AValueThatCannotBeStoredCostsNoOther) {
    // The bad database path is skipped and DATABASE keeps /old.db3, while the driver, sizes and
    // folders are all written.
    WriteRaw("[SERVER]\nDATABASE=/old.db3\n");
    data_.DatabaseFile = "/odd\nname.db3";
    data_.DriverLibrary = "/lib/libsqlite3.so";
    context_.loadFolder = "/load";
    try {
        WriteSettings(ini_, data_, sizes_, context_);
        ADD_FAILURE() << "write succeeded";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(
            std::string(error.what()),
            "Unable to write to " + ini_ + ": a line break cannot be stored in SERVER/DATABASE");
    }
    EXPECT_EQ(ReadRaw(),
              "[SERVER]\nDATABASE=/old.db3\nDRIVER=/lib/libsqlite3.so\nCOLLATE=\n"
              "[SIZE]\nWIDTH=900\nHEIGHT=700\nSPLITTER1=218\nSPLITTER2=115\nSPLITTER3=128\n"
              "[DIR]\nLOAD=/load\nSAVE=\n");
}

// The settings file's folder cannot take a new file, but the file may be written: the settings
// and the recent list are saved in it.
TEST_F(SettingsTest, SavedInAWritableFileOfAReadOnlyFolder) {
    WriteRaw("[SERVER]\r\nDATABASE=/old.db3\r\n");
    // Every file in the folder except tabellon.ini is read-only. The test is skipped where this
    // cannot be set up.
    testing::ReadOnlyFolder readOnly(dir_, {"tabellon.ini"});
    if (!readOnly.Active()) GTEST_SKIP() << "no mount namespace for a read-only folder";

    data_.DatabaseFile = "/new.db3";
    sizes_.Width = 1024;
    // The writes succeed even though the folder is read-only, so no new file in it is needed. The
    // existing CR LF line ends are kept.
    WriteSettings(ini_, data_, sizes_, context_);
    AddRecent(ini_, "/new.db3");

    DataModule read(reporter_);
    WindowSizes readSizes;
    AppContext readContext;
    ReadSettings(ini_, exeDir_, read, readSizes, readContext);
    EXPECT_EQ(read.DatabaseFile, "/new.db3");
    EXPECT_EQ(readSizes.Width, 1024);
    EXPECT_EQ(ReadRecent(ini_), std::vector<std::string>{"/new.db3"});
    EXPECT_TRUE(ReadRaw().starts_with("[SERVER]\r\nDATABASE=/new.db3\r\n")) << ReadRaw();
}

}  // namespace
}  // namespace tabellon
