#include <gtest/gtest.h>

#include <string>

#include "access/db_key.h"
#include "data_module_fixture.h"
#include "file_bytes.h"

namespace tabellon {
namespace {

// Debian's SQLCipher library: the engine with encryption.
constexpr char kCipherLibrary[] = "libsqlcipher.so.0";

class EncryptedDatabaseTest : public testing::DataModuleFixture {
  protected:
    void SetUp() override {
        if (!DriverTakesKey(kCipherLibrary)) GTEST_SKIP() << "libsqlcipher0 is not installed";
        data.DriverLibrary = kCipherLibrary;
    }

    // Connects with the key and answers the rows of t, or the messages shown.
    std::vector<std::string> Names(const std::string& library, const std::string& key) {
        data.Disconnect();
        data.DriverLibrary = library;
        data.SetEncryptionKey(key);
        std::vector<std::string> names;
        data.ForEachRow("select name from t order by id",
                        [&] { names.push_back(data.FieldText("name")); });
        return names;
    }
};

TEST_F(EncryptedDatabaseTest, OpensWithTheKeyOnlyAndSaysWhenTheKeyIsWrong) {
    data.SetEncryptionKey("correct horse");
    Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);"
         "INSERT INTO t VALUES (1, 'Ada'), (2, 'Grace');");
    data.Disconnect();
    // The file holds no plain text: it is encrypted.
    const std::string bytes = testing::ReadBytes(data.DatabaseFile);
    EXPECT_FALSE(bytes.starts_with("SQLite format 3"));
    EXPECT_EQ(bytes.find("Grace"), std::string::npos);

    EXPECT_EQ(Names(kCipherLibrary, "correct horse"), (std::vector<std::string>{"Ada", "Grace"}));
    EXPECT_TRUE(reporter.messages.empty());

    const struct {
        const char* library;
        const char* key;
        std::string message;
    } refusals[] = {
        {kCipherLibrary, "wrong horse", "wrong key or not a database"},
        {kCipherLibrary, "", "file is encrypted or is not a database"},
        // The system's engine cannot read the file, and cannot be given a key at all.
        {"libsqlite3.so.0", "", "file is not a database"},
        {"libsqlite3.so.0", "correct horse",
         "The driver library libsqlite3.so.0 has no entry point sqlite3_key, which an encrypted "
         "database needs"},
    };
    for (const auto& refusal : refusals) {
        reporter.messages.clear();
        EXPECT_TRUE(Names(refusal.library, refusal.key).empty()) << refusal.library;
        ASSERT_EQ(reporter.messages.size(), 1u) << refusal.library << " " << refusal.key;
        EXPECT_EQ(reporter.messages[0], refusal.message + "\r\n" + data.DatabaseFile);
        EXPECT_FALSE(data.Connected());
    }
}

// A plain database opens through SQLCipher as through the system's engine.
TEST_F(EncryptedDatabaseTest, OpensPlainDatabasesWithoutAKey) {
    data.DriverLibrary = "libsqlite3.so.0";
    Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO t VALUES (1, 'plain');");
    EXPECT_EQ(Names(kCipherLibrary, ""), (std::vector<std::string>{"plain"}));
    EXPECT_TRUE(reporter.messages.empty());
}

}  // namespace
}  // namespace tabellon
