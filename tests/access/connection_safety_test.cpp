// What every connection refuses to a hostile file or text, trust and read-only opening.
#include "access/connection_safety.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "access/db_connection.h"
#include "access/errors.h"
#include "access/open_database_files.h"
#include "access_test_support.h"
#include "engine_shell.h"
#include "file_bytes.h"
#include "read_only_folder.h"

namespace tabellon {
namespace {

namespace fs = std::filesystem;
using testing::ConnectionTest;
using testing::ValueOf;

// The engine's message for a text, empty when it ran.
std::string FailureOf(DbConnection& db, const std::string& sql) {
    try {
        db.ExecStatements(sql);
    } catch (const DbError& error) {
        return error.what();
    }
    return {};
}

// A view over a table-valued pragma is what a downloaded file may hold; the engine refuses it
// on an untrusted connection, and the message says how to trust the database.
TEST_F(ConnectionTest, AnUntrustedSchemaIsRefusedWithTheWayToTrustIt) {
    db.Open();
    db.ExecStatements(
        "CREATE TABLE t (a, b); CREATE VIEW columns_of_t AS SELECT name FROM "
        "pragma_table_info('t')");
    db.Close();

    db.Open();
    const std::string refused = FailureOf(db, "SELECT count(*) FROM columns_of_t");
    EXPECT_TRUE(refused.starts_with("unsafe use of virtual table \"pragma_table_info\""))
        << refused;
    EXPECT_NE(refused.find("\"trusted\" ticked in the connect dialog"), std::string::npos)
        << refused;
    db.Close();

    db.Trusted = true;
    db.Open();
    EXPECT_EQ(ValueOf(db, "SELECT count(*) FROM columns_of_t"), "2");
    // The same pragma typed by the user is no use of the schema and always runs.
    db.Trusted = false;
    db.Close();
    db.Open();
    EXPECT_EQ(ValueOf(db, "SELECT count(*) FROM pragma_table_info('t')"), "2");
}

// Texts a loaded script may hold: each is refused by the engine with its message, and the
// program goes on (the first pair made the engine jump to the address in the text).
TEST_F(ConnectionTest, HostileTextsAreRefusedWithoutACrash) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"SELECT fts3_tokenizer('evil', x'4141414141414141')", "fts3tokenize disabled"},
        {"CREATE VIRTUAL TABLE f USING fts3(content, tokenize=evil)", "unknown tokenizer: evil"},
        {"SELECT load_extension('/no/such/extension.so')", "not authorized"},
        {"PRAGMA writable_schema=ON; UPDATE sqlite_master SET sql='CREATE TABLE x(' "
         "WHERE name='t'",
         "table sqlite_master may not be modified"},
    };
    db.Open();
    db.ExecStatements("CREATE TABLE t (a)");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FailureOf(db, c.text), c.message);
    }
    EXPECT_EQ(ValueOf(db, "SELECT count(*) FROM sqlite_master WHERE sql='CREATE TABLE t (a)'"),
              "1");
}

// Read only: a write is the engine's refusal, the file keeps its bytes and time, and another
// program may write meanwhile, since no lock is held.
TEST_F(ConnectionTest, ReadOnlyWritesNothingAndHoldsNoWriteLock) {
    db.Open();
    db.ExecStatements("CREATE TABLE t (a); INSERT INTO t VALUES (1)");
    db.Close();
    const std::string path = db.Database();
    const std::string bytes = testing::ReadBytes(path);
    const struct timespec time = testing::ModificationTime(path);

    db.ReadOnly = true;
    db.Open();
    EXPECT_EQ(FailureOf(db, "CREATE TABLE u (b)"), "attempt to write a readonly database");
    EXPECT_EQ(FailureOf(db, "INSERT INTO t VALUES (2)"), "attempt to write a readonly database");
    EXPECT_EQ(ValueOf(db, "SELECT count(*) FROM t"), "1");
    EXPECT_TRUE(testing::OthersMayWrite(path));
    db.Close();
    EXPECT_EQ(testing::ReadBytes(path), bytes);
    EXPECT_EQ(testing::ModificationTime(path).tv_sec, time.tv_sec);
    EXPECT_EQ(testing::ModificationTime(path).tv_nsec, time.tv_nsec);
}

// A WAL database in a folder that takes no new file (a CD, a share) has no room for its
// companions: the usual opening fails, the read-only one reads it. The folder's name holds what
// the engine's file names read specially.
TEST_F(ConnectionTest, ReadOnlyOpensAWalDatabaseInAReadOnlyFolder) {
    const fs::path shelf = folder.Path() / "CD ?#%20 Grüße";
    fs::create_directory(shelf);
    const std::string path = (shelf / "wal.db3").string();
    db.SetDatabase(path);
    db.Open();
    db.ExecStatements("PRAGMA journal_mode=WAL; CREATE TABLE t (a); INSERT INTO t VALUES (7)");
    db.Close();
    ASSERT_FALSE(fs::exists(path + "-wal"));
    testing::ReadOnlyFolder readOnly(shelf, {});
    if (!readOnly.Active()) GTEST_SKIP() << "no mount namespace for a read-only folder";

    try {
        db.Open();
        ValueOf(db, "SELECT a FROM t");
        ADD_FAILURE() << "a WAL database opened for writing in a read-only folder";
    } catch (const DbError& error) {
        EXPECT_EQ(std::string(error.what()), "unable to open database file");
    }
    db.Close();
    db.ReadOnly = true;
    db.Open();
    EXPECT_EQ(ValueOf(db, "SELECT a FROM t"), "7");
}

// The driver without sqlite3_open_v2 cannot open read only: the connect fails and says so,
// rather than opening the file for writing.
TEST_F(ConnectionTest, ReadOnlyNeedsADriverThatCan) {
    EXPECT_EQ(ReadOnlyUnavailable("libsqlite3.so.0"), "");
    EXPECT_EQ(ReadOnlyUnavailable(FAKE_SQLITE_NULL_MESSAGE_PATH), kNoReadOnlyOpen);
    EXPECT_EQ(ReadOnlyUnavailable(FAKE_SQLITE_PATH), "The driver library cannot be loaded");
    db.SetDriverPath(FAKE_SQLITE_NULL_MESSAGE_PATH);
    db.ReadOnly = true;
    try {
        db.Open();
        ADD_FAILURE() << "connected read only without the means";
    } catch (const DbError& error) {
        EXPECT_STREQ(error.what(), kNoReadOnlyOpen);
    }
    EXPECT_FALSE(db.Connected());
    EXPECT_FALSE(fs::exists(db.Database()));
}

// Every name of the open file counts, and only while it is open.
TEST_F(ConnectionTest, TheOpenDatabaseIsKnownByEveryNameOfIt) {
    const std::string path = db.Database();
    db.Open();
    db.ExecStatements("CREATE TABLE t (a); BEGIN; INSERT INTO t VALUES (1)");
    fs::create_symlink(path, folder.File("link.db3"));
    fs::create_hard_link(path, folder.File("hard.db3"));
    testing::WriteBytes(folder.File("other.db3"), "x");
    const struct {
        std::string path;
        bool open;
    } cases[] = {
        {path, true},
        {folder.File("link.db3"), true},
        {folder.File("hard.db3"), true},
        {folder.File("./test.db3"), true},
        {path + "-journal", true},  // exists while the transaction is open
        {folder.File("other.db3"), false},
        {folder.File("missing.db3"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsOpenDatabaseFile(c.path), c.open);
    }
    db.ExecStatements("ROLLBACK");
    db.Close();
    EXPECT_FALSE(IsOpenDatabaseFile(path));
    EXPECT_FALSE(IsOpenDatabaseFile(folder.File("link.db3")));
}

}  // namespace
}  // namespace tabellon
