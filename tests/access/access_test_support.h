#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "access/db_connection.h"
#include "access/db_query.h"
#include "access/field.h"
#include "scope_guards.h"
#include "temp_folder.h"

namespace tabellon::testing {

// The single value of a one-row, one-column SELECT.
inline std::string ValueOf(DbConnection& db, const std::string& sql) {
    DbQuery query;
    query.Connection = &db;
    query.SetSQLText(sql);
    query.Open();
    return query.RecordCount() > 0 ? query.Fields(0).AsString() : "<no row>";
}

// A connection to a database file in a fresh folder, through the system's engine.
class ConnectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        db.SetDriverPath("libsqlite3.so.0");
        db.SetDatabase(folder.File("test.db3"));
        db.BusyTimeout = std::chrono::milliseconds(300);
    }
    void TearDown() override { db.Close(); }

    TempFolder folder;
    DbConnection db;
};

}  // namespace tabellon::testing
