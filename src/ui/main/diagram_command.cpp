// The schema diagram command: opens the diagram and answers its boxes' commands with the main
// window's own (Show data, Show definition) and the builder.
#include <QFileDialog>
#include <QMdiArea>

#include "services/catalogue/catalogue_queries.h"
#include "services/catalogue/object_commands.h"
#include "services/settings/settings.h"
#include "ui/builder/builder_window.h"
#include "ui/diagram/diagram_window.h"
#include "ui/main/main_window.h"
#include "ui/qt_text.h"
#include "ui/sqlwindow/sql_window.h"

namespace tabellon {

// Fills the diagram's command set with lambdas that capture this and hands it to the diagram
// window. The lambdas run later, when the user acts on a box, so they read mdi_, data_ and
// context_ as they are at that moment.
void MainWindow::openSchemaDiagram() {
    DiagramCommands commands;
    commands.ShowData = [this](const std::string& table) {
        OpenTableWindow(*mdi_, data_, context_, table);
    };
    commands.ShowDefinition = [this](const std::string& table) {
        OpenResultWindow(*mdi_, data_, context_, "",
                         DefinitionText(data_, catalogue::ObjectsOfTable(table)));
    };
    // Adds the table to the most recent builder window when there is one; otherwise it opens a new
    // builder, whose SELECT goes to a new SQL window as in openBuilder, and takes the builder from
    // its frame's widget. The builder's parent widget is then made the active subwindow.
    commands.AddToBuilder = [this](const std::string& table) {
        BuilderWindow* builder = LastBuilderWindow(*mdi_);
        if (builder == nullptr) {
            QMdiSubWindow* frame =
                OpenBuilderWindow(*mdi_, data_, [this](const std::string& select) {
                    OpenSqlWindow(*mdi_, data_, context_, false, select);
                });
            builder = qobject_cast<BuilderWindow*>(frame->widget());
        }
        builder->AddTable(table);
        mdi_->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(builder->parentWidget()));
    };
    commands.ChooseFile = [this](const std::string& suffix) {
        // Any suffix other than "svg" gets the PNG filter. The default suffix is added to a bare
        // name, so "chart" with suffix "png" becomes "chart.png".
        const QString filter = suffix == "svg" ? QStringLiteral("SVG image (*.svg)")
                                               : QStringLiteral("PNG image (*.png)");
        QFileDialog dialog(this, QStringLiteral("Export diagram"), ToQt(context_.saveFolder),
                           filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(ToQt(suffix));
        dialog.selectFile(QStringLiteral("diagram.") + ToQt(suffix));
        // An empty string stands for a cancel or an empty selection. The dialog starts in
        // context_.saveFolder, which is not updated here.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
        return ToStd(dialog.selectedFiles().front());
    };
    commands.ShowError = [this](const std::string& message) { dialogs_.ShowError(message); };
    OpenDiagramWindow(*mdi_, data_, std::move(commands));
}

}  // namespace tabellon
