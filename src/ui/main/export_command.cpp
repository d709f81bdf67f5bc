/*
 * Asks for the target file of an export and writes the script there. ChooseScriptFile is the
 * default chooser. Both exports first call the chooser they are given, stop with false on an empty
 * path, and store the chosen file's folder in saveFolder before writing, so the next dialog starts
 * in that folder.
 */
#include "ui/main/export_command.h"

#include <QFileDialog>
#include <filesystem>

#include "export/schema_script.h"
#include "export/script_file.h"
#include "services/settings/settings.h"
#include "ui/qt_text.h"
#include "ui/transfer/transfer_commands.h"

namespace tabellon {

std::string ChooseScriptFile(QWidget* parent, const std::string& startDir) {
    QFileDialog dialog(parent, QString(), ToQt(startDir), QStringLiteral("*.sql (*.sql)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("sql"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return ToStd(dialog.selectedFiles().constFirst());
}

namespace {

bool ExportScript(const std::function<TextLines()>& make, std::string& saveFolder,
                  const SaveFileChooser& choose) {
    const std::string path = choose(saveFolder);
    if (path.empty()) return false;
    // The folder is remembered before the write, so it stays even when the write throws; for
    // "/home/u/out.sql" saveFolder becomes "/home/u".
    saveFolder = std::filesystem::path(path).parent_path().string();
    WriteScript(path, make());
    return true;
}

}  // namespace

bool ExportMetadata(DataModule& data, ScriptDialect dialect, std::string& saveFolder,
                    const SaveFileChooser& choose) {
    return ExportScript([&] { return SchemaScript(data, dialect); }, saveFolder, choose);
}

bool ExportFirebird3(QWidget* parent, DataModule& data, bool withData, std::string& saveFolder,
                     const SaveFileChooser& choose) {
    const std::string path = choose(saveFolder);
    if (path.empty()) return false;
    saveFolder = std::filesystem::path(path).parent_path().string();
    // True only when ExportFirebird3ToFile returns a non-empty string; the folder has been updated
    // in either case.
    return !ExportFirebird3ToFile(parent, data, path, withData).empty();
}

}  // namespace tabellon
