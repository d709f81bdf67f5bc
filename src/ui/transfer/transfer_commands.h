#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "services/data/command_runner.h"
#include "services/transfer/data_export.h"

class QWidget;

namespace tabellon {

class DataModule;

// The file dialogs and message boxes of imports and exports, replaceable so that tests answer
// them.
struct TransferDialogs {
    // The file to read; empty on cancel.
    std::function<std::string(QWidget* parent, const QString& filter)> ChooseOpenFile;
    // The file to write; a bare name gets `suffix`; empty on cancel.
    std::function<std::string(QWidget* parent, const QString& filter, const QString& suffix)>
        ChooseSaveFile;
    std::function<void(QWidget* parent, const std::string& message)> ShowError;
};
// The dialogs every import and export uses; the real ones until replaced.
TransferDialogs& TransferDialogsInstance();

// Runs a job of the core on the command runner's thread. One that ends within the grace time
// shows nothing; a longer one shows a small modal window with the rows done so far and Cancel
// (Escape and closing the window cancel too). The outcome's first line is the job's report.
CommandRunner::Outcome RunTransfer(QWidget* parent, DataModule& data, const QString& title,
                                   CommandRunner::Job job, bool interruptEngine);

// Asks for a file and writes the rows of `sql` to it as CSV or JSON. Answers the report
// ("1,234 rows written to ..."), empty when the user cancelled or it failed (shown).
std::string ExportRowsToFile(QWidget* parent, DataModule& data, const std::string& sql,
                             ExportFormat format);
// Asks for a file and writes the whole database as an SQLite script to it.
std::string ExportDatabaseToFile(QWidget* parent, DataModule& data);
// Writes the Firebird 3 script, with the rows as INSERTs when `withData`, to the file: a table
// of any size streams into it, with the rows done and Cancel shown while it takes long. Answers
// the report, empty when the user cancelled or it failed (shown).
std::string ExportFirebird3ToFile(QWidget* parent, DataModule& data, const std::string& path,
                                 bool withData);
// Asks for a delimited text file, shows the import dialog (`table` preset as the target, the
// `tables` offered) and imports. Answers the report, empty when nothing was imported.
std::string ImportDelimitedFile(QWidget* parent, DataModule& data, const std::string& table,
                                const std::vector<std::string>& tables);

}  // namespace tabellon
