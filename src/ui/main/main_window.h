#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>

#include "services/settings/app_context.h"
#include "services/transfer/data_export.h"
#include "services/data/data_module.h"
#include "services/settings/settings.h"
#include "ui/main/export_command.h"
#include "ui/main/main_window_state.h"
#include "ui/main/object_tree.h"

class QLabel;
class QMdiArea;
class QPlainTextEdit;
class QSplitter;
class QUrl;

namespace tabellon {

class DataModule;
class TransactionStatus;
class WindowKeeper;
struct MainActions;

// The dialogs the main window opens, replaceable so that its commands run without a user.
struct MainDialogs {
    // Offers the connect dialog; true when the user connected.
    std::function<bool()> Connect;
    // The save dialog of the export commands; empty on cancel.
    SaveFileChooser ChooseExportFile;
    // The application's error box, for failures no operation catches itself.
    std::function<void(const std::string&)> ShowError;
    // Asks the desktop to open a document, a web address or a mail address.
    std::function<void(const QUrl&)> OpenUrl;
    // Asks how an open transaction ends before the program leaves its database.
    std::function<TransactionChoice()> AskTransactionEnd;
    // Asks, at the end of the run, whether a running command is cancelled so that the program
    // can quit (true) or kept running (false).
    std::function<bool()> AskCancelRunningCommand;
    // After a crash: whether the windows the last run left open on this database come back.
    std::function<bool(int windows)> AskRestoreWindows;
};

// The multiple-document frame: object tree and information pane on the left, child windows
// in the client area, the commands of the menus, tool buttons and the tree's pop-up menu.
class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    // Reads the settings at iniPath into the data module, the window's sizes and the run's
    // context; exeDir gives the default database and driver paths.
    MainWindow(DataModule& data, AppContext& context, std::string iniPath, std::string exeDir,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    MainDialogs& Dialogs() { return dialogs_; }
    // A database named on the command line: the first activation connects it instead of
    // offering the connect dialog, which still comes when the file cannot be opened.
    void SetStartDatabase(std::string path) { startDatabase_ = std::move(path); }
    // The folder for what the program keeps on its own (the windows' texts for after a crash,
    // closed windows, the command history); nothing is kept until it is set.
    void SetStateFolder(const std::string& folder);
    // Null until SetStateFolder.
    WindowKeeper* Keeper() const { return keeper_.get(); }
    bool Activated() const { return state_.CurrentPhase() == MainWindowState::Phase::Activated; }
    const std::vector<std::unique_ptr<TreeEntry>>& Entries() const { return objects_->Entries(); }
    QMdiArea& Area() const { return *mdi_; }

    // Rebuilds tree, entries, information pane and status text, then disconnects. Commands
    // wait until it has finished; a rebuild asked for meanwhile runs after it, as does one asked
    // for while a command runs.
    void FillTree();
    void UpdateCommands(QTreeWidgetItem* node);
    // A command changed the schema: the tree is rebuilt and the node at the same place selected,
    // after a rebuild under way and never after the window closed.
    void SchemaChanged();

  public slots:
    void openDatabase();
    void exportSqlite();
    void exportFirebird();
    void exportBde();
    void exportFirebird3();
    void exportFirebird3WithData();
    void exitProgram();
    void newSqlWindow();
    void showData();
    void showObjectDefinition();
    void createCodeSnippet();
    void openBuilder();
    void openSchemaDiagram();
    void refreshDatabase();
    void cascadeWindows();
    void tileWindows();
    void closeAllWindows();
    void reopenClosedWindow();
    void showHistory();
    void showAbout();
    void showSqlHelp();
    void syncPopupEntries();
    // Files in and out (transfer_slots.cpp).
    void importDelimited();
    void importIntoTable();
    void exportTableCsv();
    void exportTableJson();
    void exportDatabaseSql();
    void selectionChanged(QTreeWidgetItem* node);

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void CreateLayout();
    QWidget* CreateLeftPanel();
    void SetDefaultDialogs();
    void ApplySettings();
    void FitFrameIntoScreen();
    WindowSizes CurrentSizes() const;
    void ConnectAndFill();
    // Before the database is left for good (another one, the end of the run): no command may be
    // running, and an open transaction is committed or rolled back as the user answers. False
    // when the user chose to stay.
    bool ReadyToLeaveDatabase();
    bool ConnectStartDatabase();
    void WriteServerInfo();
    void ShowFilledTree();
    // Hands the tree's tables, views and columns to the command editors' completion.
    void PublishCompletionNames();
    void SetBusy(bool busy);
    // While the tree is rebuilt or a command runs, the tree's keys and clicks run no command.
    bool CommandsHeld() const;
    void RunFollowups(MainWindowState::Followups followups);
    void RefreshAndReselect();
    void Export(ScriptDialect dialect);
    void ExportWith(const std::function<bool(const SaveFileChooser&)>& write);
    void TreeRightClick(const QPoint& position);
    void TreePopupByKey();
    // The node the object commands act on and the entry it carries; null when there is none.
    const TreeEntry* SelectedEntry(QTreeWidgetItem** node = nullptr) const;
    void ImportInto(const std::string& table);
    void ExportTable(ExportFormat format);

    DataModule& data_;
    AppContext& context_;
    std::string iniPath_;
    std::string exeDir_;
    MainDialogs dialogs_;
    std::string startDatabase_;
    WindowSizes readSizes_;
    MainWindowState state_;
    // Why the settings file was not read, shown once the window is up.
    std::string settingsProblem_;

    QMdiArea* mdi_ = nullptr;
    QSplitter* leftPanelSplitter_ = nullptr;
    QSplitter* infoPaneSplitter_ = nullptr;
    QWidget* toolBar_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QPlainTextEdit* infoPane_ = nullptr;
    QLabel* status_ = nullptr;
    TransactionStatus* transactionStatus_ = nullptr;
    std::unique_ptr<MainActions> actions_;
    std::unique_ptr<ObjectTree> objects_;
    QLabel* keepingProblem_ = nullptr;
    std::unique_ptr<WindowKeeper> keeper_;
};

}  // namespace tabellon
