/*
 * Carries out the transitions of MainWindowState. The phase only moves forward, from Created
 * through Shown to Activated, and Close ends it. The work value says whether a tree rebuild runs,
 * waits for a command or neither. Requests that arrive during a rebuild are parked in pending_
 * until EndFill hands them back.
 */
#include "ui/main/main_window_state.h"

#include <utility>

namespace tabellon {

bool MainWindowState::Show() {
    if (phase_ != Phase::Created) return false;
    phase_ = Phase::Shown;
    return true;
}

bool MainWindowState::Activate() {
    if (phase_ == Phase::Activated || phase_ == Phase::Closed) return false;
    phase_ = Phase::Activated;
    return true;
}

MainWindowState::FillStart MainWindowState::BeginFill(bool commandHoldsDatabase) {
    if (phase_ == Phase::Closed) return FillStart::Refused;
    if (work_ == Work::Filling) {
        pending_.rebuild = true;
        return FillStart::Deferred;
    }
    if (commandHoldsDatabase) {
        work_ = Work::WaitingForCommand;
        return FillStart::WaitForCommand;
    }
    work_ = Work::Filling;
    return FillStart::Start;
}

MainWindowState::Followups MainWindowState::EndFill() {
    if (work_ == Work::Filling) work_ = Work::Idle;
    // std::exchange returns what was pending and resets it, so each followup is handed out once;
    // AbortFill leaves them parked instead.
    return std::exchange(pending_, Followups{});
}

void MainWindowState::AbortFill() {
    if (work_ == Work::Filling) work_ = Work::Idle;
}

bool MainWindowState::CommandEnded() {
    if (work_ != Work::WaitingForCommand) return false;
    work_ = Work::Idle;
    // A window closed while the rebuild waited still clears the wait, but no rebuild starts.
    return phase_ != Phase::Closed;
}

bool MainWindowState::SchemaChanged() {
    if (phase_ == Phase::Closed) return false;
    if (work_ == Work::Filling) {
        pending_.rebuild = true;
        return false;
    }
    return true;
}

bool MainWindowState::RequestClose() {
    if (work_ != Work::Filling) return true;
    pending_.close = true;
    return false;
}

}  // namespace tabellon
