#pragma once

#include <QObject>
#include <string>

#include "services/data/data_module.h"

class QLabel;
class QStatusBar;
class QTimer;
class QWidget;

namespace tabellon {

// The question asked before the program leaves a database with an open transaction: commit,
// roll back, or stay (Cancel).
TransactionChoice AskTransactionEnd(QWidget* parent, const std::string& database);

// The question asked when the program is closed while a command runs: true to cancel the command
// and quit, false to keep it running (the default, also on Escape).
bool AskCancelRunningCommand(QWidget* parent);

// The status bar's note that a transaction is open, kept up to date while the program runs: the
// engine is asked a few times a second whenever no command holds the data module.
class TransactionStatus : public QObject {
    Q_OBJECT
  public:
    TransactionStatus(DataModule& data, QStatusBar& bar);
    // Asks the engine now.
    void Update();

    static constexpr const char* kOpenText =
        "Transaction open: COMMIT or ROLLBACK to end it";
    static constexpr int kPollMilliseconds = 200;

  private:
    DataModule& data_;
    QLabel* label_;
    QTimer* timer_;
};

}  // namespace tabellon
