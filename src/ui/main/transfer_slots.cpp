// The main window's commands that bring files in and take data out.
#include <QStatusBar>

#include "services/sql/sql_quoting.h"
#include "ui/main/main_window.h"
#include "ui/qt_text.h"
#include "ui/transfer/transfer_commands.h"

namespace tabellon {

// A selected table is preset as the import target. Any other selection, or none, passes an empty
// name.
void MainWindow::importDelimited() {
    const TreeEntry* entry = SelectedEntry();
    ImportInto(entry != nullptr && entry->Kind == ObjectKind::Table ? entry->TableName
                                                                    : std::string());
}

// Unlike importDelimited, this does nothing unless a table is selected.
void MainWindow::importIntoTable() {
    const TreeEntry* entry = SelectedEntry();
    if (entry != nullptr && entry->Kind == ObjectKind::Table) ImportInto(entry->TableName);
}

void MainWindow::ImportInto(const std::string& table) {
    if (CommandsHeld()) return;
    // The table names come from the tree entries, so they match what the tree currently shows.
    std::vector<std::string> tables;
    for (const auto& entry : Entries()) {
        if (entry->Kind == ObjectKind::Table) tables.push_back(entry->TableName);
    }
    const std::string report = ImportDelimitedFile(this, data_, table, tables);
    // An empty report ends the command with no status message and no refresh.
    if (report.empty()) return;
    // The report stays in the status bar for ten seconds (10000 ms).
    statusBar()->showMessage(ToQt(report), 10000);
    RefreshAndReselect();
}

void MainWindow::exportTableCsv() {
    ExportTable(ExportFormat::Csv);
}

void MainWindow::exportTableJson() {
    ExportTable(ExportFormat::Json);
}

void MainWindow::ExportTable(ExportFormat format) {
    const TreeEntry* entry = SelectedEntry();
    if (CommandsHeld() || entry == nullptr || entry->Kind != ObjectKind::Table) return;
    const std::string report =
        ExportRowsToFile(this, data_, "SELECT * FROM " + QuoteIdentifier(entry->TableName), format);
    if (!report.empty()) statusBar()->showMessage(ToQt(report), 10000);
}

void MainWindow::exportDatabaseSql() {
    if (CommandsHeld()) return;
    const std::string report = ExportDatabaseToFile(this, data_);
    if (!report.empty()) statusBar()->showMessage(ToQt(report), 10000);
}

}  // namespace tabellon
