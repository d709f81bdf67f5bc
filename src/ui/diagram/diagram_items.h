#pragma once

#include <QFont>
#include <QGraphicsObject>
#include <QGraphicsPathItem>
#include <QPainterPath>
#include <vector>

#include "diagram/schema_diagram.h"

namespace tabellon {

class DiagramLinkItem;

// A table or view of the diagram: a caption and one line per column, key columns marked with
// the tree's key picture and the declared types in a second column. Moved with the mouse; its
// lines follow.
class DiagramBoxItem : public QGraphicsObject {
    Q_OBJECT

  public:
    DiagramBoxItem(const diagram::DiagramBox& box, const QFont& font);

    const diagram::DiagramBox& Box() const { return box_; }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget) override;
    // Where a line to the column meets the box: on its left or right edge, at the column's line,
    // in scene coordinates.
    QPointF ColumnAnchor(int column, bool rightEdge) const;
    void AddLink(DiagramLinkItem* link) { links_.push_back(link); }

  protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

  private:
    diagram::DiagramBox box_;
    QFont font_;
    QFont captionFont_;
    qreal lineHeight_;
    qreal width_;
    qreal typeColumn_;
    std::vector<DiagramLinkItem*> links_;
};

// A foreign key's column pair: a line from the referencing column to the referenced one, ending
// in an arrow at the referenced side. The keys of one table differ in colour.
class DiagramLinkItem : public QGraphicsPathItem {
  public:
    DiagramLinkItem(DiagramBoxItem& child, int childColumn, DiagramBoxItem& parent,
                    int parentColumn, const QColor& colour);
    // Draws the line again between the boxes' current places.
    void Follow();
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option,
               QWidget* widget) override;
    // The two boxes' column lines the link joins, for readers that check where it runs.
    QPointF Start() const { return start_; }
    QPointF End() const { return end_; }

  private:
    DiagramBoxItem& child_;
    DiagramBoxItem& parent_;
    int childColumn_;
    int parentColumn_;
    QPainterPath arrow_;
    QPointF start_;
    QPointF end_;
};

}  // namespace tabellon
