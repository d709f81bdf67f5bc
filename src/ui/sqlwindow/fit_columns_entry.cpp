#include "ui/sqlwindow/fit_columns_entry.h"

#include <QAction>
#include <QMenu>

#include "services/data/data_module.h"

namespace tabellon {

// Adds a checkable entry bound to the data module's FitColumns. The entry is refreshed each time
// the menu opens and is disabled while the module is busy.
QAction* AddFitColumnsEntry(QMenu& menu, DataModule& data) {
    QAction* action = menu.addAction(QStringLiteral("Fit columns to the data"));
    action->setObjectName(QStringLiteral("fitColumnsEntry"));
    action->setCheckable(true);
    action->setChecked(data.FitColumns);
    // Every window's entry shows the one value, whichever window changed it last.
    QObject::connect(&menu, &QMenu::aboutToShow, action, [action, &data] {
        action->setChecked(data.FitColumns);
        action->setEnabled(!data.Busy());
    });
    QObject::connect(action, &QAction::toggled, action, [&data](bool on) {
        // A toggle made while the module is busy changes only the check mark; the next opening of
        // the menu puts it back.
        if (!data.Busy()) data.FitColumns = on;
    });
    return action;
}

}  // namespace tabellon
