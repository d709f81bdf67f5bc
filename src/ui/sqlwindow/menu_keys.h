#pragma once

class QMenu;

namespace tabellon {

// Shows beside each entry of the SQL window's pop-up menu the key that runs the same command
// anywhere in the window (F3 Run, F4 Load, ...). The keys themselves are the hot keys' work;
// the entries take them only while the menu itself has the focus.
void ShowMenuKeys(QMenu& popup);

}  // namespace tabellon
