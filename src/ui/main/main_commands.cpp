// The commands that open windows: New window, Show data, Show object definition, the code
// snippet, the SQL help and the about box.
#include <QTreeWidget>
#include <QUrl>
#include <filesystem>

#include "services/catalogue/catalogue_queries.h"
#include "services/data/data_module.h"
#include "services/catalogue/object_commands.h"
#include "ui/help/sql_help_window.h"
#include "ui/main/about_box.h"
#include "ui/main/main_window.h"
#include "ui/qt_text.h"
#include "ui/sqlwindow/sql_window.h"

namespace tabellon {

// During a fill the current item is ignored, and null is both written to *node and passed to
// EntryOf. A null node pointer means the caller needs only the entry.
const TreeEntry* MainWindow::SelectedEntry(QTreeWidgetItem** node) const {
    QTreeWidgetItem* current = state_.Filling() ? nullptr : tree_->currentItem();
    if (node != nullptr) *node = current;
    return EntryOf(current);
}

void MainWindow::newSqlWindow() {
    OpenSqlWindow(*mdi_, data_, context_, false, "");
}

void MainWindow::showData() {
    QTreeWidgetItem* node = nullptr;
    const TreeEntry* entry = SelectedEntry(&node);
    if (entry == nullptr) return;
    // Tables and views open their data, and None opens nothing. Any other kind, such as a trigger,
    // an index or a primary key, shows its definition instead.
    switch (NodeKind(node)) {
        case ObjectKind::Table:
        case ObjectKind::View:
            OpenTableWindow(*mdi_, data_, context_, entry->TableName);
            break;
        case ObjectKind::None:
            break;
        default:
            showObjectDefinition();
            break;
    }
}

void MainWindow::showObjectDefinition() {
    QTreeWidgetItem* node = nullptr;
    const TreeEntry* entry = SelectedEntry(&node);
    if (entry == nullptr) return;
    const ObjectKind kind = NodeKind(node);
    const std::string caption = ToStd(NodeName(node));
    std::string text;
    // A primary key node's caption is itself the text shown. Triggers and indexes are looked up by
    // their node's caption. Any other node shows the definitions of all objects of the entry's
    // ObjectName.
    if (kind == ObjectKind::PrimaryKey) {
        text = caption;
    } else if (kind == ObjectKind::Trigger || kind == ObjectKind::Index) {
        text = DefinitionText(data_, catalogue::ObjectNamed(caption));
    } else {
        text = DefinitionText(data_, catalogue::ObjectsOfTable(entry->ObjectName));
    }
    OpenResultWindow(*mdi_, data_, context_, "", text);
}

void MainWindow::createCodeSnippet() {
    const TreeEntry* entry = SelectedEntry();
    if (entry == nullptr || entry->Kind != ObjectKind::Table) return;
    const std::string snippet = data_.MakeCodeSnippet(entry->TableName);
    OpenResultWindow(*mdi_, data_, context_, "", snippet);
}

void MainWindow::showSqlHelp() {
    // One separator between folder and name; the rest of the path, a network path's two leading
    // separators included, stays as it is.
    std::string path = exeDir_;
    // "/opt/app" and "/opt/app/" both give "/opt/app/sql.chm", and an empty folder gives
    // "/sql.chm".
    if (path.empty() || path.back() != '/') path += '/';
    path += "sql.chm";
    std::error_code error;
    // The error_code overload keeps a failing check from throwing. An error or a missing file both
    // lead to the built-in help window.
    if (std::filesystem::is_regular_file(path, error)) {
        dialogs_.OpenUrl(QUrl::fromLocalFile(ToQt(path)));
    } else {
        ShowSqlHelpWindow(this, exeDir_);
    }
}

void MainWindow::showAbout() {
    ShowAboutBox(this, dialogs_.OpenUrl);
}

}  // namespace tabellon
