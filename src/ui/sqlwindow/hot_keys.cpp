/*
 * Filters key events of the watched widgets, checking modifier chords first and then bare F2 to
 * F8. A matched key's ShortcutOverride event is accepted so no application shortcut takes it, and
 * only the KeyPress that follows runs the command.
 */
#include "ui/sqlwindow/hot_keys.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QKeyEvent>

namespace tabellon {
namespace {

bool IsHotKey(int key) {
    return key >= Qt::Key_F2 && key <= Qt::Key_F8;
}

}  // namespace

void HotKeys::Watch(QWidget& editor) {
    editor.installEventFilter(this);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(&editor)) {
        area->viewport()->installEventFilter(this);
    }
}

bool HotKeys::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    if (!press && event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    auto& key = static_cast<QKeyEvent&>(*event);
    // Only these four modifiers count. The keypad flag is masked off, so a keypad key matches a
    // chord the same way as the main key.
    const Qt::KeyboardModifiers modifiers =
        key.modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // The keypad's Enter counts as Return.
    const int chordKey = key.key() == Qt::Key_Enter ? Qt::Key_Return : key.key();
    const auto chord = chords_.find({chordKey, static_cast<int>(modifiers)});
    // While any mouse button is down, a chord key goes on to the editor.
    if (chord != chords_.end() && QGuiApplication::mouseButtons() == Qt::NoButton) {
        key.accept();
        if (press && chord->second) chord->second();
        return true;
    }
    // F2 to F8 with a modifier, or with a mouse button held, pass through like any other key.
    if (!IsHotKey(key.key()) || modifiers != Qt::NoModifier ||
        QGuiApplication::mouseButtons() != Qt::NoButton) {
        return QObject::eventFilter(watched, event);
    }
    if (!press) {
        // Claimed for the key press that follows, so no shortcut elsewhere takes the key.
        key.accept();
        return true;
    }
    const auto command = commands_.find(key.key());
    if (command != commands_.end() && command->second) command->second();
    return true;
}

}  // namespace tabellon
