#pragma once

class QMdiArea;
class QMdiSubWindow;

namespace tabellon {

// Gives a new child window a useful size in the free client area, three quarters of it each
// way but never below the child's least size nor beyond the area, stepped down and right from
// the children already open so that their title bars stay in sight. An area not laid out yet
// leaves the child as it is.
void PlaceNewChild(QMdiArea& area, QMdiSubWindow& child);

}  // namespace tabellon
