#include "ui/main/qt_main_notifier.h"

#include <QCoreApplication>

#include "ui/main/main_notify_event.h"

namespace tabellon {

void QtMainNotifier::PostMainNotify(int code, std::intptr_t param) {
    if (mainWindow_) {
        QCoreApplication::postEvent(mainWindow_, new MainNotifyEvent(code, param));
    }
}

}  // namespace tabellon
