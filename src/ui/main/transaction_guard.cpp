/*
 * Provides the questions shown before leaving a database with an open transaction or quitting
 * while a command runs, and a status bar note about an open transaction. TransactionStatus polls
 * the data module on a repeating timer and updates its label only while no command holds the
 * module.
 */
#include "ui/main/transaction_guard.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "ui/qt_text.h"

namespace tabellon {

TransactionChoice AskTransactionEnd(QWidget* parent, const std::string& database) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Open transaction"),
                    "A transaction is open on " + ToQt(database) +
                        ".\nCommit its changes or roll them back?",
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("transactionQuestion"));
    QPushButton* commit = box.addButton(QStringLiteral("Commit"), QMessageBox::AcceptRole);
    commit->setObjectName(QStringLiteral("commitButton"));
    QPushButton* rollBack = box.addButton(QStringLiteral("Roll back"), QMessageBox::DestructiveRole);
    rollBack->setObjectName(QStringLiteral("rollBackButton"));
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // Enter presses Cancel, so neither Commit nor Roll back happens without an explicit click.
    box.setDefaultButton(cancel);
    box.exec();
    if (box.clickedButton() == commit) return TransactionChoice::Commit;
    if (box.clickedButton() == rollBack) return TransactionChoice::RollBack;
    // Escape, closing the box or any other button all count as Cancel.
    return TransactionChoice::Cancel;
}

bool AskCancelRunningCommand(QWidget* parent) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Command running"),
                    QStringLiteral("A command is still running.\n"
                                   "Cancel it and quit, or keep it running?"),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("runningCommandQuestion"));
    QPushButton* quit = box.addButton(QStringLiteral("Cancel command and quit"),
                                      QMessageBox::DestructiveRole);
    quit->setObjectName(QStringLiteral("cancelAndQuitButton"));
    QPushButton* keep = box.addButton(QStringLiteral("Keep running"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("keepRunningButton"));
    // Enter and Escape both land on Keep running, so only a click on the destructive button quits.
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == quit;
}

TransactionStatus::TransactionStatus(DataModule& data, QStatusBar& bar)
    : QObject(&bar), data_(data), label_(new QLabel), timer_(new QTimer(this)) {
    label_->setObjectName(QStringLiteral("transactionStatus"));
    label_->setTextFormat(Qt::PlainText);
    bar.addPermanentWidget(label_);
    timer_->setInterval(kPollMilliseconds);
    connect(timer_, &QTimer::timeout, this, &TransactionStatus::Update);
    timer_->start();
}

void TransactionStatus::Update() {
    // While a command runs the engine belongs to it; the note stays as it was.
    if (data_.Busy()) return;
    const QString text = data_.TransactionOpen() ? QString::fromLatin1(kOpenText) : QString();
    // The label is written only when the text changes, which spares the five polls a second from
    // redrawing it.
    if (label_->text() != text) label_->setText(text);
}

}  // namespace tabellon
