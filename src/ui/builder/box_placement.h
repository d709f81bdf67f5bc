#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace tabellon {

// Where a new table box of the given size goes on the canvas so that it covers none of the
// boxes there: the first free place, row by row from the top left, beside or below the boxes,
// within the visible width when there is room in it, else anywhere on the canvas.
QPoint FreeBoxPlace(const QList<QRect>& boxes, QSize size, int visibleWidth, QSize canvas);

}  // namespace tabellon
