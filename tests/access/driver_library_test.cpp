/*
 * Tests that DriverLibrary loads an engine's entry points all or nothing, that DbConnection turns
 * a failed load into a DbAccessError naming the library and the loader's reason, and that optional
 * entry points may be absent. Loads use the system's libsqlite3.so.0 and the libraries at
 * FAKE_SQLITE_PATH and FAKE_SQLITE_NULL_MESSAGE_PATH. Connection tests work in a TempFolder, so a
 * failed connect can be shown to leave no database file behind.
 */
#include "access/driver_library.h"

#include <gtest/gtest.h>

#include <fstream>

#include "access/errors.h"
#include "access_test_support.h"

namespace tabellon {
namespace {

// The version check looks only at the first two characters, so any engine of major version 3
// passes. Release must turn Loaded back to false.
TEST(DriverLibrary, LoadsEveryEntryPointOfTheEngine) {
    DriverLibrary library;
    ASSERT_TRUE(library.Load("libsqlite3.so.0"));
    EXPECT_TRUE(library.Loaded());
    EXPECT_EQ(std::string(library.Api().libversion()).substr(0, 2), "3.");
    library.Release();
    EXPECT_FALSE(library.Loaded());
}

// The three paths fail for different reasons: a library lacking a required entry point, an empty
// path, and a file that does not exist. Yet each leaves the library unloaded with open still null,
// so no partly filled table survives.
TEST(DriverLibrary, FailsAsAWholeForAMissingOrIncompleteLibrary) {
    for (const char* path : {FAKE_SQLITE_PATH, "", "/no/such/libsqlite3.so.0"}) {
        DriverLibrary library;
        EXPECT_FALSE(library.Load(path)) << path;
        EXPECT_FALSE(library.Loaded()) << path;
        EXPECT_EQ(library.Api().open, nullptr) << path;
    }
}

// Two attempts in a row show that a failed load is not remembered as a success. The second connect
// throws the same message, naming the missing sqlite3_create_function.
TEST(DriverLibrary, ConnectingWithALibraryLackingAnEntryPointFailsEveryTime) {
    testing::TempFolder folder;
    DbConnection db;
    db.SetDatabase(folder.File("a.db3"));
    db.SetDriverPath(FAKE_SQLITE_PATH);
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            db.SetConnected(true);
            FAIL() << "connected with an incomplete library";
        } catch (const DbAccessError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Could not load SQLite library\r\nDriver library: " FAKE_SQLITE_PATH
                      "\r\nundefined symbol: sqlite3_create_function");
        }
        EXPECT_FALSE(db.Connected());
    }
    // The load fails before any database is opened, so a.db3 is never created.
    EXPECT_FALSE(std::filesystem::exists(folder.File("a.db3")));
}

// The message keeps its first line and says which library failed and why, in the loader's
// words; the version of an engine loaded before does not outlive the failure.
TEST(DriverLibrary, AFailedLoadNamesTheLibraryAndTheLoadersReason) {
    testing::TempFolder folder;
    const std::string missing = folder.File("no such driver.so");
    const std::string notALibrary = folder.File("text.so");
    // The file exists but is not a shared object, so the loader gives a different reason than for
    // the missing path.
    std::ofstream(notALibrary) << "not a shared object\n";
    // The empty path ends with the connection's own reason rather than one from the loader.
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {missing, "cannot open shared object file: No such file or directory"},
        {notALibrary, "file too short"},
        {"", "no driver library named"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        DbConnection db;
        db.SetDatabase(folder.File("a.db3"));
        // A first successful connect with the system library fills Version. The check below that
        // Version is empty then shows that a failed load clears it.
        db.SetDriverPath("libsqlite3.so.0");
        db.SetConnected(true);
        db.SetConnected(false);
        ASSERT_FALSE(db.Version().empty());
        db.SetDriverPath(c.path);
        try {
            db.SetConnected(true);
            ADD_FAILURE() << "connected without a driver";
        } catch (const DbAccessError& error) {
            const std::string message = error.what();
            EXPECT_TRUE(message.starts_with("Could not load SQLite library\r\n")) << message;
            EXPECT_NE(message.find("\r\nDriver library: " + c.path + "\r\n"), std::string::npos)
                << message;
            EXPECT_TRUE(message.ends_with(c.reason)) << message;
        }
        EXPECT_EQ(db.Version(), "");
    }
}

// This library loads although four optional entry points are null, and Prepare falls back to
// prepare. Loading the system engine into the same object fills them, and Prepare then picks
// prepare_v2.
TEST(DriverLibrary, OptionalEntryPointsMayBeMissing) {
    DriverLibrary library;
    ASSERT_TRUE(library.Load(FAKE_SQLITE_NULL_MESSAGE_PATH));
    EXPECT_EQ(library.Api().prepare_v2, nullptr);
    EXPECT_EQ(library.Api().get_autocommit, nullptr);
    EXPECT_EQ(library.Api().column_value, nullptr);
    EXPECT_EQ(library.Api().column_origin_name, nullptr);
    EXPECT_EQ(library.Prepare(), library.Api().prepare);
    ASSERT_TRUE(library.Load("libsqlite3.so.0"));
    EXPECT_NE(library.Api().prepare_v2, nullptr);
    EXPECT_NE(library.Api().get_autocommit, nullptr);
    EXPECT_NE(library.Api().value_blob, nullptr);
    EXPECT_NE(library.Api().column_origin_name, nullptr);
    EXPECT_EQ(library.Prepare(), library.Api().prepare_v2);
}

// A driver that answers a failure without a message: the failure is reported with an empty
// one, never a crash.
TEST(DriverLibrary, ANullMessageIsAnEmptyOne) {
    testing::TempFolder folder;
    // The name fail-open.db3 makes this library's open fail. With a.db3 the open succeeds, and the
    // failure comes later from its failing statements, so a null message is checked on both paths.
    for (const char* name : {"fail-open.db3", "a.db3"}) {
        SCOPED_TRACE(name);
        DbConnection db;
        db.SetDatabase(folder.File(name));
        db.SetDriverPath(FAKE_SQLITE_NULL_MESSAGE_PATH);
        try {
            db.SetConnected(true);
            ADD_FAILURE() << "the fake driver let a connection through";
        } catch (const EDatabaseError& error) {
            EXPECT_STREQ(error.what(), "");
        }
        // No transaction is left open after the failed connect, and disconnecting afterwards must
        // not throw.
        EXPECT_FALSE(db.InTransaction());
        db.SetConnected(false);
    }
}

}  // namespace
}  // namespace tabellon
