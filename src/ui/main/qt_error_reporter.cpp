#include "ui/main/qt_error_reporter.h"

#include <QMessageBox>

#include "ui/qt_text.h"

namespace tabellon {

void QtErrorReporter::ShowDbError(const std::string& message) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("DB error"), ToQt(message),
                    QMessageBox::Ok);
    box.exec();
}

}  // namespace tabellon
