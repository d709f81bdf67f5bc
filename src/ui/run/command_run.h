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
// painting. A command that ends within a short grace time finishes before Start returns, as if
// it had run on the spot; a longer one shows the run bar with the rows fetched so far and a
// Cancel button, and the wait pointer, until it ends. Escape in the watched editors cancels.
class CommandRun : public QObject {
    Q_OBJECT
  public:
    using Done = std::function<void(CommandRunner::Outcome)>;

    // The bar's widgets are made inside `bar`, which is shown only while a command runs.
    CommandRun(DataModule& data, QWidget& bar, QObject* parent = nullptr);
    ~CommandRun() override;

    bool Running() const { return running_; }
    // Starts the command with the results it is to write into, which the window may read while
    // they grow. `done` gets the outcome on this thread once it has ended. False, with nothing
    // started, while another command holds the data module.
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

    // How long Start waits for a quick command before showing the run bar. A command whose
    // results already fill a first screen returns at once, so that it shows while the rest
    // arrives.
    static std::chrono::milliseconds Grace;
    static constexpr std::size_t kFirstScreenLines = 200;
    static constexpr int kPollMilliseconds = 40;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // `shown`: whether what the command wrote so far is worth showing before it ends.
    bool Started(Done done, const std::function<bool()>& shown = {});
    void Poll();
    void End();

    CommandRunner runner_;
    QWidget& bar_;
    QLabel* status_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QTimer* timer_ = nullptr;
    Done done_;
    QString progressText_ = QStringLiteral("Running... %1 rows fetched");
    bool running_ = false;
    bool cursorSet_ = false;
    // The run outlived the grace time and was announced to the other windows.
    bool announced_ = false;
};

}  // namespace tabellon
