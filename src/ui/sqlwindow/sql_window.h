#pragma once

#include <QMdiSubWindow>
#include <memory>
#include <string>
#include <vector>

#include "services/data/command_runner.h"
#include "services/sql/sql_templates.h"

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QSplitter;
class QToolButton;

namespace tabellon {

struct AppContext;
class CommandEditor;
class CommandRun;
class DataModule;
class HotKeys;
class ResultLayout;
class ResultsView;
class ValuePane;

// The SQL command window: a command editor above a results view, each with its button column,
// a hint bar between them, the editors' pop-up menu and the template menus. Frees itself when
// closed; the command pane's height is handed on to the next window through the run's context.
class SqlWindow : public QMdiSubWindow {
    Q_OBJECT
  public:
    SqlWindow(DataModule& data, AppContext& context, QWidget* parent = nullptr);
    ~SqlWindow() override;

    CommandEditor& Command() const { return *commandEditor_; }
    ResultsView& Results() const { return *resultsView_; }
    bool ConvertEnabled() const;
    int CommandPaneHeight() const;

    void SetConvertEnabled(bool enabled);
    // The default comment line and a line holding one blank, the caret at the second line.
    void ShowDefaultComment();
    void SetResultText(const std::string& text);
    // Shows the data of a table made from its pages as they come into sight, without running
    // the command; false (and nothing changed) where the table needs the run: its widths depend
    // on its rows, it is empty, encrypted, or cannot be read so.
    bool ShowTableData(const std::string& table);
    void SetResultHighlighting(bool on);

    // A command of this window is running on the runner's thread.
    bool Running() const;

    // The window's number in the run, in the order the windows were made.
    int Number() const { return number_; }
    // The file the text was loaded from or last saved to; empty when there is none.
    const std::string& FilePath() const { return filePath_; }
    // The text came from a file and was changed since it was loaded or saved.
    bool ChangedSinceFile() const;
    // Asks whether the changes of a file's text are saved (and saves them), discarded, or the
    // window stays open; true when it may close. Windows without such changes close unasked.
    bool MayClose();

    // The window's commands, shared by buttons, pop-up entries and function keys.
    void runCommand();
    // Runs the selected text, or the statement under the caret when nothing is selected.
    void runStatement();
    // Opens the statement under the caret (or the selection) in a new builder window, or says
    // in the results which part of it the builder cannot show.
    void openInBuilder();
    // Shows the engine's plan for the statement under the caret (or the selection) as a tree
    // in the results.
    void showQueryPlan();
    void clearResults();
    void clearCommands();
    void loadCommands();
    void saveCommands();
    // Converts the result block under the results' caret, else the last one.
    void convertResults();
    // Runs the query of the results again into a file (results_export.cpp).
    void exportResultsCsv();
    void exportResultsJson();
    void applyTemplate(SqlTemplate which);
    void copySelection();
    void pasteClipboard();
    void selectAll();
    // Opens the pop-up menu for the editor that has the focus (F2).
    void openMenuForFocusedEditor();

    static constexpr int kWidth = 408;
    static constexpr int kHeight = 390;
    static constexpr int kMinimumSize = 300;
    static constexpr int kMinimumPaneHeight = 138;
    // Height kept for hint bar, results and frame; also the least stored pane height.
    static constexpr int kReservedHeight = 128;
    // The hint bar's text while another window's command holds the database.
    static constexpr const char* kHeldHint =
        "  Another window's command is running: Run and Convert are back once it has ended "
        "or been cancelled there";
    // The first line of a new window's text, with nothing of the user's in it.
    static constexpr const char* kDefaultComment =
        "/* SQL command (SELECT, INSERT, UPDATE, DELETE, CREATE...) */";
    // The hint bar's text when Convert finds no result it can turn into commands.
    static constexpr const char* kNothingToConvertHint =
        "  No result to convert: Convert needs the rows of a SELECT * FROM a table, or an "
        "object's definition";
    static constexpr const char* kHints =
        "  F2 - MENU      F3 run SQL  |  Alt+Down/Alt+Up results/command  |  F4 load SQL  |  "
        "F5 save SQL  |  F6 clear command(s)  |  F7 clear results  |  "
        "F8 Convert Results to SQL commands  |  Shift+F3 query plan";

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* CreateCommandPane();
    QWidget* CreateResultsPane();
    QWidget* CreateHintBar();
    QToolButton* AddButton(QWidget& column, const char* name, const char* hint, int icon,
                           void (SqlWindow::*command)());
    void CreatePopupMenu();
    void BindHotKeys();
    void AdjustPanes();
    void ApplyCommandHeight();
    void commandEdited();
    void openPopupMenu(QWidget& editor, const QPoint& globalPosition);
    void openTemplateMenu();
    // The selected text, or else the statement the caret stands in.
    std::string StatementUnderCaret() const;
    void ShowRunSummary(const CommandRunner::Outcome& outcome);
    // Hands the text and the results to the runner; the view shows the rows as they arrive.
    void RunText(const std::string& text);
    // Disables Run and Convert, with the hint bar saying why, while a command of another window
    // runs; enables them again as they were once it has ended.
    void FollowOtherRuns();

    DataModule& data_;
    AppContext& context_;
    // The text whose results the view shows, for exporting them.
    std::string resultsCommand_;
    CommandRun* run_ = nullptr;
    // Written by the runner while a command runs, read by the view meanwhile.
    std::shared_ptr<ResultLines> resultLines_;
    ValuePane* valuePane_ = nullptr;
    QLabel* statusLine_ = nullptr;
    QAction* fitColumnsAction_ = nullptr;
    CommandEditor* commandEditor_ = nullptr;
    ResultsView* resultsView_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QWidget* commandPane_ = nullptr;
    QToolButton* runButton_ = nullptr;
    QToolButton* convertButton_ = nullptr;
    QLabel* hintBar_ = nullptr;
    QMenu* popupMenu_ = nullptr;
    QMenu* templateMenu_ = nullptr;
    QAction* convertAction_ = nullptr;
    HotKeys* hotKeys_ = nullptr;
    // The editor the pop-up menu's clipboard entries act on.
    QWidget* menuTarget_ = nullptr;
    int commandHeight_ = kReservedHeight;
    int number_ = 0;
    std::string filePath_;
    // The text as the file holds it, to tell whether the window's text has changed since.
    std::string fileText_;
    bool convertEnabled_ = true;
    // Another window's command runs: Run and Convert wait for it.
    bool heldBack_ = false;
};

// A new SQL window in the area whose command editor holds the text; a text that is not empty is
// run at once, an empty one gets the default comment. The user's edits disable the convert
// command. Used by New window, Show data and the SELECT builder.
SqlWindow* OpenSqlWindow(QMdiArea& area, DataModule& data, AppContext& context, bool convertEnabled,
                         const std::string& text);
// A new SQL window showing the data of a table: its Show data command, and its rows read as
// they come into sight where the table allows, else the command run.
SqlWindow* OpenTableWindow(QMdiArea& area, DataModule& data, AppContext& context,
                           const std::string& table);
// A new SQL window holding a text the user wrote before (a window restored or reopened), not
// run, convert disabled.
SqlWindow* OpenTextWindow(QMdiArea& area, DataModule& data, AppContext& context,
                          const std::string& text);
// A new SQL window showing a result text with SQL colouring below the command text. Used by
// Show object definition and the code snippet.
SqlWindow* OpenResultWindow(QMdiArea& area, DataModule& data, AppContext& context,
                            const std::string& command, const std::string& result);

}  // namespace tabellon
