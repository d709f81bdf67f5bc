#pragma once

#include <QLine>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "builder/builder_model.h"

class QAbstractButton;

namespace tabellon {

class FieldDrag;
class TableBoxWidget;

// The builder's scrolling surface: holds the table boxes and the relations' markers as child
// widgets and paints the relation lines beneath them. Mirrors the model it owns.
class BuilderCanvas : public QWidget, public builder::BuilderListener {
    Q_OBJECT

  public:
    static constexpr int kSize = 2500;
    static constexpr int kMarkerSize = 12;

    explicit BuilderCanvas(QWidget* parent = nullptr);
    ~BuilderCanvas() override;

    builder::BuilderModel& Model() { return model_; }
    // Places a box where it covers none of the others; null when the table has one.
    TableBoxWidget* AddTableBox(const std::string& table, const std::vector<std::string>& fields);
    TableBoxWidget* BoxWidget(const builder::TableBox& box) const;
    QAbstractButton* Marker(const builder::Relation& relation) const;
    // The line between the two joined rows, in canvas coordinates.
    QLine RelationLine(const builder::Relation& relation) const;
    // Lines are not drawn while a box is moved or resized.
    bool LinesEnabled() const { return linesEnabled_; }
    // Markers and lines follow boxes that were moved by the program.
    void RefreshLines() { Tracking(false); }

    // A marker was clicked.
    std::function<void(const builder::Relation&, QAbstractButton& marker)> onMarkerClicked;
    // Destroys the box widget whose own control closed it, once that control's event is over.
    std::function<void(QObject* box)> release;
    // A box has left the model.
    std::function<void()> boxClosed;

    void RelationAdded(const builder::Relation& relation) override;
    void RelationChanged(const builder::Relation& relation) override;
    void RelationRemoved(const builder::Relation& relation) override;
    void BoxClosed(const builder::TableBox& box, bool deferred) override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int RowOffset(const TableBoxWidget& box, const builder::Side& side) const;
    void PlaceMarker(const builder::Relation& relation);
    void Tracking(bool active);

    builder::BuilderModel model_{this};
    std::map<const builder::TableBox*, TableBoxWidget*> boxes_;
    std::map<const builder::Relation*, QAbstractButton*> markers_;
    std::unique_ptr<FieldDrag> drag_;
    bool linesEnabled_ = true;
};

}  // namespace tabellon
