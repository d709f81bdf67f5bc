#include "services/files/file_replace.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "file_bytes.h"
#include "read_only_folder.h"
#include "temp_folder.h"

namespace tabellon::testing {
namespace {

namespace fs = std::filesystem;

// The message of the failed write, empty when it succeeded.
std::string WriteError(const fs::path& path, const std::string& bytes) {
    try {
        ReplaceFileContents(path.string(), bytes);
    } catch (const FileWriteError& error) {
        return error.what();
    }
    return {};
}

std::string Message(const fs::path& path, int error) {
    return "Unable to write to " + path.string() + ": " + std::strerror(error);
}

class FileReplaceTest : public ::testing::Test {
  protected:
    // Only the named files are in the folder: nothing half-written is left behind.
    std::size_t FileCount(const fs::path& folder) const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
    }

    TempFolder temp;
    fs::path dir = temp.Path() / "files";

    void SetUp() override { fs::create_directories(dir); }
};

TEST_F(FileReplaceTest, ReplacesContentsKeepingPermissionsAndLinks) {
    const fs::path file = dir / "real.txt";
    const fs::path link = dir / "link.txt";
    WriteBytes(file, std::string(500, 'x'));
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    fs::create_symlink(file, link);

    ReplaceFileContents(link.string(), "short");

    EXPECT_EQ(ReadBytes(file), "short");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ReplaceFileContents((dir / "new.txt").string(), "");
    EXPECT_TRUE(fs::exists(dir / "new.txt"));
    EXPECT_EQ(FileCount(dir), 3u);
}

TEST_F(FileReplaceTest, FailuresNameTheFileWithTheSystemsReason) {
    struct Case {
        fs::path path;
        int error;
    } const cases[] = {
        {dir / "missing" / "x.txt", ENOENT},
        {dir, EISDIR},
    };
    for (const Case& c : cases) EXPECT_EQ(WriteError(c.path, "x"), Message(c.path, c.error));
    EXPECT_EQ(FileCount(dir), 0u);
}

// A write that fails half-way (here: at the file size limit) leaves the previous contents.
TEST_F(FileReplaceTest, FailedWriteKeepsThePreviousFile) {
    const fs::path file = dir / "schema.sql";
    WriteBytes(file, "previous\r\n");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);

    const std::string error = WriteError(file, std::string(4096, 'y'));

    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(error, Message(file, EFBIG));
    EXPECT_EQ(ReadBytes(file), "previous\r\n");
    EXPECT_EQ(FileCount(dir), 1u);
}

// A folder that takes no new file: a writable file in it is written in place, a new file and a
// file that may not be written are refused with the system's reason.
TEST_F(FileReplaceTest, ReadOnlyFolderGetsItsWritableFilesWrittenInPlace) {
    WriteBytes(dir / "writable.txt", "a longer previous content");
    WriteBytes(dir / "locked.txt", "kept");
    ReadOnlyFolder readOnly(dir, {"writable.txt"});
    if (!readOnly.Active()) GTEST_SKIP() << "no mount namespace for a read-only folder";

    EXPECT_EQ(WriteError(dir / "writable.txt", "new"), "");
    EXPECT_EQ(ReadBytes(dir / "writable.txt"), "new");
    EXPECT_EQ(WriteError(dir / "created.txt", "x"), Message(dir / "created.txt", EROFS));
    EXPECT_EQ(WriteError(dir / "locked.txt", "x"), Message(dir / "locked.txt", EROFS));
    EXPECT_EQ(ReadBytes(dir / "locked.txt"), "kept");
    EXPECT_EQ(FileCount(dir), 2u);
}

}  // namespace
}  // namespace tabellon::testing
