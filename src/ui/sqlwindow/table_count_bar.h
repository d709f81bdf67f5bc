#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

namespace tabellon {

class ResultsView;

// While a table shown from its pages is still counted and measured in the background, a bar
// above the results says so and offers Cancel; the rows stay browsable meanwhile, and what was
// counted stays an estimate after a cancel. A small table settles before the bar would show.
class TableCountBar : public QWidget {
    Q_OBJECT
  public:
    explicit TableCountBar(ResultsView& view, QWidget* parent = nullptr);

    // The shown table's count and measure are stopped.
    void Cancel();

  private:
    void Follow();

    ResultsView& view_;
    QLabel* text_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QTimer timer_;
};

}  // namespace tabellon
