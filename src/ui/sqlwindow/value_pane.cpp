/*
 * Shows the full value of the result cell under the results view's caret in a read-only,
 * fixed-font box with a Copy button. CellValueUnderCaret turns the caret's column into a character
 * index and asks either the shown table or the plain result lines for the value. Follow is called
 * from outside, as ShowTableData does, and puts that value into the box or hides the pane. Copy
 * takes the box's text, so it copies whatever Follow last showed.
 */
#include "ui/sqlwindow/value_pane.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>

#include "services/data/result_layout.h"
#include "services/data/table_lines.h"
#include "services/data/result_lines.h"
#include "ui/qt_text.h"
#include "ui/sqlwindow/results_view.h"

namespace tabellon {
namespace {

constexpr int kPaneLines = 3;

}  // namespace

std::optional<QString> CellValueUnderCaret(const ResultsView& view) {
    const TextPosition caret = view.Caret();
    // The rows count characters; the view counts UTF-16 units.
    const auto character = static_cast<int>(
        QStringView(view.LineText(caret.line)).left(caret.column).toUcs4().size());
    auto shown = [](const auto& value) -> std::optional<QString> {
        if (!value) return std::nullopt;
        // The cell without its padding unless the whole value is described.
        return value->described ? ToQt(value->text) : ToQt(value->text).trimmed();
    };
    // A table shown from its pages answers by itself; otherwise the result lines held by the view
    // do.
    if (TableLines* table = view.Table()) return shown(table->ValueAt(caret.line, character));
    return shown(view.Results().ValueAt(static_cast<std::size_t>(caret.line), character));
}

ValuePane::ValuePane(const ResultsView& view, QWidget* parent)
    : QWidget(parent), view_(view) {
    setObjectName(QStringLiteral("valuePane"));
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("valueText"));
    text_->setReadOnly(true);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The box is sized for three lines of its font plus a few pixels for the frame.
    text_->setFixedHeight(text_->fontMetrics().height() * kPaneLines + 8);
    text_->setAccessibleName(QStringLiteral("Value of the cell"));
    copy_ = new QPushButton(QStringLiteral("Copy"), this);
    copy_->setObjectName(QStringLiteral("valueCopy"));
    copy_->setToolTip(QStringLiteral("Copy the whole value"));
    auto* layoutBox = new QHBoxLayout(this);
    layoutBox->setContentsMargins(0, 0, 0, 0);
    layoutBox->addWidget(text_, 1);
    layoutBox->addWidget(copy_, 0, Qt::AlignTop);
    connect(copy_, &QPushButton::clicked, this, &ValuePane::CopyValue);
    hide();
}

void ValuePane::Follow() {
    const std::optional<QString> value = CellValueUnderCaret(view_);
    if (!value) {
        hide();
        return;
    }
    text_->setPlainText(*value);
    show();
}

QString ValuePane::Value() const {
    return text_->toPlainText();
}

void ValuePane::CopyValue() const {
    QApplication::clipboard()->setText(Value());
}

}  // namespace tabellon
