#include <gtest/gtest.h>

#include "access/db_query.h"
#include "access_test_support.h"

namespace tabellon::testing {
namespace {

// Another program (here a second connection) changes the schema while ours stays open; our next
// statements must run against the new schema rather than fail with "database schema has changed".
TEST_F(ConnectionTest, StatementsFollowASchemaChangedByAnotherConnection) {
    db.Open();
    db.ExecStatements("create table t(a); insert into t values(1);");
    DbQuery query;
    query.Connection = &db;
    query.SetSQLText("select * from t");
    query.Open();
    ASSERT_EQ(query.RecordCount(), 1);
    query.Close();

    DbConnection other;
    other.SetDriverPath("libsqlite3.so.0");
    other.SetDatabase(db.Database());
    other.Open();
    other.ExecStatements("create table u(b); alter table t add column c;");
    other.Close();

    query.Open();
    EXPECT_EQ(query.FieldCount(), 2);
    query.Close();
    EXPECT_NO_THROW(db.ExecStatements("insert into u values(2); insert into t values(3, 4);"));
}

}  // namespace
}  // namespace tabellon::testing
