#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "services/settings/app_context.h"
#include "services/keeping/closed_windows.h"
#include "services/keeping/command_history.h"
#include "services/keeping/keeping_problems.h"
#include "services/keeping/recovery_store.h"

class QLabel;
class QMdiArea;

namespace tabellon {

class DataModule;
class SqlWindow;

// Keeps what the user typed in the SQL windows of one main window: each window's text on disk
// within a second of a change (for after a crash), the text of each window that closes (for
// Reopen closed window), and every command that ran (the history). Failures of these writes go
// to a label in the status bar, once, and never stop the user.
class WindowKeeper : public QObject, public KeepingReporter {
    Q_OBJECT
  public:
    // How long after a change the text is written; a window typed into all the time is still
    // written this often.
    static constexpr int kWriteDelayMs = 1000;

    WindowKeeper(QMdiArea& area, DataModule& data, AppContext& context, QLabel& problemLabel,
                 const std::string& stateFolder);
    ~WindowKeeper() override;

    // After a connection: the windows a run that is gone left for this database are offered
    // (ask answers whether to restore that many); declined ones go to the closed windows.
    void OfferLeftWindows(const std::function<bool(int windows)>& ask);
    // Opens the window closed last again with its text; false when there is none.
    bool ReopenClosed();
    // Asks every window whose file's text has changed; false when the user chose to stay.
    bool MayCloseAll();
    // The program ends normally: the open windows' texts join the closed ones and nothing is
    // offered at the next start.
    void EndCleanly();
    // Writes the texts changed since the last write now.
    void WriteChanged();

    CommandHistory& History();
    // A command from the history into the current SQL window's editor, as one edit that Ctrl+Z
    // takes back, or into a new window (also when there is no SQL window).
    void TakeCommand(const std::string& command, bool newWindow);

    void KeepingFailed(const std::string& message) override;

  private:
    void Track(SqlWindow* window);
    void Closing(SqlWindow* window);
    std::string Database() const;

    QMdiArea& area_;
    DataModule& data_;
    AppContext& context_;
    QLabel& problemLabel_;
    std::string stateFolder_;
    OnceReporter recoveryProblems_;
    OnceReporter closedProblems_;
    OnceReporter historyProblems_;
    RecoveryStore recovery_;
    ClosedWindows closed_;
    std::unique_ptr<CommandHistory> history_;
    std::map<int, QPointer<SqlWindow>> windows_;
    std::set<int> changed_;
    QTimer writeTimer_;
};

}  // namespace tabellon
