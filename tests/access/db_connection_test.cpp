/*
 * Tests of DbConnection through gtest: the defaults of a fresh object, how the file name is
 * composed and checked, connect and disconnect events, running texts of several statements,
 * transactions and the locks they take, busy waiting, interrupting, NUL characters, a user
 * collation and inline SQL run at open. Most tests use the ConnectionTest fixture, which points
 * the connection at a file in a fresh temporary folder with a 300 ms busy timeout and closes it in
 * teardown. SecondConnection opens a second, zero-timeout connection on the same file to hold
 * locks or run into them. Results are read back with ValueOf, which runs a one-row query through
 * DbQuery.
 */
#include "access/db_connection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <sstream>
#include <optional>
#include <thread>

#include "access/db_inline_sql.h"
#include "access/db_query.h"
#include "access/errors.h"
#include "access_test_support.h"
#include "scope_guards.h"

namespace tabellon {
namespace {

using testing::ConnectionTest;
using testing::ValueOf;

// A connection made without the fixture: the driver path and default extension are already set, it
// is not connected, and RowsAffected is -1 before any statement. SetDatabase trims spaces, tabs
// and line ends from both sides, so " \t a.db3 \r\n" becomes "a.db3".
TEST(DbConnection, FreshConnectionDefaults) {
    DbConnection db;
    EXPECT_EQ(db.DriverPath(), "libsqlite3.so.0");
    EXPECT_EQ(db.DefaultExt(), ".sqb");
    EXPECT_FALSE(db.Connected());
    EXPECT_EQ(db.RowsAffected(), -1);
    db.SetDatabase(" \t a.db3 \r\n");
    EXPECT_EQ(db.Database(), "a.db3");
}

// With no database name set, connecting throws DbAccessError, not the engine's EDatabaseError;
// FAIL is reached only if nothing is thrown.
TEST(DbConnection, EmptyDatabaseIsRefused) {
    DbConnection db;
    try {
        db.SetConnected(true);
        FAIL();
    } catch (const DbAccessError& error) {
        EXPECT_STREQ(error.what(), "Missing database property");
    }
}

// Each case connects twice with MustExist set. The first attempt meets a missing file and must
// throw with the full composed path and leave the connection closed; the second comes after a
// connect without MustExist has created the file. The temporary folder is also the working folder,
// so a relative name with an empty DefaultDir resolves there.
TEST_F(ConnectionTest, PathCompositionAndMustExist) {
    const std::string dir = folder.Path().string();
    const testing::WorkingFolder inFolder(folder.Path());
    struct Case {
        std::string defaultDir;
        std::string database;
        std::string path;             // the file the engine gets
        std::string defaultDirAfter;  // DefaultDir once connected
    } cases[] = {
        {dir, "a.db3", dir + "/a.db3", dir + "/"},
        {dir + "/", "b.db3", dir + "/b.db3", dir + "/"},
        {"", "c.db3", dir + "/c.db3", ""},
        {"", dir + "/d.db3", dir + "/d.db3", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.database);
        // A non-empty DefaultDir is joined to the name and ends with "/" after the connect
        // attempt, whether or not it had one; an empty one stays empty, and the name is placed in
        // the working folder.
        db.DefaultDir = c.defaultDir;
        db.SetDatabase(c.database);
        db.MustExist = true;
        try {
            db.SetConnected(true);
            FAIL() << "connected to a missing file";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.what(), "Database " + c.path + " does not exist");
        }
        EXPECT_FALSE(db.Connected());
        EXPECT_EQ(db.DefaultDir, c.defaultDirAfter);

        // Connecting without MustExist creates the file, which the next connect with MustExist
        // then finds.
        db.MustExist = false;
        db.SetConnected(true);
        db.SetConnected(false);
        EXPECT_TRUE(std::filesystem::exists(c.path));
        db.MustExist = true;
        db.SetConnected(true);  // exists now
        EXPECT_TRUE(db.Connected());
        db.SetConnected(false);
    }
}

// A folder removed while the program works in it: a relative name cannot be placed and says
// why; an in-memory database needs no folder.
TEST_F(ConnectionTest, WorkingFolderDeletedUnderneath) {
    const std::filesystem::path gone = folder.Path() / "gone";
    std::filesystem::create_directory(gone);
    // gone is made the working folder and then removed, so a relative name has nothing to be
    // placed in, and the message carries the system's reason.
    const testing::WorkingFolder inFolder(gone);
    std::filesystem::remove(gone);
    db.SetDatabase("relative.db3");
    try {
        db.SetConnected(true);
        FAIL() << "connected without a working folder";
    } catch (const DbAccessError& error) {
        EXPECT_STREQ(error.what(),
                     "The working folder cannot be determined: No such file or directory");
    }
    EXPECT_FALSE(db.Connected());
    // ":memory:" needs no folder, so the same connection then connects and works.
    db.SetDatabase(":memory:");
    db.SetConnected(true);
    db.ExecStatements("create table t(a); insert into t values(7)");
    EXPECT_EQ(ValueOf(db, "select a from t"), "7");
}

// Even with DefaultDir and MustExist set, ":MEMORY:" connects though no such file exists, and
// nothing is created in DefaultDir: the name is not joined to the folder.
TEST_F(ConnectionTest, MemoryDatabaseReachesTheEngineUnchanged) {
    db.DefaultDir = folder.Path().string();
    db.SetDatabase(":MEMORY:");
    db.MustExist = true;
    db.SetConnected(true);
    db.ExecStatements("create table t(a); insert into t values(7)");
    EXPECT_EQ(ValueOf(db, "select a from t"), "7");
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// The loader's progress lines reach standard error only when they are switched on.
TEST(DbConnection, LoaderLinesOnlyWhenAskedFor) {
    // The test runs once with the loader lines off and once with them on. Each run loads the
    // driver once and frees it once, and standard error is captured in written.
    for (const bool on : {false, true}) {
        std::ostringstream written;
        {
            // Standard error and the switch are put back on every path.
            struct Redirect {
                std::ostream& stream;
                std::streambuf* before;
                // ASSERT_NO_THROW returns from the test when it fails; this destructor still puts
                // std::cerr's buffer back and turns the lines off, so later tests neither write
                // into written nor print loader lines.
                ~Redirect() {
                    stream.rdbuf(before);
                    SetLoaderMessages(false);
                }
            } redirect{std::cerr, std::cerr.rdbuf(written.rdbuf())};
            SetLoaderMessages(on);
            DbConnection db;
            db.SetDriverPath("libsqlite3.so.0");
            db.SetDatabase(":memory:");
            ASSERT_NO_THROW(db.Open());
            db.Close();
        }
        // With the lines on, exactly three lines appear: the load, the driver path as it was set,
        // and the free at Close.
        EXPECT_EQ(written.str(),
                  on ? "loading sqlite lib\nlibsqlite3.so.0\nfreeing sqlite dll\n" : "");
    }
}

// The folder in the name does not exist, so the engine's open fails. The connection must end
// closed, with RowsAffected back at -1.
TEST_F(ConnectionTest, FailedEngineOpenEndsClosed) {
    db.SetDatabase(folder.File("missing-folder/a.db3"));
    try {
        db.SetConnected(true);
        FAIL();
    } catch (const EDatabaseError& error) {
        EXPECT_STREQ(error.what(), "unable to open database file");
    }
    EXPECT_FALSE(db.Connected());
    EXPECT_EQ(db.RowsAffected(), -1);
}

// The engine opens any file; one that is no database or whose schema is damaged must fail the
// connect itself, so that the failure is reported as one about that file.
TEST_F(ConnectionTest, ForeignOrDamagedFileFailsTheConnect) {
    // A real database with one table and one row is made first, then copied to damaged.
    db.SetConnected(true);
    db.ExecStatements("create table t(a text); insert into t values('x')");
    db.Close();
    const std::string damaged = folder.File("damaged.db3");
    std::filesystem::copy_file(db.Database(), damaged);
    {
        // The catalogue's page after the file header, overwritten.
        std::fstream file(damaged, std::ios::in | std::ios::out | std::ios::binary);
        // The 100-byte file header is left intact, so the file still counts as a database and only
        // its schema is unreadable, which gives "malformed" rather than "not a database".
        file.seekp(100);
        file << std::string(400, '\xEE');
    }
    const std::string foreign = folder.File("notes.txt");
    std::ofstream(foreign) << std::string(200, 'x') << "\n";
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {foreign, "file is not a database"},
        {damaged, "database disk image is malformed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        db.SetDatabase(c.path);
        try {
            // Both files must already fail in SetConnected, not at a later query.
            db.SetConnected(true);
            ADD_FAILURE() << "connected to a file that is no database";
        } catch (const EDatabaseError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_FALSE(db.Connected());
    }
}

// Each handler records its name, and AfterConnect also checks that the engine handle exists by the
// time it runs; the four events must come in this order for one connect and one disconnect.
TEST_F(ConnectionTest, VersionAndEventsInOrder) {
    std::vector<std::string> events;
    db.BeforeConnect = [&](DbConnection&) { events.push_back("BeforeConnect"); };
    db.AfterConnect = [&](DbConnection& sender) {
        events.push_back(sender.Handle() ? "AfterConnect" : "AfterConnect without handle");
    };
    db.BeforeDisconnect = [&](DbConnection&) { events.push_back("BeforeDisconnect"); };
    db.AfterDisconnect = [&](DbConnection&) { events.push_back("AfterDisconnect"); };
    db.SetConnected(true);
    db.SetConnected(false);
    EXPECT_EQ(events, (std::vector<std::string>{"BeforeConnect", "AfterConnect", "BeforeDisconnect",
                                                "AfterDisconnect"}));
    EXPECT_EQ(db.Version().substr(0, 2), "3.");  // kept after disconnect
}

// The statements run in order and nothing is undone when one fails: the table and row 1 from
// before the failing third statement stay, and the fourth never runs, so group_concat gives "1".
// The statements are separated by CRLF.
TEST_F(ConnectionTest, ExecStatementsStopsAtTheFailingStatement) {
    db.SetConnected(true);
    try {
        db.ExecStatements(
            "create table t(a);\r\ninsert into t values(1);\r\ninsert into nosuch values(2);\r\n"
            "insert into t values(3)");
        FAIL();
    } catch (const EDatabaseError& error) {
        EXPECT_STREQ(error.what(), "no such table: nosuch");
    }
    EXPECT_EQ(ValueOf(db, "select group_concat(a) from t"), "1");
}

TEST_F(ConnectionTest, ExecStatementsRunsPastEmptyStatementsAndComments) {
    db.SetConnected(true);
    // Doubled semicolons, a bare semicolon and a line comment are skipped without error, and the
    // call returns 0 for this text. RowsAffected then counts the changes of the last statement
    // run: one row updated.
    EXPECT_EQ(db.ExecStatements("create table t(a);; -- note\n; insert into t values(1); "), 0);
    EXPECT_EQ(ValueOf(db, "select count(*) from t"), "1");
    db.ExecStatements("update t set a = 2 where a = 1");
    EXPECT_EQ(db.RowsAffected(), 1);
}

// The unique constraint is only hit while the insert runs, not while it is prepared, and it still
// surfaces as EDatabaseError. The second call reads the engine's message.
TEST_F(ConnectionTest, ExecStatementsReportsErrorsWhileStepping) {
    db.SetConnected(true);
    db.ExecStatements("create table t(a unique); insert into t values(1)");
    EXPECT_THROW(db.ExecStatements("insert into t values(1)"), EDatabaseError);
    try {
        db.ExecStatements("insert into t values(1)");
    } catch (const EDatabaseError& error) {
        EXPECT_STREQ(error.what(), "UNIQUE constraint failed: t.a");
    }
}

// StartTransaction on a closed connection connects first. Commit keeps the table and row 1;
// BeginTransaction with an empty kind, then RollBack, drops row 2, leaving a count of 1.
TEST_F(ConnectionTest, TransactionsConnectAndCommitOrRollBack) {
    db.StartTransaction();  // connects on its own
    ASSERT_TRUE(db.Connected());
    db.ExecStatements("create table t(a); insert into t values(1)");
    db.Commit();
    db.BeginTransaction("");
    db.ExecStatements("insert into t values(2)");
    db.RollBack();
    EXPECT_EQ(ValueOf(db, "select count(*) from t"), "1");
}

// A second engine connection on the same file that can hold locks.
class SecondConnection {
  public:
    explicit SecondConnection(const std::string& file) {
        other.SetDatabase(file);
        other.SetDriverPath("libsqlite3.so.0");
        // With a zero busy timeout, a lock held by db makes this connection's statements fail at
        // once with "database is locked" instead of waiting.
        other.BusyTimeout = std::chrono::milliseconds(0);
        other.SetConnected(true);
    }
    ~SecondConnection() { other.Close(); }
    DbConnection other;
};

// BeginTransaction takes the kind it is given, or TransactionType when the kind is empty, and
// blocksWriter says whether an insert from the second connection is refused while that transaction
// is open. Immediate and exclusive, in either case of letters, block it. Deferred, empty and the
// unknown word "bogus" do not, since the transaction has written nothing yet.
TEST_F(ConnectionTest, TransactionKindDecidesTheLockTaken) {
    struct Case {
        std::string transactionType;
        std::string kind;
        bool blocksWriter;
    } cases[] = {
        {"immediate", "", true}, {"", "EXCLUSIVE", true}, {"", "deferred", false},
        {"", "", false},         {"", "bogus", false},
    };
    db.SetConnected(true);
    db.ExecStatements("create table t(a)");
    SecondConnection second(db.Database());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transactionType + "/" + c.kind);
        db.TransactionType = c.transactionType;
        db.BeginTransaction(c.kind);
        bool blocked = false;
        try {
            second.other.ExecStatements("insert into t values(1)");
        } catch (const EDatabaseError& error) {
            // Only the locked message counts as blocked; any other error leaves blocked false and
            // fails the check.
            blocked = std::string(error.what()) == "database is locked";
        }
        EXPECT_EQ(blocked, c.blocksWriter);
        // Each case rolls back, so the next one starts with no transaction open.
        db.RollBack();
    }
}

// The second connection holds an exclusive transaction, so even a read from db has to wait. With a
// BusyTimeout of 300 ms, the read gives up with "database is locked" after no less than 250 ms,
// which shows it waited rather than failing at once.
TEST_F(ConnectionTest, BusyDatabaseIsAnsweredWithinTheBound) {
    db.SetConnected(true);
    db.ExecStatements("create table t(a); insert into t values(1)");
    SecondConnection second(db.Database());
    second.other.ExecStatements("begin exclusive transaction");
    db.BusyTimeout = std::chrono::milliseconds(300);
    const auto start = std::chrono::steady_clock::now();
    try {
        ValueOf(db, "select a from t");
        FAIL() << "read through an exclusive lock";
    } catch (const EDatabaseError& error) {
        EXPECT_STREQ(error.what(), "database is locked");
    }
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    // Once the lock goes, the waiting statement gets through.
    second.other.ExecStatements("commit transaction");
    EXPECT_EQ(ValueOf(db, "select a from t"), "1");
}

// A connection that has not read the schema yet must prepare through the lock, not only step.
TEST_F(ConnectionTest, PreparingWaitsForALockReleasedInTime) {
    db.SetConnected(true);
    db.ExecStatements("create table t(a); insert into t values(1)");
    // Closing and reconnecting leaves db without the schema read, so preparing the count must
    // itself get past the exclusive lock.
    db.Close();
    SecondConnection second(db.Database());
    second.other.ExecStatements("begin exclusive transaction; insert into t values(2)");
    db.BusyTimeout = std::chrono::milliseconds(5000);
    db.SetConnected(true);
    const auto start = std::chrono::steady_clock::now();
    // Another thread commits after 300 ms, well inside the 5000 ms timeout. The count of 2 shows
    // the read came after the second row was committed.
    auto release = std::async(std::launch::async, [&second] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        second.other.ExecStatements("commit transaction");
    });
    EXPECT_EQ(ValueOf(db, "select count(*) from t"), "2");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    // Joins the releasing thread and rethrows anything it threw.
    release.get();
}

// An endless recursive count runs on this thread while another thread calls Interrupt every 10 ms
// until done is set, so the statement must end with "interrupted". Afterwards InTransaction
// follows StartTransaction and RollBack, and Interrupt on a closed connection does nothing.
TEST_F(ConnectionTest, InterruptStopsARunningStatementFromAnotherThread) {
    db.SetConnected(true);
    EXPECT_FALSE(db.InTransaction());
    std::atomic<bool> done = false;
    auto interrupter = std::async(std::launch::async, [this, &done] {
        // An interrupt that comes before the statement starts is lost; keep asking.
        while (!done) {
            db.Interrupt();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    try {
        ValueOf(db,
                "with recursive n(i) as (select 1 union all select i + 1 from n)"
                " select count(*) from n");
        ADD_FAILURE() << "an endless statement ended";
    } catch (const EDatabaseError& error) {
        EXPECT_STREQ(error.what(), "interrupted");
    }
    // The interrupting thread is stopped and joined before db is used again, so no late interrupt
    // can hit the next statement.
    done = true;
    interrupter.get();
    db.StartTransaction();
    EXPECT_TRUE(db.InTransaction());
    db.RollBack();
    EXPECT_FALSE(db.InTransaction());
    db.Close();
    db.Interrupt();  // nothing to interrupt
    EXPECT_FALSE(db.InTransaction());
}

TEST_F(ConnectionTest, ANulCharacterIsRefusedWithItsPosition) {
    db.SetConnected(true);
    db.ExecStatements("create table t(a)");
    // The text is 40 bytes. The NUL follows 27 bytes (22 up to the opening quote, two for é, then
    // "');"), and 36 once the 9 bytes of "select 1;" are put in front. The whole text is refused
    // before anything runs, so t stays empty and "drop table t" never runs.
    const std::string text("insert into t values('\xC3\xA9');\0drop table t", 40);
    for (int viaQuery = 0; viaQuery < 2; ++viaQuery) {
        try {
            if (viaQuery) {
                ValueOf(db, "select 1;" + text);
            } else {
                db.ExecStatements(text);
            }
            ADD_FAILURE() << "ran a text with a NUL";
        } catch (const DbAccessError& error) {
            const int position = viaQuery ? 36 : 27;
            EXPECT_EQ(error.what(), "The command text holds a NUL character at position " +
                                        std::to_string(position));
        }
    }
    EXPECT_EQ(ValueOf(db, "select count(*) from t"), "0");
}

// UserCollation compares with the connection's locale, and this locale reverses the order, so
// ascending by USER gives c,b,a. The name made of spaces is never registered, so a query that
// collates by it fails.
TEST_F(ConnectionTest, UserCollationComparesWithTheConnectionsLocale) {
    struct Reversed : LocaleServices {
        int Compare(std::string_view a, std::string_view b) const override { return b.compare(a); }
    } reversed;
    db.SetLocale(reversed);
    db.Open();
    db.RegisterCollation("   ", UserCollation);  // nothing happens
    db.RegisterCollation("USER", UserCollation);
    db.ExecStatements(
        "create table t(a); insert into t values('a'); insert into t values('c');"
        "insert into t values('b')");
    EXPECT_EQ(ValueOf(db, "select group_concat(a) from (select a from t order by a collate USER)"),
              "c,b,a");
    EXPECT_THROW(ValueOf(db, "select a from t order by a collate \"   \""), EDatabaseError);
}

// With ExecuteInlineSQL set, Open runs the inline SQL lines, so the table and both rows exist as
// soon as the connection is open.
TEST_F(ConnectionTest, OpenRunsTheInlineSqlInATransaction) {
    DbInlineSQL inlineSql;
    inlineSql.SetSQL({"create table t(a);", "insert into t values(1);", "insert into t values(2)"});
    db.InlineSQL = &inlineSql;
    db.ExecuteInlineSQL = true;
    db.Open();
    EXPECT_EQ(ValueOf(db, "select count(*) from t"), "2");
    db.Close();
    EXPECT_FALSE(db.Connected());
}

}  // namespace
}  // namespace tabellon
