/*
 * Lists past SQL runs from CommandHistory in a non-modal dialog and hands a chosen command back
 * through the TakeCommand callback. Refill asks the history for entries that match the filter, up
 * to kShown, and rebuilds the rows. It runs on every filter edit, on each run reported while the
 * window is visible, and on each ShowHistoryWindow call. Each row keeps the full command text in a
 * data role while it shows a one-line form. The event filter on the filter field and on the list
 * maps Enter to taking into the editor, Shift+Enter to taking into a new window, and forwards Up
 * and Down from the filter to the list.
 */
#include "ui/history/history_window.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "services/keeping/command_history.h"
#include "ui/qt_text.h"
#include "ui/sqlwindow/sql_window_events.h"

namespace tabellon {
namespace {

// Column indexes in display order; kColumns is the count, 6.
enum Column { kTime, kDatabase, kOutcome, kDuration, kRuns, kCommand, kColumns };
// Role under which the full, unflattened command is stored in the Command column.
constexpr int kCommandRole = Qt::UserRole;
constexpr int kWidth = 900;
constexpr int kHeight = 420;

// An error wins over counts. Otherwise rows and changed counts appear when present: Rows 5 alone
// gives "5 rows", adding ChangedRows 3 gives "5 rows, 3 changed", and neither gives "OK".
QString Outcome(const RanCommand& run) {
    if (!run.Error.empty()) return "ERROR: " + ToQt(run.Error);
    QStringList parts;
    if (run.Rows) parts << QStringLiteral("%1 rows").arg(*run.Rows);
    if (run.ChangedRows) parts << QStringLiteral("%1 changed").arg(*run.ChangedRows);
    return parts.isEmpty() ? QStringLiteral("OK") : parts.join(QStringLiteral(", "));
}

// The command on one line, for the list; the whole text is what is taken.
QString OneLine(const std::string& command) {
    // simplified() folds newlines and runs of whitespace into single spaces and trims the ends.
    return ToQt(command).simplified();
}

}  // namespace

HistoryWindow::HistoryWindow(QWidget& parent, CommandHistory& history, TakeCommand take)
    : QDialog(&parent), history_(history), take_(std::move(take)) {
    setObjectName(QStringLiteral("HistoryWindow"));
    setWindowTitle(QStringLiteral("Command history"));
    setModal(false);
    filter_ = new QLineEdit;
    filter_->setObjectName(QStringLiteral("historyFilter"));
    filter_->setPlaceholderText(QStringLiteral("Filter: part of the command"));
    filter_->setClearButtonEnabled(true);
    list_ = new QTreeWidget;
    list_->setObjectName(QStringLiteral("historyList"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setColumnCount(kColumns);
    list_->setHeaderLabels({QStringLiteral("Time"), QStringLiteral("Database"),
                            QStringLiteral("Outcome"), QStringLiteral("ms"), QStringLiteral("Runs"),
                            QStringLiteral("Command")});
    list_->header()->setStretchLastSection(true);
    intoEditor_ = new QPushButton(QStringLiteral("Into the &editor"));
    intoEditor_->setObjectName(QStringLiteral("intoEditorButton"));
    newWindow_ = new QPushButton(QStringLiteral("Into a &new window"));
    newWindow_->setObjectName(QStringLiteral("newWindowButton"));
    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("closeButton"));
    for (QPushButton* button : {intoEditor_, newWindow_, close}) button->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(intoEditor_);
    buttons->addWidget(newWindow_);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filter_);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(kWidth, kHeight);

    connect(filter_, &QLineEdit::textChanged, this, &HistoryWindow::Refill);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { Take(false); });
    connect(intoEditor_, &QPushButton::clicked, this, [this] { Take(false); });
    connect(newWindow_, &QPushButton::clicked, this, [this] { Take(true); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // The take buttons are enabled only while a row is current.
    connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        intoEditor_->setEnabled(item != nullptr);
        newWindow_->setEnabled(item != nullptr);
    });
    // New runs show up while the window is open.
    connect(&SqlWindowEvents::Instance(), &SqlWindowEvents::ran, this, [this] {
        // A hidden window skips the refill; ShowHistoryWindow refills it when it is shown again.
        if (isVisible()) Refill();
    });
    filter_->installEventFilter(this);
    list_->installEventFilter(this);
}

void HistoryWindow::Refill() {
    list_->clear();
    // Each refill reads the history again with the current filter text, capped at kShown entries,
    // and the order of the rows follows the order Find returns.
    for (const HistoryEntry& entry : history_.Find(ToStd(filter_->text()), kShown)) {
        const RanCommand& run = entry.Run;
        auto* item = new QTreeWidgetItem(list_);
        item->setText(kTime, QDateTime::fromSecsSinceEpoch(run.Time).toString(
                                 QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        item->setText(kDatabase, ToQt(run.Database));
        item->setText(kOutcome, Outcome(run));
        item->setText(kDuration, QString::number(run.DurationMs));
        item->setText(kRuns, QString::number(entry.Runs));
        item->setText(kCommand, OneLine(run.Command));
        item->setData(kCommand, kCommandRole, ToQt(run.Command));
        item->setToolTip(kCommand, ToQt(run.Command));
    }
    // The first row becomes current, or none when the list is empty, and the buttons follow that.
    list_->setCurrentItem(list_->topLevelItem(0));
    intoEditor_->setEnabled(list_->currentItem() != nullptr);
    newWindow_->setEnabled(list_->currentItem() != nullptr);
}

void HistoryWindow::Take(bool newWindow) {
    const QTreeWidgetItem* item = list_->currentItem();
    if (item == nullptr) return;
    // Takes the stored full text, not the flattened text shown in the list.
    take_(ToStd(item->data(kCommand, kCommandRole).toString()), newWindow);
}

bool HistoryWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const auto& key = static_cast<QKeyEvent&>(*event);
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) {
        // Enter in the filter or the list takes the current command, and Shift selects a new
        // window. The event is consumed so it goes no further.
        Take(key.modifiers() & Qt::ShiftModifier);
        return true;
    }
    // Up and Down in the filter move through the list, so typing and choosing need no Tab.
    if (watched == filter_ && (key.key() == Qt::Key_Up || key.key() == Qt::Key_Down)) {
        QCoreApplication::sendEvent(list_, event);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Looks for an existing window by object name among the parent's direct children. take is used
// only when the window is made; a later call keeps the first callback.
HistoryWindow* ShowHistoryWindow(QWidget& parent, CommandHistory& history, TakeCommand take) {
    auto* window = parent.findChild<HistoryWindow*>(QStringLiteral("HistoryWindow"),
                                                    Qt::FindDirectChildrenOnly);
    if (window == nullptr) window = new HistoryWindow(parent, history, std::move(take));
    window->Refill();
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

}  // namespace tabellon
