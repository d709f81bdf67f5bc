#pragma once

#include <QAbstractScrollArea>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

namespace tabellon {

class ResultLines;
class TableLines;
using TextLines = std::vector<std::string>;

// A place in the text: line, and character within it as the widgets count them (UTF-16 units).
struct TextPosition {
    int line = 0;
    int column = 0;
    friend bool operator==(const TextPosition&, const TextPosition&) = default;
    friend auto operator<=>(const TextPosition&, const TextPosition&) = default;
};

// Read-only view over result lines that another part writes (the data module's RunCommand). It
// paints only the lines in sight, each made from the rows when asked for, so a result of any
// length costs no text at all and opens at once. Whoever changes the lines calls LinesChanged
// afterwards; while a command writes them, Follow keeps up with the rows as they arrive.
// Fixed-width font, line-number gutter, button-face background, the caret line in aqua, caret
// and selection by keyboard and mouse, copy and select all; SQL colouring on request.
class ResultsView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit ResultsView(std::shared_ptr<ResultLines> lines, QWidget* parent = nullptr);

    // Every line of the results, made at once: for tests and small texts.
    TextLines Lines() const;
    const ResultLines& Results() const { return *lines_; }
    // The line access every reader of the shown text goes through (copy, the value pane, the
    // accessibility interface), whatever holds the lines underneath: the text lines, or a
    // table's lines made from its pages while a table is shown.
    int LineCount() const;
    QString LineText(int line) const;
    // Re-reads the number and widths of the lines; the caret stays where it is when it still can.
    void LinesChanged();
    // While on, the lines are looked at every kFollowMilliseconds as a command writes them: rows
    // that arrived widen the scroll range, grown widths lay the lines out again, and caret and
    // selection stay. Turned off, the lines are looked at once more, for the closing lines.
    void Follow(bool on);
    static constexpr int kFollowMilliseconds = 50;
    // Empties the store, lets a shown table go and puts the caret at the start.
    void Clear();
    // Shows a table's lines instead of the text lines until Clear; the number of lines follows
    // the table's row count as the count in the background settles it.
    void ShowTable(std::shared_ptr<TableLines> table);
    TableLines* Table() const { return table_.get(); }
    // Lines copied at most at once from a shown table: its text is made line by line when asked
    // for, and a copy of millions of lines would hold it whole.
    static constexpr int kMostCopiedTableLines = 1000000;

    void SetSqlHighlighting(bool on);
    bool SqlHighlighting() const { return highlight_; }

    TextPosition Caret() const { return caret_; }
    // Where the selection began; the caret where nothing is selected.
    TextPosition Anchor() const { return anchor_; }
    // Counts every change of the lines, so that readers may cache what they derive from them.
    quint64 Generation() const { return generation_; }
    // Counts the changes that may alter lines already there; lines added at the end, as a
    // running command adds them, count only in Generation.
    quint64 Relayouts() const { return relayouts_; }
    // The place under a point of the viewport, and the box of a character in the viewport.
    TextPosition PositionAt(const QPoint& point) const;
    QRect CharacterBox(TextPosition position) const;
    void SetCaret(TextPosition position, bool extendSelection = false);
    bool HasSelection() const { return anchor_ != caret_; }
    // The selected text, lines joined by LF.
    QString SelectedText() const;
    void SelectAll();
    void Copy() const;

    static constexpr int kGutterWidth = 45;

  signals:
    // The caret or the selection moved, or the lines changed.
    void caretMoved();
    // A copy of a shown table's lines was refused; the text says why.
    void copyRefused(const QString& why) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    int LineLength(int line) const;
    // Tells the view's followers (and assistive technology) that the caret moved.
    void CaretMoved();
    int LineHeight() const;
    qreal CharWidth() const;
    void UpdateScrollBars();
    void EnsureCaretVisible();
    void PaintLine(QPainter& painter, int line, int top, int textLeft) const;

    // Follows the shown table's row count while it is counted.
    void FollowTableCount();
    // Takes in what a running command wrote since the last look.
    void FollowRun();
    void CatchUp();

    std::shared_ptr<ResultLines> lines_;
    QTimer running_;
    std::uint64_t seenLayouts_ = 0;
    std::uint64_t seenReplacements_ = 0;
    int seenLines_ = 0;
    std::shared_ptr<TableLines> table_;
    QTimer tableCount_;
    std::int64_t shownTableLines_ = 0;
    std::uint64_t shownTableWidths_ = 0;
    QFont gutterFont_;
    TextPosition caret_;
    TextPosition anchor_;
    std::size_t widestLineBytes_ = 0;
    bool highlight_ = false;
    quint64 generation_ = 0;
    quint64 relayouts_ = 0;
};

}  // namespace tabellon
