#pragma once

class QAction;
class QMenu;

namespace tabellon {

class DataModule;

// The pop-up entry "Fit columns to the data": a check mark that shows and sets the data
// module's FitColumns (kept in the settings file), for the results of the next runs. Held back
// while a command runs, which reads the value.
QAction* AddFitColumnsEntry(QMenu& menu, DataModule& data);

}  // namespace tabellon
