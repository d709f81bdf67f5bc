#pragma once

#include <QAccessibleWidget>
#include <vector>

namespace tabellon {

class ResultsView;

// The results view as assistive technology reads it: its whole text (lines joined by line
// feeds), the caret and the selection as offsets into that text, and its lines as line
// boundaries. Reads only through the view's line access, so it follows whatever holds the lines.
class ResultsAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit ResultsAccessible(ResultsView* view);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(QAccessible::Text kind) const override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;

  private:
    ResultsView& View() const;
    // Where each line begins in the whole text; rebuilt when the lines have changed.
    const std::vector<qint64>& LineStarts() const;
    int LineOfOffset(int offset) const;
    int OffsetOf(int line, int column) const;

    mutable std::vector<qint64> starts_;
    mutable quint64 generation_ = ~quint64{0};
    mutable quint64 relayouts_ = ~quint64{0};
};

// Makes every results view answer through ResultsAccessible; installed once.
void InstallResultsAccessibility();

}  // namespace tabellon
