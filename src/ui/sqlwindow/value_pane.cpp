#include "ui/sqlwindow/value_pane.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>

#include "services/data/result_layout.h"
#include "ui/qt_text.h"
#include "services/data/table_lines.h"
#include "ui/sqlwindow/results_view.h"

namespace tabellon {
namespace {

constexpr int kPaneLines = 3;

}  // namespace

std::optional<QString> CellValueUnderCaret(const ResultsView& view, const ResultLayout& layout) {
    const TextPosition caret = view.Caret();
    const auto line = static_cast<std::size_t>(caret.line);
    if (TableLines* table = view.Table()) {
        const auto character = static_cast<int>(
            QStringView(view.LineText(caret.line)).left(caret.column).toUcs4().size());
        const auto value = table->ValueAt(caret.line, character);
        if (!value) return std::nullopt;
        // As for text lines: the cell without its padding unless the whole value is described.
        return value->described ? ToQt(value->text) : ToQt(value->text).trimmed();
    }
    const ResultLayout::Block* block = layout.BlockAt(line);
    if (block == nullptr || line < block->firstRow) return std::nullopt;
    // The layout counts characters; the view counts UTF-16 units.
    const QList<uint> characters = view.LineText(caret.line).toUcs4();
    const auto caretCharacter =
        static_cast<int>(QStringView(view.LineText(caret.line)).left(caret.column).toUcs4().size());
    const int column = ResultLayout::ColumnAt(*block, caretCharacter);
    if (column < 0) return std::nullopt;
    if (const ResultLayout::Cell* cell = layout.CellAt(line, column)) {
        return ToQt(DescribeCellValue(*cell));
    }
    // The text shows the whole value: the cell without its padding.
    const int start = block->starts[static_cast<std::size_t>(column)];
    const int width = block->widths[static_cast<std::size_t>(column)];
    const QList<uint> cell = characters.mid(start, width);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(cell.constData()), cell.size())
        .trimmed();
}

ValuePane::ValuePane(const ResultsView& view, const ResultLayout& layout, QWidget* parent)
    : QWidget(parent), view_(view), layout_(layout) {
    setObjectName(QStringLiteral("valuePane"));
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("valueText"));
    text_->setReadOnly(true);
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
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
    const std::optional<QString> value = CellValueUnderCaret(view_, layout_);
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
