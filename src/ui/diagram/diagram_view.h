#pragma once

#include <QGraphicsView>

namespace tabellon {

class DiagramBoxItem;

// The diagram's scrolling surface. Ctrl with the wheel zooms about the pointer; Ctrl+plus,
// Ctrl+minus and Ctrl+0 (fit to the window) zoom from the keyboard.
class DiagramView : public QGraphicsView {
    Q_OBJECT

  public:
    static constexpr double kStep = 1.25;
    static constexpr double kMinZoom = 0.05;
    static constexpr double kMaxZoom = 8;

    explicit DiagramView(QGraphicsScene* scene, QWidget* parent = nullptr);

    double Zoom() const { return transform().m11(); }
    void ZoomBy(double factor);
    void FitToWindow();

  signals:
    // A right click (or the menu key) on a box.
    void boxMenuRequested(DiagramBoxItem* box, QPoint globalPosition);

  protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void RequestBoxMenu(QPoint at);
};

}  // namespace tabellon
