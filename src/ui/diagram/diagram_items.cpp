/*
 * Draws the schema diagram's tables and the foreign-key lines between them. A box measures its
 * caption and columns once when made and paints from those sizes; a link registers with both boxes
 * it joins and computes its curve and arrow from their column anchors. When a box is moved, its
 * itemChange calls Follow on each registered link, which rebuilds the path. Links keep references
 * to their boxes and boxes keep plain pointers to their links, with no removal step.
 */
#include "ui/diagram/diagram_items.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QtMath>
#include <algorithm>

#include "ui/qt_text.h"
#include "ui/resources/icons.h"

namespace tabellon {
namespace {

constexpr qreal kPadding = 6;
constexpr qreal kIconSize = 12;
constexpr qreal kArrowSize = 8;

QColor CaptionColour(diagram::BoxKind kind) {
    return kind == diagram::BoxKind::View ? QColor(0xd8, 0xea, 0xd2) : QColor(0xd4, 0xe1, 0xf5);
}

}  // namespace

DiagramBoxItem::DiagramBoxItem(const diagram::DiagramBox& box, const QFont& font)
    : box_(box), font_(font), captionFont_(font) {
    captionFont_.setBold(true);
    if (box_.kind == diagram::BoxKind::View) captionFont_.setItalic(true);
    const QFontMetricsF metrics(font_);
    const QFontMetricsF captionMetrics(captionFont_);
    // Each line is as tall as the font or the key icon, whichever is taller, plus 2; a font 15
    // high gives 17.
    lineHeight_ = std::max(metrics.height(), kIconSize) + 2;
    qreal names = 0;
    qreal types = 0;
    for (const diagram::DiagramColumn& column : box_.columns) {
        names = std::max(names, metrics.horizontalAdvance(ToQt(column.name)));
        types = std::max(types, metrics.horizontalAdvance(ToQt(column.type)));
    }
    // X where declared types start: padding 6, icon 12, gap 4, widest name, then 12 more; names up
    // to 50 wide give 84.
    typeColumn_ = kPadding + kIconSize + 4 + names + 2 * kPadding;
    const qreal caption = captionMetrics.horizontalAdvance(ToQt(box_.name)) + 2 * kPadding;
    // Width is the widest of type end, caption and 80, rounded up; with types up to 40 wide and a
    // narrow caption, 84 + 40 + 6 = 130.
    width_ = std::ceil(std::max({typeColumn_ + types + kPadding, caption, qreal(80)}));
    // ItemSendsGeometryChanges is needed for itemChange to receive ItemPositionHasChanged, which
    // moves the lines.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges);
    setToolTip(ToQt(box_.name));
}

QRectF DiagramBoxItem::boundingRect() const {
    // Caption plus one line per column plus 4; three columns at 17 give 17 × 4 + 4 = 72.
    return QRectF(0, 0, width_, lineHeight_ * (1 + static_cast<qreal>(box_.columns.size())) + 4);
}

void DiagramBoxItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    // The half-pixel inset keeps the 1-pixel frame inside the bounding rectangle.
    const QRectF frame = boundingRect().adjusted(0.5, 0.5, -0.5, -0.5);
    const QRectF caption(frame.left(), frame.top(), frame.width(), lineHeight_);
    painter->fillRect(frame, Qt::white);
    painter->fillRect(caption, CaptionColour(box_.kind));
    painter->setPen(isSelected() ? QPen(QColor(0x30, 0x60, 0xc0), 2) : QPen(Qt::darkGray));
    painter->drawRect(frame);
    painter->drawLine(caption.bottomLeft(), caption.bottomRight());
    painter->setPen(Qt::black);
    painter->setFont(captionFont_);
    painter->drawText(caption.adjusted(kPadding, 0, -kPadding, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      ToQt(box_.name));
    painter->setFont(font_);
    const QIcon key = TreeIcon(kImagePrimaryKey);
    for (std::size_t i = 0; i < box_.columns.size(); ++i) {
        const diagram::DiagramColumn& column = box_.columns[i];
        // Row i starts below the caption, shifted 2 down to use the extra height boundingRect
        // adds.
        const qreal top = lineHeight_ * static_cast<qreal>(i + 1) + 2;
        // Only columns with a positive key position get the key picture, centred in their line.
        if (column.keyPosition > 0) {
            key.paint(painter, QRect(int(kPadding), int(top + (lineHeight_ - kIconSize) / 2),
                                     int(kIconSize), int(kIconSize)));
        }
        const QRectF name(kPadding + kIconSize + 4, top, typeColumn_, lineHeight_);
        painter->setPen(Qt::black);
        painter->drawText(name, Qt::AlignVCenter | Qt::AlignLeft, ToQt(column.name));
        painter->setPen(Qt::darkGray);
        painter->drawText(QRectF(typeColumn_, top, width_ - typeColumn_ - kPadding, lineHeight_),
                          Qt::AlignVCenter | Qt::AlignLeft, ToQt(column.type));
    }
}

QPointF DiagramBoxItem::ColumnAnchor(int column, bool rightEdge) const {
    // Middle of the column's line; column 0 at a line height of 17 gives 17 × 1.5 + 2 = 27.5.
    const qreal y = lineHeight_ * (column + 1.5) + 2;
    return mapToScene(QPointF(rightEdge ? width_ : 0, y));
}

QVariant DiagramBoxItem::itemChange(GraphicsItemChange change, const QVariant& value) {
    if (change == ItemPositionHasChanged) {
        // Fires only because of ItemSendsGeometryChanges; every registered link is redrawn for the
        // new place.
        for (DiagramLinkItem* link : links_) link->Follow();
    }
    return QGraphicsObject::itemChange(change, value);
}

DiagramLinkItem::DiagramLinkItem(DiagramBoxItem& child, int childColumn, DiagramBoxItem& parent,
                                 int parentColumn, const QColor& colour)
    : child_(child), parent_(parent), childColumn_(childColumn), parentColumn_(parentColumn) {
    setPen(QPen(colour, 1.4));
    // Negative z keeps lines under the boxes.
    setZValue(-1);
    child.AddLink(this);
    // A link to the same box is registered once, so moving that box calls Follow once.
    if (&parent != &child) parent.AddLink(this);
    Follow();
}

void DiagramLinkItem::Follow() {
    const QRectF from = child_.sceneBoundingRect();
    const QRectF to = parent_.sceneBoundingRect();
    QPainterPath path;
    QPointF start;
    QPointF end;
    qreal startDirection;  // +1: the line leaves to the right
    qreal endDirection;
    if (&child_ == &parent_) {
        // A key to its own table loops out of the right edge and back in.
        start = child_.ColumnAnchor(childColumn_, true);
        end = parent_.ColumnAnchor(parentColumn_, true);
        startDirection = endDirection = 1;
    } else if (to.right() + 20 < from.left()) {
        start = child_.ColumnAnchor(childColumn_, false);
        end = parent_.ColumnAnchor(parentColumn_, true);
        startDirection = -1;
        endDirection = 1;
    } else if (from.right() + 20 < to.left()) {
        start = child_.ColumnAnchor(childColumn_, true);
        end = parent_.ColumnAnchor(parentColumn_, false);
        startDirection = 1;
        endDirection = -1;
    } else {
        // Boxes above one another: both ends on the right edge, the line bowing outwards.
        start = child_.ColumnAnchor(childColumn_, true);
        end = parent_.ColumnAnchor(parentColumn_, true);
        startDirection = endDirection = 1;
    }
    // Length of the curve's control handles: half the horizontal distance, at least 40; ends at x
    // 300 and 100 give 100.
    const qreal reach = std::max<qreal>(40, std::abs(end.x() - start.x()) / 2);
    // The curve stops one arrow length outside the end, and the triangle fills the gap from there
    // to the column.
    const QPointF tip = end + QPointF(endDirection * kArrowSize, 0);
    path.moveTo(start);
    path.cubicTo(start + QPointF(startDirection * reach, 0), tip + QPointF(endDirection * reach, 0),
                 tip);
    // The arrow points into the referenced column.
    QPainterPath arrow;
    arrow.moveTo(end);
    arrow.lineTo(tip + QPointF(0, -kArrowSize / 2));
    arrow.lineTo(tip + QPointF(0, kArrowSize / 2));
    arrow.closeSubpath();
    // Called before the stored arrow and ends change, so the scene repaints the old area.
    prepareGeometryChange();
    arrow_ = arrow;
    start_ = start;
    end_ = end;
    // Adding the arrow to the path makes the bounds cover it; paint then draws the whole path
    // unfilled and refills the arrow.
    path.addPath(arrow);
    setPath(path);
}

void DiagramLinkItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen());
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path());
    // The pen colour as brush fills the triangle solid.
    painter->setBrush(pen().color());
    painter->drawPath(arrow_);
}

}  // namespace tabellon
