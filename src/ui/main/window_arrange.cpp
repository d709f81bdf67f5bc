#include "ui/main/window_arrange.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <algorithm>

namespace tabellon {

void TileHorizontally(QMdiArea& area) {
    QList<QMdiSubWindow*> children;
    for (QMdiSubWindow* child : area.subWindowList(QMdiArea::StackingOrder)) {
        if (child->isVisible() && !child->isMinimized()) children.append(child);
    }
    if (children.isEmpty()) return;
    const QRect client = area.viewport()->rect();
    const int count = static_cast<int>(children.size());
    // Stacked one above the other while each keeps its least height, so that its results stay
    // in sight; more children go into side-by-side columns of such stacks, the first columns
    // taking the one child more.
    // An area too small for that takes as many columns as their least width allows.
    int leastHeight = 1;
    int leastWidth = 1;
    for (const QMdiSubWindow* child : children) {
        leastHeight = std::max(leastHeight, child->minimumHeight());
        leastWidth = std::max(leastWidth, child->minimumWidth());
    }
    const int rowsThatFit = std::max(1, client.height() / leastHeight);
    const int columnsThatFit = std::max(1, client.width() / leastWidth);
    const int columns = std::min((count + rowsThatFit - 1) / rowsThatFit, columnsThatFit);
    const int columnWidth = client.width() / columns;
    int next = 0;
    for (int column = 0; column < columns; ++column) {
        const int rows = count / columns + (column < count % columns ? 1 : 0);
        const int height = client.height() / rows;
        const int left = columnWidth * column;
        // The last column and row take the pixels the division left over.
        const int width = column == columns - 1 ? client.width() - left : columnWidth;
        for (int row = 0; row < rows; ++row, ++next) {
            QMdiSubWindow* child = children.at(next);
            if (child->isMaximized()) child->showNormal();
            const int h = row == rows - 1 ? client.height() - height * row : height;
            child->setGeometry(left, height * row, width, h);
        }
    }
}

void CloseAllSubWindows(QMdiArea& area) {
    QList<QPointer<QMdiSubWindow>> children;
    for (QMdiSubWindow* child : area.subWindowList(QMdiArea::ActivationHistoryOrder)) {
        children.prepend(child);  // the most recently active first
    }
    for (const QPointer<QMdiSubWindow>& child : children) {
        if (child.isNull()) continue;
        if (!child->close()) return;
        QCoreApplication::processEvents();
    }
}

}  // namespace tabellon
