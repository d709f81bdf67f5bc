#pragma once

#include <string>
#include <string_view>
#include <vector>

class QMdiArea;
class QWidget;

namespace tabellon {

struct AppContext;
class DataModule;

// The command whose answer says what in the file is damaged.
extern const char* const kIntegrityCheck;

// Whether an engine message says the database file is damaged.
bool TellsOfDamage(std::string_view message);
bool TellsOfDamage(const std::vector<std::string>& lines);

// Asks whether to check the database's integrity ("integrityQuestion", Yes or No); Yes opens the
// report.
void OfferIntegrityCheck(QWidget* parent, QMdiArea& area, DataModule& data, AppContext& context);
// An SQL window holding the check's command and its report (IntegrityReport), to be read,
// copied and saved like any result.
void OpenIntegrityReport(QMdiArea& area, DataModule& data, AppContext& context);

}  // namespace tabellon
