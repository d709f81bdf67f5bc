/*
 * Exercises IniFile, which reads and rewrites a file of [section] headers and key=value lines.
 * Names match without regard to case, except keys of the sections passed to the constructor, which
 * match exactly. Integers are read in decimal or hexadecimal, values are cut after 2047 bytes at a
 * character boundary, and a rewrite keeps comments, line-end style, untouched lines, permissions
 * and symbolic links. Failed writes must throw std::runtime_error reading "Unable to write to
 * <path>: <reason>" and leave the file as it was. Every test works on tabellon.ini in a fresh
 * temporary folder.
 */
#include "services/settings/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "temp_folder.h"

namespace tabellon {
namespace {

namespace fs = std::filesystem;

class IniFileTest : public ::testing::Test {
  protected:
    // SetUp runs after the members are built, so dir_ already holds the temporary folder's path.
    void SetUp() override { path_ = (dir_ / "tabellon.ini").string(); }

    // Binary mode lets CR and CR LF reach the file unchanged; the temporary stream is flushed and
    // closed at the end of the statement.
    void WriteRaw(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
    // Read in binary mode so line ends are compared byte for byte.
    std::string ReadRaw() const {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Runs a write that must fail with the message naming the file and the reason.
    template <typename Write>
    void ExpectWriteFailure(Write write, const std::string& shownPath, const std::string& reason) {
        try {
            write();
            // Reached only if write() returned normally; an exception of another type escapes and
            // fails the test on its own.
            ADD_FAILURE() << "write succeeded";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "Unable to write to " + shownPath + ": " + reason);
        }
    }

    testing::TempFolder folder_;
    // Depends on declaration order: folder_ is declared first, so it is built before dir_ copies
    // its path.
    fs::path dir_ = folder_.Path();
    std::string path_;
};

TEST_F(IniFileTest, MissingFileReadsDefaultsAndErasingCreatesNothing) {
    IniFile ini(path_);
    EXPECT_EQ(ini.ReadString("SERVER", "DATABASE", "def"), "def");
    EXPECT_EQ(ini.ReadInteger("SIZE", "WIDTH", 7), 7);
    EXPECT_TRUE(ini.ReadSection("RECENT").empty());
    ini.EraseSection("RECENT");
    // Erasing a section of a missing file must not create an empty file.
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(IniFileTest, KeepsOrderReplacesInPlaceAndMatchesNamesWithoutCase) {
    IniFile ini(path_);
    ini.WriteString("SERVER", "DATABASE", "/a.db3");
    ini.WriteString("SIZE", "WIDTH", "1");
    ini.WriteString("SERVER", "DRIVER", "lib");
    // Replaces DATABASE in its place rather than appending a second line. "Size" below joins the
    // existing SIZE section, and the empty value is stored as "HEIGHT=" and read back as "", not
    // as the default.
    ini.WriteString("server", "database", "/b.db3");
    ini.WriteString("Size", "HEIGHT", "");
    EXPECT_EQ(ReadRaw(), "[SERVER]\nDATABASE=/b.db3\nDRIVER=lib\n[SIZE]\nWIDTH=1\nHEIGHT=\n");
    EXPECT_EQ(ini.ReadString("Server", "Database", ""), "/b.db3");
    EXPECT_EQ(ini.ReadString("SIZE", "HEIGHT", "def"), "");
    EXPECT_EQ(ini.ReadSection("server"), (std::vector<std::string>{"DATABASE", "DRIVER"}));
}

// Repeated sections merge: on a rewrite the second [server] block's lines move into the first
// block. Both DRIVER lines are kept, but the first (x) wins on reading and ReadSection lists
// DRIVER once. The new key goes at the end of the merged block.
TEST_F(IniFileTest, KeepsWhatItDoesNotOwnAndMergesRepeatedSections) {
    WriteRaw(
        "; made by hand\r\n[SERVER]\r\nDRIVER=x\r\n; a=b\r\n[DIR]\r\nLOAD=/l\r\n"
        "[server]\r\nCOLLATE=c\r\nDRIVER=y\r\n");
    IniFile ini(path_);
    EXPECT_EQ(ini.ReadString("SERVER", "COLLATE", ""), "c");
    EXPECT_EQ(ini.ReadString("SERVER", "DRIVER", ""), "x");
    EXPECT_EQ(ini.ReadSection("SERVER"), (std::vector<std::string>{"DRIVER", "COLLATE"}));
    ini.WriteString("SERVER", "DATABASE", "/d");
    EXPECT_EQ(ReadRaw(),
              "; made by hand\r\n[SERVER]\r\nDRIVER=x\r\n; a=b\r\nCOLLATE=c\r\nDRIVER=y\r\n"
              "DATABASE=/d\r\n[DIR]\r\nLOAD=/l\r\n");
    // Erasing removes both blocks and the comment inside them, but keeps the comment before the
    // first section.
    ini.EraseSection("server");
    EXPECT_EQ(ReadRaw(), "; made by hand\r\n[DIR]\r\nLOAD=/l\r\n");
}

// The 0x, 0X and $ prefixes mean hexadecimal. Surrounding spaces and one sign before decimal
// digits are allowed. Anything else, including values beyond int such as 99999999999 or $FFFFFFFF,
// gives the default -1.
TEST_F(IniFileTest, ReadsIntegersInDecimalAndHexadecimal) {
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"1024", 1024}, {"0x400", 1024}, {"0X400", 1024}, {"$400", 1024}, {"-5", -5},
        {"+7", 7},      {" 42 ", 42},    {"$ff", 255},    {"abc", -1},    {"", -1},
        {"0x", -1},     {"$", -1},       {"12abc", -1},   {"1.5", -1},    {"99999999999", -1},
        {"+-5", -1},    {"--5", -1},     {"$-1", -1},     {"0x+1", -1},   {"$FFFFFFFF", -1},
    };
    IniFile ini(path_);
    for (const auto& c : cases) {
        ini.WriteString("SIZE", "WIDTH", c.text);
        EXPECT_EQ(ini.ReadInteger("SIZE", "WIDTH", -1), c.expected) << "text: " << c.text;
    }
}

// With 2046 'a's, the two-byte umlaut starts inside the first 2047 bytes and is kept whole (2048
// bytes), while "tail" is dropped. With 2047 'a's it starts after the limit and is dropped
// entirely.
TEST_F(IniFileTest, CutsLongValuesAfter2047CharactersNeverInsideOne) {
    const std::string umlaut = "\xC3\xA4";
    IniFile ini(path_);
    ini.WriteString("DIR", "LOAD", std::string(2046, 'a') + umlaut + "tail");
    EXPECT_EQ(ini.ReadString("DIR", "LOAD", ""), std::string(2046, 'a') + umlaut);
    ini.WriteString("DIR", "LOAD", std::string(2047, 'a') + umlaut);
    EXPECT_EQ(ini.ReadString("DIR", "LOAD", ""), std::string(2047, 'a'));
}

TEST_F(IniFileTest, PathKeysRoundTripExactlyInCaseSensitiveSections) {
    const std::vector<std::string> keys = {
        "/data/A.db3",    "/data/a.db3", "/data/x=1.db3", " lead.db3",
        "\"quoted\".db3", "[odd].db3",   "trail ",        ";semi.db3",
    };
    // Listing RECENT makes its keys case-sensitive, so "/data/A.db3" and "/data/a.db3" stay apart.
    // Keys holding '=', quotes, brackets, ';' or outer spaces all round-trip.
    IniFile ini(path_, {"RECENT"});
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ini.WriteInteger("RECENT", keys[i], static_cast<int>(i));
    }
    EXPECT_EQ(ini.ReadSection("RECENT"), keys);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(ini.ReadInteger("recent", keys[i], -1), static_cast<int>(i)) << keys[i];
    }
    // Rewriting an existing key keeps the list's order.
    ini.WriteInteger("RECENT", "/data/x=1.db3", 9);
    EXPECT_EQ(ini.ReadSection("RECENT"), keys);
    // Without the case-sensitive list, "/DATA/A.DB3" matches the first key written, whose value is
    // 0.
    EXPECT_EQ(IniFile(path_).ReadInteger("RECENT", "/DATA/A.DB3", -1), 0);
}

TEST_F(IniFileTest, ReplaceSectionRewritesItInOneGo) {
    IniFile ini(path_, {"RECENT"});
    ini.WriteInteger("RECENT", "/old", 0);
    ini.WriteString("DIR", "SAVE", "/s");
    // The pairs are written in the given order at the section's place. An empty list removes the
    // header as well.
    ini.ReplaceSection("RECENT", {{"/b", "1"}, {"/a", "2"}});
    EXPECT_EQ(ReadRaw(), "[RECENT]\n/b=1\n/a=2\n[DIR]\nSAVE=/s\n");
    ini.ReplaceSection("RECENT", {});
    EXPECT_EQ(ReadRaw(), "[DIR]\nSAVE=/s\n");
}

TEST_F(IniFileTest, FailedWritesNameTheFileAndLoseNothing) {
    const std::string before = "[SERVER]\nDATABASE=/keep.db3\n";
    WriteRaw(before);
    IniFile ini(path_);
    // A line break in a value or a key and ']' in a section name are all rejected. The file is
    // left byte for byte as before.
    ExpectWriteFailure([&] { ini.WriteString("SERVER", "DATABASE", "/x\n[SIZE]\nWIDTH=1"); }, path_,
                       "a line break cannot be stored in SERVER/DATABASE");
    ExpectWriteFailure([&] { ini.WriteString("SERVER", "bad\rkey", "v"); }, path_,
                       "a line break cannot be stored in SERVER/bad\rkey");
    ExpectWriteFailure([&] { ini.WriteString("a]b", "k", "v"); }, path_,
                       "a section cannot be named a]b");
    EXPECT_EQ(ReadRaw(), before);

    const std::string missingFolder = (dir_ / "gone" / "tabellon.ini").string();
    // Here the reason is the system's error text for the missing folder.
    ExpectWriteFailure([&] { IniFile(missingFolder).WriteInteger("SIZE", "WIDTH", 1); },
                       missingFolder, "No such file or directory");

    // A folder in the file's place cannot be replaced; the new contents must not stay behind.
    const std::string folder = (dir_ / "folder.ini").string();
    fs::create_directories(fs::path(folder) / "inside");
    // A folder where the file should be is reported as unreadable, with the EISDIR text.
    ExpectWriteFailure([&] { IniFile(folder).WriteInteger("SIZE", "WIDTH", 1); }, folder,
                       std::string("the file cannot be read: ") + std::strerror(EISDIR));
    // Only tabellon.ini and folder.ini remain, so the failed write left no other file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2);
}

// Values that cannot be stored are skipped and named in one message; the others are written.
TEST_F(IniFileTest, WriteValuesStoresWhatItCanAndNamesTheRest) {
    IniFile ini(path_, {"RECENT"});
    ExpectWriteFailure(
        [&] {
            // The rejected pairs are listed comma-separated as section/key. The RECENT key starts
            // with '/', hence the double slash in the message.
            ini.WriteValues({{"SERVER", "DATABASE", "/new\nline.db3"},
                             {"SERVER", "DRIVER", "/lib.so"},
                             {"RECENT", "/a\r.db3", "0"},
                             {"SIZE", "WIDTH", "800"}});
        },
        path_, "a line break cannot be stored in SERVER/DATABASE, RECENT//a\r.db3");
    EXPECT_EQ(ReadRaw(), "[SERVER]\nDRIVER=/lib.so\n[SIZE]\nWIDTH=800\n");
}

// Lines end at CR LF, LF or CR alone; a rewrite keeps the file's style, the text after a section
// line's "]", and every line it did not change. A write that changes nothing leaves the file
// untouched.
TEST_F(IniFileTest, KeepsLineEndsAndUnchangedLinesByteForByte) {
    struct Case {
        const char* what;
        std::string before;
        std::string after;
    } const cases[] = {
        {"CR only", "[SIZE]  ; sizes\rWIDTH = 1\r[RECENT]\r/a.db3=1\r/b.db3=2\r",
         "[SIZE]  ; sizes\rWIDTH = 1\rHEIGHT=5\r[RECENT]\r/a.db3=1\r/b.db3=2\r"},
        {"CR LF", "[SIZE] x\r\nWIDTH = 1\r\n\r\n[RECENT]\r\n/a.db3=1\r\n/b.db3=2\r\n",
         "[SIZE] x\r\nWIDTH = 1\r\nHEIGHT=5\r\n\r\n[RECENT]\r\n/a.db3=1\r\n/b.db3=2\r\n"},
        {"LF", "[SIZE]\nWIDTH=1\n[RECENT]\n/a.db3=1\n/b.db3=2",
         "[SIZE]\nWIDTH=1\nHEIGHT=5\n[RECENT]\n/a.db3=1\n/b.db3=2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRaw(c.before);
        IniFile ini(path_, {"RECENT"});
        EXPECT_EQ(ini.ReadInteger("SIZE", "WIDTH", 0), 1);
        EXPECT_EQ(ini.ReadSection("RECENT"), (std::vector<std::string>{"/a.db3", "/b.db3"}));
        // Nothing changes: not even the missing final line end is added.
        fs::last_write_time(path_, fs::file_time_type());
        // Each of these stores what is already there or erases a missing section, so none may
        // touch the file.
        ini.WriteString("RECENT", "/b.db3", "2");
        ini.ReplaceSection("RECENT", {{"/a.db3", "1"}, {"/b.db3", "2"}});
        ini.EraseSection("DIR");
        EXPECT_EQ(ReadRaw(), c.before);
        EXPECT_EQ(fs::last_write_time(path_), fs::file_time_type());

        // HEIGHT goes right after SIZE's last key, before the blank line in the CR LF case. In the
        // LF case the missing final line end is added, because the file is now rewritten.
        ini.WriteInteger("SIZE", "HEIGHT", 5);
        EXPECT_EQ(ReadRaw(), c.after);
    }
}

// Writing through the link must change the target, keep the link, and keep the target's
// owner-read/write, group-read permissions.
TEST_F(IniFileTest, RewriteKeepsPermissionsAndSymbolicLinks) {
    const fs::path real = dir_ / "real.ini";
    std::ofstream(real) << "[SIZE]\nWIDTH=1\n";
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(real, path_);
    IniFile(path_).WriteInteger("SIZE", "WIDTH", 2);
    EXPECT_TRUE(fs::is_symlink(path_));
    EXPECT_EQ(IniFile(real.string()).ReadInteger("SIZE", "WIDTH", 0), 2);
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
}  // namespace tabellon
