#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_module_fixture.h"
#include "services/catalogue/catalogue_queries.h"

namespace tabellon::testing {
namespace {

using Lines = std::vector<std::string>;

class TransactionTest : public DataModuleFixture {
  protected:
    // Opens a transaction the way a user does, in one command, and reads the catalogue as the
    // tree's refresh after its CREATE does, disconnecting after it.
    void BeginWithTable() {
        Lines results;
        ASSERT_EQ(data.RunCommand("BEGIN; CREATE TABLE x(a); INSERT INTO x VALUES(1);", results),
                  0);
        ASSERT_EQ(results.back(), "OK");
        ASSERT_FALSE(notifier.changes.empty());
        notifier.changes.clear();
        EXPECT_GT(data.OpenQuery("select * from sqlite_master order by type, tbl_name"), 0);
        data.CloseQuery();
        EXPECT_FALSE(data.Disconnect());
    }
    // Rows of x as a fresh connection sees them; -1 when there is no such table.
    int RowsOfX() {
        data.CloseQuery();
        if (data.Connected() && !data.Disconnect()) return -2;
        Lines results;
        data.RunCommand("SELECT count(*) AS n FROM x", results);
        data.Disconnect();
        return results.back() == "OK" ? std::stoi(results[3]) : -1;
    }
};

TEST_F(TransactionTest, AnOpenTransactionSurvivesTheRefreshAndDisconnects) {
    BeginWithTable();
    EXPECT_TRUE(data.Connected());
    EXPECT_TRUE(data.TransactionOpen());
    EXPECT_FALSE(data.MayDisconnect());
    // The user goes on in the same transaction, which still holds what was done.
    Lines results;
    EXPECT_EQ(data.RunCommand("INSERT INTO x VALUES(2); COMMIT;", results), 0);
    EXPECT_FALSE(data.TransactionOpen());
    EXPECT_TRUE(data.MayDisconnect());
    EXPECT_TRUE(data.Disconnect());
    EXPECT_FALSE(data.Connected());
    EXPECT_EQ(RowsOfX(), 2);
    EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(TransactionTest, SettlingAsksOnlyWhenOpenAndEndsAsAnswered) {
    const struct {
        TransactionChoice answer;
        bool settled;
        bool stillOpen;
        int rowsAfter;  // after a final roll back of what was left open
    } cases[] = {
        {TransactionChoice::Commit, true, false, 1},
        {TransactionChoice::RollBack, true, false, -1},
        {TransactionChoice::Cancel, false, true, -1},
    };
    for (const auto& c : cases) {
        BeginWithTable();
        int asked = 0;
        EXPECT_EQ(data.SettleTransaction([&] {
            ++asked;
            return c.answer;
        }),
                  c.settled);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(data.TransactionOpen(), c.stillOpen);
        if (c.stillOpen) {
            EXPECT_TRUE(data.EndTransaction(TransactionChoice::RollBack));
        }
        EXPECT_EQ(RowsOfX(), c.rowsAfter);
        if (c.rowsAfter > 0) Exec("DROP TABLE x");
        data.Disconnect();
    }
    // Nothing open: nobody is asked, closing may go on.
    EXPECT_TRUE(data.SettleTransaction([] {
        ADD_FAILURE() << "asked without a transaction";
        return TransactionChoice::Cancel;
    }));
}

TEST_F(TransactionTest, AFailedCommitIsShownAndKeepsTheTransaction) {
    Exec("CREATE TABLE p(id INTEGER PRIMARY KEY); CREATE TABLE c(p REFERENCES p(id) "
         "DEFERRABLE INITIALLY DEFERRED); PRAGMA foreign_keys = ON;");
    Lines results;
    ASSERT_EQ(data.RunCommand("BEGIN; INSERT INTO c VALUES(7);", results), 0);
    EXPECT_FALSE(data.EndTransaction(TransactionChoice::Commit));
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0], "FOREIGN KEY constraint failed");
    EXPECT_TRUE(data.TransactionOpen());
    EXPECT_TRUE(data.EndTransaction(TransactionChoice::RollBack));
    EXPECT_TRUE(data.Disconnect());
}

}  // namespace
}  // namespace tabellon::testing
