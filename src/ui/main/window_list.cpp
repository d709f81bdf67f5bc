/*
 * Two helpers for the Window menu share the three area commands below. MdiKeys is an
 * application-wide event filter: it maps Ctrl+Tab, Ctrl+F6, Ctrl+Shift+Tab, Ctrl+Shift+F6 and
 * Ctrl+F4 to those commands whenever the focus is inside the frame and no popup or modal dialog is
 * up. WindowList adds menu entries that run the same commands and show their keys. Below them it
 * keeps a list of the child windows, which it deletes and rebuilds on each aboutToShow of the
 * menu.
 */
#include "ui/main/window_list.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace tabellon {
namespace {

using AreaCommand = void (*)(QMdiArea&);

// These functions are the shared commands: CommandOf hands them out by pointer for the keys, and
// the menu entries call the same ones, so a key and its entry always do the same thing.
void Next(QMdiArea& area) {
    area.activateNextSubWindow();
}
void Previous(QMdiArea& area) {
    area.activatePreviousSubWindow();
}
void CloseActive(QMdiArea& area) {
    area.closeActiveSubWindow();
}

// Only these four modifiers decide a command; others, such as KeypadModifier, are masked off
// before the exact comparisons in CommandOf.
constexpr Qt::KeyboardModifiers kModifierMask =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// A caption as one line of a menu: "&" would turn into an access mark, a line break or a tab
// would break the entry.
QString MenuCaption(QString caption) {
    // Example: a title "A&B" becomes "A&&B", which the menu shows as "A&B" instead of underlining
    // B.
    caption.replace(u'&', QStringLiteral("&&"));
    for (QChar& c : caption) {
        // Each control or format character is replaced in place by U+FFFD, so the caption keeps
        // its length and stays on one line.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) {
            c = QChar(0xFFFD);
        }
    }
    return caption;
}

}  // namespace

MdiKeys::MdiKeys(QMainWindow& frame, QMdiArea& area) : QObject(&frame), frame_(frame), area_(area) {
    // The filter sits on the application rather than the frame, so it sees each key event before
    // the widget that has the focus; the destructor removes it again.
    qApp->installEventFilter(this);
}

MdiKeys::~MdiKeys() {
    qApp->removeEventFilter(this);
}

AreaCommand MdiKeys::CommandOf(int key, Qt::KeyboardModifiers modifiers) const {
    // The comparisons below are exact: Ctrl+Alt+Tab matches neither ctrl nor ctrlShift and gives
    // null, so the key goes its normal way.
    modifiers &= kModifierMask;
    const bool ctrl = modifiers == Qt::ControlModifier;
    const bool ctrlShift = modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    if ((key == Qt::Key_Tab || key == Qt::Key_F6) && ctrl) return &Next;
    // Shift turns Tab into Backtab before the key arrives.
    if ((key == Qt::Key_Backtab || key == Qt::Key_Tab || key == Qt::Key_F6) && ctrlShift) {
        return &Previous;
    }
    if (key == Qt::Key_F4 && ctrl) return &CloseActive;
    return nullptr;
}

// Dialogs and open menus keep their own keys.
bool MdiKeys::FocusInFrame() const {
    if (QApplication::activePopupWidget() != nullptr ||
        QApplication::activeModalWidget() != nullptr)
        return false;
    QWidget* focused = QApplication::focusWidget();
    // The focus may be in another top-level window or absent; in both cases the key is left alone.
    return focused != nullptr && focused->window() == &frame_;
}

bool MdiKeys::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Other event types and non-widget receivers pass through untouched.
    if ((type != QEvent::KeyPress && type != QEvent::ShortcutOverride) || !watched->isWidgetType())
        return false;
    auto& key = static_cast<QKeyEvent&>(*event);
    const AreaCommand command = CommandOf(key.key(), key.modifiers());
    // Returning false here lets every key that is not ours reach its widget unchanged.
    if (command == nullptr || !FocusInFrame()) return false;
    // Claimed as an override, so that the press comes here instead of starting a shortcut.
    key.accept();
    // The press passes the application's filters once per widget it is delivered to.
    if (type == QEvent::KeyPress && watched == QApplication::focusWidget()) command(area_);
    // Returning true stops both the override and the press; a press filtered for any receiver
    // other than the focus widget is swallowed without running the command a second time.
    return true;
}

WindowList::WindowList(QMenu& menu, QMdiArea& area) : QObject(&menu), menu_(menu), area_(area) {
    // The keys are MdiKeys' work; the entries only show them.
    const auto addEntry = [this](const char* name, const char* caption, QKeySequence keys,
                                 AreaCommand command) {
        QAction* action = menu_.addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        // WidgetShortcut limits the shortcut to the menu itself, so the key text shows in the
        // entry while presses in the frame are handled by MdiKeys alone.
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, [this, command] { command(area_); });
        return action;
    };
    menu_.addSeparator();
    nextEntry = addEntry("NextWindow", "&Next window", QKeySequence(Qt::CTRL | Qt::Key_F6), &Next);
    previousEntry = addEntry("PreviousWindow", "&Previous window",
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), &Previous);
    closeEntry =
        addEntry("CloseWindow", "Cl&ose window", QKeySequence(Qt::CTRL | Qt::Key_F4), &CloseActive);
    // Everything after this separator belongs to Rebuild and is deleted on each showing.
    listStart_ = menu_.addSeparator();
    listStart_->setObjectName(QStringLiteral("WindowListStart"));
    connect(&menu_, &QMenu::aboutToShow, this, &WindowList::Rebuild);
}

void WindowList::Rebuild() {
    const QList<QAction*> actions = menu_.actions();
    // The action list was taken before the loop, so removing entries does not shift the indices
    // being walked.
    for (qsizetype i = actions.indexOf(listStart_) + 1; i < actions.size(); ++i) {
        menu_.removeAction(actions[i]);
        delete actions[i];
    }
    const QList<QMdiSubWindow*> children = area_.subWindowList(QMdiArea::CreationOrder);
    // With no child windows the separator is hidden, so the menu ends without an empty section.
    listStart_->setVisible(!children.isEmpty());
    QMdiSubWindow* active = area_.activeSubWindow();
    for (qsizetype i = 0; i < children.size(); ++i) {
        QMdiSubWindow* child = children[i];
        // The first nine take their number as access key.
        const QString number =
            i < 9 ? QStringLiteral("&%1 ").arg(i + 1) : QStringLiteral("%1 ").arg(i + 1);
        QAction* entry = menu_.addAction(number + MenuCaption(child->windowTitle()));
        entry->setObjectName(QStringLiteral("WindowEntry%1").arg(i + 1));
        entry->setCheckable(true);
        entry->setChecked(child == active);
        connect(entry, &QAction::triggered, &area_, [this, child] {
            // The entry holds a raw pointer, so the lookup skips a child that was closed after the
            // menu was built.
            if (area_.subWindowList().contains(child)) area_.setActiveSubWindow(child);
        });
    }
    const bool any = !children.isEmpty();
    // Next, previous and close are disabled while no child window is open.
    for (QAction* action : {nextEntry, previousEntry, closeEntry}) action->setEnabled(any);
}

}  // namespace tabellon
