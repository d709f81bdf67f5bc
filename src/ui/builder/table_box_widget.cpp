/*
 * A hand-laid QFrame panel for one TableBox of the model, with a title, a checkable list of its
 * rows, a status label and a close button. List edits flow into the model: check marks go through
 * ItemChanged and the current row through SyncSelection. ShowMarks copies the model's marks back
 * without firing itemChanged again. Mouse handlers on the frame move the panel or resize it from
 * the corner, and they report when tracking starts and ends through the tracking callback. The
 * close button and Delete report through the close callback. Detach cuts the link to the model,
 * after which these paths do nothing.
 */
#include "ui/builder/table_box_widget.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

#include "ui/qt_text.h"
#include "ui/shown_text.h"

namespace tabellon {

namespace {

// The list starts 24 pixels below the top and ends 2 pixels above the 19-pixel status line, which
// sits on the bottom edge.
constexpr int kStatusHeight = 19;
constexpr int kListTop = 24;
constexpr int kTitleLeft = 4;
// The close button and the space before it.
constexpr int kCloseRoom = 24;
constexpr int kWidth = 128;
// Width is capped at 320, so longer names and captions are cut rather than widening the box
// further.
constexpr int kMaxWidth = 320;
constexpr int kHeight = 188;

}  // namespace

// box_ is kept as a raw pointer and dereferenced by later handlers, so the model's box must stay
// alive until Detach is called.
TableBoxWidget::TableBoxWidget(builder::TableBox& box, Callbacks callbacks, QWidget* canvas)
    : QFrame(canvas), box_(&box), callbacks_(std::move(callbacks)) {
    setObjectName(ToQt(box.Table()));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
    setMinimumSize(kMinWidth, kMinHeight);
    setMouseTracking(true);

    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("closeBoxButton"));
    close_->setText(QStringLiteral("X"));
    close_->setAutoRaise(true);
    close_->setFocusPolicy(Qt::NoFocus);
    QFont closeFont = close_->font();
    closeFont.setPointSize(8);
    closeFont.setBold(true);
    close_->setFont(closeFont);
    // After Detach the click reports nothing.
    connect(close_, &QToolButton::clicked, this, [this] {
        if (box_ && callbacks_.close) callbacks_.close(*this);
    });

    title_ = new QLabel(ShownText(box.Table()), this);
    title_->setObjectName(QStringLiteral("tableTitle"));
    title_->setTextFormat(Qt::PlainText);
    QFont titleFont = title_->font();
    titleFont.setPointSize(10);
    title_->setFont(titleFont);
    title_->move(kTitleLeft, 4);
    title_->adjustSize();

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("fieldList"));
    list_->setFrameShape(QFrame::NoFrame);
    // A narrow box cuts long names rather than giving up rows to a scroll bar.
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setToolTip(QStringLiteral("Use drag + drop"));
    // One item per model row in the same order, so list and model rows share indices, which
    // ItemChanged, SyncSelection and ShowMarks rely on.
    for (int row = 0; row < box.RowCount(); ++row) {
        auto* item = new QListWidgetItem(ShownText(box.Row(row).text), list_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    connect(list_, &QListWidget::itemChanged, this, &TableBoxWidget::ItemChanged);
    connect(list_, &QListWidget::currentRowChanged, this, &TableBoxWidget::SyncSelection);
    // The filter on the list itself, not its viewport, catches Delete while the list has focus.
    list_->installEventFilter(this);

    status_ = new QLabel(ToQt(box.Status()), this);
    status_->setObjectName(QStringLiteral("boxRoleLabel"));
    status_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Clicks on the status line fall through to the frame, so a press in the bottom-right corner
    // still starts a resize.
    status_->setAttribute(Qt::WA_TransparentForMouseEvents);  // the resize corner lies on it
    if (box.IsMaster()) {
        QFont bold = status_->font();
        bold.setBold(true);
        status_->setFont(bold);
    }
    // close_ was created first, so it is raised above the title and list that could cover it.
    close_->raise();
    resize(FittingWidth(), kHeight);
}

// Wide enough for the caption beside the close button and for the longest row with its check
// box, within bounds; a caption longer than the widest box ends in "…" and shows whole as a tip.
int TableBoxWidget::FittingWidth() {
    // With the fixed height 188 the list gets 143 pixels; rows 18 high give 7 rows in sight, so 8
    // or more fields add a scroll bar's width. std::max guards a zero or negative hint for an
    // empty list.
    const int rowsInSight =
        (kHeight - kListTop - 2 - kStatusHeight) / std::max(1, list_->sizeHintForRow(0));
    const int scrollBar =
        list_->count() > rowsInSight
            ? list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_)
            : 0;
    const int forRows = list_->sizeHintForColumn(0) + scrollBar + 2 * list_->frameWidth() + 8;
    const int forCaption = kTitleLeft + title_->sizeHint().width() + kCloseRoom;
    // The inner max is never below kWidth, so the clamp only caps at kMaxWidth: a 300-pixel
    // caption asks 328, gets 320, and is elided to 292 pixels with the full text as a tip.
    const int width = std::clamp(std::max({kWidth, forRows, forCaption}), kWidth, kMaxWidth);
    const int captionRoom = width - kTitleLeft - kCloseRoom;
    if (title_->sizeHint().width() > captionRoom) {
        title_->setToolTip(title_->text());
        title_->setText(
            title_->fontMetrics().elidedText(title_->text(), Qt::ElideRight, captionRoom));
        title_->adjustSize();
    }
    return width;
}

void TableBoxWidget::Detach() {
    box_ = nullptr;
    // This drops only connections from the list to this widget (itemChanged, currentRowChanged);
    // the event filter stays, and disabling the frame stops further input.
    list_->disconnect(this);
    setEnabled(false);
}

// The parts follow the panel's edges as it is resized.
void TableBoxWidget::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    // The close button sits 4 pixels from the top and right edges.
    close_->setGeometry(width() - 20, 4, 16, 16);
    status_->setGeometry(1, height() - 1 - kStatusHeight, width() - 2, kStatusHeight);
    list_->setGeometry(2, kListTop, width() - 4, height() - kListTop - 2 - kStatusHeight);
}

void TableBoxWidget::SyncSelection() {
    // With no current row this passes -1 to Select.
    if (box_) box_->Select(list_->currentRow());
}

void TableBoxWidget::ItemChanged(QListWidgetItem* item) {
    if (!box_) return;
    // All marks are reread afterwards, so any the model changed in turn are shown too.
    box_->SetChecked(list_->row(item), item->checkState() == Qt::Checked);
    ShowMarks();
}

void TableBoxWidget::ShowMarks() {
    // Blocking the list's signals keeps setCheckState from re-entering ItemChanged; the loop stops
    // at the shorter of list and model.
    const QSignalBlocker blocker(list_);
    for (int row = 0; row < list_->count() && row < box_->RowCount(); ++row) {
        list_->item(row)->setCheckState(box_->Row(row).checked ? Qt::Checked : Qt::Unchecked);
    }
    list_->viewport()->update();
}

bool TableBoxWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // Delete is swallowed even when detached, so the list never handles it itself.
        if (box_ && callbacks_.close) callbacks_.close(*this);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

bool TableBoxWidget::InCorner(QPoint position) const {
    // For a 128 by 188 box the corner is x from 112 and y from 172, in the box's own coordinates.
    return position.x() >= width() - kCorner && position.y() >= height() - kCorner;
}

void TableBoxWidget::ShowCorner(QPoint position) {
    setCursor(InCorner(position) ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
}

void TableBoxWidget::SetTracking(Tracking tracking) {
    const bool wasActive = tracking_ != Tracking::None;
    tracking_ = tracking;
    // The callback fires only on the change between idle and active; switching from Move to Resize
    // directly would not call it.
    if (wasActive != (tracking != Tracking::None) && callbacks_.tracking) {
        callbacks_.tracking(tracking != Tracking::None);
    }
}

// A press on the title always moves the box; on the panel's own area it moves the box, or
// resizes it inside the corner.
void TableBoxWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    const bool onTitle = title_->geometry().contains(position);
    if (!onTitle) ShowCorner(position);
    pressGlobal_ = event->globalPosition().toPoint();
    // The start position and global press point let mouseMoveEvent move by the pointer's total
    // travel, which does not drift as the box moves under it.
    pressPos_ = pos();
    SetTracking(!onTitle && InCorner(position) ? Tracking::Resize : Tracking::Move);
    event->accept();
}

void TableBoxWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint position = event->position().toPoint();
    if (tracking_ == Tracking::Move) {
        // Move ignores buttons and modifiers and stops here, so the corner cursor is not updated
        // during a move.
        move(pressPos_ + event->globalPosition().toPoint() - pressGlobal_);
        return;
    }
    ShowCorner(position);
    if (tracking_ == Tracking::Resize && event->buttons() == Qt::LeftButton &&
        event->modifiers() == Qt::NoModifier) {
        // position is local, so the bottom-right corner follows the pointer, floored at the least
        // size; a modifier or extra button pauses resizing without ending it.
        resize(std::max(position.x(), kMinWidth), std::max(position.y(), kMinHeight));
    }
}

void TableBoxWidget::mouseReleaseEvent(QMouseEvent* event) {
    // Any button's release ends tracking, and the callback then fires only if tracking was active.
    SetTracking(Tracking::None);
    event->accept();
}

}  // namespace tabellon
