/*
 * Puts the hot keys' key sequences on the pop-up's entries, found by object name. An entry the
 * menu lacks is skipped.
 */
#include "ui/sqlwindow/menu_keys.h"

#include <QAction>
#include <QMenu>

namespace tabellon {

void ShowMenuKeys(QMenu& popup) {
    const struct {
        const char* entry;
        QKeySequence keys;
    } shown[] = {
        {"runEntry", QKeySequence(Qt::Key_F3)},
        {"loadEntry", QKeySequence(Qt::Key_F4)},
        {"saveEntry", QKeySequence(Qt::Key_F5)},
        {"convertEntry", QKeySequence(Qt::Key_F8)},
        {"copyEntry", QKeySequence(QKeySequence::Copy)},
        {"pasteEntry", QKeySequence(QKeySequence::Paste)},
        {"selectAllEntry", QKeySequence(QKeySequence::SelectAll)},
    };
    for (const auto& entry : shown) {
        auto* action = popup.findChild<QAction*>(QString::fromLatin1(entry.entry));
        if (action == nullptr) continue;
        action->setShortcut(entry.keys);
        // WidgetShortcut lets an entry's key fire only while the menu itself has the focus, so in
        // the editors the hot keys handle the same keys.
        action->setShortcutContext(Qt::WidgetShortcut);
    }
}

}  // namespace tabellon
