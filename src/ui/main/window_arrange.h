#pragma once

class QMdiArea;

namespace tabellon {

// Stacks the child windows one above the other, each across the full width of the area; when
// they would fall below their least height, in side-by-side columns of such stacks.
void TileHorizontally(QMdiArea& area);
// Closes every child window, letting pending events run between closes. A child that refuses
// to close stays and ends the loop, so the command cannot hang.
void CloseAllSubWindows(QMdiArea& area);

}  // namespace tabellon
