/*
 * Keeps the text of the SQL windows in an MDI area. Edits are collected per window number, and
 * after a short delay the changed texts are written as recovery records. A closed window's text
 * moves to a closed-windows stack that ReopenClosed pops. Commands a window ran against a database
 * go into a command history opened on first use. OfferLeftWindows brings back the recovery records
 * left for the current database, and EndCleanly moves the remaining windows' texts to the closed
 * stack and ends recovery.
 */
#include "ui/main/window_keeper.h"

#include <QLabel>
#include <QMdiArea>
#include <filesystem>

#include "text/text_util.h"
#include "services/data/data_module.h"
#include "services/keeping/kept_window.h"
#include "ui/qt_text.h"
#include "ui/sqlwindow/command_editor.h"
#include "ui/sqlwindow/sql_window.h"
#include "ui/sqlwindow/sql_window_events.h"

namespace tabellon {
namespace {

namespace fs = std::filesystem;

// A window holding nothing but blanks, or a new window's comment, has nothing of the user's.
bool WorthKeeping(const std::string& text) {
    // Blanks are trimmed first, so a window holding only spaces and newlines counts as empty.
    const std::string_view trimmed = TrimText(text);
    return !trimmed.empty() && trimmed != SqlWindow::kDefaultComment;
}

}  // namespace

WindowKeeper::WindowKeeper(QMdiArea& area, DataModule& data, AppContext& context,
                           QLabel& problemLabel, const std::string& stateFolder)
    : area_(area),
      data_(data),
      context_(context),
      problemLabel_(problemLabel),
      stateFolder_(stateFolder),
      recoveryProblems_(this),
      closedProblems_(this),
      historyProblems_(this),
      recovery_((fs::path(stateFolder) / "recovery").string(), recoveryProblems_),
      closed_((fs::path(stateFolder) / "closed-windows").string(), closedProblems_) {
    // A folder that cannot be created is not reported here, and the stores are already built at
    // this point.
    std::error_code ignored;
    fs::create_directories(stateFolder, ignored);
    // A single-shot timer writes once per pause and is started again only by the next edit.
    writeTimer_.setSingleShot(true);
    writeTimer_.setInterval(kWriteDelayMs);
    connect(&writeTimer_, &QTimer::timeout, this, &WindowKeeper::WriteChanged);
    const SqlWindowEvents& events = SqlWindowEvents::Instance();
    connect(&events, &SqlWindowEvents::opened, this, &WindowKeeper::Track);
    connect(&events, &SqlWindowEvents::closing, this, &WindowKeeper::Closing);
    // A run with no database name is not recorded, and the history stays unopened until the first
    // recorded run.
    connect(&events, &SqlWindowEvents::ran, this, [this](const RanCommand& run) {
        if (!run.Database.empty()) History().Record(run);
    });
}

WindowKeeper::~WindowKeeper() = default;

std::string WindowKeeper::Database() const {
    return DatabaseKey(data_.DatabasePath());
}

CommandHistory& WindowKeeper::History() {
    // Opened on first use, with the data module's driver path as it stands at that call.
    if (!history_) {
        history_ =
            std::make_unique<CommandHistory>((fs::path(stateFolder_) / "history.db3").string(),
                                             data_.DriverPath(), historyProblems_);
    }
    return *history_;
}

void WindowKeeper::KeepingFailed(const std::string& message) {
    problemLabel_.setText(ToQt(message));
    problemLabel_.setToolTip(ToQt(message));
    problemLabel_.show();
}

void WindowKeeper::Track(SqlWindow* window) {
    const int number = window->Number();
    windows_[number] = window;
    // The number is captured instead of the pointer, and the lookup in WriteChanged skips windows
    // that are gone.
    connect(&window->Command(), &CommandEditor::textChanged, this, [this, number] {
        changed_.insert(number);
        // Not restarted by every key: a text typed into without pause is still written.
        if (!writeTimer_.isActive()) writeTimer_.start();
    });
    connect(window, &QObject::destroyed, this, [this, number] {
        windows_.erase(number);
        changed_.erase(number);
    });
}

void WindowKeeper::WriteChanged() {
    // The set is emptied before writing, so edits made during this write start a new set.
    const std::set<int> changed = std::exchange(changed_, {});
    for (const int number : changed) {
        const auto found = windows_.find(number);
        if (found == windows_.end() || found->second.isNull()) continue;
        SqlWindow& window = *found->second;
        // A window that is no longer in this area is neither written nor removed from recovery.
        if (window.mdiArea() != &area_) continue;
        const std::string text = ToStd(window.Command().text());
        // A window emptied of the user's text loses its recovery record instead of keeping an old
        // one.
        if (WorthKeeping(text)) {
            recovery_.Write(number, {Database(), text});
        } else {
            recovery_.Remove(number);
        }
    }
}

void WindowKeeper::Closing(SqlWindow* window) {
    const int number = window->Number();
    // An untracked window, or one already handled, is ignored, so a second closing signal pushes
    // nothing twice.
    if (windows_.erase(number) == 0) return;
    changed_.erase(number);
    const std::string text = ToStd(window->Command().text());
    if (WorthKeeping(text)) closed_.Push({Database(), text});
    // Removed here, so the closed window is not also offered as left over at the next start.
    recovery_.Remove(number);
}

void WindowKeeper::OfferLeftWindows(const std::function<bool(int windows)>& ask) {
    const std::string database = Database();
    // Without an open database there is nothing to match records against, and they stay where they
    // are.
    if (database.empty()) return;
    const std::vector<KeptWindow> left = recovery_.Left(database);
    if (left.empty()) {
        // The records are dropped even when none were left, so each database's leftovers are
        // offered once.
        recovery_.DropLeft(database);
        return;
    }
    if (ask(static_cast<int>(left.size()))) {
        for (const KeptWindow& window : left) OpenTextWindow(area_, data_, context_, window.Text);
    } else {
        // Declined is not gone: Reopen closed window still brings them back.
        for (const KeptWindow& window : left) closed_.Push(window);
    }
    recovery_.DropLeft(database);
}

bool WindowKeeper::ReopenClosed() {
    // An empty stack returns false and opens nothing.
    const auto window = closed_.Pop();
    if (!window) return false;
    OpenTextWindow(area_, data_, context_, window->Text);
    return true;
}

void WindowKeeper::TakeCommand(const std::string& command, bool newWindow) {
    auto* current = qobject_cast<SqlWindow*>(area_.currentSubWindow());
    // qobject_cast yields null when the active subwindow is not an SqlWindow or none is active,
    // and a new window is opened in that case.
    if (newWindow || current == nullptr) {
        current = OpenTextWindow(area_, data_, context_, command);
    } else {
        current->Command().ReplaceLines(SplitLines(command));
    }
    area_.setActiveSubWindow(current);
    current->activateWindow();
    current->Command().setFocus();
}

bool WindowKeeper::MayCloseAll() {
    for (const auto& [number, window] : windows_) {
        // The first window that refuses stops the check, and the rest are not asked.
        if (!window.isNull() && !window->MayClose()) return false;
    }
    return true;
}

void WindowKeeper::EndCleanly() {
    // The timer is stopped first, so no pending write can run after recovery is ended below.
    writeTimer_.stop();
    for (const auto& [number, window] : windows_) {
        if (window.isNull()) continue;
        const std::string text = ToStd(window->Command().text());
        // Texts of the user's kept on the closed stack can be brought back with Reopen closed
        // window later.
        if (WorthKeeping(text)) closed_.Push({Database(), text});
    }
    windows_.clear();
    changed_.clear();
    recovery_.EndCleanly();
}

}  // namespace tabellon
