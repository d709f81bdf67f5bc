// The editors' pop-up menu and the menu of the "Create SQL commands" button.
#include <QAbstractScrollArea>
#include <QMenu>
#include <QMouseEvent>

#include "services/sql/sql_templates.h"
#include "ui/qt_text.h"
#include "ui/sqlwindow/command_editor.h"
#include "ui/sqlwindow/results_view.h"
#include "ui/sqlwindow/fit_columns_entry.h"
#include "ui/sqlwindow/sql_window.h"

namespace tabellon {
namespace {

// Turns a string_view caption or object name into a QString through ToQt.
QString Text(std::string_view text) {
    return ToQt(text);
}

// Adds the template entries to a menu, in the pop-up's captions or the button menu's.
void AddTemplates(QMenu& menu, const std::vector<TemplateMenuEntry>& entries, bool popup,
                  SqlWindow& window) {
    for (const TemplateMenuEntry& entry : entries) {
        // The pop-up and the button menu share one entry tree but show their own captions and
        // object names.
        const std::string_view caption = popup ? entry.popupCaption : entry.buttonCaption;
        const std::string_view name = popup ? entry.popupName : entry.buttonName;
        if (caption.empty()) {
            menu.addSeparator();
        } else if (!entry.children.empty()) {
            QMenu* submenu = menu.addMenu(Text(caption));
            submenu->setObjectName(Text(name));
            // The submenu and the action that opens it carry the same object name, so either can
            // be looked up by it.
            submenu->menuAction()->setObjectName(Text(name));
            AddTemplates(*submenu, entry.children, popup, window);
        } else {
            QAction* action = menu.addAction(Text(caption));
            action->setObjectName(Text(name));
            const SqlTemplate which = entry.which;
            // The template is copied into the lambda by value. Because the window is the
            // connection's context object, the connection goes away with the window.
            QObject::connect(action, &QAction::triggered, &window,
                             [&window, which] { window.applyTemplate(which); });
        }
    }
}

// Adds one captioned, named action that calls the given member function on the window when
// triggered.
QAction* AddEntry(QMenu& menu, const char* name, const char* caption, SqlWindow& window,
                  void (SqlWindow::*command)()) {
    QAction* action = menu.addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromLatin1(name));
    QObject::connect(action, &QAction::triggered, &window, command);
    return action;
}

}  // namespace

// Needs commandEditor_ and resultsView_ already made, since both get the event filter and menu
// hook here. Keeps convertAction_ and fitColumnsAction_ for later enabling.
void SqlWindow::CreatePopupMenu() {
    popupMenu_ = new QMenu(this);
    popupMenu_->setObjectName(QStringLiteral("editorPopup"));
    QMenu& menu = *popupMenu_;
    AddEntry(menu, "runEntry", "Run SQL command", *this, &SqlWindow::runCommand);
    AddEntry(menu, "openInBuilderEntry", "Open in builder", *this, &SqlWindow::openInBuilder);
    AddEntry(menu, "queryPlanEntry", "Query plan", *this, &SqlWindow::showQueryPlan);
    menu.addSeparator();
    AddEntry(menu, "loadEntry", "Load SQL command from file", *this, &SqlWindow::loadCommands);
    AddEntry(menu, "saveEntry", "Save SQL command to file", *this, &SqlWindow::saveCommands);
    menu.addSeparator();
    convertAction_ = AddEntry(menu, "convertEntry", "Convert Results to SQL commands", *this,
                              &SqlWindow::convertResults);
    AddEntry(menu, "exportCsvEntry", "Export results as CSV...", *this,
             &SqlWindow::exportResultsCsv);
    AddEntry(menu, "exportJsonEntry", "Export results as JSON...", *this,
             &SqlWindow::exportResultsJson);
    menu.addSeparator();
    AddTemplates(menu, TemplateMenu(), true, *this);
    menu.addSeparator();
    AddEntry(menu, "copyEntry", "Copy", *this, &SqlWindow::copySelection);
    AddEntry(menu, "pasteEntry", "Paste", *this, &SqlWindow::pasteClipboard);
    menu.addSeparator();
    AddEntry(menu, "selectAllEntry", "Select All", *this, &SqlWindow::selectAll);
    menu.addSeparator();
    fitColumnsAction_ = AddFitColumnsEntry(menu, data_);

    // A separate menu built from the same template list, using the button captions.
    templateMenu_ = new QMenu(this);
    templateMenu_->setObjectName(QStringLiteral("templateMenu"));
    AddTemplates(*templateMenu_, TemplateMenu(), false, *this);

    // The right button opens the menu as it goes down (see eventFilter); the editors' own
    // menus never show, and the menu key reaches the editor that has the focus.
    for (QAbstractScrollArea* editor : {static_cast<QAbstractScrollArea*>(commandEditor_),
                                        static_cast<QAbstractScrollArea*>(resultsView_)}) {
        // The viewport then raises no context-menu event of its own for the right button, so the
        // press reaches eventFilter, which opens the menu on press rather than release.
        editor->viewport()->setContextMenuPolicy(Qt::PreventContextMenu);
        editor->viewport()->installEventFilter(this);
        // The editor itself still asks for a menu on the menu key, through
        // customContextMenuRequested, with a position in its own coordinates, mapped to the screen
        // below.
        editor->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(
            editor, &QWidget::customContextMenuRequested, this,
            [this, editor](const QPoint& at) { openPopupMenu(*editor, editor->mapToGlobal(at)); });
    }
}

// Only right-button presses are taken; every other event goes to the base filter. Returning true
// keeps the press away from the editor, which would otherwise handle it itself.
bool SqlWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress)
        return QMdiSubWindow::eventFilter(watched, event);
    const auto& press = static_cast<QMouseEvent&>(*event);
    if (press.button() != Qt::RightButton) return QMdiSubWindow::eventFilter(watched, event);
    // The filter is installed only on the two viewports, so any watched object other than the
    // results viewport belongs to the command editor.
    QWidget& editor = watched == resultsView_->viewport() ? static_cast<QWidget&>(*resultsView_)
                                                          : static_cast<QWidget&>(*commandEditor_);
    // Focus moves to the clicked editor before the menu opens, so the menu's commands act on the
    // editor that was clicked.
    editor.setFocus(Qt::MouseFocusReason);
    openPopupMenu(editor, press.globalPosition().toPoint());
    return true;
}

}  // namespace tabellon
