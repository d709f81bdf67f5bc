#include "ui/main/qt_main_notifier.h"

#include "ui/main/main_window.h"

namespace tabellon {

QtMainNotifier::QtMainNotifier(MainWindow& mainWindow) : mainWindow_(&mainWindow) {}

void QtMainNotifier::SchemaChanged(SchemaChange) {
    if (!mainWindow_) return;
    // The window is the context: a call still queued when it is destroyed is dropped with it.
    QMetaObject::invokeMethod(
        mainWindow_, [window = mainWindow_.data()] { window->SchemaChanged(); },
        Qt::QueuedConnection);
}

}  // namespace tabellon
