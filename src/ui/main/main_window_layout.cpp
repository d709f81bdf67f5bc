// The widgets of the main window and where they stand.
#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>

#include "ui/main/main_window.h"
#include "ui/main/transaction_guard.h"
#include "ui/resources/icons.h"

namespace tabellon {
namespace {

constexpr int kMinimumWidth = 480;
constexpr int kMinimumHeight = 300;
constexpr int kPanelMinimumWidth = 218;
constexpr int kPanelMaximumWidth = 450;
constexpr int kToolBarHeight = 24;
constexpr int kStripHeight = 8;
constexpr int kTreeIndent = 19;
constexpr int kFontPoints = 8;

// A fixed gray band under the tool bar; setAutoFillBackground is needed for the palette's Window
// colour to be painted at all.
QWidget* CreateStrip() {
    auto* strip = new QWidget;
    strip->setObjectName(QStringLiteral("toolBarStrip"));
    strip->setFixedHeight(kStripHeight);
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    strip->setPalette(palette);
    return strip;
}

QTreeWidget* CreateTree() {
    auto* tree = new QTreeWidget;
    tree->setObjectName(QStringLiteral("tree"));
    tree->setHeaderHidden(true);
    // Long captions scroll sideways instead of being cut.
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree->header()->setStretchLastSection(false);
    // Captions cannot be edited in place; the tree only shows the catalogue.
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setIndentation(kTreeIndent);
    // The selection stays as visible when the tree loses the focus.
    QPalette palette = tree->palette();
    // Copying the active colours into the inactive group makes the highlighted node look the same
    // with or without focus.
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText}) {
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    }
    tree->setPalette(palette);
    return tree;
}

// Fixed-width font without wrapping, so columns in the text line up; both scroll bars stay visible
// even when the text fits.
QPlainTextEdit* CreateInformationPane() {
    auto* inf = new QPlainTextEdit;
    inf->setObjectName(QStringLiteral("informationPane"));
    inf->setReadOnly(true);
    inf->setLineWrapMode(QPlainTextEdit::NoWrap);
    inf->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    inf->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(kFontPoints);
    inf->setFont(font);
    return inf;
}

}  // namespace

void MainWindow::CreateLayout() {
    setWindowTitle(QStringLiteral("SQLite 3"));
    setWindowIcon(ProgramIcon());
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    // Children inherit the window font, so this one call sets 8 points for the tree, the status
    // bar and the child windows.
    QFont windowFont = font();
    windowFont.setPointSize(kFontPoints);
    setFont(windowFont);

    mdi_ = new QMdiArea;
    mdi_->setObjectName(QStringLiteral("windowArea"));
    mdi_->setBackground(QColor(Qt::gray));
    // The left panel gets stretch 0 and the client area stretch 1, so resizing the frame changes
    // only the client area. Neither side can be collapsed to zero by dragging the handle.
    leftPanelSplitter_ = new QSplitter(Qt::Horizontal);
    leftPanelSplitter_->setObjectName(QStringLiteral("leftPanelSplitter"));
    leftPanelSplitter_->setHandleWidth(2);
    leftPanelSplitter_->setChildrenCollapsible(false);
    leftPanelSplitter_->addWidget(CreateLeftPanel());
    leftPanelSplitter_->addWidget(mdi_);
    leftPanelSplitter_->setStretchFactor(0, 0);
    leftPanelSplitter_->setStretchFactor(1, 1);
    setCentralWidget(leftPanelSplitter_);

    status_ = new QLabel;
    // A path is shown as it is, never read as markup.
    status_->setTextFormat(Qt::PlainText);
    statusBar()->setObjectName(QStringLiteral("status"));
    // Stretch 1 lets the path label take the status bar's spare width.
    statusBar()->addWidget(status_, 1);
    // Told once when the windows' texts or the history cannot be written; the work goes on.
    keepingProblem_ = new QLabel;
    keepingProblem_->setObjectName(QStringLiteral("keepingProblem"));
    keepingProblem_->setTextFormat(Qt::PlainText);
    keepingProblem_->hide();
    statusBar()->addWidget(keepingProblem_);
    transactionStatus_ = new TransactionStatus(data_, *statusBar());
}

QWidget* MainWindow::CreateLeftPanel() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("leftPanel"));
    // The splitter can move the handle only while the panel stays between 218 and 450 pixels wide.
    panel->setMinimumWidth(kPanelMinimumWidth);
    panel->setMaximumWidth(kPanelMaximumWidth);
    toolBar_ = new QWidget;
    toolBar_->setObjectName(QStringLiteral("toolBar"));
    toolBar_->setFixedHeight(kToolBarHeight);
    auto* buttons = new QHBoxLayout(toolBar_);
    // One-pixel margins and no spacing pack the tool buttons edge to edge inside the 24-pixel bar.
    buttons->setContentsMargins(1, 1, 1, 1);
    buttons->setSpacing(0);
    tree_ = CreateTree();
    infoPane_ = CreateInformationPane();
    infoPaneSplitter_ = new QSplitter(Qt::Vertical);
    infoPaneSplitter_->setObjectName(QStringLiteral("infoPaneSplitter"));
    infoPaneSplitter_->setHandleWidth(3);
    infoPaneSplitter_->setChildrenCollapsible(false);
    infoPaneSplitter_->addWidget(tree_);
    infoPaneSplitter_->addWidget(infoPane_);
    // When the panel's height changes, the tree grows or shrinks and the information pane keeps
    // its height.
    infoPaneSplitter_->setStretchFactor(0, 1);
    infoPaneSplitter_->setStretchFactor(1, 0);

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(CreateStrip());
    // Stretch 1 gives the splitter all the height left under the fixed tool bar and strip.
    layout->addWidget(infoPaneSplitter_, 1);
    return panel;
}

}  // namespace tabellon
