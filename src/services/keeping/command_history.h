#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/keeping/keeping_problems.h"

namespace tabellon {

class DbConnection;

// One run of a command as the window that ran it reports it. Counts the run does not know
// stay empty.
struct RanCommand {
    std::string Database;
    std::string Command;
    std::int64_t Time = 0;  // seconds since the epoch, when it ended
    std::optional<std::int64_t> Rows;
    std::optional<std::int64_t> ChangedRows;
    std::string Error;  // empty when it succeeded
    std::int64_t DurationMs = 0;
};

// A kept run; Runs counts the consecutive identical runs it stands for.
struct HistoryEntry {
    std::int64_t Id = 0;
    RanCommand Run;
    int Runs = 1;
};

// Where the windows hand each command that ran. The history is one; tests record.
class RunRecorder {
  public:
    virtual ~RunRecorder() = default;
    virtual void Record(const RanCommand& run) = 0;
};

// Every command that ran, in an SQLite file of the program's own, opened through the access
// layer with the driver library the user chose. Keeps the newest kKept entries; a command run
// again right after itself on the same database adds to the newest entry's count, up to
// kMaxRuns. A failure to write (a full disk, a read-only folder) is rolled back by the engine,
// leaves the file as it was and is reported once.
class CommandHistory : public RunRecorder {
  public:
    static constexpr std::int64_t kKept = 10000;
    static constexpr int kMaxRuns = 100;

    // `keep` bounds the entries; kKept unless a test wants to see the bound at work.
    CommandHistory(std::string path, std::string driver, OnceReporter& problems,
                   std::int64_t keep = kKept);
    ~CommandHistory() override;
    CommandHistory(const CommandHistory&) = delete;
    CommandHistory& operator=(const CommandHistory&) = delete;

    void Record(const RanCommand& run) override;
    // The newest entries first whose command holds the filter (ASCII letters in either case),
    // at most `limit` of them.
    std::vector<HistoryEntry> Find(std::string_view filter, int limit) const;

  private:
    // Opens the file and makes its table; false, reported, when that fails.
    bool Ready() const;

    std::string path_;
    std::string driver_;
    OnceReporter& problems_;
    std::int64_t keep_;
    // Opened on first use, again after a failure to open.
    mutable std::unique_ptr<DbConnection> db_;
};

}  // namespace tabellon
