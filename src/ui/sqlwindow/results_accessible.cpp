/*
 * Presents a ResultsView to assistive technology as one text of lines joined by line feeds,
 * without building that text. LineStarts caches each line's offset. It is extended in place when
 * only the view's generation has moved and rebuilt in full when the view's relayout count changes.
 * Every offset call converts through this cache with a binary search and then reads single lines
 * through LineText. Caret and selection positions are mapped between line-and-column pairs and
 * offsets. InstallResultsAccessibility registers the factory that attaches this interface to
 * ResultsView objects.
 */
#include "ui/sqlwindow/results_accessible.h"

#include <algorithm>
#include <chrono>

#include "services/data/table_lines.h"
#include "ui/sqlwindow/results_view.h"

namespace tabellon {

ResultsAccessible::ResultsAccessible(ResultsView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

// The cast holds because ResultsFactory builds this interface only for ResultsView objects.
ResultsView& ResultsAccessible::View() const {
    return static_cast<ResultsView&>(*widget());
}

void* ResultsAccessible::interface_cast(QAccessible::InterfaceType type) {
    // Hands out the text interface, through which readers ask for the content piece by piece.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State ResultsAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString ResultsAccessible::text(QAccessible::Text kind) const {
    // No Value: a result of a million lines is read through the text interface, never whole.
    if (kind == QAccessible::Name && QAccessibleWidget::text(kind).isEmpty()) {
        return QStringLiteral("Results");
    }
    return QAccessibleWidget::text(kind);
}

const std::vector<qint64>& ResultsAccessible::LineStarts() const {
    const ResultsView& view = View();
    // An unchanged generation reuses the cache, provided it has been built at least once.
    if (generation_ == view.Generation() && !starts_.empty()) return starts_;
    // The whole text of a table is its text once every row's width is in, as a copy's is.
    if (TableLines* table = view.Table(); table != nullptr && !table->Pages().CountCancelled()) {
        // Waits at most two seconds for the row widths. This is skipped when counting the pages
        // was cancelled.
        table->WaitForWidths(std::chrono::seconds(2));
    }
    qint64 offset = 0;
    int first = 0;
    // Extending needs the same relayout count and at least one line plus the end mark. With lines
    // "abcde" and "abcde" the starts are {0, 6, 12}. Extending drops the 12, sets first to 2 and
    // computes offset = 6 + 5 + 1 = 12, so a third line starts at 12.
    if (relayouts_ == view.Relayouts() && starts_.size() >= 2) {
        // Only lines added at the end, as rows arrive: the ones measured before stay.
        starts_.pop_back();
        first = static_cast<int>(starts_.size());
        offset = starts_.back() + view.LineText(first - 1).size() + 1;
    } else {
        starts_.clear();
    }
    starts_.reserve(static_cast<std::size_t>(view.LineCount()) + 1);
    for (int line = first; line < view.LineCount(); ++line) {
        starts_.push_back(offset);
        offset += view.LineText(line).size() + 1;
    }
    // One past the end: the text has no line feed after its last line.
    starts_.push_back(std::max<qint64>(offset, 1));
    generation_ = view.Generation();
    relayouts_ = view.Relayouts();
    return starts_;
}

int ResultsAccessible::LineOfOffset(int offset) const {
    const std::vector<qint64>& starts = LineStarts();
    const auto after = std::upper_bound(starts.begin(), starts.end() - 1, offset);
    return std::max(0, static_cast<int>(after - starts.begin()) - 1);
}

int ResultsAccessible::OffsetOf(int line, int column) const {
    const std::vector<qint64>& starts = LineStarts();
    // With no lines only the end mark is held, so every position maps to offset 0.
    if (starts.size() < 2) return 0;
    return static_cast<int>(starts[static_cast<std::size_t>(line)] + column);
}

int ResultsAccessible::characterCount() const {
    // The end mark minus the line feed that the last line lacks.
    return static_cast<int>(LineStarts().back() - 1);
}

QString ResultsAccessible::text(int startOffset, int endOffset) const {
    const ResultsView& view = View();
    // Clamping turns a reversed or out-of-range request into an empty or shortened text.
    startOffset = std::clamp(startOffset, 0, characterCount());
    endOffset = std::clamp(endOffset, startOffset, characterCount());
    QString text;
    for (int line = LineOfOffset(startOffset); line < view.LineCount(); ++line) {
        const int begin = OffsetOf(line, 0);
        if (begin >= endOffset) break;
        const bool last = line + 1 >= view.LineCount();
        const QString whole = view.LineText(line) + (last ? QString() : QStringLiteral("\n"));
        const int from = std::max(0, startOffset - begin);
        text += whole.mid(from, endOffset - begin - from);
    }
    return text;
}

int ResultsAccessible::cursorPosition() const {
    const TextPosition caret = View().Caret();
    return OffsetOf(caret.line, caret.column);
}

void ResultsAccessible::setCursorPosition(int position) {
    const int line = LineOfOffset(position);
    // The column is the distance from the start of the line.
    View().SetCaret({line, position - OffsetOf(line, 0)});
}

int ResultsAccessible::selectionCount() const {
    return View().HasSelection() ? 1 : 0;
}

void ResultsAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !View().HasSelection()) return;
    // Ordered so the two offsets come out ascending, whichever end the caret is at.
    const TextPosition from = std::min(View().Anchor(), View().Caret());
    const TextPosition to = std::max(View().Anchor(), View().Caret());
    *startOffset = OffsetOf(from.line, from.column);
    *endOffset = OffsetOf(to.line, to.column);
}

void ResultsAccessible::setSelection(int, int startOffset, int endOffset) {
    const int startLine = LineOfOffset(startOffset);
    const int endLine = LineOfOffset(endOffset);
    View().SetCaret({startLine, startOffset - OffsetOf(startLine, 0)});
    View().SetCaret({endLine, endOffset - OffsetOf(endLine, 0)}, true);
}

void ResultsAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void ResultsAccessible::removeSelection(int) {
    View().SetCaret(View().Caret());
}

QRect ResultsAccessible::characterRect(int offset) const {
    const int line = LineOfOffset(offset);
    const QRect box = View().CharacterBox({line, offset - OffsetOf(line, 0)});
    // The box is in viewport coordinates; only its corner is moved to screen coordinates, and its
    // size is kept.
    return QRect(View().viewport()->mapToGlobal(box.topLeft()), box.size());
}

int ResultsAccessible::offsetAtPoint(const QPoint& point) const {
    // The reverse of characterRect: a screen point is taken to the viewport, then to a line and
    // column, then to an offset.
    const TextPosition at = View().PositionAt(View().viewport()->mapFromGlobal(point));
    return OffsetOf(at.line, at.column);
}

void ResultsAccessible::scrollToSubstring(int startIndex, int) {
    // The caret moves to the start of the substring.
    setCursorPosition(startIndex);
}

QString ResultsAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = offset;
    return {};
}

QString ResultsAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
    // Word, sentence and other boundaries use the base class's handling; only line boundaries are
    // answered here.
    if (boundaryType != QAccessible::LineBoundary) {
        return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset,
                                                      endOffset);
    }
    // A line, with the line feed that ends it, read from the view alone: no whole text is made.
    const int line = LineOfOffset(std::clamp(offset, 0, characterCount()));
    *startOffset = OffsetOf(line, 0);
    const bool last = line + 1 >= View().LineCount();
    // An offset past the end clamps to the last line. For "abcde\nabcde", offset 2 gives "abcde\n"
    // with the range 0 to 6.
    const QString text = View().LineText(line) + (last ? QString() : QStringLiteral("\n"));
    *endOffset = *startOffset + static_cast<int>(text.size());
    return text;
}

namespace {

QAccessibleInterface* ResultsFactory(const QString&, QObject* object) {
    // Any other object gets nullptr, which leaves it to Qt's other factories.
    if (auto* view = qobject_cast<ResultsView*>(object)) return new ResultsAccessible(view);
    return nullptr;
}

}  // namespace

void InstallResultsAccessibility() {
    // A function-local static runs the installation once, however often this function is called.
    static const bool installed = (QAccessible::installFactory(ResultsFactory), true);
    (void)installed;
}

}  // namespace tabellon
