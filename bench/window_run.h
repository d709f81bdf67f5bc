#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "ui/sqlwindow/results_view.h"
#include "ui/sqlwindow/sql_window.h"

namespace tabellon::bench {

// Lets the event loop run, as in the program, until the window's command has ended; answers the
// milliseconds on `timer` until the view held more than `firstLines` lines and had painted them.
inline qint64 WaitForRun(SqlWindow& window, const QElapsedTimer& timer, int firstLines) {
    ResultsView& results = window.Results();
    qint64 firstScreen = -1;
    QEventLoop loop;
    QTimer poll;
    auto check = [&] {
        if (firstScreen < 0 && results.LineCount() > firstLines) {
            results.viewport()->repaint();
            firstScreen = timer.elapsed();
        }
        if (!window.Running()) loop.quit();
    };
    QObject::connect(&poll, &QTimer::timeout, check);
    poll.start(5);
    check();
    if (window.Running()) loop.exec();
    check();
    return firstScreen;
}

}  // namespace tabellon::bench
