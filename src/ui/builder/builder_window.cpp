/*
 * Builds the visual SELECT builder window and wires its parts: a hint strip, a scroll area holding
 * the canvas, and a label for the clauses that a read-back SELECT keeps as text. Commands arrive
 * through the Insert and F3 shortcuts, the right-click pop-up, and the AddTable and ShowSelect
 * calls. Picking a table and editing a join go through the replaceable dialogs. The window follows
 * CommandActivity and holds back table insertion while any command runs. It also filters the mouse
 * events of every widget below it so that a right click offers the pop-up. OpenBuilderWindow puts
 * a new window into an MDI area and queues the first activation's offer of the picker.
 */
#include "ui/builder/builder_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include "builder/table_catalogue.h"
#include "services/data/notifications.h"
#include "ui/builder/builder_canvas.h"
#include "ui/builder/table_box_widget.h"
#include "ui/child_placement.h"
#include "ui/qt_text.h"
#include "ui/run/command_activity.h"

namespace tabellon {

namespace {

const QString kCaption =
    QStringLiteral("SQL builder - INS-insert table, drag/drop-set join, F3-create select SQL");
const QString kHints = QStringLiteral(
    "   Press RightClick for Menu  |  INSERT Insert Table  |  F3 Create Select SQL  |  "
    "Drag+Drop - Join Tables");
const QString kHeldHint = QStringLiteral(
    "   Another window's command is running: Insert Table is back once it has ended");

QLabel* HintStrip(QWidget* parent) {
    auto* strip = new QLabel(kHints, parent);
    strip->setObjectName(QStringLiteral("hintStrip"));
    // The strip keeps one fixed height whatever text it shows.
    strip->setFixedHeight(17);
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    // The strip's background takes the palette's base colour, the one used by input fields, and
    // its text is dark red.
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    palette.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
    strip->setPalette(palette);
    return strip;
}

}  // namespace

BuilderDialogs& DefaultBuilderDialogs() {
    // A single shared instance, created on first use. Each window copies it in its constructor, so
    // later changes reach only windows created after them.
    static BuilderDialogs dialogs;
    return dialogs;
}

BuilderWindow::BuilderWindow(DataModule& data, OpenSqlFunction openSql, QWidget* parent)
    : QWidget(parent),
      data_(data),
      openSql_(std::move(openSql)),
      dialogs_(DefaultBuilderDialogs()) {
    setObjectName(QStringLiteral("builderWindow"));
    setWindowTitle(kCaption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QLabel* strip = HintStrip(this);
    layout->addWidget(strip);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("canvasScroll"));
    // Created without a parent: setWidget makes the scroll area take it over.
    canvas_ = new BuilderCanvas;
    scroll->setWidget(canvas_);
    layout->addWidget(scroll);
    // The clauses a SELECT read back keeps as text; they follow the joins of the next SELECT.
    kept_ = new QLabel(this);
    kept_->setObjectName(QStringLiteral("keptClauses"));
    kept_->setTextFormat(Qt::PlainText);
    kept_->setWordWrap(true);
    // Hidden until ShowKept finds a clause to show.
    kept_->hide();
    layout->addWidget(kept_);

    // A box closed by its own control goes once that control's event is over.
    canvas_->release = [](QObject* box) { box->deleteLater(); };
    // The kept clauses are shown again after every box that leaves the model.
    canvas_->boxClosed = [this] { ShowKept(); };
    canvas_->onMarkerClicked = [this](const builder::Relation& relation, QAbstractButton& marker) {
        EditJoin(relation, marker);
    };

    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("builderPopup"));
    QAction* insert = popup_->addAction(QStringLiteral("Insert Table"));
    insert->setObjectName(QStringLiteral("insertTableEntry"));
    connect(insert, &QAction::triggered, this, &BuilderWindow::InsertTableAtCursor);
    QAction* create = popup_->addAction(QStringLiteral("Create Select SQL"));
    create->setObjectName(QStringLiteral("createSelectEntry"));
    connect(create, &QAction::triggered, this, &BuilderWindow::CreateSelect);
    // Placing a table reads the catalogue, which a running command holds until it ends. (The
    // SELECT goes to a new SQL window, which waits for the command itself.)
    auto followRuns = [insert, strip] {
        const bool held = CommandActivity::Instance().Running();
        insert->setEnabled(!held);
        strip->setText(held ? kHeldHint : kHints);
    };
    connect(&CommandActivity::Instance(), &CommandActivity::runningChanged, this, followRuns);
    // Called once now, so the entry and the strip are already right when the window opens during a
    // running command.
    followRuns();

    // Insert and F3 work wherever the focus is in the window, in a box's field list too.
    auto* insertKey = new QShortcut(QKeySequence(Qt::Key_Insert), this,
                                    [this] { InsertTable(OuterTopLeft() + QPoint(8, 44)); });
    insertKey->setObjectName(QStringLiteral("insertTableKey"));
    // With this context the key works whenever the focus is in this window or one of its children,
    // but not from other MDI windows.
    insertKey->setContext(Qt::WidgetWithChildrenShortcut);
    auto* createKey = new QShortcut(QKeySequence(Qt::Key_F3), this, [this] { CreateSelect(); });
    createKey->setObjectName(QStringLiteral("createSelectKey"));
    createKey->setContext(Qt::WidgetWithChildrenShortcut);
    // Filtering starts with the window itself. Widgets added later are picked up by the ChildAdded
    // branch of eventFilter.
    WatchRightClicks(*this);
}

BuilderWindow::~BuilderWindow() {
    // Cut first, so a runningChanged signal can no longer reach the lambda that touches the menu
    // entry and the strip while the window is being destroyed.
    disconnect(&CommandActivity::Instance(), nullptr, this, nullptr);
}

QPoint BuilderWindow::OuterTopLeft() const {
    // Inside an MDI frame, the frame's own corner is mapped to the screen. Otherwise the top-level
    // window's frame geometry, title bar included, is used.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        return frame->mapToGlobal(QPoint(0, 0));
    }
    return window()->frameGeometry().topLeft();
}

void BuilderWindow::OfferTableOnFirstActivation() {
    // The flag is cleared before anything else, so every later activation returns at the check
    // above.
    if (!firstActivation_) return;
    firstActivation_ = false;
    // A window that already holds boxes, from AddTable or ShowSelect, gets no offer.
    if (!canvas_->Model().Boxes().empty()) return;
    InsertTable(OuterTopLeft() + QPoint(32, 32));
}

bool BuilderWindow::AddTable(const std::string& table) {
    // The same guards the picker path has: nothing while a command runs, and one box per table.
    if (CommandActivity::Instance().Running() || canvas_->Model().HasBox(table)) return false;
    const std::optional<builder::CatalogueTable> found = builder::FindTable(data_, table);
    if (!found) return false;
    // The box takes the name and fields as the catalogue returns them, not the name as the caller
    // spelled it.
    return canvas_->AddTableBox(found->name, found->fields) != nullptr;
}

void BuilderWindow::ShowSelect(const builder::ReadSelect& read) {
    // PlaceRead creates boxes through this callback, which hands back null when the canvas refuses
    // one.
    builder::PlaceRead(read, canvas_->Model(), [this](const builder::CatalogueTable& table) {
        TableBoxWidget* widget = canvas_->AddTableBox(table.name, table.fields);
        return widget ? widget->Box() : nullptr;
    });
    // Side by side in rows of four rather than on the picker's diagonal, where each box would
    // hide the rows of the one before and the lines between them.
    int place = 0;
    for (const auto& box : canvas_->Model().Boxes()) {
        TableBoxWidget* widget = canvas_->BoxWidget(*box);
        if (widget == nullptr) continue;
        widget->ShowMarks();
        // Place 5, with boxes 200 by 150, goes to column 1 of row 1: x = 24 + 1*248 = 272 and y =
        // 24 + 1*198 = 222.
        widget->move(24 + place % 4 * (widget->width() + 48),
                     24 + place / 4 * (widget->height() + 48));
        ++place;
    }
    // These moves were made by the program, not by tracking, so markers and lines are brought up
    // to date here.
    canvas_->RefreshLines();
    ShowKept();
}

void BuilderWindow::ShowKept() {
    const builder::SelectTail& tail = canvas_->Model().Tail();
    QStringList kept;
    // Each non-empty clause gets its keyword back and a line of its own.
    if (!tail.where.empty()) kept << QStringLiteral("WHERE ") + ToQt(tail.where);
    if (!tail.groupBy.empty()) kept << QStringLiteral("GROUP BY ") + ToQt(tail.groupBy);
    if (!tail.orderBy.empty()) kept << QStringLiteral("ORDER BY ") + ToQt(tail.orderBy);
    kept_->setText(kept.join(u'\n'));
    kept_->setVisible(!kept.isEmpty());
}

void BuilderWindow::InsertTable(QPoint topLeft) {
    // Checked again here because followRuns disables only the menu entry; the Insert key still
    // reaches this method while a command runs.
    if (CommandActivity::Instance().Running()) return;
    const std::vector<std::string> names = builder::TableCandidates(data_, canvas_->Model());
    const PickedTable picked = dialogs_.PickTable(this, topLeft, names);
    // Nothing is placed unless the picker ended with OK.
    if (picked.result != TablePicker::kOk) return;
    canvas_->AddTableBox(picked.name, builder::FieldNames(data_, picked.name));
}

void BuilderWindow::InsertTableAtCursor() {
    // The picker's corner goes 8 pixels up and to the left of the mouse pointer.
    InsertTable(QCursor::pos() - QPoint(8, 8));
}

void BuilderWindow::CreateSelect() {
    // Without an opening function, F3 and the menu entry do nothing.
    if (openSql_) openSql_(canvas_->Model().BuildSelect());
}

void BuilderWindow::EditJoin(const builder::Relation& relation, QAbstractButton& marker) {
    // The marker's position within the window, added to the window's outer screen corner, gives
    // the point the join dialog is placed at.
    const QPoint centre = OuterTopLeft() + marker.mapTo(this, QPoint(0, 0));
    const JoinChoice choice = dialogs_.EditJoin(this, centre, relation);
    // Called whatever the dialog's outcome, a cancel included; the model decides what changes.
    canvas_->Model().FinishEditJoin(relation, choice.outcome, choice.kind);
}

void BuilderWindow::WatchRightClicks(QObject& object) {
    object.installEventFilter(this);
    // The recursion covers the whole widget tree below the object. Non-widget children are
    // skipped.
    for (QObject* child : object.children()) {
        if (child->isWidgetType()) WatchRightClicks(*child);
    }
}

bool BuilderWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ChildAdded) {
        // Boxes, their lists and markers come and go: each new widget is watched as well.
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType()) WatchRightClicks(*child);
        // False lets the child event reach the watched object as usual.
        return false;
    }
    // Only mouse presses and context-menu requests matter here; every other event passes through.
    if (type != QEvent::MouseButtonPress && type != QEvent::ContextMenu) return false;
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    // The pop-up and the dialogs are windows of their own.
    if (widget != this && !isAncestorOf(widget)) return false;
    // A right click anywhere in the window, on a box or on the canvas, opens the pop-up.
    if (type == QEvent::ContextMenu) return true;
    // Context-menu events are swallowed above because the pop-up already opens on the press
    // itself. Left and middle presses pass on to the control.
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::RightButton) return false;
    // Consuming the press keeps the control under the mouse from acting on the right click.
    popup_->popup(mouse->globalPosition().toPoint());
    return true;
}

BuilderWindow* LastBuilderWindow(QMdiArea& area) {
    // In this order the most recently activated frame comes last, so the search runs from the
    // back.
    const QList<QMdiSubWindow*> frames = area.subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
        if (auto* builder = qobject_cast<BuilderWindow*>((*frame)->widget())) return builder;
    }
    return nullptr;
}

QMdiSubWindow* OpenBuilderWindow(QMdiArea& area, DataModule& data, OpenSqlFunction openSql) {
    auto* builder = new BuilderWindow(data, std::move(openSql));
    QMdiSubWindow* frame = area.addSubWindow(builder);
    // Closing the frame destroys it together with the builder inside it.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // The frame gets a title, a system menu, and maximise and close buttons, but no minimise
    // button.
    frame->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    PlaceNewChild(area, *frame);
    QObject::connect(
        &area, &QMdiArea::subWindowActivated, builder, [builder, frame](QMdiSubWindow* active) {
            // Activations of other frames are ignored. Because the builder is the context object,
            // the connection ends when the builder is destroyed.
            if (active != frame) return;
            // Offered once the window has been shown, from the event loop.
            QMetaObject::invokeMethod(builder, &BuilderWindow::OfferTableOnFirstActivation,
                                      Qt::QueuedConnection);
        });
    frame->show();
    return frame;
}

}  // namespace tabellon
