/*
 * Runs one command or job at a time on a worker thread while the data module is claimed for that
 * thread. Launch moves the runner from Idle to Running under the mutex, claims the module for the
 * worker and releases the semaphore that lets Work begin; Work stores the result, marks Done and
 * wakes WaitFor. Cancel marks Cancelling and sets both cancel flags, and Poll and WaitFor repeat
 * the engine interrupt until the run ends. Finish, called once Done, joins the worker, releases
 * the module, delivers the collected errors and schema changes on its own thread and returns the
 * runner to Idle.
 */
#include "services/data/command_runner.h"

#include <exception>

namespace tabellon {

// Only a worker that Finish has not joined is joinable; it is cancelled and waited for in 100 ms
// steps, and the module is released without delivering the collected errors or changes, so they
// are dropped with the outcome.
CommandRunner::~CommandRunner() {
    if (!worker_.joinable()) return;
    Cancel();
    while (!WaitFor(std::chrono::milliseconds(100))) {
    }
    worker_.join();
    data_.query.RowsFetched = nullptr;
    data_.cancelRequested_.store(false);
    data_.Release();
}

bool CommandRunner::Start(std::string text, TextLines results, ResultLayout layout) {
    return Launch(
        [this, text = std::move(text)](DataModule& data, TextLines& lines, const WorkControl&) {
            // The layout Launch moved into outcome_ receives the block positions, so the layout
            // Finish returns is the one this run recorded into; Work clears the pointer again.
            data.Layout = &outcome_.layout;
            const int result = data.RunCommand(text, lines);
            outcome_.summary = data.LastRun();
            return result;
        },
        std::move(results), true, std::move(layout));
}

// The rows go into the shared results, not outcome_.lines, so the outcome Finish returns holds
// empty lines and an empty layout.
bool CommandRunner::StartInto(std::string text, std::shared_ptr<ResultLines> results) {
    return Launch(
        [this, text = std::move(text), results = std::move(results)](
            DataModule& data, TextLines&, const WorkControl&) {
            const int result = data.RunCommand(text, *results);
            outcome_.summary = data.LastRun();
            return result;
        },
        {}, true, {});
}

bool CommandRunner::StartJob(Job job, TextLines results, bool interruptEngine) {
    return Launch(std::move(job), std::move(results), interruptEngine, {});
}

bool CommandRunner::Launch(Job job, TextLines results, bool interruptEngine, ResultLayout layout) {
    {
        const std::lock_guard lock(mutex_);
        // Done also refuses: a run's outcome must be taken by Finish before another start.
        if (state_ != State::Idle || data_.Busy()) return false;
        state_ = State::Running;
    }
    rowsFetched_.store(0);
    cancelRequested_.store(false);
    data_.cancelRequested_.store(false);
    interruptEngine_ = interruptEngine;
    collected_ = Collected();
    outcome_ = Outcome();
    outcome_.lines = std::move(results);
    outcome_.layout = std::move(layout);
    // Rows are counted into the runner's atomic so RowsFetched can be read from the window's
    // thread; Finish and the destructor unset the pointer.
    data_.query.RowsFetched = &rowsFetched_;
    worker_ = std::thread(&CommandRunner::Work, this, std::move(job));
    // The module is the worker's before this returns, so that a caller right after Start is
    // already refused; the worker waits for that before it touches the module.
    data_.Claim(worker_.get_id(), &collected_, &collected_);
    claimed_.release();
    return true;
}

void CommandRunner::Work(Job job) {
    claimed_.acquire();
    // Stays 1, the failure answer, when the job throws.
    int result = 1;
    try {
        result = job(data_, outcome_.lines, WorkControl{&rowsFetched_, &cancelRequested_});
    } catch (const std::exception& error) {
        // Running out of memory ends the command, not the program.
        data_.CloseQuery();
        outcome_.lines.push_back(std::string("ERROR: ") + error.what());
    }
    // Cleared before Done, so no later RunCommand writes into the layout Finish moves away.
    data_.Layout = nullptr;
    const std::lock_guard lock(mutex_);
    outcome_.result = result;
    // Counts as cancelled whenever Cancel set Cancelling before this lock, even if the job had
    // already ended on its own.
    outcome_.cancelled = state_ == State::Cancelling;
    state_ = State::Done;
    done_.notify_all();
}

void CommandRunner::Cancel() {
    {
        const std::lock_guard lock(mutex_);
        // Nothing happens when idle or done; while Cancelling a second call sets the flags and
        // interrupts again.
        if (state_ != State::Running && state_ != State::Cancelling) return;
        state_ = State::Cancelling;
    }
    // The flags stop a run between its statements and a job between its steps, where the engine
    // has nothing to interrupt.
    cancelRequested_.store(true);
    data_.cancelRequested_.store(true);
    InterruptEngine();
}

void CommandRunner::InterruptEngine() {
    // For jobs started with interruptEngine false, only the two flags carry the cancel.
    if (interruptEngine_) data_.db.Interrupt();
}

void CommandRunner::Poll() {
    if (GetState() == State::Cancelling) InterruptEngine();
}

CommandRunner::State CommandRunner::GetState() const {
    const std::lock_guard lock(mutex_);
    return state_;
}

// Idle also answers true at once. The wait runs in slices of at most 20 ms, so while Cancelling
// the interrupt is repeated about every 20 ms; the lock is dropped around it so the worker can
// still take it to finish.
bool CommandRunner::WaitFor(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(mutex_);
    while (state_ != State::Done && state_ != State::Idle) {
        const auto slice =
            std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(20));
        if (done_.wait_until(lock, slice) == std::cv_status::timeout) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            if (state_ == State::Cancelling) {
                lock.unlock();
                InterruptEngine();
                lock.lock();
            }
        }
    }
    return true;
}

CommandRunner::Outcome CommandRunner::Finish() {
    {
        const std::lock_guard lock(mutex_);
        // Before Done nothing is joined or reset, and the empty Outcome carries result 1.
        if (state_ != State::Done) return {};
    }
    worker_.join();
    data_.query.RowsFetched = nullptr;
    cancelRequested_.store(false);
    data_.cancelRequested_.store(false);
    data_.Release();
    for (const std::string& error : collected_.errors) data_.ShowDbError(error);
    if (MainNotifier* notifier = data_.Notifier()) {
        for (const SchemaChange change : collected_.changes) notifier->SchemaChanged(change);
    }
    collected_ = Collected();
    Outcome outcome = std::move(outcome_);
    outcome_ = Outcome();
    const std::lock_guard lock(mutex_);
    // Idle is set last, so no Start can begin before outcome_ has been taken.
    state_ = State::Idle;
    return outcome;
}

}  // namespace tabellon
