/*
 * Runs LayOutBoxes on a detached thread and passes its outcome to the job through a shared State
 * guarded by a mutex. The thread writes places, error and done together under one lock, so a
 * reader that sees Done true also sees the result. A counter for the whole process counts each
 * thread from its start to its end, including threads whose job is gone.
 */
#include "diagram/layout_job.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace tabellon::diagram {

namespace {
std::atomic<int> running{0};
}  // namespace

struct LayoutJob::State {
    mutable std::mutex mutex;
    bool done = false;
    std::optional<std::vector<BoxPlace>> places;
    std::string error;
};

LayoutJob::LayoutJob(std::vector<BoxSize> sizes, std::vector<LayoutEdge> edges)
    : state_(std::make_shared<State>()) {
    // The thread holds the state and its inputs itself and is detached: it may outlive this job.
    running.fetch_add(1);
    // The lambda holds its own copy of state_, so State lives as long as either the job or the
    // thread does.
    std::thread([state = state_, sizes = std::move(sizes), edges = std::move(edges)] {
        std::optional<std::vector<BoxPlace>> places;
        std::string error;
        try {
            places = LayOutBoxes(sizes, edges);
        } catch (const std::exception& failure) {
            error = failure.what();
        }
        std::lock_guard lock(state->mutex);
        state->places = std::move(places);
        state->error = std::move(error);
        state->done = true;
        // The counter drops only after done is set, still under the lock.
        running.fetch_sub(1);
    }).detach();
}

LayoutJob::~LayoutJob() = default;

int LayoutJob::Running() {
    return running.load();
}

bool LayoutJob::Done() const {
    std::lock_guard lock(state_->mutex);
    return state_->done;
}

std::optional<std::vector<BoxPlace>> LayoutJob::Places() const {
    std::lock_guard lock(state_->mutex);
    return state_->places;
}

std::string LayoutJob::Error() const {
    std::lock_guard lock(state_->mutex);
    return state_->error;
}

}  // namespace tabellon::diagram
