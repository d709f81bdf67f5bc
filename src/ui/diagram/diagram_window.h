#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "diagram/schema_diagram.h"

class QGraphicsScene;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressDialog;
class QTimer;

namespace tabellon {

class DataModule;
class DiagramBoxItem;
class DiagramLinkItem;
class DiagramView;

namespace diagram {
class LayoutJob;
}

// What the diagram asks of the windows around it, and its file dialog, replaceable so that its
// commands run without a user.
struct DiagramCommands {
    std::function<void(const std::string& table)> ShowData;
    std::function<void(const std::string& table)> ShowDefinition;
    std::function<void(const std::string& table)> AddToBuilder;
    // Asks for the file an export is written to, given the suggested name's suffix ("svg" or
    // "png"); empty on cancel.
    std::function<std::string(const std::string& suffix)> ChooseFile;
    std::function<void(const std::string& message)> ShowError;
};

// The schema diagram: every table and view of the database as a box, every foreign key as a
// line between the columns, laid out by Graphviz on a thread of its own. A layout that takes
// longer than half a second shows its progress with Cancel, which leaves the boxes in rows.
class DiagramWindow : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kProgressDelayMilliseconds = 500;

    DiagramWindow(DataModule& data, DiagramCommands commands, QWidget* parent = nullptr);
    ~DiagramWindow() override;

    DiagramCommands& Commands() { return commands_; }
    DiagramView& View() const { return *view_; }
    QGraphicsScene& Scene() const { return *scene_; }
    const diagram::SchemaDiagram& Schema() const { return schema_; }
    // The box of the named table or view; null when there is none.
    DiagramBoxItem* BoxNamed(const std::string& name) const;
    const std::vector<DiagramLinkItem*>& Links() const { return links_; }
    bool LayoutPending() const { return job_ != nullptr; }
    // How long a layout runs before its progress shows.
    void SetProgressDelay(int milliseconds) { progressDelay_ = milliseconds; }

    // The diagram as an SVG document or a PNG image, at the view's current zoom.
    QByteArray SvgBytes() const;
    QByteArray PngBytes() const;
    // Asks for a file and writes the diagram into it; false when cancelled or failed.
    bool ExportSvg();
    bool ExportPng();

  signals:
    void laidOut();

  private:
    void Read();
    void PollLayout();
    void CancelLayout();
    void Place(const std::vector<QPointF>& corners);
    std::vector<QPointF> Rows() const;
    void DrawLinks();
    void ShowBoxMenu(DiagramBoxItem* box, QPoint globalPosition);
    bool Export(const std::string& suffix, const QByteArray& bytes);

    DataModule& data_;
    DiagramCommands commands_;
    diagram::SchemaDiagram schema_;
    QGraphicsScene* scene_;
    DiagramView* view_;
    QLabel* hint_;
    QMenu* boxMenu_;
    std::vector<DiagramBoxItem*> boxes_;
    std::vector<DiagramLinkItem*> links_;
    std::unique_ptr<diagram::LayoutJob> job_;
    QTimer* poll_;
    QProgressDialog* progress_ = nullptr;
    int waitedMilliseconds_ = 0;
    int progressDelay_ = kProgressDelayMilliseconds;
    std::string menuBox_;
};

// Opens the diagram of the connected database in the area.
QMdiSubWindow* OpenDiagramWindow(QMdiArea& area, DataModule& data, DiagramCommands commands);

}  // namespace tabellon
