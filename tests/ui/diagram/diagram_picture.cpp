// Shows the main window with the schema diagram of a database, for a picture of the diagram.
// Usage: diagram_picture DATABASE SETTINGS-FOLDER [WIDTH HEIGHT]. A DATABASE that does not
// exist is made with the twenty-table schema of the diagram's tests. Prints "ready" once the
// diagram is laid out and on the screen, and stays until it is ended.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <filesystem>
#include <iostream>

#include "services/data/data_module.h"
#include "twenty_tables.h"
#include "ui/diagram/diagram_view.h"
#include "ui/diagram/diagram_window.h"
#include "ui/main/main_window.h"
#include "ui/main/qt_error_reporter.h"
#include "ui/main/qt_main_notifier.h"

using namespace tabellon;

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc < 3) {
        std::cerr << "usage: diagram_picture DATABASE SETTINGS-FOLDER [WIDTH HEIGHT]\n";
        return 2;
    }
    QtErrorReporter reporter;
    DataModule data(reporter);
    const std::string folder = argv[2];
    AppContext context;
    MainWindow window(data, context, folder + "/tabellon.ini", folder);
    QtMainNotifier notifier(window);
    data.SetNotifier(&notifier);
    data.DatabaseFile = argv[1];
    data.DriverLibrary = "libsqlite3.so.0";
    if (!std::filesystem::exists(argv[1])) {
        if (!data.Connect()) return 1;
        data.Connection().ExecStatements(diagram::testing::kTwentyTables);
        data.Disconnect();
    }
    window.Dialogs().Connect = [&data] { return data.Connect(); };
    window.resize(argc > 4 ? std::atoi(argv[3]) : 1400, argc > 4 ? std::atoi(argv[4]) : 860);
    window.show();
    QTimer::singleShot(500, &window, [&window] {
        QMetaObject::invokeMethod(&window, "openSchemaDiagram");
        QMdiSubWindow* frame = window.Area().activeSubWindow();
        auto* diagram = frame == nullptr ? nullptr : qobject_cast<DiagramWindow*>(frame->widget());
        if (diagram == nullptr) {
            std::cerr << "no diagram window\n";
            QApplication::exit(1);
            return;
        }
        frame->showMaximized();
        const auto ready = [diagram] {
            diagram->View().FitToWindow();
            QTimer::singleShot(300, [] { std::cout << "ready" << std::endl; });
        };
        if (diagram->LayoutPending()) {
            QObject::connect(diagram, &DiagramWindow::laidOut, diagram, ready);
        } else {
            ready();
        }
    });
    return QApplication::exec();
}
