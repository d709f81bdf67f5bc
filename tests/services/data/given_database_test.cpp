/*
 * Checks ConnectGivenDatabase, which points the data module at a database path given from outside.
 * On success the path is stored in DatabaseFile in absolute form and the module is connected. On
 * failure a single message names the path, and the earlier DatabaseFile and connection state are
 * kept.
 */
#include "services/data/given_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data_module_fixture.h"

namespace tabellon::testing {
namespace {

namespace fs = std::filesystem;

class GivenDatabaseTest : public DataModuleFixture {
  protected:
    // A previous choice that the failing cases check is still in place afterwards.
    GivenDatabaseTest() { data.DatabaseFile = "/earlier/choice.db3"; }
};

TEST_F(GivenDatabaseTest, ARelativePathConnectsAsAnAbsoluteOne) {
    const std::string given = folder.File("given one.db3");
    {
        // The file is built with a separate connection, so the module opens it for the first time
        // through ConnectGivenDatabase.
        DbConnection db;
        db.SetDriverPath("libsqlite3.so.0");
        db.SetDatabase(given);
        db.Open();
        db.ExecStatements("CREATE TABLE t (a); INSERT INTO t VALUES (42);");
        db.Close();
    }
    // The assertion ensures the path really is relative; the "./" prefix must be dropped in the
    // stored absolute path, which has to equal the original one.
    const std::string relative = fs::relative(given, fs::current_path()).string();
    ASSERT_NE(relative.front(), '/');

    ASSERT_TRUE(ConnectGivenDatabase(data, "./" + relative));
    EXPECT_EQ(data.DatabaseFile, given);
    EXPECT_TRUE(data.Connected());
    EXPECT_TRUE(data.CreatesIfMissing());
    ASSERT_EQ(data.OpenQuery("SELECT a FROM t"), 1);
    EXPECT_EQ(data.FieldText("a"), "42");
    data.CloseQuery();
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(GivenDatabaseTest, WhatIsNoDatabaseIsReportedAndChangesNothing) {
    std::ofstream(folder.File("notes.txt")) << "These are not the pages of a database.\n";
    fs::create_directory(folder.File("a folder.db3"));
    const struct {
        const char* name;
        std::string path;
        const char* reason;
    } cases[] = {
        {"missing file", folder.File("missing.db3"), "does not exist"},
        {"text file", folder.File("notes.txt"), "file is not a database"},
        {"folder", folder.File("a folder.db3"), "does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reporter.messages.clear();
        // A directory is reported as "does not exist", like a missing file.
        EXPECT_FALSE(ConnectGivenDatabase(data, c.path));
        EXPECT_FALSE(data.Connected());
        EXPECT_EQ(data.DatabaseFile, "/earlier/choice.db3");
        EXPECT_TRUE(data.CreatesIfMissing());
        ASSERT_EQ(reporter.messages.size(), 1u);
        const std::string& message = reporter.messages[0];
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        // The file is named once, never twice.
        const std::size_t named = message.find(c.path);
        ASSERT_NE(named, std::string::npos) << message;
        EXPECT_EQ(message.find(c.path, named + 1), std::string::npos) << message;
    }
    // The failed attempt did not create the missing file.
    EXPECT_FALSE(fs::exists(folder.File("missing.db3")));
}

}  // namespace
}  // namespace tabellon::testing
