#include "ui/sqlwindow/sql_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <chrono>
#include <ctime>

#include "access/memory_release.h"
#include "services/catalogue/object_commands.h"
#include "services/data/data_module.h"
#include "services/data/result_layout.h"
#include "services/data/table_lines.h"
#include "services/keeping/kept_window.h"
#include "services/data/result_lines.h"
#include "services/settings/app_context.h"
#include "services/settings/settings.h"
#include "services/sql/convert_rules.h"
#include "services/sql/statement_range.h"
#include "text/text_util.h"
#include "ui/child_placement.h"
#include "ui/qt_text.h"
#include "ui/run/command_activity.h"
#include "ui/run/command_run.h"
#include "ui/sqlwindow/command_editor.h"
#include "ui/sqlwindow/file_commands.h"
#include "ui/sqlwindow/hot_keys.h"
#include "ui/sqlwindow/integrity_check.h"
#include "ui/sqlwindow/param_dialog.h"
#include "ui/sqlwindow/results_view.h"
#include "ui/sqlwindow/sql_window_events.h"
#include "ui/sqlwindow/value_pane.h"

namespace tabellon {
namespace {

// The template menu opens left of the pointer, over the editor rather than off the window.
constexpr int kTemplateMenuShift = 128;
constexpr int kMenuOffset = 8;

// The wait pointer for as long as a command runs, restored on every path.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

SqlWindow::~SqlWindow() {
    // The widgets are taken down after this object: none may call back into it.
    disconnect(commandEditor_, nullptr, this, nullptr);
    disconnect(&CommandActivity::Instance(), nullptr, this, nullptr);
    commandEditor_->viewport()->removeEventFilter(this);
    resultsView_->viewport()->removeEventFilter(this);
    // The view paints no more; a big result's memory goes back to the system now.
    if (!run_->Running()) resultLines_->Clear();
}

bool SqlWindow::ConvertEnabled() const {
    return convertEnabled_;
}

void SqlWindow::SetConvertEnabled(bool enabled) {
    convertEnabled_ = enabled;
    convertButton_->setEnabled(enabled && !heldBack_);
    convertAction_->setEnabled(enabled && !heldBack_);
}

void SqlWindow::FollowOtherRuns() {
    heldBack_ = CommandActivity::Instance().Running() && !run_->Running();
    runButton_->setEnabled(!heldBack_);
    hintBar_->setText(QString::fromLatin1(heldBack_ ? kHeldHint : kHints));
    SetConvertEnabled(convertEnabled_);
}

int SqlWindow::CommandPaneHeight() const {
    return splitter_->isVisible() ? commandPane_->height() : commandHeight_;
}

void SqlWindow::ShowDefaultComment() {
    commandEditor_->SetLines({kDefaultComment, " "});
    commandEditor_->setCursorPosition(1, 0);
}

void SqlWindow::SetResultText(const std::string& text) {
    resultsView_->ShowTable(nullptr);
    resultLines_->SetText(SplitLines(text));
    resultsView_->LinesChanged();
    valuePane_->Follow();
}

void SqlWindow::ShowRunSummary(const CommandRunner::Outcome& outcome) {
    const RunSummary& summary = outcome.summary;
    const bool ran = !summary.statements.empty() || summary.failed;
    statusLine_->setText(ran ? ToQt(RunSummaryText(summary)) : QString());
    statusLine_->setVisible(ran);
}

void SqlWindow::SetResultHighlighting(bool on) {
    resultsView_->SetSqlHighlighting(on);
}

void SqlWindow::resizeEvent(QResizeEvent* event) {
    QMdiSubWindow::resizeEvent(event);
    AdjustPanes();
}

// At least kReservedHeight of the window stays for hint bar, results and frame.
void SqlWindow::AdjustPanes() {
    if (height() - kReservedHeight < commandHeight_) {
        commandHeight_ = std::max(height() - kReservedHeight, kMinimumPaneHeight);
    }
    ApplyCommandHeight();
}

void SqlWindow::ApplyCommandHeight() {
    // The splitter shares out what it has in proportion, so it must have its height first.
    if (layout() != nullptr) layout()->activate();
    widget()->layout()->activate();
    const int rest = splitter_->height() - splitter_->handleWidth() - commandHeight_;
    splitter_->setSizes({commandHeight_, std::max(rest, 1)});
    update();
}

void SqlWindow::closeEvent(QCloseEvent* event) {
    if (!MayClose()) {
        event->ignore();
        return;
    }
    emit SqlWindowEvents::Instance().closing(this);
    context_.commandPaneHeight = std::max(CommandPaneHeight(), static_cast<int>(kReservedHeight));
    QMdiSubWindow::closeEvent(event);
}

void SqlWindow::commandEdited() {
    // Convert works on the results shown, whatever the command holds now.
}

bool SqlWindow::ChangedSinceFile() const {
    return !filePath_.empty() && ToStd(commandEditor_->text()) != fileText_;
}

bool SqlWindow::MayClose() {
    if (!ChangedSinceFile()) return true;
    switch (SqlWindowDialogs().AskSaveChanges(this, filePath_)) {
        case CloseChoice::Save:
            if (!WriteCommandFile(this, filePath_, commandEditor_->Lines())) return false;
            fileText_ = ToStd(commandEditor_->text());
            return true;
        case CloseChoice::Discard:
            return true;
        case CloseChoice::Cancel:
            break;
    }
    return false;
}

bool SqlWindow::Running() const {
    return run_->Running();
}

void SqlWindow::runCommand() {
    std::string text;
    for (const std::string& line : commandEditor_->Lines()) text.append(line).append("\r\n");
    RunText(text);
}

void SqlWindow::runStatement() {
    const std::string statement = StatementUnderCaret();
    if (!statement.empty()) RunText(statement);
}

void SqlWindow::RunText(const std::string& text) {
    if (run_->Running()) return;
    // Another window's command holds the data module: the keys do nothing, as the disabled
    // button, and the hint bar says why. The results stay as they were.
    if (heldBack_ || data_.Busy()) return;
    // The ":name" parameters of every statement are asked for once, before the run.
    const std::vector<std::string> params = CommandParameterNames(text);
    if (params.empty()) {
        data_.CommandParams.clear();
    } else {
        auto values = AskParameterValues(this, params, data_.CommandParams);
        if (!values) return;
        data_.CommandParams = std::move(*values);
    }
    resultsView_->SetSqlHighlighting(false);
    hintBar_->setText(QString::fromLatin1(kHints));
    resultsCommand_ = text;
    resultsView_->ShowTable(nullptr);
    // The runner writes the lines the view reads: rows show as they arrive, and the text is
    // never held, also while it grows.
    resultsView_->Follow(true);
    const auto started = std::chrono::steady_clock::now();
    run_->Start(text, resultLines_, [this, text, started](CommandRunner::Outcome outcome) {
        RanCommand ran;
        ran.Database = DatabaseKey(data_.DatabasePath());
        ran.Command = text;
        ran.Time = static_cast<std::int64_t>(std::time(nullptr));
        ran.DurationMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - started)
                             .count();
        const std::optional<std::string> error = resultLines_->MessageStartingWith("ERROR: ");
        if (error) ran.Error = error->substr(7);
        // Rows returned and rows changed, summed over the statements that ran.
        for (const StatementOutcome& statement : outcome.summary.statements) {
            if (statement.result) ran.Rows = ran.Rows.value_or(0) + statement.rows;
            if (statement.changed) {
                ran.ChangedRows = ran.ChangedRows.value_or(0) + *statement.changed;
            }
        }
        ShowRunSummary(outcome);
        // The closing lines; caret and selection stay where the user put them meanwhile.
        resultsView_->Follow(false);
        valuePane_->Follow();
        emit SqlWindowEvents::Instance().ran(ran);
        // Asked once the run has ended completely, from the event loop.
        if (error && TellsOfDamage(*error) && mdiArea() != nullptr) {
            QTimer::singleShot(0, this, [this] {
                if (mdiArea() != nullptr) OfferIntegrityCheck(this, *mdiArea(), data_, context_);
            });
        }
    });
}

void SqlWindow::clearResults() {
    if (run_->Running()) return;
    resultsView_->Clear();
    valuePane_->Follow();
    resultsView_->SetSqlHighlighting(false);
}

void SqlWindow::clearCommands() {
    commandEditor_->ReplaceLines({});
}

void SqlWindow::loadCommands() {
    std::string path;
    const auto lines = LoadCommandFile(this, context_.loadFolder, &path);
    if (!lines) return;
    commandEditor_->ReplaceLines(*lines);
    filePath_ = path;
    fileText_ = ToStd(commandEditor_->text());
}

void SqlWindow::saveCommands() {
    const std::string path = SaveCommandFile(this, context_.saveFolder, commandEditor_->Lines());
    if (path.empty()) return;
    filePath_ = path;
    fileText_ = ToStd(commandEditor_->text());
}

void SqlWindow::convertResults() {
    if (!ConvertEnabled() || heldBack_ || run_->Running() || data_.Busy()) return;
    // A table's data converts from its caption, which names what to read again.
    const std::vector<std::string> block =
        resultsView_->Table() != nullptr
            ? std::vector<std::string>{ToStd(resultsView_->LineText(0))}
            : resultLines_->LinesToConvert(static_cast<std::size_t>(resultsView_->Caret().line));
    if (block.empty() || DecideConvert(block.front()).kind == ConvertDecision::Nothing) {
        // The command stays as the user left it; the hint bar says why nothing happened.
        hintBar_->setText(QString::fromLatin1(kNothingToConvertHint));
        return;
    }
    const WaitCursor wait;
    commandEditor_->ReplaceLines(ConvertResults(data_, block));
}

void SqlWindow::applyTemplate(SqlTemplate which) {
    const auto lines = TemplateLines(which);
    commandEditor_->ReplaceLines(std::vector<std::string>(lines.begin(), lines.end()));
}

void SqlWindow::copySelection() {
    if (menuTarget_ == resultsView_) {
        resultsView_->Copy();
    } else {
        commandEditor_->copy();
    }
}

void SqlWindow::pasteClipboard() {
    // The results are read-only.
    if (menuTarget_ != resultsView_) commandEditor_->paste();
}

void SqlWindow::selectAll() {
    if (menuTarget_ == resultsView_) {
        resultsView_->SelectAll();
    } else {
        commandEditor_->selectAll(true);
    }
}

void SqlWindow::openPopupMenu(QWidget& editor, const QPoint& globalPosition) {
    menuTarget_ = &editor;
    popupMenu_->popup(globalPosition);
}

void SqlWindow::openMenuForFocusedEditor() {
    QWidget* focused = QApplication::focusWidget();
    const bool inResults =
        focused != nullptr && (focused == resultsView_ || resultsView_->isAncestorOf(focused));
    openPopupMenu(
        inResults ? static_cast<QWidget&>(*resultsView_) : static_cast<QWidget&>(*commandEditor_),
        mapToGlobal(QPoint(kMenuOffset, kMenuOffset)));
}

void SqlWindow::openTemplateMenu() {
    templateMenu_->popup(QCursor::pos() - QPoint(kTemplateMenuShift, 0));
}

void SqlWindow::BindHotKeys() {
    hotKeys_ = new HotKeys(this);
    hotKeys_->Bind(Qt::Key_F2, [this] { openMenuForFocusedEditor(); });
    hotKeys_->Bind(Qt::Key_F3, [this] { runCommand(); });
    hotKeys_->Bind(Qt::Key_F4, [this] { loadCommands(); });
    hotKeys_->Bind(Qt::Key_F5, [this] { saveCommands(); });
    hotKeys_->Bind(Qt::Key_F6, [this] { clearCommands(); });
    hotKeys_->Bind(Qt::Key_F7, [this] { clearResults(); });
    hotKeys_->Bind(Qt::Key_F8, [this] { convertResults(); });
    hotKeys_->BindChord(Qt::Key_Return, Qt::ControlModifier, [this] { runStatement(); });
    hotKeys_->BindChord(Qt::Key_F3, Qt::ShiftModifier, [this] { showQueryPlan(); });
    // The keyboard's way between the panes; Tab stays a tab in the command editor.
    hotKeys_->BindChord(Qt::Key_Down, Qt::AltModifier,
                        [this] { resultsView_->setFocus(Qt::OtherFocusReason); });
    hotKeys_->BindChord(Qt::Key_Up, Qt::AltModifier,
                        [this] { commandEditor_->setFocus(Qt::OtherFocusReason); });
    hotKeys_->Watch(*commandEditor_);
    hotKeys_->Watch(*resultsView_);
    run_->Watch(*commandEditor_);
    run_->Watch(*resultsView_);
}

namespace {

SqlWindow* NewCommandWindow(QMdiArea& area, DataModule& data, AppContext& context,
                            const std::string& text) {
    auto* window = new SqlWindow(data, context);
    area.addSubWindow(window);
    PlaceNewChild(area, *window);
    // Convert works on the results shown, so it is open in every window from the start.
    window->SetConvertEnabled(true);
    window->Command().SetLines(SplitLines(text));
    window->show();
    window->Command().setFocus();
    return window;
}

}  // namespace

SqlWindow* OpenTableWindow(QMdiArea& area, DataModule& data, AppContext& context,
                           const std::string& table) {
    SqlWindow* window = NewCommandWindow(area, data, context, ShowDataCommand(table));
    if (!window->ShowTableData(table)) window->runCommand();
    return window;
}

SqlWindow* OpenSqlWindow(QMdiArea& area, DataModule& data, AppContext& context, bool convertEnabled,
                         const std::string& text) {
    (void)convertEnabled;
    SqlWindow* window = NewCommandWindow(area, data, context, text);
    std::string_view command = text;
    if (command.ends_with("\r\n")) {
        command.remove_suffix(2);
    } else if (command.ends_with('\n') || command.ends_with('\r')) {
        command.remove_suffix(1);
    }
    if (!command.empty()) {
        window->runCommand();
    } else {
        window->ShowDefaultComment();
    }
    return window;
}

SqlWindow* OpenTextWindow(QMdiArea& area, DataModule& data, AppContext& context,
                          const std::string& text) {
    auto* window = new SqlWindow(data, context);
    area.addSubWindow(window);
    window->SetConvertEnabled(false);
    window->Command().SetLines(SplitLines(text));
    window->show();
    window->Command().setFocus();
    return window;
}

SqlWindow* OpenResultWindow(QMdiArea& area, DataModule& data, AppContext& context,
                            const std::string& command, const std::string& result) {
    auto* window = new SqlWindow(data, context);
    area.addSubWindow(window);
    PlaceNewChild(area, *window);
    window->SetResultHighlighting(true);
    window->Command().SetLines(SplitLines(command));
    window->SetResultText(result);
    window->show();
    window->Command().setFocus();
    return window;
}

}  // namespace tabellon
