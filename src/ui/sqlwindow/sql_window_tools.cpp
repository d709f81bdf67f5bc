// What the SQL window does with the statement under the caret besides running it: open it in
// the builder, show its query plan.
#include <QMdiArea>

#include "builder/select_reader.h"
#include "builder/table_catalogue.h"
#include "services/data_module.h"
#include "services/query_plan.h"
#include "services/statement_range.h"
#include "ui/builder/builder_window.h"
#include "ui/qt_text.h"
#include "ui/run/command_run.h"
#include "ui/sqlwindow/command_editor.h"
#include "ui/sqlwindow/results_view.h"
#include "services/result_lines.h"
#include "ui/sqlwindow/sql_window.h"

namespace tabellon {

std::string SqlWindow::StatementUnderCaret() const {
    if (cmd_->hasSelectedText()) return ToStd(cmd_->selectedText());
    const std::string text = ToStd(cmd_->text());
    // The editor counts its caret in bytes of its UTF-8 text, as the statement finder does.
    const auto caret =
        static_cast<std::size_t>(cmd_->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    const TextRange range = StatementRangeAt(text, std::min(caret, text.size()));
    return text.substr(range.begin, range.end - range.begin);
}

void SqlWindow::openInBuilder() {
    // Reading the catalogue waits for a command that holds the database, as Run does.
    if (heldBack_ || run_->Running() || data_.Busy()) return;
    QMdiArea* area = mdiArea();
    if (area == nullptr) return;
    const builder::ReadSelect read = builder::ReadBuilderSelect(
        StatementUnderCaret(),
        [this](std::string_view name) { return builder::FindTable(data_, name); });
    if (!read.refusal.empty()) {
        SetResultText(read.refusal);
        return;
    }
    DataModule& data = data_;
    QMdiSubWindow* frame = OpenBuilderWindow(*area, data, [area, &data](const std::string& sql) {
        OpenSqlWindow(*area, data, false, sql);
    });
    if (auto* builder = qobject_cast<BuilderWindow*>(frame->widget())) builder->ShowSelect(read);
}

void SqlWindow::showQueryPlan() {
    if (heldBack_ || run_->Running() || data_.Busy()) return;
    const std::string statement = StatementUnderCaret();
    if (statement.empty()) return;
    TextLines lines = QueryPlanText(data_, statement);
    if (lines.empty()) return;
    res_->SetSqlHighlighting(false);
    resultLines_->SetText(std::move(lines));
    res_->LinesChanged();
}

}  // namespace tabellon
