#include "export/script_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "temp_folder.h"

namespace tabellon {
namespace {

namespace fs = std::filesystem;

class WriteScriptTest : public ::testing::Test {
  protected:
    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Only the named files are in the folder: nothing half-written is left behind.
    std::size_t FileCount() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), {}));
    }

    testing::TempFolder folder_;
    fs::path dir_ = folder_.Path();
};

TEST_F(WriteScriptTest, WritesEveryEntryWithCrLfAsStoredBytes) {
    struct Case {
        std::vector<std::string> script;
        std::string bytes;
    } const cases[] = {
        {{"CREATE TABLE t (a);", ";", " "}, "CREATE TABLE t (a);\r\n;\r\n \r\n"},
        // Multi-line entries and 8-bit text go out unchanged, without a byte order mark.
        {{"/*\r\nX\r\n*/", "caf\xC3\xA9 \xE4"}, "/*\r\nX\r\n*/\r\ncaf\xC3\xA9 \xE4\r\n"},
        {{""}, "\r\n"},
        {{}, ""},
    };
    const fs::path file = dir_ / "schema.sql";
    for (const Case& c : cases) {
        WriteScript(file.string(), c.script);
        EXPECT_EQ(Read(file), c.bytes);
    }
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(WriteScriptTest, ReplacesContentButKeepsPermissionsAndLinks) {
    const fs::path file = dir_ / "real.sql";
    const fs::path link = dir_ / "link.sql";
    Write(file, std::string(500, 'x'));
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    fs::create_symlink(file, link);

    WriteScript(link.string(), {"short"});

    EXPECT_EQ(Read(file), "short\r\n");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(FileCount(), 2u);
}

TEST_F(WriteScriptTest, ReportsTheSystemErrorText) {
    struct Case {
        fs::path path;
        int error;
    } const cases[] = {
        {dir_ / "missing" / "x.sql", ENOENT},
        {dir_, EISDIR},
    };
    for (const Case& c : cases) {
        try {
            WriteScript(c.path.string(), {"x"});
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), std::strerror(c.error)) << c.path;
        }
    }
    EXPECT_EQ(FileCount(), 0u);
}

// A write that fails half-way (here: the file size limit) leaves the previous script intact.
TEST_F(WriteScriptTest, FailedWriteKeepsThePreviousFile) {
    const fs::path file = dir_ / "schema.sql";
    Write(file, "previous\r\n");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);

    std::string error;
    try {
        WriteScript(file.string(), {std::string(4096, 'y')});
    } catch (const std::runtime_error& e) {
        error = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(error, std::strerror(EFBIG));
    EXPECT_EQ(Read(file), "previous\r\n");
    EXPECT_EQ(FileCount(), 1u);
}

}  // namespace
}  // namespace tabellon
