#pragma once

#include <QObject>

class QAction;
class QMainWindow;
class QMdiArea;
class QMenu;

namespace tabellon {

// The keys a multiple-document program answers wherever the focus is in its frame, editors
// included: Ctrl+Tab and Ctrl+F6 go to the next child window, Ctrl+Shift+Tab and
// Ctrl+Shift+F6 to the previous one, Ctrl+F4 closes the active child. The keys are claimed
// before any widget sees them, so an editor never takes them as its own (Tab stays a tab).
class MdiKeys : public QObject {
  public:
    MdiKeys(QMainWindow& frame, QMdiArea& area);
    ~MdiKeys() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // The command of a key, or null when the key is none of ours.
    void (*CommandOf(int key, Qt::KeyboardModifiers modifiers) const)(QMdiArea&);
    bool FocusInFrame() const;

    QMainWindow& frame_;
    QMdiArea& area_;
};

// The lower part of the Window menu: entries that step through the child windows and close
// the active one, showing their keys, and below them one checkable entry per open child, the
// active one checked, rebuilt each time the menu opens.
class WindowList : public QObject {
  public:
    WindowList(QMenu& menu, QMdiArea& area);

    QAction* nextEntry;
    QAction* previousEntry;
    QAction* closeEntry;

  private:
    void Rebuild();

    QMenu& menu_;
    QMdiArea& area_;
    QAction* listStart_;
};

}  // namespace tabellon
