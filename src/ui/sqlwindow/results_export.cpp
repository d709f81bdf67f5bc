// The SQL window's exports: the query whose results the view shows runs again, straight into
// the file, so that a result of any size is written without a second copy in memory.
#include "ui/sqlwindow/sql_window.h"
#include "ui/transfer/transfer_commands.h"

namespace tabellon {

void SqlWindow::exportResultsCsv() {
    if (!Running()) ExportRowsToFile(this, data_, resultsCommand_, ExportFormat::Csv);
}

void SqlWindow::exportResultsJson() {
    if (!Running()) ExportRowsToFile(this, data_, resultsCommand_, ExportFormat::Json);
}

}  // namespace tabellon
