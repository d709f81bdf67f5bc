#pragma once

#include <QObject>
#include <csignal>
#include <functional>

class QSocketNotifier;

namespace tabellon {

// Turns SIGTERM, SIGINT and SIGHUP (a session ending, kill, Ctrl+C in a terminal) into the
// user's close of every window, so that the main window writes its settings as at any close.
// The signal handler only writes a byte into a pipe; the closing runs in the event loop. One
// instance at a time; the previous handlers come back when it goes. Once every window has
// closed, the run ends (endRun), also when the signal came while a modal box waited inside a
// command, whose nested event loop would otherwise carry on.
class CloseOnSignal : public QObject {
    Q_OBJECT

  public:
    // endRun ends the event loop; QCoreApplication::quit when empty.
    explicit CloseOnSignal(std::function<void()> endRun = {}, QObject* parent = nullptr);
    ~CloseOnSignal() override;
    CloseOnSignal(const CloseOnSignal&) = delete;
    CloseOnSignal& operator=(const CloseOnSignal&) = delete;

  private:
    static void Handler(int signal);
    void CloseWindows();

    std::function<void()> endRun_;
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previous_[3] = {};
};

}  // namespace tabellon
