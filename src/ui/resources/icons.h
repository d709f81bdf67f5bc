#pragma once

#include <QIcon>

namespace tabellon {

// Pictures of the tree's image slots (3 table, 4 view, 10 field, 11 index, 12 primary key,
// 14 trigger); other slots give an empty icon.
QIcon TreeIcon(int slot);
// Pictures of the main window's tool buttons and pop-up entries, slots 0 to 8.
QIcon ToolIcon(int slot);
// The 32 x 32 program icon.
QIcon ProgramIcon();

}  // namespace tabellon
