#pragma once

#include <QPointer>
#include <QWidget>

#include "services/notifications.h"

namespace tabellon {

// Posts the notification to the main window through the event queue. The parameter of
// MN_RELEASE is a QObject*, destroyed by the main window when the event is handled.
class QtMainNotifier : public MainNotifier {
  public:
    explicit QtMainNotifier(QWidget& mainWindow) : mainWindow_(&mainWindow) {}

    void PostMainNotify(int code, std::intptr_t param) override;

  private:
    QPointer<QWidget> mainWindow_;
};

}  // namespace tabellon
