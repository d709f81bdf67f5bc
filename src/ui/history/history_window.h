#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace tabellon {

class CommandHistory;

// Takes a command from the history: into the active SQL window's editor (false) or into a new
// window (true).
using TakeCommand = std::function<void(const std::string& command, bool newWindow)>;

// The command history beside the main window: the newest runs first, narrowed to the commands
// holding what is typed into the filter as it is typed; Enter, a double click or a button puts
// the chosen command into the active editor or a new window. Stays open while the user works.
class HistoryWindow : public QDialog {
    Q_OBJECT
  public:
    // The most entries the list shows at once; the filter finds the older ones.
    static constexpr int kShown = 1000;

    HistoryWindow(QWidget& parent, CommandHistory& history, TakeCommand take);

    // Reads the entries again, as the filter says.
    void Refill();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Take(bool newWindow);

    CommandHistory& history_;
    TakeCommand take_;
    QLineEdit* filter_;
    QTreeWidget* list_;
    QPushButton* intoEditor_;
    QPushButton* newWindow_;
};

// Shows the history window of the parent, made on first use, filled afresh.
HistoryWindow* ShowHistoryWindow(QWidget& parent, CommandHistory& history, TakeCommand take);

}  // namespace tabellon
