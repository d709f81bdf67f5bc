#include "ui/main/qt_error_reporter.h"

#include <QMessageBox>

namespace tabellon {

void QtErrorReporter::ShowDbError(const std::string& message) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("DB error"),
                    QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())),
                    QMessageBox::Ok);
    box.exec();
}

}  // namespace tabellon
