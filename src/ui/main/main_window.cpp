#include "ui/main/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QUrl>
#include <algorithm>
#include <utility>

#include "text/text_util.h"
#include "export/schema_script.h"
#include "services/data/data_module.h"
#include "services/data/given_database.h"
#include "services/sql/sql_quoting.h"
#include "ui/builder/builder_window.h"
#include "ui/connect/connect_dialog.h"
#include "ui/history/history_window.h"
#include "ui/main/frame_texts.h"
#include "ui/main/main_actions.h"
#include "ui/main/transaction_guard.h"
#include "ui/main/window_arrange.h"
#include "ui/main/window_keeper.h"
#include "ui/qt_text.h"
#include "ui/run/command_activity.h"
#include "ui/save_target.h"
#include "ui/sqlwindow/completion_words.h"
#include "ui/sqlwindow/sql_window.h"

namespace tabellon {
MainWindow::MainWindow(DataModule& data, AppContext& context, std::string iniPath,
                       std::string exeDir, QWidget* parent)
    : QMainWindow(parent),
      data_(data),
      context_(context),
      iniPath_(std::move(iniPath)),
      exeDir_(std::move(exeDir)) {
    CreateLayout();
    actions_ = std::make_unique<MainActions>(*this, *toolBar_);
    objects_ = std::make_unique<ObjectTree>(*tree_, data_);
    SetDefaultDialogs();
    connect(tree_, &QTreeWidget::currentItemChanged, this, &MainWindow::selectionChanged);
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!CommandsHeld()) showData();
    });
    // A command running in an SQL window holds the data module: the database commands here
    // are disabled until it ends, then follow the selected node again.
    connect(&CommandActivity::Instance(), &CommandActivity::runningChanged, this,
            [this](bool running) {
                UpdateCommands(tree_->currentItem());
                if (!running && state_.CommandEnded()) FillTree();
            });
    tree_->installEventFilter(this);
    tree_->viewport()->installEventFilter(this);
    ApplySettings();
    UpdateCommands(nullptr);
}

// The tree outlives this object's members while the base class destroys the widgets; it must
// not call back into a half-destroyed window.
MainWindow::~MainWindow() {
    disconnect(tree_, nullptr, this, nullptr);
    disconnect(&CommandActivity::Instance(), nullptr, this, nullptr);
}

void MainWindow::SetDefaultDialogs() {
    dialogs_.Connect = [this] { return ShowConnectDialog(this, data_, iniPath_); };
    dialogs_.ChooseExportFile = [this](const std::string& startDir) {
        return ChooseScriptFile(this, startDir);
    };
    dialogs_.ShowError = [this](const std::string& message) {
        QMessageBox::critical(this, QCoreApplication::applicationName(), ToQt(message));
    };
    // The outcome is not reported: a missing document or viewer is the desktop's concern.
    dialogs_.OpenUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    dialogs_.AskTransactionEnd = [this] { return AskTransactionEnd(this, data_.DatabasePath()); };
    dialogs_.AskCancelRunningCommand = [this] { return AskCancelRunningCommand(this); };
    dialogs_.AskRestoreWindows = [this](int windows) {
        return QMessageBox::question(
                   this, QCoreApplication::applicationName(),
                   QStringLiteral("The program ended without closing its windows. Restore the "
                                  "%1 SQL window(s) that were open on this database?")
                       .arg(windows),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
    };
}

void MainWindow::SetStateFolder(const std::string& folder) {
    keeper_ = std::make_unique<WindowKeeper>(*mdi_, data_, context_, *keepingProblem_, folder);
}

bool MainWindow::ReadyToLeaveDatabase() {
    if (data_.Busy()) {
        data_.ShowDbError(kBusyMessage);
        return false;
    }
    const bool ready = data_.SettleTransaction(dialogs_.AskTransactionEnd);
    transactionStatus_->Update();
    return ready;
}

void MainWindow::ApplySettings() {
    const QScreen& primary = *QGuiApplication::primaryScreen();
    const QRect screen = primary.geometry();
    WindowSizes sizes;
    sizes.Width = screen.width() - screen.width() / 10;
    sizes.Height = screen.height() - screen.height() / 10;
    settingsProblem_ = ReadSettings(iniPath_, exeDir_, data_, sizes, context_);
    // The minimum and maximum sizes of window and panel bound what the file says; sizes saved
    // on a larger screen shrink to this one's free area, so that menus and tree stay in reach.
    const QRect available = primary.availableGeometry();
    const QWidget& panel = *leftPanelSplitter_->widget(0);
    readSizes_ = sizes;
    readSizes_.LeftPanelWidth =
        std::clamp(sizes.LeftPanelWidth, panel.minimumWidth(), panel.maximumWidth());
    resize(std::min(sizes.Width, available.width()), std::min(sizes.Height, available.height()));
    leftPanelSplitter_->setSizes({readSizes_.LeftPanelWidth, width()});
    infoPaneSplitter_->setSizes({height(), sizes.InfoPaneHeight});
    move(available.center() - rect().center());
}

// The window's frame is known only once the window exists: a window as large as the screen's
// free area would put its title and menus off the screen by the frame's width.
void MainWindow::FitFrameIntoScreen() {
    const QRect available = screen()->availableGeometry();
    if (available.contains(frameGeometry())) return;
    const QSize frame = frameGeometry().size() - size();
    resize(std::min(width(), available.width() - frame.width()),
           std::min(height(), available.height() - frame.height()));
    move(available.center() - QRect(QPoint(), size() + frame).center());
}

// The panes have their real sizes only once the window has been laid out; a window closed
// before it was ever shown keeps the sizes it read.
WindowSizes MainWindow::CurrentSizes() const {
    WindowSizes sizes = readSizes_;
    sizes.Width = width();
    sizes.Height = height();
    if (leftPanelSplitter_->isVisible()) {
        sizes.LeftPanelWidth = leftPanelSplitter_->sizes().value(0, sizes.LeftPanelWidth);
        sizes.InfoPaneHeight = infoPaneSplitter_->sizes().value(1, sizes.InfoPaneHeight);
    }
    return sizes;
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::Show && state_.Show()) FitFrameIntoScreen();
    if (event->type() == QEvent::WindowActivate && state_.Activate()) {
        // A window manager frames the window only after it was shown; by its first activation
        // the title bar's height is known.
        FitFrameIntoScreen();
        // Offered from the event loop, once the window has been shown and painted.
        QMetaObject::invokeMethod(this, &MainWindow::ConnectAndFill, Qt::QueuedConnection);
    }
    return QMainWindow::event(event);
}

void MainWindow::ConnectAndFill() {
    if (!settingsProblem_.empty()) {
        dialogs_.ShowError("The settings file was not read; the defaults are used.\n" +
                           std::exchange(settingsProblem_, {}));
    }
    if (!ReadyToLeaveDatabase()) return;
    if (!ConnectStartDatabase()) {
        // The window may have closed while the error box of the start database showed (a
        // termination request closes every window): no dialog is offered to a program that ends.
        if (state_.Closed() || !dialogs_.Connect()) return;
    }
    FillTree();
    if (keeper_) keeper_->OfferLeftWindows(dialogs_.AskRestoreWindows);
}

// Tried once; a failure has shown its "DB error" box and leaves the dialog to the user.
bool MainWindow::ConnectStartDatabase() {
    if (startDatabase_.empty()) return false;
    if (!ConnectGivenDatabase(data_, std::exchange(startDatabase_, {}))) return false;
    try {
        AddRecent(iniPath_, data_.DatabaseFile);
    } catch (const std::exception& error) {
        dialogs_.ShowError(error.what());
    }
    return true;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!state_.RequestClose()) {
        event->ignore();
        return;
    }
    // Asked first: the command may hold a transaction, which is then settled as always.
    if (CommandActivity::Instance().Running()) {
        if (!dialogs_.AskCancelRunningCommand()) {
            event->ignore();
            return;
        }
        CommandActivity::Instance().CancelAndWait();
    }
    if (keeper_ && !keeper_->MayCloseAll()) {
        event->ignore();
        return;
    }
    if (!ReadyToLeaveDatabase()) {
        event->ignore();
        return;
    }
    if (keeper_) keeper_->EndCleanly();
    // A settings file that cannot be written is reported, but never keeps the program open.
    try {
        WriteSettings(iniPath_, data_, CurrentSizes(), context_);
    } catch (const std::exception& error) {
        dialogs_.ShowError(error.what());
    }
    objects_->Clear();
    data_.Disconnect();
    state_.Close();
    event->accept();
}

void MainWindow::FillTree() {
    // A command holds the data module: the rebuild follows once it has ended.
    if (state_.BeginFill(data_.Busy()) != MainWindowState::FillStart::Start) return;
    {
        // Even a failure that escapes the rebuild must give the commands back; what was asked
        // for meanwhile stays asked for.
        struct BusyScope {
            MainWindow& window;
            explicit BusyScope(MainWindow& w) : window(w) { window.SetBusy(true); }
            ~BusyScope() {
                window.state_.AbortFill();
                window.SetBusy(false);
            }
        } busy(*this);
        objects_->Fill();
        PublishCompletionNames();
        status_->setText(" Database file: " + ToQt(data_.DatabasePath()));
        setWindowTitle(FrameTitle(data_.DatabasePath()));
        WriteServerInfo();
        QCoreApplication::processEvents();
        data_.Disconnect();
        ShowFilledTree();
    }
    RunFollowups(state_.EndFill());
}

void MainWindow::WriteServerInfo() {
    const QStringList lines = {QString(),
                               QStringLiteral("Server info"),
                               QStringLiteral("-----------"),
                               "Version: " + ToQt(data_.EngineVersion()),
                               "User collate: " + ToQt(data_.UserCollate),
                               "DLL driver: " + ToQt(data_.DriverPath())};
    infoPane_->setPlainText(lines.join(u'\n'));
}

void MainWindow::PublishCompletionNames() {
    QStringList names;
    for (const auto& entry : objects_->Entries()) {
        if (entry->Kind != ObjectKind::Table && entry->Kind != ObjectKind::View) continue;
        names << ToQt(QuoteIdentifierOnce(entry->TableName));
        if (entry->FieldsNode == nullptr) continue;
        for (int i = 0; i < entry->FieldsNode->childCount(); ++i) {
            names << ToQt(QuoteIdentifierOnce(ToStd(NodeName(entry->FieldsNode->child(i)))));
        }
    }
    CompletionWords::Instance().SetNames(std::move(names));
}

void MainWindow::ShowFilledTree() {
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) tree_->topLevelItem(i)->setExpanded(true);
    if (tree_->topLevelItemCount() == 0) return;
    QTreeWidgetItem* first = tree_->topLevelItem(0);
    const bool wasCurrent = tree_->currentItem() == first;
    // Selected as well: the tree makes a node current on focus without selecting it.
    tree_->setCurrentItem(first, 0, QItemSelectionModel::ClearAndSelect);
    if (wasCurrent) UpdateCommands(first);  // no change event comes, yet the status text changed
}

// While the tree is rebuilt the window repaints, but menus and tool buttons take no command.
void MainWindow::SetBusy(bool busy) {
    menuBar()->setEnabled(!busy);
    toolBar_->setEnabled(!busy);
    // The tree's pop-up is a window of its own: one left open would still run commands.
    if (busy) actions_->treePopup->close();
    actions_->treePopup->setEnabled(!busy);
}

bool MainWindow::CommandsHeld() const {
    return state_.Filling() || CommandActivity::Instance().Running();
}

void MainWindow::RunFollowups(MainWindowState::Followups followups) {
    if (followups.rebuild) {
        QMetaObject::invokeMethod(this, &MainWindow::SchemaChanged, Qt::QueuedConnection);
    }
    if (followups.close) QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void MainWindow::SchemaChanged() {
    if (state_.SchemaChanged()) RefreshAndReselect();
}

void MainWindow::RefreshAndReselect() {
    const int position = NodePosition(*tree_, tree_->currentItem());
    refreshDatabase();
    QTreeWidgetItem* node = NodeAtPosition(*tree_, position);
    if (node == nullptr) return;
    for (QTreeWidgetItem* above = node->parent(); above != nullptr; above = above->parent()) {
        above->setExpanded(true);
    }
    tree_->scrollToItem(node);
    tree_->setCurrentItem(node, 0, QItemSelectionModel::ClearAndSelect);
}

void MainWindow::UpdateCommands(QTreeWidgetItem* node) {
    const TreeEntry* entry = EntryOf(node);
    const ObjectKind kind = entry == nullptr ? ObjectKind::None : entry->Kind;
    const bool opened = data_.DatabaseOpened();
    // The commands that need the database wait for a running command; New window does not.
    const bool idle = !CommandActivity::Instance().Running();
    MainActions& a = *actions_;
    for (QAction* action : {a.showDataAction, a.showDefinitionAction}) {
        action->setEnabled(idle && kind != ObjectKind::None);
    }
    // On the menu itself: a menu keeps its entry's state in step with its own.
    // The export writes the whole schema, whatever is selected.
    a.exportMenu->setEnabled(idle && opened);
    a.codeSnippetAction->setEnabled(idle && kind == ObjectKind::Table);
    a.newSqlWindowAction->setEnabled(opened);
    for (QAction* action :
         {a.builderAction, a.schemaDiagramAction, a.importDelimitedEntry, a.exportDatabaseEntry}) {
        action->setEnabled(idle && opened);
    }
    a.openDatabaseAction->setEnabled(idle);
    // A pop-up left open would still offer the commands as they were.
    if (!idle) actions_->treePopup->close();
}

void MainWindow::selectionChanged(QTreeWidgetItem* node) {
    UpdateCommands(node);
}

void MainWindow::syncPopupEntries() {
    MainActions& a = *actions_;
    a.showDataPopupEntry->setEnabled(a.showDataAction->isEnabled());
    a.showDefinitionPopupEntry->setEnabled(a.showDefinitionAction->isEnabled());
    for (QAction* action : {a.importPopupEntry, a.exportCsvPopupEntry, a.exportJsonPopupEntry}) {
        action->setEnabled(a.codeSnippetAction->isEnabled());
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tree_ && event->type() == QEvent::KeyPress) {
        const auto& keyEvent = static_cast<QKeyEvent&>(*event);
        const int key = keyEvent.key();
        const bool popupKey = key == Qt::Key_Menu ||
                              (key == Qt::Key_F10 && keyEvent.modifiers() == Qt::ShiftModifier);
        if (popupKey) {
            if (!state_.Filling()) TreePopupByKey();
            return true;
        }
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        if (!CommandsHeld()) showObjectDefinition();
        return true;
    }
    if (watched == tree_->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton) return false;
        if (!state_.Filling()) TreeRightClick(mouse->position().toPoint());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::TreeRightClick(const QPoint& position) {
    QTreeWidgetItem* node = tree_->itemAt(position);
    tree_->setCurrentItem(node);
    if (node == nullptr) tree_->clearSelection();
    actions_->treePopup->popup(tree_->viewport()->mapToGlobal(position));
}

// The keyboard's way to the pop-up: it opens at the selected node, below its caption, or at the
// tree's top corner when nothing is selected.
void MainWindow::TreePopupByKey() {
    QTreeWidgetItem* node = tree_->currentItem();
    QPoint at;
    if (node != nullptr) {
        tree_->scrollToItem(node);
        tree_->setCurrentItem(node, 0, QItemSelectionModel::ClearAndSelect);
        at = tree_->visualItemRect(node).bottomLeft();
    }
    actions_->treePopup->popup(tree_->viewport()->mapToGlobal(at));
}

void MainWindow::openDatabase() {
    ConnectAndFill();
}

void MainWindow::refreshDatabase() {
    if (data_.Busy()) {
        FillTree();
        return;
    }
    if (!TrimText(data_.DatabasePath()).empty()) {
        FillTree();
    } else {
        ConnectAndFill();
    }
}

void MainWindow::Export(ScriptDialect dialect) {
    ExportWith([&](const SaveFileChooser& choose) {
        return ExportMetadata(data_, dialect, context_.saveFolder, choose);
    });
}

void MainWindow::ExportWith(const std::function<bool(const SaveFileChooser&)>& write) {
    // A failed write reaches the user as the application's error box, never as a crash.
    try {
        // An existing file is replaced only when the user agrees, the open database never.
        std::string written;
        const SaveFileChooser choose = [this, &written](const std::string& startDir) {
            std::string path = dialogs_.ChooseExportFile(startDir);
            if (!path.empty() && !MayWriteFile(this, path, dialogs_.ShowError)) path.clear();
            return written = path;
        };
        if (write(choose)) ShowExportDone(*statusBar(), written);
    } catch (const std::exception& error) {
        dialogs_.ShowError(error.what());
    }
}

void MainWindow::exportSqlite() {
    Export(ScriptDialect::Sqlite);
}
void MainWindow::exportFirebird() {
    Export(ScriptDialect::Firebird);
}
void MainWindow::exportBde() {
    Export(ScriptDialect::Bde);
}
void MainWindow::exportFirebird3() {
    ExportWith([&](const SaveFileChooser& choose) {
        return ExportFirebird3(this, data_, false, context_.saveFolder, choose);
    });
}
void MainWindow::exportFirebird3WithData() {
    ExportWith([&](const SaveFileChooser& choose) {
        return ExportFirebird3(this, data_, true, context_.saveFolder, choose);
    });
}
void MainWindow::exitProgram() {
    close();
}
void MainWindow::cascadeWindows() {
    mdi_->cascadeSubWindows();
}
void MainWindow::tileWindows() {
    TileHorizontally(*mdi_);
}
void MainWindow::closeAllWindows() {
    CloseAllSubWindows(*mdi_);
}
void MainWindow::reopenClosedWindow() {
    if (keeper_) keeper_->ReopenClosed();
}
void MainWindow::showHistory() {
    if (!keeper_) return;
    ShowHistoryWindow(*this, keeper_->History(),
                      [this](const std::string& command, bool newWindow) {
                          keeper_->TakeCommand(command, newWindow);
                      });
}
// Each use opens a builder of its own; its SELECT runs in a new SQL command window.
void MainWindow::openBuilder() {
    OpenBuilderWindow(*mdi_, data_, [this](const std::string& select) {
        OpenSqlWindow(*mdi_, data_, context_, false, select);
    });
}

}  // namespace tabellon
