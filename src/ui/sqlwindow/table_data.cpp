#include <memory>

#include "access/errors.h"
#include "services/catalogue/object_commands.h"
#include "services/data/data_module.h"
#include "services/data/result_layout.h"
#include "services/data/table_lines.h"
#include "ui/sqlwindow/results_view.h"
#include "ui/sqlwindow/sql_window.h"
#include "ui/sqlwindow/value_pane.h"

namespace tabellon {

bool SqlWindow::ShowTableData(const std::string& table) {
    // Fitted columns take their widths from every row; a key the pages' own connections do not
    // know; changes of the user's open transaction, which only its own connection sees; another
    // window's run, which the run path waits for with its hint.
    if (data_.FitColumns || !data_.EncryptionKey().empty() || data_.Busy() || heldBack_ ||
        data_.DatabaseFile.empty() || data_.TransactionOpen()) {
        return false;
    }
    std::unique_ptr<TableLines> lines;
    try {
        auto pages = std::make_unique<TablePages>(data_.DriverLibrary, data_.DatabaseFile, table,
                                                  data_.Locale());
        lines = TableLines::Open(std::move(pages), ShowDataCommand(table));
    } catch (const DbError&) {
        return false;
    }
    if (lines == nullptr) return false;
    resultsCommand_ = ShowDataCommand(table);
    resultsView_->SetSqlHighlighting(false);
    resultsView_->ShowTable(std::move(lines));
    valuePane_->Follow();
    return true;
}

}  // namespace tabellon
