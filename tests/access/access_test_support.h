#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "access/db_connection.h"
#include "access/field.h"

namespace tabellon::testing {

// A fresh folder per test, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tabellon-access-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& Path() const { return path_; }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// A connection to a database file in a fresh folder, through the system's engine.
class ConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        db.SetDriverDLL("libsqlite3.so.0");
        db.SetDatabase(folder.File("test.db3"));
        db.BusyTimeout = std::chrono::milliseconds(300);
        textFieldSize_ = TextFieldSize;
    }
    void TearDown() override {
        db.Close();
        TextFieldSize = textFieldSize_;
    }

    TempFolder folder;
    DbConnection db;

private:
    int textFieldSize_ = 0;
};

}  // namespace tabellon::testing
