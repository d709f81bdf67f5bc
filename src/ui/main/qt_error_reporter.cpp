/*
 * Shows a database error in a modal box. When CheckIntegrity is set and the message tells of
 * damage, an extra button lets the user start that check.
 */
#include "ui/main/qt_error_reporter.h"

#include <QMessageBox>
#include <QPushButton>

#include "ui/qt_text.h"
#include "ui/sqlwindow/integrity_check.h"

namespace tabellon {

void QtErrorReporter::ShowDbError(const std::string& message) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("DB error"), ToQt(message),
                    QMessageBox::Ok);
    QPushButton* check = nullptr;
    // Without a CheckIntegrity function no button is added, so check stays null and the call below
    // cannot reach an empty function.
    if (CheckIntegrity && TellsOfDamage(message)) {
        check = box.addButton(QStringLiteral("Check integrity"), QMessageBox::ActionRole);
        check->setObjectName(QStringLiteral("checkIntegrity"));
    }
    box.exec();
    if (check != nullptr && box.clickedButton() == check) CheckIntegrity();
}

}  // namespace tabellon
