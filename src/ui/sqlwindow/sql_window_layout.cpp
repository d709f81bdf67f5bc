// The widgets of the SQL command window and where they stand.
#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>

#include "services/settings/app_context.h"
#include "services/data/data_module.h"
#include "services/data/result_layout.h"
#include "ui/qt_text.h"
#include "ui/resources/icons.h"
#include "ui/run/command_activity.h"
#include "ui/run/command_run.h"
#include "ui/sqlwindow/command_editor.h"
#include "ui/sqlwindow/menu_keys.h"
#include "services/data/result_lines.h"
#include "ui/sqlwindow/results_view.h"
#include "ui/sqlwindow/sql_window.h"
#include "ui/sqlwindow/table_count_bar.h"
#include "ui/sqlwindow/sql_window_events.h"
#include "ui/sqlwindow/value_pane.h"

namespace tabellon {
namespace {

// Fits one button plus the column's 1-pixel side margins: 1 + 25 + 1 = 27.
constexpr int kColumnWidth = 27;
constexpr int kButtonSize = 25;
constexpr int kHintBarHeight = 18;
constexpr int kHintPoints = 9;
constexpr int kSplitterWidth = 3;

// Makes an empty fixed-width column whose vertical layout AddButton fills top to bottom in call
// order; the top margin differs per pane (8 for the command column, 2 for the results column).
QWidget* CreateButtonColumn(const char* name, int top) {
    auto* column = new QWidget;
    column->setObjectName(QString::fromLatin1(name));
    column->setFixedWidth(kColumnWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(1, top, 1, 2);
    layout->setSpacing(1);
    return column;
}

// The last button of a column stays at its bottom edge as the pane grows.
void PushToBottom(QWidget& column, QWidget& button) {
    // The cast holds only for columns made by CreateButtonColumn, which always give them a
    // QVBoxLayout.
    auto& layout = static_cast<QVBoxLayout&>(*column.layout());
    // The stretch takes all spare height, so the button added after it is held against the bottom
    // margin.
    layout.addStretch(1);
    layout.addWidget(&button);
}

// An editor filling a pane with its button column at the right.
void PlaceBesideColumn(QWidget& pane, QWidget& editor, QWidget& column) {
    auto* layout = new QHBoxLayout(&pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Only the editor stretches; the column keeps its fixed 27-pixel width.
    layout->addWidget(&editor, 1);
    layout->addWidget(&column);
}

}  // namespace

// The button is a child of the column and is appended to the column's layout, so each call places
// it below the previous one; a click calls the given member function on this window.
QToolButton* SqlWindow::AddButton(QWidget& column, const char* name, const char* hint, int icon,
                                  void (SqlWindow::*command)()) {
    auto* button = new QToolButton(&column);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QString::fromUtf8(hint));
    button->setAutoRaise(true);
    button->setFixedSize(kButtonSize, kButtonSize);
    // The int is taken as a QStyle standard pixmap and drawn with the window's own style.
    button->setIcon(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
    column.layout()->addWidget(button);
    connect(button, &QToolButton::clicked, this, command);
    return button;
}

// Sets commandPane_, commandEditor_ and runButton_; the constructor connects userEdited and
// CreatePopupMenu uses the editor, so this must run before both.
QWidget* SqlWindow::CreateCommandPane() {
    commandPane_ = new QWidget;
    commandPane_->setObjectName(QStringLiteral("commandPane"));
    commandPane_->setMinimumHeight(kMinimumPaneHeight);
    commandEditor_ = new CommandEditor;
    commandEditor_->setObjectName(QStringLiteral("commandEditor"));
    QWidget* column = CreateButtonColumn("commandButtons", 8);
    runButton_ = AddButton(*column, "runButton", "Run SQL command", QStyle::SP_MediaPlay,
                           &SqlWindow::runCommand);
    AddButton(*column, "loadButton", "Load from file", QStyle::SP_DialogOpenButton,
              &SqlWindow::loadCommands);
    AddButton(*column, "saveButton", "Save to file", QStyle::SP_DialogSaveButton,
              &SqlWindow::saveCommands);
    AddButton(*column, "templateButton", "Create SQL commands", QStyle::SP_FileDialogNewFolder,
              &SqlWindow::openTemplateMenu);
    auto* clear = AddButton(*column, "clearCommandsButton", "Clear commands",
                            QStyle::SP_DialogResetButton, &SqlWindow::clearCommands);
    // Clear commands sits alone at the bottom, below a stretch, with Run, Load, Save and the
    // template button at the top.
    PushToBottom(*column, *clear);
    PlaceBesideColumn(*commandPane_, *commandEditor_, *column);
    return commandPane_;
}

// Sets hintBar_, whose text the copyRefused handler and FollowOtherRuns replace.
QWidget* SqlWindow::CreateHintBar() {
    auto* bar = new QLabel(QString::fromLatin1(kHints));
    hintBar_ = bar;
    bar->setObjectName(QStringLiteral("hintBar"));
    bar->setFixedHeight(kHintBarHeight);
    bar->setAutoFillBackground(true);
    // Plain text keeps the hint strings from being read as rich text.
    bar->setTextFormat(Qt::PlainText);
    // A narrow window cuts the line instead of growing to fit it.
    bar->setMinimumWidth(1);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, QColor(Qt::gray));
    palette.setColor(QPalette::WindowText, QColor(Qt::white));
    bar->setPalette(palette);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(kHintPoints);
    bar->setFont(font);
    return bar;
}

// Stacks, top to bottom: hint bar, run bar, table count bar, results pane, value pane, status
// line. Sets resultsView_, convertButton_, valuePane_, statusLine_ and run_.
QWidget* SqlWindow::CreateResultsPane() {
    auto* lower = new QWidget;
    auto* resultsPane = new QWidget;
    resultsPane->setObjectName(QStringLiteral("resultsPane"));
    // resultLines_ is made in the constructor's initializer list, before this runs, so the view
    // never gets an empty pointer; the runner writes into the same lines.
    resultsView_ = new ResultsView(resultLines_);
    resultsView_->setObjectName(QStringLiteral("resultsView"));
    QWidget* column = CreateButtonColumn("resultsButtons", 2);
    convertButton_ = AddButton(*column, "convertButton", "Convert Results to SQL commands",
                               QStyle::SP_ArrowUp, &SqlWindow::convertResults);
    auto* clear = AddButton(*column, "clearResultsButton", "Clear results", QStyle::SP_TrashIcon,
                            &SqlWindow::clearResults);
    PushToBottom(*column, *clear);
    PlaceBesideColumn(*resultsPane, *resultsView_, *column);
    valuePane_ = new ValuePane(*resultsView_);
    connect(resultsView_, &ResultsView::caretMoved, valuePane_, &ValuePane::Follow);
    // hintBar_ is only set further down, at CreateHintBar, but this handler can only run once the
    // window is built and shown.
    connect(resultsView_, &ResultsView::copyRefused, this,
            [this](const QString& why) { hintBar_->setText(why); });
    statusLine_ = new QLabel;
    statusLine_->setObjectName(QStringLiteral("statusLine"));
    statusLine_->setTextFormat(Qt::PlainText);
    statusLine_->setMinimumWidth(1);
    // Shown from the first run on.
    statusLine_->hide();
    auto* runBar = new QWidget;
    runBar->setObjectName(QStringLiteral("runBar"));
    // The run bar is handed to CommandRun as a widget, and the window is its parent.
    run_ = new CommandRun(data_, *runBar, this);
    auto* layout = new QVBoxLayout(lower);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(CreateHintBar());
    layout->addWidget(runBar);
    layout->addWidget(new TableCountBar(*resultsView_));
    // Only the results pane grows; every other row keeps its own height.
    layout->addWidget(resultsPane, 1);
    layout->addWidget(valuePane_);
    layout->addWidget(statusLine_);
    return lower;
}

// The order of steps matters: both panes exist before the menus and hot keys are bound to their
// editors, and opened is emitted last, so listeners get a finished window whose text is not yet
// set.
SqlWindow::SqlWindow(DataModule& data, AppContext& context, QWidget* parent)
    : QMdiSubWindow(parent),
      data_(data),
      context_(context),
      resultLines_(std::make_shared<ResultLines>()) {
    setObjectName(QStringLiteral("SqlWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("SQL command"));
    setWindowIcon(ToolIcon(kToolNewWindow));
    setMinimumSize(kMinimumSize, kMinimumSize);
    auto* content = new QWidget;
    splitter_ = new QSplitter(Qt::Vertical);
    splitter_->setObjectName(QStringLiteral("paneSplitter"));
    splitter_->setHandleWidth(kSplitterWidth);
    // Neither pane can be dragged down to nothing.
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(CreateCommandPane());
    splitter_->addWidget(CreateResultsPane());
    // When the window is resized the results pane takes the change and the command pane keeps its
    // height.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);
    setWidget(content);
    // Each drag of the handle records the command pane's new height; value(0, …) keeps the old
    // height if the splitter reports no sizes.
    connect(splitter_, &QSplitter::splitterMoved, this,
            [this] { commandHeight_ = splitter_->sizes().value(0, commandHeight_); });
    connect(commandEditor_, &CommandEditor::userEdited, this, &SqlWindow::commandEdited);
    connect(&CommandActivity::Instance(), &CommandActivity::runningChanged, this,
            &SqlWindow::FollowOtherRuns);
    CreatePopupMenu();
    ShowMenuKeys(*popupMenu_);
    BindHotKeys();
    // Called once here so a window opened while another window's command runs starts held back.
    FollowOtherRuns();
    // One counter for every window of the run, never reset, so numbers start at 1 and are not
    // reused.
    static int made = 0;
    number_ = ++made;
    resize(kWidth, kHeight);
    // The height the last window left, never below the least height.
    context_.commandPaneHeight = std::max(context_.commandPaneHeight, kReservedHeight);
    commandHeight_ = std::max(context_.commandPaneHeight, kMinimumPaneHeight);
    AdjustPanes();
    // Listeners such as the keeper learn of the window only after its construction is complete.
    emit SqlWindowEvents::Instance().opened(this);
}

}  // namespace tabellon
