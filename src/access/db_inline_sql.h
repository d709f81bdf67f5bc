#pragma once

#include <string>
#include <vector>

namespace tabellon {

class DbConnection;

// A SQL text of any number of statements, run on its connection.
class DbInlineSQL {
public:
    DbConnection* Connection = nullptr;

    const std::vector<std::string>& SQL() const { return sql_; }
    void SetSQL(std::vector<std::string> lines) { sql_ = std::move(lines); }
    // The lines joined by line breaks.
    std::string SQLText() const;
    // Runs every statement on the linked connection, which the caller has connected; without a
    // connection nothing happens.
    void Execute();

private:
    std::vector<std::string> sql_;
};

}  // namespace tabellon
