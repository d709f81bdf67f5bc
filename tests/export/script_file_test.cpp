#include "export/script_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <stdexcept>

#include "file_bytes.h"
#include "read_only_folder.h"
#include "temp_folder.h"

namespace tabellon {
namespace {

namespace fs = std::filesystem;

class WriteScriptTest : public ::testing::Test {
  protected:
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
        // Multi-line entries keep their CR LF; 8-bit text goes out unchanged, without a byte
        // order mark.
        {{"/*\r\nX\r\n*/", "caf\xC3\xA9 \xE4"}, "/*\r\nX\r\n*/\r\ncaf\xC3\xA9 \xE4\r\n"},
        {{""}, "\r\n"},
        {{}, ""},
        // Statements stored with LF or CR only: one line-end style throughout the file.
        {{"CREATE TABLE t (\n  a,\r  b\r\n);", "\n"},
         "CREATE TABLE t (\r\n  a,\r\n  b\r\n);\r\n\r\n\r\n"},
    };
    const fs::path file = dir_ / "schema.sql";
    for (const Case& c : cases) {
        WriteScript(file.string(), c.script);
        EXPECT_EQ(testing::ReadBytes(file), c.bytes);
    }
    EXPECT_EQ(FileCount(), 1u);
}

// An export onto a writable file in a folder that takes no new file is saved in place.
TEST_F(WriteScriptTest, SavesAWritableFileInAReadOnlyFolder) {
    const fs::path file = dir_ / "schema.sql";
    testing::WriteBytes(file, "previous script, longer than the new one\r\n");
    testing::ReadOnlyFolder readOnly(dir_, {"schema.sql"});
    if (!readOnly.Active()) GTEST_SKIP() << "no mount namespace for a read-only folder";

    WriteScript(file.string(), {"CREATE TABLE t (a);", " "});
    EXPECT_EQ(testing::ReadBytes(file), "CREATE TABLE t (a);\r\n \r\n");

    const fs::path created = dir_ / "other.sql";
    try {
        WriteScript(created.string(), {"x"});
        ADD_FAILURE() << "no error for " << created;
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Unable to write to " + created.string() + ": " + std::strerror(EROFS));
    }
}

}  // namespace
}  // namespace tabellon
