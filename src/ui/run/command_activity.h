#pragma once

#include <QObject>

namespace tabellon {

class CommandRun;

// Whether a command of some SQL window is running on the runner's thread. While one runs, the
// data module serves that command alone, so the other windows hold back their own database
// commands. They follow this signal rather than polling the data module: the commands are
// disabled before the user can reach them and are enabled again the moment the run ends. So
// every run is announced from its start, also one that ends before its window shows a run bar.
class CommandActivity : public QObject {
    Q_OBJECT
  public:
    static CommandActivity& Instance();

    bool Running() const { return current_ != nullptr; }
    // Cancels the running command and waits until it has ended; its window shows the result of
    // the cancel as after the Cancel button. Nothing happens when no command runs.
    void CancelAndWait();

  signals:
    void runningChanged(bool running);

  private:
    friend class CommandRun;
    void Began(CommandRun& run);
    void Ended(CommandRun& run);

    CommandRun* current_ = nullptr;
};

}  // namespace tabellon
