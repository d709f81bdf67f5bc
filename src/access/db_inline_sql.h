#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tabellon {

class DbConnection;

// A SQL text of any number of statements, run on its connection.
class DbInlineSQL {
  public:
    DbConnection* Connection = nullptr;

    const std::vector<std::string>& SQL() const { return sql_; }
    // Lines given one by one are joined by CR LF.
    void SetSQL(std::vector<std::string> lines);
    // A text is kept as it is, line breaks and all, so that values spanning lines reach the
    // engine unchanged.
    void SetSQLText(std::string_view text);
    const std::string& SQLText() const { return text_; }
    // Runs every statement on the linked connection, which the caller has connected; without a
    // connection nothing happens.
    void Execute();

  private:
    std::vector<std::string> sql_;
    std::string text_;
};

}  // namespace tabellon
