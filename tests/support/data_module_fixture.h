#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "services/data_module.h"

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
        std::string pattern = (std::filesystem::temp_directory_path() / "tabellon-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        data.DriverLibrary = "libsqlite3.so.0";
        data.DatabaseFile = (folder_ / "test.db3").string();
    }
    ~DataModuleFixture() override {
        data.Disconnect();
        std::filesystem::remove_all(folder_);
    }

    // Runs setup statements; a failure ends the test.
    void Exec(const std::string& sql) {
        ASSERT_TRUE(data.Connect());
        data.db.ExecStatements(sql);
    }

    std::filesystem::path folder_;
    RecordingReporter reporter;
    RecordingNotifier notifier;
    DataModule data{reporter, &notifier};
};

}  // namespace tabellon::testing
