#include "ui/sqlwindow/sql_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>

#include "access/memory_release.h"
#include "access/text_util.h"
#include "services/convert_rules.h"
#include "services/data_module.h"
#include "services/settings.h"
#include "services/statement_range.h"
#include "ui/qt_text.h"
#include "ui/sqlwindow/command_activity.h"
#include "ui/sqlwindow/command_editor.h"
#include "ui/sqlwindow/command_run.h"
#include "ui/sqlwindow/file_commands.h"
#include "ui/sqlwindow/hot_keys.h"
#include "ui/sqlwindow/results_view.h"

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
    disconnect(cmd_, nullptr, this, nullptr);
    disconnect(&CommandActivity::Instance(), nullptr, this, nullptr);
    cmd_->viewport()->removeEventFilter(this);
    res_->viewport()->removeEventFilter(this);
    // The view paints no more; a big result's memory goes back to the system now.
    DropLines(*resultLines_);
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
    cmd_->SetLines({"/* SQL command (SELECT, INSERT, UPDATE, DELETE, CREATE...) */", " "});
    cmd_->setCursorPosition(1, 0);
}

void SqlWindow::SetResultText(const std::string& text) {
    *resultLines_ = SplitLines(text);
    res_->LinesChanged();
}

void SqlWindow::SetResultHighlighting(bool on) {
    res_->SetSqlHighlighting(on);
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
    Splitter3Size = std::max(CommandPaneHeight(), static_cast<int>(kReservedHeight));
    QMdiSubWindow::closeEvent(event);
}

void SqlWindow::commandEdited() {
    if (convertFollowsEdits_) SetConvertEnabled(false);
}

bool SqlWindow::Running() const {
    return run_->Running();
}

void SqlWindow::runCommand() {
    std::string text;
    for (const std::string& line : cmd_->Lines()) text.append(line).append("\r\n");
    RunText(text);
}

void SqlWindow::runStatement() {
    if (cmd_->hasSelectedText()) {
        RunText(ToStd(cmd_->selectedText()));
        return;
    }
    const std::string text = ToStd(cmd_->text());
    // The editor counts its caret in bytes of its UTF-8 text, as the statement finder does.
    const auto caret =
        static_cast<std::size_t>(cmd_->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    const TextRange range = StatementRangeAt(text, std::min(caret, text.size()));
    if (range.begin < range.end) RunText(text.substr(range.begin, range.end - range.begin));
}

void SqlWindow::RunText(const std::string& text) {
    if (run_->Running()) return;
    // Another window's command holds the data module: the keys do nothing, as the disabled
    // button, and the hint bar says why. The results stay as they were.
    if (heldBack_ || data_.Busy()) return;
    res_->SetSqlHighlighting(false);
    // The lines go to the runner and come back: the text is held once, also while it grows.
    TextLines lines = std::move(*resultLines_);
    resultLines_->clear();
    res_->LinesChanged();
    run_->Start(text, std::move(lines), [this](CommandRunner::Outcome outcome) {
        *resultLines_ = std::move(outcome.lines);
        res_->LinesChanged();
    });
}

void SqlWindow::cancelCommand() {
    run_->Cancel();
}

void SqlWindow::clearResults() {
    if (run_->Running()) return;
    res_->Clear();
    res_->SetSqlHighlighting(false);
}

void SqlWindow::clearCommands() {
    cmd_->ClearAll();
}

void SqlWindow::loadCommands() {
    const auto lines = LoadCommandFile(this);
    if (!lines) return;
    cmd_->SetLines(*lines);
    // A loaded file is the user's text, also in a window that shows a definition.
    SetConvertEnabled(false);
}

void SqlWindow::saveCommands() {
    SaveCommandFile(this, cmd_->Lines());
}

void SqlWindow::convertResults() {
    if (!ConvertEnabled() || heldBack_ || run_->Running() || data_.Busy()) return;
    const WaitCursor wait;
    cmd_->SetLines(ConvertResults(data_, *resultLines_));
}

void SqlWindow::applyTemplate(SqlTemplate which) {
    const auto lines = TemplateLines(which);
    cmd_->SetLines(std::vector<std::string>(lines.begin(), lines.end()));
}

void SqlWindow::copySelection() {
    if (menuTarget_ == res_) {
        res_->Copy();
    } else {
        cmd_->copy();
    }
}

void SqlWindow::pasteClipboard() {
    // The results are read-only.
    if (menuTarget_ != res_) cmd_->paste();
}

void SqlWindow::selectAll() {
    if (menuTarget_ == res_) {
        res_->SelectAll();
    } else {
        cmd_->selectAll(true);
    }
}

void SqlWindow::openPopupMenu(QWidget& editor, const QPoint& globalPosition) {
    menuTarget_ = &editor;
    popupMenu_->popup(globalPosition);
}

void SqlWindow::openMenuForFocusedEditor() {
    QWidget* focused = QApplication::focusWidget();
    const bool inResults = focused != nullptr && (focused == res_ || res_->isAncestorOf(focused));
    openPopupMenu(inResults ? static_cast<QWidget&>(*res_) : static_cast<QWidget&>(*cmd_),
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
    hotKeys_->Watch(*cmd_);
    hotKeys_->Watch(*res_);
    run_->Watch(*cmd_);
    run_->Watch(*res_);
}

SqlWindow* OpenSqlWindow(QMdiArea& area, DataModule& data, bool convertEnabled,
                         const std::string& text) {
    auto* window = new SqlWindow(data);
    area.addSubWindow(window);
    window->SetConvertEnabled(convertEnabled);
    window->Command().SetLines(SplitLines(text));
    window->show();
    window->Command().setFocus();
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
    window->DisableConvertOnEdit();
    return window;
}

SqlWindow* OpenResultWindow(QMdiArea& area, DataModule& data, const std::string& command,
                            const std::string& result) {
    auto* window = new SqlWindow(data);
    area.addSubWindow(window);
    window->SetResultHighlighting(true);
    window->Command().SetLines(SplitLines(command));
    window->SetResultText(result);
    window->show();
    window->Command().setFocus();
    return window;
}

}  // namespace tabellon
