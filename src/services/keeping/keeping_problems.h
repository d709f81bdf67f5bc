#pragma once

#include <string>

namespace tabellon {

// What the program keeps on its own (the windows' texts for after a crash, the closed windows,
// the command history) is never worth stopping the user for: a failure to write it is told
// once, and the program goes on. The user interface shows it in the status bar.
class KeepingReporter {
  public:
    virtual ~KeepingReporter() = default;
    virtual void KeepingFailed(const std::string& message) = 0;
};

// Passes the first failure of a run of failures on, and none of the ones that follow, so that a
// full disk is said once rather than every second. A success ends the run: a later failure is
// told again.
class OnceReporter {
  public:
    explicit OnceReporter(KeepingReporter* target = nullptr) : target_(target) {}

    void SetTarget(KeepingReporter* target) { target_ = target; }
    void Failed(const std::string& message) {
        if (failing_) return;
        failing_ = true;
        if (target_ != nullptr) target_->KeepingFailed(message);
    }
    void Succeeded() { failing_ = false; }
    bool Failing() const { return failing_; }

  private:
    KeepingReporter* target_;
    bool failing_ = false;
};

}  // namespace tabellon
