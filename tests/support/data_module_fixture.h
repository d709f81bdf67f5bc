#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "services/data_module.h"
#include "temp_folder.h"

namespace tabellon::testing {

// Remembers every "DB error" instead of showing a box.
class RecordingReporter : public ErrorReporter {
  public:
    void ShowDbError(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

// Remembers every posted notification instead of posting it.
class RecordingNotifier : public MainNotifier {
  public:
    void PostMainNotify(int code, std::intptr_t param) override { posts.emplace_back(code, param); }
    std::vector<std::pair<int, std::intptr_t>> posts;
};

// A data module on a fresh database file in a folder of its own, using the system's engine.
class DataModuleFixture : public ::testing::Test {
  protected:
    DataModuleFixture() {
        data.DriverLibrary = "libsqlite3.so.0";
        data.DatabaseFile = folder.File("test.db3");
    }
    ~DataModuleFixture() override { data.Disconnect(); }

    // Runs setup statements; a failure ends the test.
    void Exec(const std::string& sql) {
        ASSERT_TRUE(data.Connect());
        data.db.ExecStatements(sql);
    }

    TempFolder folder;
    RecordingReporter reporter;
    RecordingNotifier notifier;
    DataModule data{reporter, &notifier};
};

}  // namespace tabellon::testing
