#include "ui/main/window_arrange.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace tabellon {

void TileHorizontally(QMdiArea& area) {
    QList<QMdiSubWindow*> children;
    for (QMdiSubWindow* child : area.subWindowList(QMdiArea::StackingOrder)) {
        if (child->isVisible() && !child->isMinimized()) children.append(child);
    }
    if (children.isEmpty()) return;
    const QRect client = area.viewport()->rect();
    const int count = static_cast<int>(children.size());
    const int height = client.height() / count;
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* child = children.at(i);
        if (child->isMaximized()) child->showNormal();
        // The last child takes the pixels the division left over.
        const int h = i == count - 1 ? client.height() - height * i : height;
        child->setGeometry(0, height * i, client.width(), h);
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
