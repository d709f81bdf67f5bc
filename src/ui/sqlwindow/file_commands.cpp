/*
 * Builds the SQL windows' file dialogs and the load and save steps that use them. SqlWindowDialogs
 * holds one replaceable set of four functions, and LoadCommandFile, SaveCommandFile and
 * WriteCommandFile reach their dialogs only through it, so a test that swaps an entry answers all
 * of them. Loading and saving both move the caller's folder to the chosen file's folder before
 * reading or writing. Read and write errors derived from std::exception are caught, shown in the
 * error box and turned into an empty answer.
 */
#include "ui/sqlwindow/file_commands.h"

#include <QFileDialog>
#include <QMessageBox>
#include <filesystem>
#include <stdexcept>

#include "export/script_file.h"
#include "services/files/file_replace.h"
#include "services/files/sql_file.h"
#include "ui/qt_text.h"
#include "ui/save_target.h"

namespace tabellon {
namespace {

// One dialog serves both directions. Save mode turns off Qt's own overwrite question, since
// MayWriteFile decides about replacing a file. Load mode accepts only existing files. A cancelled
// dialog answers an empty path.
std::string RunFileDialog(QWidget* parent, const std::string& startDir, bool save) {
    QFileDialog dialog(parent, QString(), ToQt(startDir),
                       QStringLiteral("sql file (*.sql);;text file (*.txt);;any file (*)"));
    // A typed name without an extension gets ".sql".
    dialog.setDefaultSuffix(QStringLiteral("sql"));
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return ToStd(dialog.selectedFiles().constFirst());
}

// For "/a/b/x.sql" this gives "/a/b"; for a bare file name it gives an empty folder.
std::string FolderOf(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

}  // namespace

// Built on the first call. The reference lets tests replace single entries, and a replaced entry
// stays until it is replaced again.
SqlFileDialogs& SqlWindowDialogs() {
    static SqlFileDialogs dialogs{
        [](QWidget* parent, const std::string& dir) { return RunFileDialog(parent, dir, false); },
        [](QWidget* parent, const std::string& dir) { return RunFileDialog(parent, dir, true); },
        [](QWidget* parent, const std::string& message) {
            QMessageBox::critical(parent, QStringLiteral("SQL command"), ToQt(message));
        },
        [](QWidget* parent, const std::string& path) {
            const auto answer = QMessageBox::question(
                parent, QStringLiteral("SQL command"),
                "The text from " + ToQt(path) + " has been changed. Save the changes?",
                QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
            // Any answer other than Save or Discard, such as closing the box, counts as Cancel.
            if (answer == QMessageBox::Save) return CloseChoice::Save;
            return answer == QMessageBox::Discard ? CloseChoice::Discard : CloseChoice::Cancel;
        },
    };
    return dialogs;
}

std::optional<std::vector<std::string>> LoadCommandFile(QWidget* parent, std::string& folder,
                                                        std::string* chosen) {
    const std::string path = SqlWindowDialogs().ChooseLoadFile(parent, folder);
    if (path.empty()) return std::nullopt;
    // Set before reading, so the next dialog starts in this folder even when the file turns out to
    // be unreadable.
    folder = FolderOf(path);
    try {
        auto lines = ReadSqlFile(path);
        // The chosen path is handed out only when the read succeeded.
        if (chosen != nullptr) *chosen = path;
        return lines;
    } catch (const std::exception& error) {
        SqlWindowDialogs().ShowFileError(parent, error.what());
        return std::nullopt;
    }
}

std::string SaveCommandFile(QWidget* parent, std::string& folder,
                            const std::vector<std::string>& lines) {
    const std::string path = SqlWindowDialogs().ChooseSaveFile(parent, folder);
    if (path.empty()) return {};
    folder = FolderOf(path);
    const auto showError = [parent](const std::string& message) {
        SqlWindowDialogs().ShowFileError(parent, message);
    };
    // MayWriteFile gets the error box to report with. A refusal writes nothing and answers an
    // empty path.
    if (!MayWriteFile(parent, path, showError)) return {};
    // Answers the path only when the write succeeded.
    return WriteCommandFile(parent, path, lines) ? path : std::string();
}

bool WriteCommandFile(QWidget* parent, const std::string& path,
                      const std::vector<std::string>& lines) {
    try {
        WriteScript(path, lines);
        return true;
    } catch (const FileWriteError& error) {
        SqlWindowDialogs().ShowFileError(parent, error.what());
    } catch (const std::exception& error) {
        SqlWindowDialogs().ShowFileError(parent, path + ": " + error.what());
    }
    return false;
}

}  // namespace tabellon
