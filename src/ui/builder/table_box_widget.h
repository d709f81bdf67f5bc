#pragma once

#include <QFrame>
#include <QPoint>
#include <functional>

#include "builder/builder_model.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QToolButton;

namespace tabellon {

// The panel of one placed table on the canvas: title, check list of fields, status line and
// close button. Moved by dragging the panel or its title, resized from its bottom-right corner.
class TableBoxWidget : public QFrame {
    Q_OBJECT

  public:
    static constexpr int kCorner = 16;
    static constexpr int kMinWidth = 88;
    static constexpr int kMinHeight = 128;

    struct Callbacks {
        // Moving or resizing started (lines off) or ended (lines on and redrawn).
        std::function<void(bool active)> tracking;
        // The close button or Delete in the field list.
        std::function<void(TableBoxWidget&)> close;
    };

    TableBoxWidget(builder::TableBox& box, Callbacks callbacks, QWidget* canvas);

    // Null once the box has left the model; the widget then only waits to be destroyed.
    builder::TableBox* Box() const { return box_; }
    void Detach();
    QListWidget& List() const { return *list_; }
    // The model's selected row follows the list's current row.
    void SyncSelection();
    // The list's check marks show the model's, after the model changed them itself.
    void ShowMarks();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum class Tracking { None, Move, Resize };

    int FittingWidth();
    bool InCorner(QPoint position) const;
    void ShowCorner(QPoint position);
    void ItemChanged(QListWidgetItem* item);
    void SetTracking(Tracking tracking);

    builder::TableBox* box_;
    Callbacks callbacks_;
    QLabel* title_;
    QListWidget* list_;
    QLabel* status_;
    QToolButton* close_;
    Tracking tracking_ = Tracking::None;
    QPoint pressGlobal_;
    QPoint pressPos_;
};

}  // namespace tabellon
