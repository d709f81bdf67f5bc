#include <gtest/gtest.h>

#include "access/db_blob_stream.h"
#include "access/db_inline_sql.h"
#include "access/db_pragma.h"
#include "access/db_query.h"
#include "access/errors.h"
#include "access_test_support.h"

namespace tabellon {
namespace {

class CompanionTest : public testing::ConnectionTest {
  protected:
    std::string Value(const std::string& sql) {
        DbQuery query;
        query.Connection = &db;
        query.SetSQLText(sql);
        query.Open();
        return query.Fields(0).AsString();
    }
};

TEST_F(CompanionTest, InlineSqlRunsEveryStatementOnItsConnection) {
    DbInlineSQL exec;
    exec.SetSQL({"create table t(a);", "insert into t values(1);", "insert into t values(2)"});
    exec.Execute();  // no connection: nothing happens
    exec.Connection = &db;
    EXPECT_THROW(exec.Execute(), DbAccessError);  // linked but never connected
    db.SetConnected(true);
    exec.Execute();
    EXPECT_EQ(Value("select sum(a) from t"), "3");
}

TEST_F(CompanionTest, PragmasRunAtEveryConnect) {
    DbPragma pragma;
    EXPECT_TRUE(pragma.Statements().empty());
    pragma.Synchronous = "OFF";
    // Statements come out in a fixed order, cache size then temp store then synchronous, not the
    // order in which the fields were set.
    EXPECT_EQ(pragma.Statements(), std::vector<std::string>{"pragma synchronous=OFF"});
    pragma.TempCacheSize = 100;
    pragma.TempStore = "MEMORY";
    EXPECT_EQ(pragma.Statements(),
              (std::vector<std::string>{"pragma cache_size=100", "pragma temp_store=MEMORY",
                                        "pragma synchronous=OFF"}));
    db.PragmaSettings = &pragma;
    for (int connect = 0; connect < 2; ++connect) {
        db.SetConnected(true);
        // synchronous=OFF reads back as 0.
        EXPECT_EQ(Value("pragma synchronous"), "0");
        EXPECT_EQ(Value("pragma cache_size"), "100");
        db.SetConnected(false);
    }
    // A value that makes invalid SQL fails the connect itself with EDatabaseError.
    pragma.Synchronous = "'bad";
    EXPECT_THROW(db.SetConnected(true), EDatabaseError);
}

TEST_F(CompanionTest, BlobStreamReadsAndWritesTheCurrentRow) {
    db.SetConnected(true);
    db.ExecStatements(
        "create table b(id integer, data blob);"
        "insert into b values(1, x'00010203'); insert into b values(2, NULL)");
    DbQuery query;
    query.Connection = &db;
    query.SetSQLText("select * from b");
    query.Open();
    Field& data = query.FieldByName("data");
    {
        auto stream = query.CreateBlobStream(data, BlobStreamMode::Read);
        char bytes[8] = {};
        EXPECT_EQ(stream->Size(), 4u);
        // After a seek to offset 1, asking for 8 bytes returns only the 3 that are left.
        stream->Seek(1, SeekOrigin::Begin);
        EXPECT_EQ(stream->Read(bytes, sizeof bytes), 3u);
        EXPECT_EQ(std::string(bytes, 3), "\x01\x02\x03");
        EXPECT_FALSE(stream->Modified());
    }
    query.Next();
    {
        // The NULL blob opens as empty. Once the ReadWrite stream is gone, the field holds the
        // written bytes and is no longer null.
        auto stream = query.CreateBlobStream(data, BlobStreamMode::ReadWrite);
        EXPECT_EQ(stream->Size(), 0u);
        stream->Write("xyz", 3);
        EXPECT_TRUE(stream->Modified());
    }
    EXPECT_EQ(data.Value(), "xyz");
    EXPECT_FALSE(data.IsNull());
    query.First();
    {
        // A Write stream starts at size 0, yet dropping it unwritten leaves the row's four stored
        // bytes as they were.
        auto stream = query.CreateBlobStream(data, BlobStreamMode::Write);
        EXPECT_EQ(stream->Size(), 0u);
    }
    EXPECT_EQ(data.Value(), std::string("\x00\x01\x02\x03", 4));
}

}  // namespace
}  // namespace tabellon
