/*
 * Shows the database schema as movable boxes joined by foreign-key lines in a QGraphicsScene. The
 * constructor builds the button strip, the box menu and the poll timer, then calls Read. Read
 * makes one hidden box item per table or view and hands their sizes and index-pair edges to a
 * LayoutJob. A 20 ms timer polls that job, and PollLayout or CancelLayout passes corner points to
 * Place, which shows the boxes, draws the links and fits the view. Boxes, sizes, corners and link
 * endpoints all share the index order of schema_.boxes. Exports render the padded item bounds at
 * the view's zoom as SVG or PNG bytes.
 */
#include "ui/diagram/diagram_window.h"

#include <QBuffer>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QSvgGenerator>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "diagram/layout_job.h"
#include "services/data/data_module.h"
#include "services/files/file_replace.h"
#include "ui/diagram/diagram_items.h"
#include "ui/diagram/diagram_view.h"
#include "ui/qt_text.h"
#include "ui/resources/icons.h"

namespace tabellon {
namespace {

// Each timer tick adds this much to waitedMilliseconds_, so elapsed time is counted in ticks
// rather than measured: the default 500 ms delay is reached on the 25th tick.
constexpr int kPollMilliseconds = 20;
// Padding around the scene rect and the export area; Rows uses twice this as the gap between boxes
// and between rows.
constexpr qreal kMargin = 16;
// A PNG larger than this many pixels would take gigabytes to draw; SVG has no such limit.
constexpr qreal kMaxPngPixels = 120e6;
// Limit on either side of the PNG, checked together with the pixel limit: 12000 x 10000 is exactly
// 120e6 pixels and passes, while 12000 x 10001 is refused.
constexpr int kMaxPngSide = 32000;

// Eight line colours, picked in DrawLinks by (child * 3 + keyId) % 8; for example child 2 with key
// 1 gives 7, the last colour.
const QColor kLinkColours[] = {
    QColor(0x1f, 0x77, 0xb4), QColor(0xd6, 0x27, 0x28), QColor(0x2c, 0xa0, 0x2c),
    QColor(0x94, 0x67, 0xbd), QColor(0xff, 0x7f, 0x0e), QColor(0x8c, 0x56, 0x4b),
    QColor(0xe3, 0x77, 0xc2), QColor(0x17, 0xbe, 0xcf),
};

// Base text of the hint label; Read appends the note on unresolved keys to it, and later messages
// replace it.
const QString kHint = QStringLiteral(
    "Drag a box to move it; right-click it for its commands. Ctrl+wheel, Ctrl++ and Ctrl+- "
    "zoom, Ctrl+0 fits the window.");

// Adds a named button to the strip, owned by the given widget. Auto-default is off so the button
// never becomes the default button that Enter presses.
QPushButton* AddButton(QHBoxLayout& strip, QWidget& owner, const char* name, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), &owner);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    strip.addWidget(button);
    return button;
}

}  // namespace

DiagramWindow::DiagramWindow(DataModule& data, DiagramCommands commands, QWidget* parent)
    : QWidget(parent), data_(data), commands_(std::move(commands)) {
    setObjectName(QStringLiteral("diagramWindow"));
    setWindowTitle(QStringLiteral("Schema diagram"));
    scene_ = new QGraphicsScene(this);
    view_ = new DiagramView(scene_, this);
    hint_ = new QLabel(kHint, this);
    hint_->setObjectName(QStringLiteral("diagramHint"));
    hint_->setWordWrap(true);
    auto* strip = new QHBoxLayout;
    strip->addWidget(hint_, 1);
    QPushButton* zoomIn = AddButton(*strip, *this, "zoomInButton", "Zoom &in");
    QPushButton* zoomOut = AddButton(*strip, *this, "zoomOutButton", "Zoom &out");
    QPushButton* fit = AddButton(*strip, *this, "fitButton", "&Fit to window");
    QPushButton* svg = AddButton(*strip, *this, "exportSvgButton", "Export &SVG...");
    QPushButton* png = AddButton(*strip, *this, "exportPngButton", "Export &PNG...");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(strip);
    layout->addWidget(view_, 1);
    connect(zoomIn, &QPushButton::clicked, this, [this] { view_->ZoomBy(DiagramView::kStep); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { view_->ZoomBy(1 / DiagramView::kStep); });
    connect(fit, &QPushButton::clicked, view_, &DiagramView::FitToWindow);
    connect(svg, &QPushButton::clicked, this, &DiagramWindow::ExportSvg);
    connect(png, &QPushButton::clicked, this, &DiagramWindow::ExportPng);

    // Each entry calls one member of DiagramCommands through a pointer-to-member. The member is
    // looked up in commands_ when the entry is triggered, so commands replaced through Commands()
    // after construction are the ones that run. An empty command does nothing.
    boxMenu_ = new QMenu(this);
    boxMenu_->setObjectName(QStringLiteral("diagramBoxMenu"));
    const auto addEntry = [this](const char* name, const char* text, int icon,
                                 std::function<void(const std::string&)> DiagramCommands::*command) {
        QAction* action = boxMenu_->addAction(ToolIcon(icon), QString::fromUtf8(text));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, command] {
            const auto& run = commands_.*command;
            // menuBox_ was set by ShowBoxMenu before the menu popped up, so the command receives
            // the name of the right-clicked box.
            if (run) run(menuBox_);
        });
    };
    addEntry("showDataEntry", "Show &data", kToolShowData, &DiagramCommands::ShowData);
    addEntry("showDefinitionEntry", "Show &definition", kToolDefinition,
             &DiagramCommands::ShowDefinition);
    addEntry("addToBuilderEntry", "Add to &builder", kToolBuilder, &DiagramCommands::AddToBuilder);
    connect(view_, &DiagramView::boxMenuRequested, this, &DiagramWindow::ShowBoxMenu);

    // The timer must exist before Read, which starts it, and the hint label must exist before
    // Read, which may rewrite it.
    poll_ = new QTimer(this);
    poll_->setInterval(kPollMilliseconds);
    connect(poll_, &QTimer::timeout, this, &DiagramWindow::PollLayout);
    Read();
}

DiagramWindow::~DiagramWindow() = default;

// Linear search over boxes_; the first box whose name matches wins, and null is returned when none
// does.
DiagramBoxItem* DiagramWindow::BoxNamed(const std::string& name) const {
    for (DiagramBoxItem* box : boxes_)
        if (box->Box().name == name) return box;
    return nullptr;
}

// Boxes are added in schema_.boxes order and stay hidden until Place positions them, so they never
// show stacked at the origin. Sizes are pushed in the same order, which lets the layout's edges
// and returned places refer to boxes by index.
void DiagramWindow::Read() {
    schema_ = diagram::ReadSchemaDiagram(data_);
    data_.Disconnect();
    std::vector<diagram::BoxSize> sizes;
    for (const diagram::DiagramBox& box : schema_.boxes) {
        auto* item = new DiagramBoxItem(box, font());
        item->setVisible(false);
        scene_->addItem(item);
        boxes_.push_back(item);
        sizes.push_back({item->boundingRect().width(), item->boundingRect().height()});
    }
    std::vector<diagram::LayoutEdge> edges;
    for (const diagram::ForeignKeyLink& link : schema_.links) edges.push_back({link.parent, link.child});
    // Only the first unresolved key is named; ", ..." follows when there are more.
    if (!schema_.unresolved.empty()) {
        hint_->setText(kHint + QStringLiteral(" Keys to tables or columns the database lacks are "
                                              "not drawn: ") +
                       ToQt(schema_.unresolved.front()) +
                       (schema_.unresolved.size() > 1 ? QStringLiteral(", ...") : QString()));
    }
    job_ = std::make_unique<diagram::LayoutJob>(std::move(sizes), std::move(edges));
    waitedMilliseconds_ = 0;
    poll_->start();
}

void DiagramWindow::PollLayout() {
    // A tick may still arrive after CancelLayout has dropped the job.
    if (!job_) return;
    if (!job_->Done()) {
        waitedMilliseconds_ += kPollMilliseconds;
        // The dialog is made once, the first time the counted wait reaches progressDelay_. A range
        // of 0 to 0 makes it a busy indicator, and a minimum duration of 0 makes it show at once.
        if (progress_ == nullptr && waitedMilliseconds_ >= progressDelay_) {
            progress_ = new QProgressDialog(
                QStringLiteral("Laying out the diagram of %1 tables and views...")
                    .arg(schema_.boxes.size()),
                QStringLiteral("Cancel"), 0, 0, this);
            progress_->setObjectName(QStringLiteral("layoutProgress"));
            progress_->setWindowModality(Qt::WindowModal);
            progress_->setMinimumDuration(0);
            connect(progress_, &QProgressDialog::canceled, this, &DiagramWindow::CancelLayout);
            progress_->show();
        }
        return;
    }
    // Places and the error are copied out before the job is destroyed on the next line.
    const std::optional<std::vector<diagram::BoxPlace>> places = job_->Places();
    const std::string error = job_->Error();
    job_.reset();
    poll_->stop();
    if (progress_ != nullptr) {
        // Disconnected before deletion so a late canceled signal from the closing dialog no longer
        // reaches CancelLayout.
        progress_->disconnect(this);
        progress_->deleteLater();
        progress_ = nullptr;
    }
    // A failed layout falls back to rows, with the job's error shown in the hint.
    if (!places) {
        hint_->setText(QStringLiteral("The boxes stand in rows: ") + ToQt(error));
        Place(Rows());
        return;
    }
    std::vector<QPointF> corners;
    for (const diagram::BoxPlace& place : *places) corners.emplace_back(place.x, place.y);
    Place(corners);
}

void DiagramWindow::CancelLayout() {
    // If the layout has already finished there is nothing to cancel. The dialog is removed with
    // deleteLater because this runs inside its own canceled signal.
    if (!job_) return;
    job_.reset();
    poll_->stop();
    if (progress_ != nullptr) {
        progress_->deleteLater();
        progress_ = nullptr;
    }
    hint_->setText(QStringLiteral("Layout cancelled: the boxes stand in rows."));
    Place(Rows());
}

// Boxes in rows of about the width that makes the whole roughly square, for a layout that was
// cancelled or failed.
std::vector<QPointF> DiagramWindow::Rows() const {
    // The summed area of the padded boxes sets the row width, at least 800. For example, 100 boxes
    // of 200 x 150 give an area of 3,585,600, a square root of about 1893.6 and a row width of
    // about 2461.6. At 232 per step, eleven boxes would reach 2520, so each row holds ten, 182
    // apart: about 2300 x 1800.
    qreal area = 0;
    for (const DiagramBoxItem* box : boxes_)
        area += (box->boundingRect().width() + kMargin) * (box->boundingRect().height() + kMargin);
    const qreal rowWidth = std::max<qreal>(800, std::sqrt(area) * 1.3);
    std::vector<QPointF> corners;
    qreal x = 0;
    qreal y = 0;
    qreal rowHeight = 0;
    for (const DiagramBoxItem* box : boxes_) {
        const QRectF bounds = box->boundingRect();
        // The x > 0 test keeps a box wider than the row from wrapping onto an empty row; it is
        // placed alone at x = 0.
        if (x > 0 && x + bounds.width() > rowWidth) {
            x = 0;
            y += rowHeight + kMargin * 2;
            rowHeight = 0;
        }
        corners.emplace_back(x, y);
        x += bounds.width() + kMargin * 2;
        rowHeight = std::max(rowHeight, bounds.height());
    }
    return corners;
}

void DiagramWindow::Place(const std::vector<QPointF>& corners) {
    // Corner i belongs to box i; the loop stops at the shorter of the two lists.
    for (std::size_t i = 0; i < boxes_.size() && i < corners.size(); ++i) {
        boxes_[i]->setPos(corners[i]);
        boxes_[i]->setVisible(true);
    }
    // Links are made only after the boxes have their positions. The scene rect is then set from
    // the items so that fitting covers the whole diagram.
    DrawLinks();
    scene_->setSceneRect(scene_->itemsBoundingRect().adjusted(-kMargin, -kMargin, kMargin, kMargin));
    view_->FitToWindow();
    emit laidOut();
}

// link.child and link.parent index boxes_, which follows schema_.boxes order. The link item is
// given both boxes and their column indexes.
void DiagramWindow::DrawLinks() {
    for (const diagram::ForeignKeyLink& link : schema_.links) {
        const QColor& colour =
            kLinkColours[(link.child * 3 + static_cast<std::size_t>(link.keyId)) %
                         std::size(kLinkColours)];
        auto* item = new DiagramLinkItem(*boxes_[link.child], link.childColumn,
                                         *boxes_[link.parent], link.parentColumn, colour);
        scene_->addItem(item);
        links_.push_back(item);
    }
}

void DiagramWindow::ShowBoxMenu(DiagramBoxItem* box, QPoint globalPosition) {
    // The name is stored because popup does not block; the entries read it when triggered.
    menuBox_ = box->Box().name;
    const bool table = box->Box().kind == diagram::BoxKind::Table;
    for (QAction* action : boxMenu_->actions()) {
        // The builder joins tables only.
        if (action->objectName() == QLatin1String("addToBuilderEntry")) action->setEnabled(table);
    }
    boxMenu_->popup(globalPosition);
}

namespace {

// Recomputed from the items at each export, so boxes dragged since the layout are included, padded
// as in Place.
QRectF ExportSource(const QGraphicsScene& scene) {
    return scene.itemsBoundingRect().adjusted(-kMargin, -kMargin, kMargin, kMargin);
}

}  // namespace

QByteArray DiagramWindow::SvgBytes() const {
    const QRectF source = ExportSource(*scene_);
    const QSizeF size = source.size() * view_->Zoom();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size.toSize());
    generator.setViewBox(QRectF(QPointF(), size));
    generator.setTitle(QStringLiteral("Schema diagram"));
    QPainter painter(&generator);
    scene_->render(&painter, QRectF(QPointF(), size), source);
    painter.end();
    return buffer.data();
}

// Returns empty bytes when the zoomed size is empty or over either limit; ExportPng treats empty
// bytes as a diagram too large to export.
QByteArray DiagramWindow::PngBytes() const {
    const QRectF source = ExportSource(*scene_);
    const QSize size = (source.size() * view_->Zoom()).toSize();
    if (size.isEmpty() || size.width() > kMaxPngSide || size.height() > kMaxPngSide ||
        qreal(size.width()) * size.height() > kMaxPngPixels) {
        return {};
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Filled white first because a new QImage's pixels are uninitialised and the scene may not
    // paint every one of them.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    scene_->render(&painter, QRectF(QPointF(), QSizeF(size)), source);
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

bool DiagramWindow::ExportSvg() {
    return Export("svg", SvgBytes());
}

bool DiagramWindow::ExportPng() {
    const QByteArray bytes = PngBytes();
    if (bytes.isEmpty()) {
        if (commands_.ShowError) {
            commands_.ShowError(
                "The diagram is too large for a PNG image at this zoom; zoom out or export SVG.");
        }
        return false;
    }
    return Export("png", bytes);
}

// Returns false with nothing written when there is no file chooser or the user cancels. A failure
// in ReplaceFileContents is passed to ShowError, and only a success updates the hint.
bool DiagramWindow::Export(const std::string& suffix, const QByteArray& bytes) {
    if (!commands_.ChooseFile) return false;
    const std::string path = commands_.ChooseFile(suffix);
    if (path.empty()) return false;
    try {
        ReplaceFileContents(path, std::string_view(bytes.constData(), std::size_t(bytes.size())));
    } catch (const std::exception& failure) {
        if (commands_.ShowError) commands_.ShowError(failure.what());
        return false;
    }
    hint_->setText(QStringLiteral("Diagram written to ") + ToQt(path));
    return true;
}

QMdiSubWindow* OpenDiagramWindow(QMdiArea& area, DataModule& data, DiagramCommands commands) {
    auto* window = new DiagramWindow(data, std::move(commands));
    QMdiSubWindow* frame = area.addSubWindow(window);
    // WA_DeleteOnClose on the frame means closing the frame destroys the frame and the diagram
    // with it.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowIcon(ToolIcon(kToolDiagram));
    // Most of the free client area: a diagram wants room.
    const QSize room = area.viewport()->size();
    // Ninety percent of the viewport, at least 480 x 360; for example, a 1000 x 600 viewport gives
    // a 900 x 540 frame.
    frame->resize(std::max(480, room.width() * 9 / 10), std::max(360, room.height() * 9 / 10));
    frame->show();
    // Keyboard focus goes to the view rather than to the first button of the strip.
    window->View().setFocus();
    return frame;
}

}  // namespace tabellon
