#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMdiArea>
#include <QTimer>
#include <string>

#include "bench_data.h"
#include "services/data/data_module.h"
#include "services/settings/app_context.h"
#include "ui/main/qt_locale_services.h"
#include "ui/sqlwindow/results_view.h"
#include "ui/sqlwindow/sql_window.h"

namespace tabellon::bench {

// What an SQL window needs of the program, on the offscreen platform, in a child process; dates
// and times shown in the user's formats, as the program shows them; no memory budget.
struct WindowHost {
    WindowHost(int& argc, char** argv, const std::string& database)
        : app(Offscreen(argc), argv), data(reporter) {
        data.SetLocale(locale);
        data.MemoryBudget = 0;
        data.DriverLibrary = "libsqlite3.so.0";
        data.DatabaseFile = database;
        area.resize(1000, 800);
        area.show();
    }
    static int& Offscreen(int& argc) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }

    QApplication app;
    PrintingReporter reporter;
    const QtLocaleServices locale;
    DataModule data;
    AppContext context;
    QMdiArea area;
};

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
