/*
 * Shows a bar with the progress of a table's background row count and column measuring, polled on
 * a timer. The results view's caretMoved signal starts the timer while a table is shown. On each
 * tick, Follow reads the table's pages and either updates the label and shows the bar, or hides
 * it, stopping the timer once no table is shown. Cancel stops the count through the pages and
 * hides the bar.
 */
#include "ui/sqlwindow/table_count_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "services/data/table_lines.h"
#include "ui/sqlwindow/results_view.h"

namespace tabellon {

namespace {

// Long enough that a table of a few thousand rows never flashes the bar.
constexpr int kFollowMilliseconds = 250;

}  // namespace

TableCountBar::TableCountBar(ResultsView& view, QWidget* parent) : QWidget(parent), view_(view) {
    setObjectName(QStringLiteral("tableCountBar"));
    text_ = new QLabel;
    text_->setObjectName(QStringLiteral("tableCountText"));
    cancel_ = new QPushButton(QStringLiteral("Cancel"));
    cancel_->setObjectName(QStringLiteral("cancelCountButton"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(text_, 1);
    layout->addWidget(cancel_);
    connect(cancel_, &QPushButton::clicked, this, &TableCountBar::Cancel);
    timer_.setInterval(kFollowMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &TableCountBar::Follow);
    // Followed only while a table is shown: the view tells of new lines through its caret.
    connect(&view_, &ResultsView::caretMoved, this, [this] {
        // Starting only when the timer is inactive keeps a burst of caret moves from restarting
        // the interval, so the first tick still comes 250 ms after the first move.
        if (view_.Table() != nullptr && !timer_.isActive()) timer_.start();
    });
    hide();
}

void TableCountBar::Cancel() {
    if (TableLines* table = view_.Table()) table->Pages().CancelCount();
    hide();
}

void TableCountBar::Follow() {
    TableLines* table = view_.Table();
    if (table == nullptr) timer_.stop();
    // Counting lasts until both the row count and the column widths have settled, or until the
    // count is cancelled; with no table it is false, so the bar hides.
    const bool counting = table != nullptr && !table->Pages().CountCancelled() &&
                          !(table->Pages().CountSettled() && table->WidthsSettled());
    if (!counting) {
        hide();
        return;
    }
    // Once the count has settled only the widths are left, so the label switches from the running
    // row count to measuring.
    text_->setText(table->Pages().CountSettled()
                       ? QStringLiteral("Measuring the columns of every row...")
                       : QStringLiteral("Counting the rows... about %L1 so far")
                             .arg(static_cast<qlonglong>(table->Pages().RowCount())));
    show();
}

}  // namespace tabellon
