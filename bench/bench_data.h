#pragma once

#include <cstdio>
#include <string>

#include "access/db_connection.h"
#include "services/data/data_module.h"

namespace tabellon::bench {

// Database errors go to the error stream: a benchmark has nobody to show a box to.
class PrintingReporter : public ErrorReporter {
  public:
    void ShowDbError(const std::string& message) override {
        std::fprintf(stderr, "DB error: %s\n", message.c_str());
    }
};

// A data module on one of the benchmark's databases, reporting on the error stream.
struct BenchData {
    explicit BenchData(const std::string& database) {
        data.DriverLibrary = "libsqlite3.so.0";
        data.DatabaseFile = database;
    }
    PrintingReporter reporter;
    DataModule data{reporter};
};

// Runs the statements on the database file at path, made when missing.
inline void ExecuteOn(const std::string& path, const std::string& statements) {
    DbConnection db;
    db.SetDriverPath("libsqlite3.so.0");
    db.SetDatabase(path);
    db.Open();
    db.ExecStatements(statements);
    db.Close();
}

}  // namespace tabellon::bench
