#pragma once

#include <chrono>
#include <string_view>

#include "access/entry_points.h"

namespace tabellon {

class DbConnection;

// One compiled engine statement, reset and finalized on every path out of its scope. Preparing
// and stepping share one wait: while another connection holds the database, the engine retries
// until the connection's BusyTimeout has passed since the statement was made, and only then
// answers busy.
class DbStatement {
  public:
    explicit DbStatement(DbConnection& connection);
    ~DbStatement();
    DbStatement(const DbStatement&) = delete;
    DbStatement& operator=(const DbStatement&) = delete;

    // Compiles the first statement of a zero-terminated text; `tail` (may be null) gets where
    // the rest begins. False when the text holds nothing but blanks and comments. A failure
    // raises the engine's message.
    bool Prepare(const char* sql, const char** tail);
    int Step();
    // Makes the engine's message of a failed step complete.
    void Reset();
    // Resets and finalizes now; answers the finalize result.
    int Finalize();

    sqlite3_stmt* Handle() const { return statement_; }

  private:
    // Lets the engine wait only for what is left of the statement's time.
    void WaitNoLongerThanTheRest();

    DbConnection& connection_;
    sqlite3_stmt* statement_ = nullptr;
    std::chrono::steady_clock::time_point deadline_;
    // When the engine's wait was last set (never, at first).
    std::chrono::steady_clock::time_point waitSet_{};
    static constexpr std::chrono::milliseconds kWaitRenewal{10};
};

// A text the engine would read only up to a NUL character is refused with its position (in
// characters, from 1).
void RejectNulCharacter(std::string_view text);

}  // namespace tabellon
