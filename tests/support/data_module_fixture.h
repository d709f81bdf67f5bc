#pragma once

#include <gtest/gtest.h>

#include <string>

#include "recording.h"
#include "scope_guards.h"
#include "services/data/data_module.h"
#include "temp_folder.h"

namespace tabellon::testing {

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
        data.Connection().ExecStatements(sql);
    }

    TempFolder folder;
    RecordingReporter reporter;
    RecordingNotifier notifier;
    DataModule data{reporter, &notifier};
};

}  // namespace tabellon::testing
