#pragma once

#include <QObject>

#include "services/keeping/command_history.h"

namespace tabellon {

class SqlWindow;

// What happens to SQL windows, for whoever keeps their texts and commands (the main window's
// keeper): any window that opens an SQL window — the main window's commands, the builder —
// is covered without knowing about it.
class SqlWindowEvents : public QObject {
    Q_OBJECT
  public:
    static SqlWindowEvents& Instance();

  signals:
    // A new window, fully made, its text not yet set.
    void opened(SqlWindow* window);
    // The user closes the window (also through Close all); its text is still there.
    void closing(SqlWindow* window);
    // A command of a window has ended.
    void ran(const tabellon::RanCommand& run);
};

}  // namespace tabellon
