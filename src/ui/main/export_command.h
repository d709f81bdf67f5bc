#pragma once

#include <functional>
#include <string>

#include "export/schema_script.h"

class QWidget;

namespace tabellon {

class DataModule;

// Asks the user for the file to write, starting in the given folder; empty on cancel.
using SaveFileChooser = std::function<std::string(const std::string& startDir)>;

// The save dialog of the export commands: filter "*.sql", suffix "sql" added to a bare name,
// no prompt of its own before replacing an existing file (the caller asks, MayWriteFile).
std::string ChooseScriptFile(QWidget* parent, const std::string& startDir);

// Writes the schema script of the dialect to the file the user chooses, starting in
// `saveFolder`, and remembers its folder there. False when the user cancelled. A failed write
// throws, after the script has been released.
bool ExportMetadata(DataModule& data, ScriptDialect dialect, std::string& saveFolder,
                    const SaveFileChooser& choose);

// The same for the Firebird 3 script, with the rows as INSERTs when `withData`, written as a job
// that shows its progress and Cancel over `parent` when it takes long; a failure is shown there
// and answers false.
bool ExportFirebird3(QWidget* parent, DataModule& data, bool withData, std::string& saveFolder,
                     const SaveFileChooser& choose);

}  // namespace tabellon
