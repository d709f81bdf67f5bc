#include "ui/builder/table_picker.h"

#include <QApplication>
#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

#include "ui/qt_text.h"
#include "ui/shown_text.h"

namespace tabellon {
namespace {

constexpr int kLeastWidth = 240;
constexpr int kMostWidth = 480;
// Icon and buttons a window manager puts into the title bar beside the caption.
constexpr int kTitleButtonsRoom = 120;

}  // namespace

TablePicker::TablePicker(const std::vector<std::string>& names, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Select table"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("tableList"));
    QPalette palette = list_->palette();
    palette.setColor(QPalette::Base, QColor(192, 220, 192));
    list_->setPalette(palette);
    // Each row shows its name with visible escapes and keeps the name itself.
    for (const std::string& name : names) {
        auto* row = new QListWidgetItem(ShownText(name), list_);
        row->setData(Qt::UserRole, ToQt(name));
    }
    if (list_->count() > 0) list_->setCurrentRow(0);
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { done(kOk); });

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("okButton"));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, [this] { done(kOk); });
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel_, &QPushButton::clicked, this, [this] { done(kCancel); });
    resize(FittingWidth(), 281);
    list_->setFocus();
}

// Wide enough for the longest name and for the caption, which a window manager shows beside
// its own buttons; never narrower than the two buttons need.
int TablePicker::FittingWidth() const {
    const int forNames = list_->sizeHintForColumn(0) +
                         list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_) +
                         2 * list_->frameWidth() + 8;
    const int forCaption =
        QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(windowTitle()) +
        kTitleButtonsRoom;
    return std::clamp(std::max({kLeastWidth, forNames, forCaption}), kLeastWidth, kMostWidth);
}

// The list fills the top and grows with the dialog; the buttons keep to the bottom right.
void TablePicker::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    list_->setGeometry(0, 0, width(), height() - 36);
    ok_->setGeometry(width() - 163, height() - 28, 75, 25);
    cancel_->setGeometry(width() - 83, height() - 28, 75, 25);
}

PickedTable TablePicker::Outcome() const {
    const int row = list_->currentRow();
    if (row < 0 || row >= list_->count() || list_->selectedItems().isEmpty()) return {};
    return {result() == kOk ? kOk : kCancel,
            ToStd(list_->item(row)->data(Qt::UserRole).toString())};
}

PickedTable PickTable(QWidget* parent, QPoint topLeft, const std::vector<std::string>& names) {
    TablePicker picker(names, parent);
    picker.move(topLeft);
    picker.exec();
    PickedTable picked = picker.Outcome();
    if (picked.result != TablePicker::kOk) picked.name.clear();
    return picked;
}

}  // namespace tabellon
