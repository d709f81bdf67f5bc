#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "services/data/data_module.h"
#include "services/data/work_control.h"
#include "services/data/result_lines.h"

namespace tabellon {

// Runs a user's command through the data module on a thread of its own, so that the window
// keeps painting and can offer Cancel. While it runs, the data module serves that thread alone;
// every other caller is refused (DataModule::Busy).
//
// Errors and schema-change notifications of the run never reach the user-interface objects from
// the worker: they are collected and handed on by Finish, on the thread that calls it.
class CommandRunner {
  public:
    enum class State { Idle, Running, Cancelling, Done };

    struct Outcome {
        int result = 1;     // RunCommand's answer
        TextLines lines;    // the results, as RunCommand left them
        ResultLayout layout;  // where the results' blocks are and the values they cut
        RunSummary summary;   // what the run did
        bool cancelled = false;
    };

    // Work other than a command (an import, an export), run the same way: it writes what it has
    // to say into the lines, tells its progress and learns of a cancel through the control,
    // and answers 0 when it succeeded.
    using Job = std::function<int(DataModule& data, TextLines& lines, const WorkControl& control)>;

    explicit CommandRunner(DataModule& data) : data_(data) {}
    // A run still going is cancelled and waited for; its outcome is dropped.
    ~CommandRunner();
    CommandRunner(const CommandRunner&) = delete;
    CommandRunner& operator=(const CommandRunner&) = delete;

    // Starts RunCommand(text, results) on the worker, the layout of the results beside them. False, with nothing started, while this
    // runner has a run not yet finished or another one holds the data module.
    bool Start(std::string text, TextLines results, ResultLayout layout = {});
    // Starts RunCommand(text, results) on the worker, writing into results that another thread
    // may read while they grow (a window showing the rows as they arrive).
    bool StartInto(std::string text, std::shared_ptr<ResultLines> results);
    // Starts a job the same way. With `interruptEngine` false a cancel only sets the control's
    // flag, for work that must still run statements to undo what it did.
    bool StartJob(Job job, TextLines results, bool interruptEngine);
    // Asks the engine to stop the statement; the results end with "ERROR: interrupted".
    void Cancel();
    // Repeats the interrupt of a cancel that is not answered yet: one that arrives between two
    // statements, or before the first has begun, finds nothing to stop. A timer calls it.
    void Poll();

    State GetState() const;
    // Rows fetched so far by the running query; safe to read from any thread.
    std::int64_t RowsFetched() const { return rowsFetched_.load(std::memory_order_relaxed); }
    // Waits until the run is done or the time has passed; answers whether it is done.
    bool WaitFor(std::chrono::milliseconds timeout);
    // Once Done: joins the worker, gives the data module back to every caller, shows the
    // collected errors and posts the collected notifications, and answers the outcome. The
    // runner is Idle again. Called on the thread that started the run.
    Outcome Finish();

  private:
    // Collects what the run reports, for delivery after it.
    struct Collected : ErrorReporter, MainNotifier {
        void ShowDbError(const std::string& message) override { errors.push_back(message); }
        void SchemaChanged(SchemaChange change) override { changes.push_back(change); }
        std::vector<std::string> errors;
        std::vector<SchemaChange> changes;
    };

    bool Launch(Job job, TextLines results, bool interruptEngine, ResultLayout layout);
    void Work(Job job);
    void InterruptEngine();

    DataModule& data_;
    mutable std::mutex mutex_;
    std::condition_variable done_;
    State state_ = State::Idle;
    std::atomic<std::int64_t> rowsFetched_{0};
    std::atomic<bool> cancelRequested_{false};
    bool interruptEngine_ = true;
    std::binary_semaphore claimed_{0};
    std::thread worker_;
    Collected collected_;
    Outcome outcome_;
};

}  // namespace tabellon
