/*
 * Paints a read-only, scrollable text view over result lines held elsewhere: either the text lines
 * a command writes, or a shown table's lines made from its pages. Two timers poll for change.
 * running_ calls FollowRun while a command writes, comparing layout, replacement and line counts
 * with those last seen. tableCount_ calls FollowTableCount while a table is shown. Either path
 * ends in LinesChanged or in a lighter repaint that clamps caret and anchor, resets the scroll
 * ranges and tells followers through CaretMoved. Painting reads only the lines in sight, and
 * caret, selection, copy and key handling all go through LineCount, LineText and LineLength, so
 * they behave alike over either source.
 */
#include "ui/sqlwindow/results_view.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <chrono>
#include <climits>

#include "access/memory_release.h"
#include "services/data/table_lines.h"
#include "services/data/result_lines.h"
#include "ui/qt_text.h"
#include "ui/sqlwindow/results_accessible.h"
#include "ui/sqlwindow/sql_line_colours.h"

namespace tabellon {
namespace {

constexpr int kTextPoints = 10;
constexpr int kGutterPoints = 8;
// Pixels between the gutter and the first character; it is counted twice in the content width,
// once on each side.
constexpr int kTextMargin = 4;
const QColor kCaretLine(0x00, 0xFF, 0xFF);

}  // namespace

ResultsView::ResultsView(std::shared_ptr<ResultLines> lines, QWidget* parent)
    : QAbstractScrollArea(parent), lines_(std::move(lines)) {
    InstallResultsAccessibility();
    // The font is set before LinesChanged runs below, because the scroll ranges it sets are
    // measured with this font's metrics.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(kTextPoints);
    setFont(font);
    gutterFont_ = font;
    gutterFont_.setPointSize(kGutterPoints);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    // A shown table's count is looked at every 200 ms; this timer only starts in ShowTable.
    tableCount_.setInterval(200);
    connect(&tableCount_, &QTimer::timeout, this, &ResultsView::FollowTableCount);
    running_.setInterval(kFollowMilliseconds);
    connect(&running_, &QTimer::timeout, this, &ResultsView::FollowRun);
    // Records the current layout, replacement and line counts, so the first FollowRun finds no
    // change unless the lines really changed.
    LinesChanged();
}

// Reads only the text lines, even while a table is shown.
TextLines ResultsView::Lines() const {
    return lines_->AllLines();
}

void ResultsView::Follow(bool on) {
    if (on) {
        running_.start();
    } else {
        running_.stop();
    }
    // Runs whether following starts or stops, so lines written since the last tick are taken in
    // before the timer goes quiet.
    FollowRun();
}

void ResultsView::CatchUp() {
    // The lines painted are those the command has written by now; the caret must know of them
    // before the user moves it, or a look after the move would take results dropped before it
    // for new ones.
    if (running_.isActive()) FollowRun();
}

void ResultsView::FollowRun() {
    const std::uint64_t layouts = lines_->Layouts();
    const int count = LineCount();
    // Nothing new since the last look: no repaint and no CaretMoved, which keeps an idle tick
    // cheap.
    if (layouts == seenLayouts_ && count == seenLines_) return;
    ++generation_;
    // Widths grew or lines were dropped: every line may read differently now.
    const bool relaid = layouts != seenLayouts_;
    if (relaid) {
        // Taken afresh rather than as a running maximum, since dropped lines may leave the widest
        // line narrower than before.
        widestLineBytes_ = lines_->WidestLine();
        ++relayouts_;
    }
    seenLayouts_ = layouts;
    seenLines_ = count;
    // New results begin at their start, as the old ones did.
    if (const std::uint64_t replaced = lines_->Replacements(); replaced != seenReplacements_) {
        seenReplacements_ = replaced;
        // A new result replaced the old one, so caret and selection return to the start instead of
        // pointing into text that is gone.
        caret_ = anchor_ = {};
    }
    widestLineBytes_ = std::max(widestLineBytes_, lines_->WidestLine());
    // Lines are only added at the end while a command writes, or dropped all at once.
    const int last = std::max(0, count - 1);
    auto clamp = [&](TextPosition position) {
        position.line = std::min(position.line, last);
        position.column = std::min(position.column, LineLength(position.line));
        return position;
    };
    const TextPosition caret = clamp(caret_);
    const TextPosition anchor = clamp(anchor_);
    // A relayout counts as a move even when the numbers stay, because the same column may now fall
    // on a different character.
    const bool moved = caret != caret_ || anchor != anchor_ || relaid;
    caret_ = caret;
    anchor_ = anchor;
    UpdateScrollBars();
    viewport()->update();
    // Rows added below leave the caret's cell as it was: its followers (the value pane,
    // assistive technology, which would measure every line again) are told only of a change.
    if (moved) CaretMoved();
}

qreal ResultsView::CharWidth() const {
    return QFontMetricsF(font()).horizontalAdvance(u'M');
}

int ResultsView::LineHeight() const {
    return fontMetrics().height();
}

int ResultsView::LineCount() const {
    if (table_ != nullptr) {
        // Counts are capped at INT_MAX because the scroll bars and positions work in int.
        return static_cast<int>(std::min<std::int64_t>(table_->LineCount(), INT_MAX));
    }
    return static_cast<int>(std::min<std::size_t>(lines_->LineCount(), INT_MAX));
}

QString ResultsView::LineText(int line) const {
    // Out of range gives an empty string rather than failing, so callers may ask for a line that
    // has just been dropped.
    if (line < 0 || line >= LineCount()) return {};
    if (table_ != nullptr) return ToQt(table_->Line(line));
    return ToQt(lines_->Line(static_cast<std::size_t>(line)));
}

void ResultsView::ShowTable(std::shared_ptr<TableLines> table) {
    // Hiding a table when none is shown changes nothing, and the caret is left alone.
    if (table == nullptr && table_ == nullptr) return;
    // The text lines are emptied while a table is shown, so the two sources never hold results at
    // once.
    if (table != nullptr) lines_->Clear();
    table_ = std::move(table);
    if (table_ != nullptr) {
        tableCount_.start();
    } else {
        tableCount_.stop();
    }
    caret_ = anchor_ = {};
    LinesChanged();
}

void ResultsView::FollowTableCount() {
    // The table was let go elsewhere, so the timer stops itself.
    if (table_ == nullptr) {
        tableCount_.stop();
        return;
    }
    // Rows another connection changed show without waiting for a scroll; the count starts
    // again then, so this keeps following it.
    const bool changed = table_->Pages().LookForChanges();
    // Widths grow as the table is measured (or a new largest rowid comes): the lines are laid
    // out again then.
    table_->Refit();
    // Either a new width or a new row count needs the full relayout; changed rows alone only need
    // a repaint.
    if (table_->WidthsVersion() != shownTableWidths_ ||
        table_->LineCount() != shownTableLines_) {
        LinesChanged();
    } else if (changed) {
        viewport()->update();
    }
}

int ResultsView::LineLength(int line) const {
    // Measured in UTF-16 units by decoding the whole line, so it costs one conversion per call.
    return static_cast<int>(LineText(line).size());
}

void ResultsView::LinesChanged() {
    ++generation_;
    ++relayouts_;
    // Byte counts bound the widths from above and cost no decoding of a million lines.
    widestLineBytes_ = 0;
    if (table_ != nullptr) {
        // Every row is as wide as the header, whose rule has one byte a character.
        shownTableLines_ = table_->LineCount();
        // These values are what FollowTableCount and paintEvent compare against to decide when to
        // call this again.
        shownTableWidths_ = table_->WidthsVersion();
        widestLineBytes_ = std::max(table_->Line(0).size(), table_->Line(2).size());
    }
    widestLineBytes_ = std::max(widestLineBytes_, lines_->WidestLine());
    seenLayouts_ = lines_->Layouts();
    seenReplacements_ = lines_->Replacements();
    seenLines_ = LineCount();
    const int last = std::max(0, LineCount() - 1);
    TextPosition caret = caret_;
    caret.line = std::min(caret.line, last);
    caret.column = std::min(caret.column, LineLength(caret.line));
    // The anchor collapses onto the clamped caret, so any selection is dropped by a full relayout.
    anchor_ = caret_ = caret;
    UpdateScrollBars();
    viewport()->update();
    // Unlike FollowRun, followers are always told, whether or not the caret moved.
    CaretMoved();
}

void ResultsView::CaretMoved() {
    // The accessibility event is built only while assistive technology is active, since asking for
    // the cursor position may measure lines.
    if (QAccessible::isActive()) {
        if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(this)) {
            if (QAccessibleTextInterface* text = accessible->textInterface()) {
                QAccessibleTextCursorEvent event(this, text->cursorPosition());
                QAccessible::updateAccessibility(&event);
            }
        }
    }
    emit caretMoved();
}

void ResultsView::Clear() {
    lines_->Clear();
    table_.reset();
    tableCount_.stop();
    // Caret and anchor are reset before LinesChanged, so its clamping starts from the origin.
    caret_ = anchor_ = {};
    LinesChanged();
}

void ResultsView::SetSqlHighlighting(bool on) {
    highlight_ = on;
    viewport()->update();
}

void ResultsView::UpdateScrollBars() {
    // Example: a 300 px viewport with 15 px lines gives 20 lines a page; 1000 lines then scroll
    // from 0 to 980.
    const int pageLines = std::max(1, viewport()->height() / LineHeight());
    verticalScrollBar()->setRange(0, std::max(0, LineCount() - pageLines));
    verticalScrollBar()->setPageStep(pageLines);
    verticalScrollBar()->setSingleStep(1);
    const qreal charWidth = CharWidth();
    const auto contentWidth =
        static_cast<qint64>(static_cast<qreal>(widestLineBytes_) * charWidth) + 2 * kTextMargin;
    const int textWidth = viewport()->width() - kGutterWidth;
    // Example: 200 bytes at 8 px per character plus margins is 1608 px; with 255 px of text room
    // the range is 1353. The cap keeps the cast to int in range.
    const auto range = std::clamp<qint64>(contentWidth - textWidth, 0, 1 << 30);
    horizontalScrollBar()->setRange(0, static_cast<int>(range));
    horizontalScrollBar()->setPageStep(std::max(1, textWidth));
    horizontalScrollBar()->setSingleStep(qRound(charWidth));
}

void ResultsView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void ResultsView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QPalette& colours = palette();
    painter.fillRect(viewport()->rect(), colours.color(QPalette::Button));
    const int height = LineHeight();
    const int first = verticalScrollBar()->value();
    // Two extra lines cover the partly shown line at the bottom and the remainder lost in the
    // integer division.
    const int count = viewport()->height() / height + 2;
    if (table_ != nullptr) {
        // Rows read now may widen columns: read them before any is painted, so that all lines
        // in sight share the widths, and lay them out again afterwards.
        for (int line = first; line < std::min(LineCount(), first + count); ++line) {
            // Placing the rows in sight lets the table measure them, which may raise its widths
            // version.
            table_->Placed(line);
        }
        if (table_->WidthsVersion() != shownTableWidths_) {
            // Queued, so the relayout runs after this paint rather than changing scroll ranges in
            // the middle of it.
            QMetaObject::invokeMethod(this, &ResultsView::LinesChanged, Qt::QueuedConnection);
        }
    }
    // Horizontal scrolling shifts every line left by the scroll bar's value in pixels.
    const int textLeft = kGutterWidth + kTextMargin - horizontalScrollBar()->value();
    for (int line = first; line < std::min(LineCount(), first + count); ++line) {
        PaintLine(painter, line, (line - first) * height, textLeft);
    }
    // The gutter is painted last so that the text scrolls beneath it.
    painter.fillRect(QRect(0, 0, kGutterWidth, viewport()->height()),
                     colours.color(QPalette::Window));
    painter.setPen(colours.color(QPalette::Dark));
    painter.drawLine(kGutterWidth - 1, 0, kGutterWidth - 1, viewport()->height());
    painter.setFont(gutterFont_);
    painter.setPen(colours.color(QPalette::WindowText));
    for (int line = first; line < std::min(LineCount(), first + count); ++line) {
        const QRect box(0, (line - first) * height, kGutterWidth - 4, height);
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter, QString::number(line + 1));
    }
}

void ResultsView::PaintLine(QPainter& painter, int line, int top, int textLeft) const {
    const std::string bytes = table_ != nullptr ? table_->Line(line)
                                                : lines_->Line(static_cast<std::size_t>(line));
    const QString text = ToQt(bytes);
    const int height = LineHeight();
    const qreal charWidth = CharWidth();
    const QRect row(kGutterWidth, top, viewport()->width() - kGutterWidth, height);
    // Layers are drawn in order: caret line background, then selection, then text, then the caret
    // bar, each painting over the one before.
    if (line == caret_.line) painter.fillRect(row, kCaretLine);
    // Positions compare by line, then by column, so from is whichever of anchor and caret comes
    // first in the text.
    const TextPosition from = std::min(anchor_, caret_);
    const TextPosition to = std::max(anchor_, caret_);
    if (HasSelection() && line >= from.line && line <= to.line) {
        const int start = line == from.line ? from.column : 0;
        // A selected line break shows as one selected blank after the line.
        const int end = line == to.line ? to.column : static_cast<int>(text.size()) + 1;
        painter.fillRect(
            QRectF(textLeft + start * charWidth, top, (end - start) * charWidth, height),
            palette().color(QPalette::Highlight));
    }
    const int baseline = top + fontMetrics().ascent();
    const QColor plain = palette().color(QPalette::ButtonText);
    painter.setFont(font());
    // Each run is drawn at its own column, so colours never shift the characters after them.
    auto draw = [&](int start, int length, const QColor& colour) {
        if (length <= 0) return;
        painter.setPen(colour);
        painter.drawText(QPointF(textLeft + start * charWidth, baseline), text.mid(start, length));
    };
    // Gaps between coloured runs are drawn plain. Example: with runs at 0 to 6 and 7 to 10, it
    // draws 0 to 6 coloured, 6 to 7 plain, 7 to 10 coloured, then the rest plain.
    int column = 0;
    if (highlight_) {
        for (const ColouredRun& run : ColourSqlLine(bytes)) {
            draw(column, run.start - column, plain);
            draw(run.start, run.length, run.colour);
            column = run.start + run.length;
        }
    }
    draw(column, static_cast<int>(text.size()) - column, plain);
    // The caret bar only shows while the view has focus; the focus events below repaint for that.
    if (line == caret_.line && hasFocus()) {
        painter.fillRect(QRectF(textLeft + caret_.column * charWidth, top, 1, height), plain);
    }
}

TextPosition ResultsView::PositionAt(const QPoint& point) const {
    const qreal charWidth = CharWidth();
    TextPosition position;
    position.line = std::clamp(verticalScrollBar()->value() + point.y() / LineHeight(), 0,
                               std::max(0, LineCount() - 1));
    const int x = point.x() - kGutterWidth - kTextMargin + horizontalScrollBar()->value();
    // Rounds to the nearest character boundary: with 8 px characters, x = 13 gives (13 + 4) / 8 =
    // 2, so a click past a character's middle lands after it.
    position.column =
        std::clamp(static_cast<int>((x + charWidth / 2) / charWidth), 0, LineLength(position.line));
    return position;
}

QRect ResultsView::CharacterBox(TextPosition position) const {
    const qreal charWidth = CharWidth();
    const int left = kGutterWidth + kTextMargin - horizontalScrollBar()->value();
    const int top = (position.line - verticalScrollBar()->value()) * LineHeight();
    // Uses the same left edge as paintEvent, so the box lines up with the painted character.
    return QRect(left + qRound(position.column * charWidth), top, qRound(charWidth), LineHeight());
}

void ResultsView::SetCaret(TextPosition position, bool extendSelection) {
    // Lines are clamped first, because the column's upper bound is the length of the clamped line.
    position.line = std::clamp(position.line, 0, std::max(0, LineCount() - 1));
    position.column = std::clamp(position.column, 0, LineLength(position.line));
    caret_ = position;
    // Without extending, the anchor follows the caret and any selection ends.
    if (!extendSelection) anchor_ = position;
    EnsureCaretVisible();
    viewport()->update();
    CaretMoved();
}

void ResultsView::EnsureCaretVisible() {
    QScrollBar& v = *verticalScrollBar();
    if (caret_.line < v.value()) v.setValue(caret_.line);
    // Scrolls only as far as needed: a caret below the page puts its line at the bottom edge, not
    // at the top.
    if (caret_.line >= v.value() + v.pageStep()) v.setValue(caret_.line - v.pageStep() + 1);
    const qreal charWidth = CharWidth();
    QScrollBar& h = *horizontalScrollBar();
    const int x = qRound(caret_.column * charWidth);
    const int step = qRound(charWidth);
    if (x < h.value()) h.setValue(x);
    // Keeps one character width of room after the caret, so the caret bar shows at the right edge.
    if (x > h.value() + h.pageStep() - step) h.setValue(x - h.pageStep() + step);
}

QString ResultsView::SelectedText() const {
    const TextPosition from = std::min(anchor_, caret_);
    const TextPosition to = std::max(anchor_, caret_);
    QStringList parts;
    // Reads through LineText, so it works the same for a shown table; with no selection it gives
    // one empty part.
    for (int line = from.line; line <= to.line; ++line) {
        const QString text = LineText(line);
        const int start = line == from.line ? from.column : 0;
        const int end = line == to.line ? to.column : static_cast<int>(text.size());
        parts << text.mid(start, end - start);
    }
    return parts.join(u'\n');
}

void ResultsView::SelectAll() {
    anchor_ = {};
    const int last = std::max(0, LineCount() - 1);
    // The caret goes to the end of the last line, so the selection covers all text from the
    // origin.
    caret_ = {last, LineLength(last)};
    viewport()->update();
    CaretMoved();
}

void ResultsView::Copy() const {
    if (!HasSelection()) return;
    if (table_ != nullptr) {
        const int from = std::min(caret_.line, anchor_.line);
        const int to = std::max(caret_.line, anchor_.line);
        // This limit is checked before any row is placed, so an oversized copy costs no reading.
        if (to - from + 1 > kMostCopiedTableLines) {
            emit copyRefused(
                QStringLiteral("Not copied: select at most %L1 lines of a table's data")
                    .arg(kMostCopiedTableLines));
            return;
        }
        // Rows in the middle are placed once the count has indexed them; a copy does not hand
        // over blanks for rows it could not place yet.
        auto placed = [&] {
            for (int line = from; line <= to; ++line) {
                if (!table_->Placed(line)) return false;
            }
            return true;
        };
        // Read once, before any wait, so the message below matches the state that decided the
        // refusal.
        const bool cancelled = table_->Pages().CountCancelled();
        // Reached when some row is not placed yet: a cancelled count refuses at once; otherwise it
        // waits up to two seconds on the count and tries placing again.
        if (!placed() && (cancelled || !(table_->Pages().WaitForCount(std::chrono::seconds(2)) &&
                                         placed()))) {
            if (cancelled) {
                emit copyRefused(QStringLiteral(
                    "Not copied: counting the table was cancelled; show its data again to copy "
                    "these rows"));
                return;
            }
            emit copyRefused(QStringLiteral(
                "Not copied: the table is still being counted; copy again when it is"));
            return;
        }
        // With the header the copy is the table's text, whose widths every row decides.
        if (from < TableLines::kHeadLines && cancelled && !table_->WidthsSettled()) {
            emit copyRefused(QStringLiteral(
                "Not copied: measuring the table's columns was cancelled; show its data again "
                "to copy its header"));
            return;
        }
        if (from < TableLines::kHeadLines &&
            !table_->WaitForWidths(std::chrono::seconds(2))) {
            emit copyRefused(QStringLiteral(
                "Not copied: the table's columns are still being measured; copy again when "
                "they are"));
            return;
        }
    }
    QApplication::clipboard()->setText(SelectedText());
}

void ResultsView::keyPressEvent(QKeyEvent* event) {
    // Takes in rows written since the last tick, so the move starts from lines the caret knows
    // about.
    CatchUp();
    if (event->matches(QKeySequence::Copy)) {
        Copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
        return;
    }
    const bool extend = event->modifiers().testFlag(Qt::ShiftModifier);
    const bool control = event->modifiers().testFlag(Qt::ControlModifier);
    TextPosition to = caret_;
    const int page = verticalScrollBar()->pageStep();
    switch (event->key()) {
        case Qt::Key_Up:
            --to.line;
            break;
        case Qt::Key_Down:
            ++to.line;
            break;
        case Qt::Key_PageUp:
            to.line -= page;
            break;
        case Qt::Key_PageDown:
            to.line += page;
            break;
        case Qt::Key_Left:
            if (to.column > 0) {
                --to.column;
            } else if (to.line > 0) {
                --to.line;
                to.column = LineLength(to.line);
            }
            break;
        case Qt::Key_Right:
            if (to.column < LineLength(to.line)) {
                ++to.column;
            } else if (to.line + 1 < LineCount()) {
                ++to.line;
                to.column = 0;
            }
            break;
        case Qt::Key_Home:
            to.column = 0;
            if (control) to.line = 0;
            break;
        case Qt::Key_End:
            if (control) to.line = LineCount() - 1;
            to.column = LineLength(std::max(0, to.line));
            break;
        default:
            QAbstractScrollArea::keyPressEvent(event);
            return;
    }
    // Vertical moves keep the column where they can: with the caret at column 30 and Down going to
    // a line of length 10, the column becomes 10. The line is clamped only for measuring, since
    // SetCaret clamps it afterwards.
    if (to.line != caret_.line && event->key() != Qt::Key_End && event->key() != Qt::Key_Home &&
        event->key() != Qt::Key_Left && event->key() != Qt::Key_Right) {
        to.column = std::min(caret_.column,
                             LineLength(std::clamp(to.line, 0, std::max(0, LineCount() - 1))));
    }
    SetCaret(to, extend);
}

void ResultsView::mousePressEvent(QMouseEvent* event) {
    CatchUp();
    if (event->button() == Qt::LeftButton) {
        // Shift with a click extends the selection from the anchor instead of starting a new one.
        SetCaret(PositionAt(event->position().toPoint()),
                 event->modifiers().testFlag(Qt::ShiftModifier));
    }
}

void ResultsView::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons().testFlag(Qt::LeftButton)) {
        // Dragging always extends, using the anchor set by the press.
        SetCaret(PositionAt(event->position().toPoint()), true);
    }
}

void ResultsView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Repaints so that the caret bar appears; it is painted only while the view has focus.
    viewport()->update();
}

void ResultsView::focusOutEvent(QFocusEvent* event) {
    // Repaints so that the caret bar disappears.
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

}  // namespace tabellon
