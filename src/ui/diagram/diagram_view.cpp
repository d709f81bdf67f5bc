/*
 * Shows the diagram scene with rubber-band selection and zooms by a uniform scale transform.
 * ZoomBy and FitToWindow keep the scale between kMinZoom and kMaxZoom, and Zoom reads the
 * horizontal scale back. Right presses and the keyboard menu request both go through
 * RequestBoxMenu, which emits boxMenuRequested for the topmost box under a point.
 */
#include "ui/diagram/diagram_view.h"

#include <QContextMenuEvent>
#include <QGraphicsItem>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "ui/diagram/diagram_items.h"

namespace tabellon {

DiagramView::DiagramView(QGraphicsScene* scene, QWidget* parent) : QGraphicsView(scene, parent) {
    setObjectName(QStringLiteral("diagramView"));
    setDragMode(QGraphicsView::RubberBandDrag);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setFocusPolicy(Qt::StrongFocus);
}

void DiagramView::ZoomBy(double factor) {
    // The new scale is clamped, and setTransform replaces the whole transform with a plain scale;
    // at 0.05, zooming out by 0.8 stays at 0.05.
    const double zoom = std::clamp(Zoom() * factor, kMinZoom, kMaxZoom);
    setTransform(QTransform::fromScale(zoom, zoom));
}

void DiagramView::FitToWindow() {
    const QRectF bounds = scene()->itemsBoundingRect().adjusted(-10, -10, 10, 10);
    if (bounds.isEmpty()) return;
    fitInView(bounds, Qt::KeepAspectRatio);
    // A small schema is shown at its natural size rather than blown up.
    if (Zoom() > 1) setTransform(QTransform());
    if (Zoom() < kMinZoom) setTransform(QTransform::fromScale(kMinZoom, kMinZoom));
}

void DiagramView::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QGraphicsView::wheelEvent(event);
        return;
    }
    // One wheel notch is 120 units; two notches zoom by 1.25² = 1.5625, and smaller deltas from
    // fine wheels give fractional steps.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps != 0) ZoomBy(std::pow(kStep, steps));
    event->accept();
}

void DiagramView::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        switch (event->key()) {
            case Qt::Key_Plus:
            // Ctrl with "=" counts as Ctrl+plus, so zooming in needs no Shift where "+" is a
            // shifted key.
            case Qt::Key_Equal:
                ZoomBy(kStep);
                return;
            case Qt::Key_Minus:
                ZoomBy(1 / kStep);
                return;
            case Qt::Key_0:
                FitToWindow();
                return;
            default:
                break;
        }
    }
    QGraphicsView::keyPressEvent(event);
}

void DiagramView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::RightButton) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    // The right press is not passed to the base view, so it neither changes the selection nor
    // starts a rubber band.
    RequestBoxMenu(event->position().toPoint());
    event->accept();
}

void DiagramView::contextMenuEvent(QContextMenuEvent* event) {
    // A right click opened the menu on its press already; from the keyboard the menu belongs
    // to the selected box.
    if (event->reason() != QContextMenuEvent::Keyboard) return;
    const QList<QGraphicsItem*> selected = scene()->selectedItems();
    if (selected.isEmpty()) return;
    // The menu is placed at the centre of the first selected item, mapped into view coordinates.
    RequestBoxMenu(mapFromScene(selected.front()->sceneBoundingRect().center()));
}

void DiagramView::RequestBoxMenu(QPoint at) {
    // items() lists the topmost item first; lines are skipped by the cast, and nothing is emitted
    // when no box is under the point.
    for (QGraphicsItem* item : items(at)) {
        if (auto* box = dynamic_cast<DiagramBoxItem*>(item)) {
            emit boxMenuRequested(box, viewport()->mapToGlobal(at));
            return;
        }
    }
}

}  // namespace tabellon
