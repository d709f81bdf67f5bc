#include "ui/main/close_on_signal.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <iterator>
#include <utility>

namespace tabellon {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// Written by the handler, read by the event loop: [1] is the handler's end.
int wakeUp[2] = {-1, -1};

}  // namespace

CloseOnSignal::CloseOnSignal(std::function<void()> endRun, QObject* parent)
    : QObject(parent), endRun_(std::move(endRun)) {
    if (!endRun_) endRun_ = [] { QCoreApplication::quit(); };
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, wakeUp) != 0) {
        wakeUp[0] = wakeUp[1] = -1;
        return;  // the signals keep their default effect
    }
    notifier_ = new QSocketNotifier(wakeUp[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &CloseOnSignal::CloseWindows);
    struct sigaction action = {};
    action.sa_handler = &CloseOnSignal::Handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &action, &previous_[i]);
    }
}

CloseOnSignal::~CloseOnSignal() {
    if (notifier_ == nullptr) return;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &previous_[i], nullptr);
    }
    delete notifier_;
    ::close(wakeUp[0]);
    ::close(wakeUp[1]);
    wakeUp[0] = wakeUp[1] = -1;
}

void CloseOnSignal::Handler(int) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up; nothing more is needed.
    [[maybe_unused]] const ssize_t written = ::write(wakeUp[1], &byte, 1);
    errno = saved;
}

void CloseOnSignal::CloseWindows() {
    char bytes[64];
    while (::read(wakeUp[0], bytes, sizeof bytes) > 0) {
    }
    QApplication::closeAllWindows();
    // A window that stays (the user kept an open transaction) keeps the program running.
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = window->windowType();
        if (window->isVisible() && type != Qt::ToolTip && type != Qt::Popup) return;
    }
    endRun_();
}

}  // namespace tabellon
