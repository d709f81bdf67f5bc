#pragma once

namespace tabellon {

// The main window's lifecycle and its tree work in one place. The window asks it at each event
// what to do, so that every rule about when the tree may be rebuilt and when the window may
// close is answered here and tested as one table.
class MainWindowState {
  public:
    enum class Phase { Created, Shown, Activated, Closed };
    enum class Work { Idle, Filling, WaitingForCommand };
    enum class FillStart { Start, Deferred, WaitForCommand, Refused };
    // What was asked for while the tree was rebuilt, to be done now.
    struct Followups {
        bool rebuild = false;
        bool close = false;
    };

    Phase CurrentPhase() const { return phase_; }
    Work CurrentWork() const { return work_; }
    bool Filling() const { return work_ == Work::Filling; }
    bool Closed() const { return phase_ == Phase::Closed; }

    // True the first time the window is shown: its frame is fitted into the screen then.
    bool Show();
    // True the first time the window is activated: the connect dialog is offered then.
    bool Activate();
    // A rebuild of the tree is asked for. A rebuild during one runs after it, one asked for while
    // a command holds the database waits for its end, and nothing is rebuilt once closed.
    FillStart BeginFill(bool commandHoldsDatabase);
    Followups EndFill();
    // A rebuild that failed half-way: the work ends, what was asked for meanwhile stays.
    void AbortFill();
    // The running command ended: true when a rebuild waited for it and is to run now.
    bool CommandEnded();
    // A command changed the schema: true when the tree is to be refreshed now.
    bool SchemaChanged();
    // True when the window may close now; during a rebuild the close follows it.
    bool RequestClose();
    void Close() { phase_ = Phase::Closed; }

  private:
    Phase phase_ = Phase::Created;
    Work work_ = Work::Idle;
    Followups pending_;
};

}  // namespace tabellon
