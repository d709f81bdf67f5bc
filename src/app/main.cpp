// Program entry: the data module first, the main window second, then the event loop until the
// main window closes.
#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "services/data_module.h"
#include "services/settings.h"
#include "ui/main/main_window.h"
#include "ui/main/qt_error_reporter.h"
#include "ui/main/qt_locale_services.h"
#include "ui/main/qt_main_notifier.h"

namespace {

// Failures that no operation catches end in the application's error box instead of ending the
// program.
class Application : public QApplication {
  public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& error) {
            QMessageBox::critical(nullptr, applicationName(), QString::fromUtf8(error.what()));
            return false;
        }
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    using namespace tabellon;
    Application application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tabellon"));

    QtErrorReporter reporter;
    const QtLocaleServices locale;
    DataModule module(reporter);
    module.db.SetLocale(locale);
    dm = &module;

    MainWindow window(module, SettingsFilePath(ExecutablePath()), ExecutableDir());
    QtMainNotifier notifier(window);
    module.SetNotifier(&notifier);
    window.show();
    // Without a window manager (a virtual display) nothing activates the window, and its first
    // activation is what offers the connect dialog.
    window.activateWindow();
    const int result = Application::exec();

    module.SetNotifier(nullptr);
    dm = nullptr;
    return result;
}
