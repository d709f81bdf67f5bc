/*
 * Recognises the engine's message for a damaged database file and offers an integrity check. The
 * check's report opens in a new SQL window that holds the check's command as its text.
 * TellsOfDamage works on one message or on any line of a list.
 */
#include "ui/sqlwindow/integrity_check.h"

#include <QMessageBox>
#include <algorithm>

#include "text/text_util.h"
#include "services/data/integrity_report.h"
#include "ui/sqlwindow/sql_window.h"

namespace tabellon {

const char* const kIntegrityCheck = "PRAGMA integrity_check";

// A plain substring search, so the phrase may sit anywhere inside a longer message.
bool TellsOfDamage(std::string_view message) {
    return message.find("database disk image is malformed") != std::string_view::npos;
}

bool TellsOfDamage(const std::vector<std::string>& lines) {
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string& line) { return TellsOfDamage(line); });
}

void OfferIntegrityCheck(QWidget* parent, QMdiArea& area, DataModule& data, AppContext& context) {
    QMessageBox question(QMessageBox::Question, QStringLiteral("Damaged database"),
                         QStringLiteral("The database file is damaged (database disk image is "
                                        "malformed).\nCheck its integrity now?"),
                         QMessageBox::Yes | QMessageBox::No, parent);
    question.setObjectName(QStringLiteral("integrityQuestion"));
    if (question.exec() == QMessageBox::Yes) OpenIntegrityReport(area, data, context);
}

void OpenIntegrityReport(QMdiArea& area, DataModule& data, AppContext& context) {
    // The report's lines are joined into one text for the result window.
    OpenResultWindow(area, data, context, kIntegrityCheck, JoinLines(IntegrityReport(data)));
}

}  // namespace tabellon
