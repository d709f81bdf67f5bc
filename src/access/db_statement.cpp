/*
 * Wraps one compiled engine statement so that it is finalized on every path out of scope, and
 * shares one busy wait between preparing and stepping. The deadline is fixed at construction as
 * BusyTimeout from then. Prepare, and Step at most every kWaitRenewal, set the engine's wait to
 * the time left until that deadline.
 */
#include "access/db_statement.h"

#include <algorithm>
#include <string>

#include "access/db_connection.h"
#include "access/errors.h"
#include "text/utf8.h"

namespace tabellon {

DbStatement::DbStatement(DbConnection& connection)
    : connection_(connection),
      deadline_(std::chrono::steady_clock::now() + connection.BusyTimeout) {}

DbStatement::~DbStatement() {
    Finalize();
}

bool DbStatement::Prepare(const char* sql, const char** tail) {
    // A reused object drops its earlier statement before compiling anew.
    Finalize();
    WaitNoLongerThanTheRest();
    if (connection_.Prepare(sql, &statement_, tail) != kSqliteOk) {
        Finalize();
        connection_.RaiseEngineError();
    }
    return statement_ != nullptr;
}

int DbStatement::Step() {
    // Setting the engine's wait costs more than a row takes to fetch; renewed at most every
    // few milliseconds, the wait outlasts the statement's time by no more than that.
    if (std::chrono::steady_clock::now() - waitSet_ >= kWaitRenewal) WaitNoLongerThanTheRest();
    return connection_.Api().step(statement_);
}

void DbStatement::Reset() {
    if (statement_ != nullptr) connection_.Api().reset(statement_);
}

int DbStatement::Finalize() {
    if (statement_ == nullptr) return kSqliteOk;
    const EntryPointTable& api = connection_.Api();
    // Resetting before finalizing ends a statement that is still running.
    api.reset(statement_);
    const int result = api.finalize(statement_);
    statement_ = nullptr;
    return result;
}

void DbStatement::WaitNoLongerThanTheRest() {
    using std::chrono::milliseconds;
    waitSet_ = std::chrono::steady_clock::now();
    const auto left = std::chrono::duration_cast<milliseconds>(deadline_ - waitSet_);
    connection_.Api().busy_timeout(
        connection_.Handle(),
        static_cast<int>(std::clamp<milliseconds::rep>(left.count(), 0, 1 << 30)));
}

void RejectNulCharacter(std::string_view text) {
    const auto at = text.find('\0');
    if (at == std::string_view::npos) return;
    // The position counts UTF-8 characters before the NUL, from 1: a NUL after "ab" gives position
    // 3.
    const std::size_t position = Utf8Length(text.substr(0, at)) + 1;
    throw DbAccessError("The command text holds a NUL character at position " +
                        std::to_string(position));
}

}  // namespace tabellon
