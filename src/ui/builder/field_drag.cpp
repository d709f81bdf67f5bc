/*
 * Turns a left press on a field row of one watched box, followed by movement past the platform's
 * drag distance, into a drag that ends by passing the source and target boxes to the Drop
 * callback. eventFilter drives it. A press records the source box and the press point. Later moves
 * start the drag and call Hover, which picks the target and sets the override cursor. The release
 * calls Finish. source_, target_ and dragging_ are the shared state, and Finish clears all three
 * before it calls drop_. Watch must be called for each box whose list should take part.
 */
#include "ui/builder/field_drag.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>

#include "ui/builder/table_box_widget.h"

namespace tabellon {

FieldDrag::FieldDrag(QWidget& canvas, Drop drop) : canvas_(canvas), drop_(std::move(drop)) {}

// The override cursor is pushed only while dragging_ is set, so a drag still running when this
// object goes must pop it to keep the application's cursor stack balanced.
FieldDrag::~FieldDrag() {
    if (dragging_) QApplication::restoreOverrideCursor();
}

void FieldDrag::Watch(TableBoxWidget& box) {
    box.List().viewport()->installEventFilter(this);
}

// Walks up the parent chain from any widget, the argument included, and returns the nearest
// TableBoxWidget, or null when none is found or the argument is null.
TableBoxWidget* FieldDrag::BoxOf(QObject* viewport) const {
    for (QObject* up = viewport; up != nullptr; up = up->parent()) {
        if (auto* box = qobject_cast<TableBoxWidget*>(up)) return box;
    }
    return nullptr;
}

TableBoxWidget* FieldDrag::AcceptingBoxAt(QPoint global) const {
    // A drop needs a source still in the model whose Selected() is at least 1; otherwise every
    // target is refused.
    if (!source_ || !source_->Box() || source_->Box()->Selected() < 1) return nullptr;
    QWidget* under = canvas_.childAt(canvas_.mapFromGlobal(global));
    TableBoxWidget* box = BoxOf(under);
    // BoxOf(null) gives null, so a pointer over bare canvas or outside it is refused like a
    // pointer over the source itself or a detached box.
    if (box == nullptr || box == source_ || !box->Box()) return nullptr;
    QWidget* viewport = box->List().viewport();
    // Only the list area counts, so hovering over the target's title, status line or close button
    // is refused.
    const bool onList = under == viewport || viewport->isAncestorOf(under);
    return onList ? box : nullptr;
}

void FieldDrag::Hover(QPoint global) {
    TableBoxWidget* box = AcceptingBoxAt(global);
    // target_ is set even to null, so a pointer that has left a list leaves no stale target for
    // Finish.
    target_ = box;
    QApplication::changeOverrideCursor(box ? Qt::DragLinkCursor : Qt::ForbiddenCursor);
    if (box == nullptr) return;
    QListWidget& list = box->List();
    // Over empty space below the last row indexAt is invalid and gives row -1, which clears the
    // current row.
    list.setCurrentRow(list.indexAt(list.viewport()->mapFromGlobal(global)).row());
}

void FieldDrag::Finish(bool drop) {
    if (dragging_) QApplication::restoreOverrideCursor();
    // State is copied and cleared before drop_ runs, so the callback finds the filter idle and a
    // press during it starts cleanly; a release that never became a drag passes false and drops
    // nothing.
    TableBoxWidget* source = source_;
    TableBoxWidget* target = target_;
    source_ = nullptr;
    target_ = nullptr;
    dragging_ = false;
    if (drop && source && target) drop_(*source, *target);
}

bool FieldDrag::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The filter sits on the viewport, whose parent is the QListWidget; presses on empty
            // space or with other buttons pass through untouched.
            auto* list = qobject_cast<QListWidget*>(watched->parent());
            if (mouse->button() != Qt::LeftButton || list == nullptr ||
                !list->indexAt(mouse->position().toPoint()).isValid()) {
                return false;
            }
            // The list selects the pressed row first; the drag starts from that row.
            source_ = BoxOf(watched);
            target_ = nullptr;
            pressGlobal_ = mouse->globalPosition().toPoint();
            return false;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (!source_ || !(mouse->buttons() & Qt::LeftButton)) return false;
            const QPoint global = mouse->globalPosition().toPoint();
            if (!dragging_) {
                // The distance is Manhattan: with a start distance of 10, a move 6 right and 3
                // down (9) still counts as the press and is swallowed so the list does not act on
                // it.
                if ((global - pressGlobal_).manhattanLength() < QApplication::startDragDistance()) {
                    return true;
                }
                dragging_ = true;
                QApplication::setOverrideCursor(Qt::ForbiddenCursor);
            }
            Hover(global);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            // Releases with no tracked press, or of another button, go to the list unchanged.
            if (!source_ || static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
                return false;
            }
            // A press and release without movement is a click: the list toggles its mark.
            const bool wasDragging = dragging_;
            Finish(wasDragging);
            return wasDragging;
        }
        default:
            return false;
    }
}

}  // namespace tabellon
