#include "ui/sqlwindow/menu_keys.h"

#include <QAction>
#include <QMenu>

namespace tabellon {

void ShowMenuKeys(QMenu& popup) {
    const struct {
        const char* entry;
        QKeySequence keys;
    } shown[] = {
        {"RunSQLcommand1", QKeySequence(Qt::Key_F3)},
        {"Loadfromfile1", QKeySequence(Qt::Key_F4)},
        {"Savetofile1", QKeySequence(Qt::Key_F5)},
        {"CopytoEdit1", QKeySequence(Qt::Key_F8)},
        {"Copy1", QKeySequence(QKeySequence::Copy)},
        {"Paste1", QKeySequence(QKeySequence::Paste)},
        {"SelectAll1", QKeySequence(QKeySequence::SelectAll)},
    };
    for (const auto& entry : shown) {
        auto* action = popup.findChild<QAction*>(QString::fromLatin1(entry.entry));
        if (action == nullptr) continue;
        action->setShortcut(entry.keys);
        action->setShortcutContext(Qt::WidgetShortcut);
    }
}

}  // namespace tabellon
