#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "services/data/command_runner.h"

class QLabel;
class QPushButton;
class QTimer;
class QWidget;

namespace tabellon {

// Runs an SQL window's commands on the command runner's thread, so that the window keeps
// painting and taking input. Start returns at once; the end is picked up from the event loop.
// A command still running after a short grace time shows the run bar with the rows fetched so
// far and a Cancel button, and the wait pointer, until it ends, and Escape in the watched
// editors cancels it; a quick one never flashes the bar.
class CommandRun : public QObject {
    Q_OBJECT
  public:
    using Done = std::function<void(CommandRunner::Outcome)>;

    // The bar's widgets are made inside `bar`, which is shown only while a command runs.
    CommandRun(DataModule& data, QWidget& bar, QObject* parent = nullptr);
    ~CommandRun() override;

    bool Running() const { return running_; }
    // Starts the command with the results it is to write into, which the window may read while
    // they grow. `done` gets the outcome from this thread's event loop once it has ended, never
    // within Start. False, with nothing started, while another command holds the data module.
    bool Start(std::string text, std::shared_ptr<ResultLines> results, Done done);
    // Runs a job of the core (an import, an export) the same way: grace time, bar and Cancel.
    bool StartJob(CommandRunner::Job job, bool interruptEngine, Done done);
    // The bar's text while running; %1 stands for the rows done so far.
    void SetProgressText(QString text) { progressText_ = std::move(text); }
    void Cancel();
    // Cancels the running command and waits until it has ended, as Cancel and the timer would.
    void CancelAndWait();
    // Escape in the widget (and its viewport) cancels the running command.
    void Watch(QWidget& editor);

    // How long a command runs before the run bar, the wait pointer and Escape show that it is
    // running.
    static std::chrono::milliseconds Grace;
    static constexpr int kPollMilliseconds = 40;
    // Within the grace time the end is looked for more often, so that a quick command's result
    // shows without a noticeable delay.
    static constexpr int kQuickPollMilliseconds = 5;

  signals:
    // The command has outlived the grace time: the bar is shown.
    void progressShown();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool Started(Done done);
    void ShowProgress();
    void Poll();
    void End();

    CommandRunner runner_;
    QWidget& bar_;
    QLabel* status_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QTimer* timer_ = nullptr;
    QTimer* grace_ = nullptr;
    Done done_;
    QString progressText_ = QStringLiteral("Running... %1 rows fetched");
    bool running_ = false;
    bool cursorSet_ = false;
    // The run bar is up: the command outlived the grace time.
    bool shown_ = false;
    // The run was announced to the other windows (from its start until it has ended).
    bool announced_ = false;
};

}  // namespace tabellon
