/*
 * Runs imports and exports on the command runner's thread behind a progress window that appears
 * only when a job takes a while. RunTransfer starts the job and waits in a local event loop until
 * the run shows progress or ends, and only then opens the modal window. Job wraps a piece of work
 * so that it connects first and turns its report or error into the outcome's single line. Report
 * turns that outcome into the returned text or an error box. The export helpers ask for a file
 * through TransferDialogsInstance, run the job and then disconnect; the import shows ImportDialog
 * first.
 */
#include "ui/transfer/transfer_commands.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <optional>

#include "export/firebird3_script.h"
#include "export/script_file.h"
#include "services/data/data_module.h"
#include "services/transfer/csv_import.h"
#include "services/transfer/database_script.h"
#include "ui/qt_text.h"
#include "ui/run/command_run.h"
#include "ui/transfer/import_dialog.h"

namespace tabellon {
namespace {

// Stays open until the job has ended: Escape and the window's close button ask for a cancel.
class ProgressWindow : public QDialog {
  public:
    explicit ProgressWindow(QWidget* parent) : QDialog(parent) {}
    // Set while a job runs and cleared when it ends, so that after the end reject closes the
    // window instead of asking for a cancel.
    CommandRun* run = nullptr;

    // Escape calls reject: while the job runs it only asks for a cancel and keeps the window open,
    // and the job's end then accepts the window.
    void reject() override {
        if (run != nullptr && run->Running()) {
            run->Cancel();
            return;
        }
        QDialog::reject();
    }

  protected:
    void closeEvent(QCloseEvent* event) override {
        // The close is always refused and turned into reject, so the close button behaves exactly
        // like Escape.
        event->ignore();
        reject();
    }
};

QString Rows(std::int64_t rows) {
    // Digits are grouped as the system locale does, e.g. 1234 as "1,234" in an English locale.
    return QLocale::system().toString(static_cast<qlonglong>(rows));
}

// A job of the core, its report or its failure as the outcome's one line.
CommandRunner::Job Job(std::function<std::string(DataModule&, const WorkControl&)> work) {
    return [work = std::move(work)](DataModule& data, TextLines& lines,
                                    const WorkControl& control) {
        try {
            // A failed connect pushes an empty line, which Report passes over without an error
            // box.
            if (!data.Connect()) {
                lines.push_back("");
                return 1;
            }
            lines.push_back(work(data, control));
            return 0;
        } catch (const WorkCancelled&) {
            // A cancel also leaves an empty line, so it passes quietly as well.
            lines.push_back("");
        } catch (const std::exception& error) {
            lines.push_back(error.what());
        }
        return 1;
    };
}

// The report of a finished job; a failure is shown, a cancel or refusal passes quietly.
std::string Report(QWidget* parent, const CommandRunner::Outcome& outcome) {
    // An outcome without lines counts as an empty report.
    const std::string line = outcome.lines.empty() ? std::string() : outcome.lines.front();
    if (outcome.result == 0) return line;
    // A cancelled outcome stays quiet even when its line holds text.
    if (!outcome.cancelled && !line.empty()) TransferDialogsInstance().ShowError(parent, line);
    return {};
}

std::string SaveAndRun(QWidget* parent, DataModule& data, const QString& filter,
                       const QString& suffix, const QString& title,
                       const std::function<std::int64_t(DataModule&, const std::string&,
                                                        const WorkControl&)>& write) {
    const std::string path = TransferDialogsInstance().ChooseSaveFile(parent, filter, suffix);
    // An empty path means the file dialog was cancelled, and nothing runs.
    if (path.empty()) return {};
    const CommandRunner::Outcome outcome = RunTransfer(
        parent, data, title,
        Job([path, write](DataModule& d, const WorkControl& control) {
            const std::int64_t rows = write(d, path, control);
            return ToStd(QStringLiteral("%1 rows written to %2").arg(Rows(rows), ToQt(path)));
        }),
        true);
    // Disconnects after every run, including a failed or cancelled one, which drops the connection
    // that Job opened.
    data.Disconnect();
    return Report(parent, outcome);
}

}  // namespace

TransferDialogs& TransferDialogsInstance() {
    // Built once on first use; tests replace the members through the returned reference.
    static TransferDialogs dialogs{
        [](QWidget* parent, const QString& filter) {
            return ToStd(QFileDialog::getOpenFileName(parent, QString(), QString(), filter));
        },
        [](QWidget* parent, const QString& filter, const QString& suffix) {
            QFileDialog dialog(parent);
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setNameFilter(filter);
            dialog.setDefaultSuffix(suffix);
            // A bare name gets the default suffix, so report becomes report.csv.
            return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                       ? ToStd(dialog.selectedFiles().front())
                       : std::string();
        },
        [](QWidget* parent, const std::string& message) {
            QMessageBox::critical(parent, QCoreApplication::applicationName(), ToQt(message));
        },
    };
    return dialogs;
}

CommandRunner::Outcome RunTransfer(QWidget* parent, DataModule& data, const QString& title,
                                   CommandRunner::Job job, bool interruptEngine) {
    // The end callback captures the window and the result by reference, so both live on this frame
    // while the waits below last.
    ProgressWindow window(parent);
    window.setObjectName(QStringLiteral("transferProgress"));
    window.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new QWidget(&window);
    bar->setObjectName(QStringLiteral("transferBar"));
    layout->addWidget(bar);
    CommandRun run(data, *bar);
    run.SetProgressText(QStringLiteral("%1 rows done..."));
    window.run = &run;
    std::optional<CommandRunner::Outcome> result;
    const bool started =
        run.StartJob(std::move(job), interruptEngine, [&](CommandRunner::Outcome outcome) {
            result = std::move(outcome);
            window.run = nullptr;
            window.accept();
        });
    // A refused start returns at once with the busy message as its one line, and no window
    // appears.
    if (!started) {
        CommandRunner::Outcome refused;
        refused.lines.push_back(kBusyMessage);
        return refused;
    }
    // A quick job never shows the window. Until the run shows its progress the interface
    // paints; the user's input waits for the window (or for the end), as the window would keep
    // it from the rest of the program.
    if (!result) {
        QEventLoop grace;
        QObject::connect(&run, &CommandRun::progressShown, &grace, &QEventLoop::quit);
        QObject::connect(&window, &QDialog::accepted, &grace, &QEventLoop::quit);
        // ExcludeUserInputEvents lets painting and timers go on while clicks and keys wait, so
        // nothing else can be acted on before the progress window exists.
        grace.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // Reached only when progress was shown before the end; exec returns once the end callback
    // accepts the window.
    if (!result) {
        window.setMinimumWidth(320);
        window.exec();
    }
    return std::move(*result);
}

std::string ExportRowsToFile(QWidget* parent, DataModule& data, const std::string& sql,
                             ExportFormat format) {
    // Every format other than Csv gets the JSON filter, suffix and title.
    const bool csv = format == ExportFormat::Csv;
    return SaveAndRun(
        parent, data,
        csv ? QStringLiteral("CSV files (*.csv)") : QStringLiteral("JSON files (*.json)"),
        csv ? QStringLiteral("csv") : QStringLiteral("json"),
        csv ? QStringLiteral("Export as CSV") : QStringLiteral("Export as JSON"),
        [sql, format](DataModule& d, const std::string& path, const WorkControl& control) {
            return ExportQuery(d.Connection(), sql, format, path, control);
        });
}

std::string ExportDatabaseToFile(QWidget* parent, DataModule& data) {
    return SaveAndRun(parent, data, QStringLiteral("SQL scripts (*.sql)"), QStringLiteral("sql"),
                      QStringLiteral("Export database as SQL"),
                      [](DataModule& d, const std::string& path, const WorkControl& control) {
                          return WriteDatabaseScript(d.Connection(), path, control);
                      });
}

std::string ExportFirebird3ToFile(QWidget* parent, DataModule& data, const std::string& path,
                                 bool withData) {
    const CommandRunner::Outcome outcome = RunTransfer(
        parent, data, QStringLiteral("Export Firebird 3 script"),
        Job([path, withData](DataModule& d, const WorkControl& control) {
            ScriptFile file(path);
            // Each script entry is handed to the file as it is made, so a large table streams into
            // the file rather than being built whole.
            WriteFirebird3Script(
                d, withData, [&](std::string entry) { file.Add(std::move(entry)); }, control);
            file.Commit();
            return ToStd(QStringLiteral("Firebird 3 script written to %1").arg(ToQt(path)));
        }),
        true);
    // Disconnects afterwards, as the exports run through SaveAndRun do.
    data.Disconnect();
    return Report(parent, outcome);
}

std::string ImportDelimitedFile(QWidget* parent, DataModule& data, const std::string& table,
                                const std::vector<std::string>& tables) {
    const std::string path = TransferDialogsInstance().ChooseOpenFile(
        parent, QStringLiteral("Delimited text (*.csv *.tsv *.txt);;All files (*)"));
    if (path.empty()) return {};
    // The dialog surveys the file itself while it is being built.
    ImportDialog dialog(parent, data, path, tables, table);
    // Rejecting the dialog returns empty without running anything.
    if (dialog.exec() != QDialog::Accepted) return {};
    const CsvImportPlan plan = dialog.Plan();
    const CommandRunner::Outcome outcome = RunTransfer(
        parent, data, QStringLiteral("Import"),
        Job([plan](DataModule& d, const WorkControl& control) {
            const std::int64_t rows = ImportCsv(d.Connection(), plan, control);
            return ToStd(
                QStringLiteral("%1 rows imported into %2").arg(Rows(rows), ToQt(plan.table)));
        }),
        // The import undoes its own work on a cancel, with statements an interrupt would stop.
        false);
    return Report(parent, outcome);
}

}  // namespace tabellon
