#pragma once

#include <atomic>
#include <cstdint>
#include <stdexcept>

namespace tabellon {

// Ends a piece of work the user cancelled; what it changed is undone on the way out.
class WorkCancelled : public std::runtime_error {
  public:
    WorkCancelled() : std::runtime_error("Cancelled") {}
};

// How long work on another thread (an import, an export) tells how far it is and learns that
// it is to stop. Either pointer may be null.
struct WorkControl {
    std::atomic<std::int64_t>* done = nullptr;
    const std::atomic<bool>* cancel = nullptr;

    void Report(std::int64_t rows) const {
        if (done != nullptr) done->store(rows, std::memory_order_relaxed);
    }
    // Raises WorkCancelled once the user asked to stop.
    void CheckCancel() const {
        if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) throw WorkCancelled();
    }
};

}  // namespace tabellon
