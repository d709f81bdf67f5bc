// Program entry: the command line first, then the data module, the main window, and the event
// loop until the main window closes.
#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "access/db_connection.h"
#include "services/settings/app_context.h"
#include "services/settings/app_paths.h"
#include "services/data/data_module.h"
#include "services/settings/settings.h"
#include "ui/main/close_on_signal.h"
#include "ui/main/main_window.h"
#include "ui/main/qt_error_reporter.h"
#include "ui/main/qt_locale_services.h"
#include "ui/main/qt_main_notifier.h"
#include "ui/qt_text.h"
#include "ui/sqlwindow/integrity_check.h"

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

class CommandLine {
  public:
    CommandLine() {
        parser_.setApplicationDescription(
            QStringLiteral("A desktop manager for SQLite 3 database files."));
        parser_.addPositionalArgument(
            QStringLiteral("database"),
            QStringLiteral(
                "Database file to open at start instead of offering the connect dialog."),
            QStringLiteral("[database]"));
        parser_.addOption(verbose_);
    }

    // --help and --version need no display, so they are answered before the application that
    // needs one exists (that one also takes its own options, such as -platform, off the line).
    bool Verbose() const { return parser_.isSet(verbose_); }

    void AnswerHelpAndVersion(int argc, char* argv[]) {
        QCoreApplication early(argc, argv);
        parser_.parse(QCoreApplication::arguments());
        if (parser_.isSet(version_)) parser_.showVersion();
        if (parser_.isSet(help_)) parser_.showHelp();
    }

    // Ends the program with a message on a wrong command line.
    std::string Database(const QApplication& application) {
        parser_.process(application);
        const QStringList positional = parser_.positionalArguments();
        if (positional.size() > 1) {
            // Worded and sent like the parser's own complaints.
            std::fprintf(stderr, "%s: only one database file can be given.\n",
                         qPrintable(QCoreApplication::applicationName()));
            std::exit(EXIT_FAILURE);
        }
        return positional.isEmpty() ? std::string() : tabellon::ToStd(positional.first());
    }

  private:
    QCommandLineParser parser_;
    const QCommandLineOption help_ = parser_.addHelpOption();
    const QCommandLineOption version_ = parser_.addVersionOption();
    const QCommandLineOption verbose_{
        QStringLiteral("verbose"),
        QStringLiteral("Write the loading and freeing of the SQLite library to standard error.")};
};

}  // namespace

int main(int argc, char* argv[]) {
    using namespace tabellon;
    QCoreApplication::setApplicationName(QStringLiteral("Tabellon"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TABELLON_VERSION));
    CommandLine line;
    line.AnswerHelpAndVersion(argc, argv);

    Application application(argc, argv);
    // Lets the desktop match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.tabellon.Tabellon"));
    const std::string database = line.Database(application);
    SetLoaderMessages(line.Verbose());
    const CloseOnSignal closeOnSignal;
    // A file that reaches the size limit fails with EFBIG and is reported; the default action
    // would end the program with every unsaved text.
    std::signal(SIGXFSZ, SIG_IGN);

    QtErrorReporter reporter;
    const QtLocaleServices locale;
    DataModule module(reporter);
    module.SetLocale(locale);

    const AppPaths paths = ResolveAppPaths(ExecutablePath());
    PrepareUserFolders(paths);
    AppContext context;
    MainWindow window(module, context, paths.SettingsFile, paths.DefaultsDir);
    window.SetStateFolder(paths.StateDir);
    if (!database.empty()) window.SetStartDatabase(database);
    reporter.CheckIntegrity = [&window, &module, &context] {
        OpenIntegrityReport(window.Area(), module, context);
    };
    QtMainNotifier notifier(window);
    module.SetNotifier(&notifier);
    window.show();
    // Without a window manager (a virtual display) nothing activates the window, and its first
    // activation is what offers the connect dialog.
    window.activateWindow();
    const int result = Application::exec();
    reporter.CheckIntegrity = nullptr;

    module.SetNotifier(nullptr);
    return result;
}
