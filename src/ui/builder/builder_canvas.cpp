/*
 * Implements the builder canvas, which owns the builder model and listens to it. When the model
 * reports relations added, changed or removed, or boxes closed, the canvas creates, moves or
 * destroys the matching marker buttons and box widgets, kept in two maps keyed by the model's
 * objects. AddTableBox asks the model first and only then places the widget clear of the others.
 * Lines are painted from the widgets' current geometry. They are hidden while a box is tracked,
 * and when tracking ends every marker moves to its line's midpoint.
 */
#include "ui/builder/builder_canvas.h"

#include <QPainter>
#include <QPushButton>

#include "ui/builder/box_placement.h"
#include "ui/builder/field_drag.h"
#include "ui/builder/table_box_widget.h"
#include "ui/qt_text.h"

namespace tabellon {

BuilderCanvas::BuilderCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("canvas"));
    setFixedSize(kSize, kSize);
    setAutoFillBackground(true);
    // Dropping a field dragged from one box onto another asks the model to link those fields. A
    // box widget that no longer has its model box is ignored.
    drag_ =
        std::make_unique<FieldDrag>(*this, [this](TableBoxWidget& source, TableBoxWidget& target) {
            if (source.Box() && target.Box()) model_.LinkFields(*source.Box(), *target.Box());
        });
}

// The boxes' lists outlive the model while the widgets are torn down; they must not reach it.
BuilderCanvas::~BuilderCanvas() {
    for (auto& [box, widget] : boxes_) widget->Detach();
}

TableBoxWidget* BuilderCanvas::AddTableBox(const std::string& table,
                                           const std::vector<std::string>& fields) {
    builder::TableBox* box = model_.AddTableBox(table, fields);
    // The model returns null when the table already has a box, and then no widget is made.
    if (box == nullptr) return nullptr;
    TableBoxWidget::Callbacks callbacks;
    callbacks.tracking = [this](bool active) { Tracking(active); };
    callbacks.close = [this](TableBoxWidget& widget) { model_.CloseTableBox(*widget.Box()); };
    auto* widget = new TableBoxWidget(*box, std::move(callbacks), this);
    QList<QRect> placed;
    // The geometries are collected before the new widget enters the map, so it is never counted
    // against itself.
    for (const auto& [other, otherWidget] : boxes_) placed << otherWidget->geometry();
    // The scroll area's viewport shows the part of the canvas in sight.
    const int visibleWidth = parentWidget() != nullptr ? parentWidget()->width() : width();
    widget->move(FreeBoxPlace(placed, widget->size(), visibleWidth, size()));
    widget->show();
    boxes_[box] = widget;
    // Watching lets the new box take part in field drags, both as source and as target.
    drag_->Watch(*widget);
    return widget;
}

TableBoxWidget* BuilderCanvas::BoxWidget(const builder::TableBox& box) const {
    const auto found = boxes_.find(&box);
    return found == boxes_.end() ? nullptr : found->second;
}

QAbstractButton* BuilderCanvas::Marker(const builder::Relation& relation) const {
    const auto found = markers_.find(&relation);
    return found == markers_.end() ? nullptr : found->second;
}

// Eight pixels per row below the first third of the box: an approximation of the row's
// place that needs no knowledge of the list's fonts or scrolling.
int BuilderCanvas::RowOffset(const TableBoxWidget& box, const builder::Side& side) const {
    const int index = box.Box() ? box.Box()->IndexOf(side.field) : -1;
    // A field at index 2 in a box 90 pixels high lands 8*2 + 30 = 46 pixels below the box's top. A
    // field that is not found (index -1) gives 30 - 8 = 22.
    return 8 * index + box.height() / 3;
}

QLine BuilderCanvas::RelationLine(const builder::Relation& relation) const {
    const TableBoxWidget* a = BoxWidget(*relation.BoxA);
    const TableBoxWidget* b = BoxWidget(*relation.BoxB);
    // A relation whose boxes have no widgets gives an empty line at the origin.
    if (a == nullptr || b == nullptr) return {};
    return {a->x() + a->width() / 2, a->y() + RowOffset(*a, relation.SideA),
            b->x() + b->width() / 2, b->y() + RowOffset(*b, relation.SideB)};
}

void BuilderCanvas::PlaceMarker(const builder::Relation& relation) {
    QAbstractButton* marker = Marker(relation);
    if (marker == nullptr) return;
    const QLine line = RelationLine(relation);
    // The marker's top-left corner, not its centre, goes to the line's midpoint: a line from (100,
    // 50) to (300, 150) puts it at (200, 100).
    marker->move((line.x1() + line.x2()) / 2, (line.y1() + line.y2()) / 2);
    marker->setToolTip(ToQt(relation.Clause));
}

void BuilderCanvas::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // Nothing is drawn while a box is tracked. Tracking calls update when tracking ends, so the
    // lines come back then.
    if (!linesEnabled_) return;
    QPainter painter(this);
    for (const auto& relation : model_.Relations()) {
        const QColor colour =
            relation->JoinKind == builder::kInnerJoin ? QColor(255, 0, 0) : QColor(0, 0, 255);
        painter.setPen(QPen(colour, 1, Qt::SolidLine));
        painter.drawLine(RelationLine(*relation));
    }
}

void BuilderCanvas::Tracking(bool active) {
    // Markers are not moved during tracking. All of them are placed once, when tracking ends.
    linesEnabled_ = !active;
    if (!active) {
        for (const auto& relation : model_.Relations()) PlaceMarker(*relation);
    }
    update();
}

void BuilderCanvas::RelationAdded(const builder::Relation& relation) {
    auto* marker = new QPushButton(this);
    marker->setObjectName(QStringLiteral("joinMarker"));
    marker->setFixedSize(kMarkerSize, kMarkerSize);
    marker->setFocusPolicy(Qt::NoFocus);
    // The relation is captured by reference. RelationRemoved disconnects this handler before the
    // marker goes, so a removed relation is not reached through it.
    connect(marker, &QPushButton::clicked, this, [this, &relation, marker] {
        if (onMarkerClicked) onMarkerClicked(relation, *marker);
    });
    markers_[&relation] = marker;
    PlaceMarker(relation);
    marker->show();
    update();
}

void BuilderCanvas::RelationChanged(const builder::Relation& relation) {
    PlaceMarker(relation);
    update();
}

// The marker may be the button whose click is being handled: it goes once that is over.
void BuilderCanvas::RelationRemoved(const builder::Relation& relation) {
    if (QAbstractButton* marker = Marker(relation)) {
        marker->disconnect(this);
        marker->hide();
        marker->deleteLater();
    }
    // The key is erased whether or not a marker was found.
    markers_.erase(&relation);
    update();
}

void BuilderCanvas::BoxClosed(const builder::TableBox& box, bool deferred) {
    TableBoxWidget* widget = BoxWidget(box);
    // The entry goes before the widget is destroyed, so no later lookup can return a deleted
    // widget.
    boxes_.erase(&box);
    if (widget == nullptr) return;
    widget->Detach();
    // A deferred close comes from the box's own control, whose event is still being handled. The
    // widget is therefore handed to the release hook or to deleteLater instead of being deleted at
    // once.
    if (deferred && release) {
        release(widget);
    } else if (deferred) {
        widget->deleteLater();
    } else {
        delete widget;
    }
    update();
    // The hook runs once the widget has left the map and is detached, so it sees the canvas
    // without this box.
    if (boxClosed) boxClosed();
}

}  // namespace tabellon
