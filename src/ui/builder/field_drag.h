#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

class QWidget;

namespace tabellon {

class TableBoxWidget;

// Dragging a field row of one box onto a field row of another. Done with the lists' own mouse
// events (press, moves, release) rather than a platform drag, so the gesture runs in the
// window's ordinary event loop: the target row follows the pointer and the drop links the two
// selected rows.
class FieldDrag : public QObject {
  public:
    using Drop = std::function<void(TableBoxWidget& source, TableBoxWidget& target)>;

    FieldDrag(QWidget& canvas, Drop drop);
    ~FieldDrag() override;

    // Starts watching the box's field list.
    void Watch(TableBoxWidget& box);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    TableBoxWidget* BoxOf(QObject* viewport) const;
    // The box whose field list lies under the screen point and may take the drop, or null.
    TableBoxWidget* AcceptingBoxAt(QPoint global) const;
    void Hover(QPoint global);
    void Finish(bool drop);

    QWidget& canvas_;
    Drop drop_;
    QPointer<TableBoxWidget> source_;
    QPointer<TableBoxWidget> target_;
    QPoint pressGlobal_;
    bool dragging_ = false;
};

}  // namespace tabellon
