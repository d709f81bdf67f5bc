/*
 * Holds the one process-wide record of the CommandRun that is running now and emits runningChanged
 * when a run begins and when it ends.
 */
#include "ui/run/command_activity.h"

#include "ui/run/command_run.h"

namespace tabellon {

CommandActivity& CommandActivity::Instance() {
    static CommandActivity activity;
    return activity;
}

void CommandActivity::CancelAndWait() {
    if (current_ != nullptr) current_->CancelAndWait();
}

void CommandActivity::Began(CommandRun& run) {
    current_ = &run;
    emit runningChanged(true);
}

void CommandActivity::Ended(CommandRun& run) {
    // An end reported by a run other than the current one is ignored, so it cannot clear a newer
    // run.
    if (current_ != &run) return;
    current_ = nullptr;
    emit runningChanged(false);
}

}  // namespace tabellon
