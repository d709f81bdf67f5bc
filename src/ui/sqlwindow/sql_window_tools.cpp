// What the SQL window does with the statement under the caret besides running it: open it in
// the builder, show its query plan.
#include <QMdiArea>

#include "builder/select_reader.h"
#include "builder/table_catalogue.h"
#include "services/settings/app_context.h"
#include "services/data/data_module.h"
#include "services/data/query_plan.h"
#include "services/sql/statement_range.h"
#include "ui/builder/builder_window.h"
#include "ui/qt_text.h"
#include "ui/run/command_run.h"
#include "ui/sqlwindow/command_editor.h"
#include "ui/sqlwindow/results_view.h"
#include "services/data/result_lines.h"
#include "ui/sqlwindow/sql_window.h"

namespace tabellon {

std::string SqlWindow::StatementUnderCaret() const {
    if (commandEditor_->hasSelectedText()) return ToStd(commandEditor_->selectedText());
    const std::string text = ToStd(commandEditor_->text());
    // The editor counts its caret in bytes of its UTF-8 text, as the statement finder does.
    const auto caret = static_cast<std::size_t>(
        commandEditor_->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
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
    AppContext& context = context_;
    QMdiSubWindow* frame =
        OpenBuilderWindow(*area, data, [area, &data, &context](const std::string& sql) {
            OpenSqlWindow(*area, data, context, false, sql);
        });
    if (auto* builder = qobject_cast<BuilderWindow*>(frame->widget())) builder->ShowSelect(read);
}

void SqlWindow::showQueryPlan() {
    if (heldBack_ || run_->Running() || data_.Busy()) return;
    const std::string statement = StatementUnderCaret();
    if (statement.empty()) return;
    TextLines lines = QueryPlanText(data_, statement);
    if (lines.empty()) return;
    resultsView_->SetSqlHighlighting(false);
    resultLines_->SetText(std::move(lines));
    resultsView_->LinesChanged();
}

}  // namespace tabellon
