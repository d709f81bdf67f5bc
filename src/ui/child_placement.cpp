/*
 * Sets a new MDI child's geometry from the area's viewport: three quarters of it each way, grown
 * to the child's minimum and capped at the viewport, with the top-left stepped down and right by
 * one title-bar height for each other visible, unminimized child.
 */
#include "ui/child_placement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <algorithm>

namespace tabellon {

void PlaceNewChild(QMdiArea& area, QMdiSubWindow& child) {
    const QRect client = area.viewport()->rect();
    if (client.width() < child.minimumWidth() || client.height() < child.minimumHeight()) return;
    const QSize size = QSize(client.width() * 3 / 4, client.height() * 3 / 4)
                           .expandedTo(child.minimumSize())
                           .boundedTo(client.size());
    int others = 0;
    for (QMdiSubWindow* open : area.subWindowList()) {
        if (open != &child && open->isVisible() && !open->isMinimized()) ++others;
    }
    const int step =
        std::max(child.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &child), 16);
    // Past the last step that still fits, the next child starts at the top corner again.
    const int room = std::min(client.width() - size.width(), client.height() - size.height());
    // With an 800 by 600 viewport the size is 600 by 450 and room is 150; a step of 20 gives 8
    // places (0 to 140), and the ninth other child starts at 0 again.
    const int offset = (others % (room / step + 1)) * step;
    child.setGeometry(QRect(QPoint(offset, offset), size));
}

}  // namespace tabellon
