#pragma once

#include <QWidget>
#include <optional>

class QPlainTextEdit;
class QPushButton;

namespace tabellon {

class ResultsView;

// The whole value of the result cell under the results view's caret: a text in full, a blob as
// its size and its bytes in hex, with Copy. Shown while the caret stands in a cell of a result
// block; reads the cell from the rows the lines are made of.
class ValuePane : public QWidget {
    Q_OBJECT
  public:
    explicit ValuePane(const ResultsView& view, QWidget* parent = nullptr);

    // Reads the cell under the caret again; hides the pane outside every cell.
    void Follow();
    QString Value() const;
    void CopyValue() const;

  private:
    const ResultsView& view_;
    QPlainTextEdit* text_ = nullptr;
    QPushButton* copy_ = nullptr;
};

// The value of the cell under the caret, as the pane shows it; nullopt outside every cell.
std::optional<QString> CellValueUnderCaret(const ResultsView& view);

}  // namespace tabellon
