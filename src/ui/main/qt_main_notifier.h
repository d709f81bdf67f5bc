#pragma once

#include <QPointer>

#include "services/data/notifications.h"

namespace tabellon {

class MainWindow;

// Hands the core's notifications to the main window through its event queue, so that each runs
// after the command that caused it has returned; a window already gone receives nothing.
class QtMainNotifier : public MainNotifier {
  public:
    explicit QtMainNotifier(MainWindow& mainWindow);

    void SchemaChanged(SchemaChange change) override;

  private:
    QPointer<MainWindow> mainWindow_;
};

}  // namespace tabellon
