/*
 * Decides whether a save may write to a path. A path that is an open database file is refused
 * through showError. Otherwise lstat checks whether anything exists there, and the user is asked
 * before it is replaced.
 */
#include "ui/save_target.h"

#include <sys/stat.h>

#include <QMessageBox>

#include "access/open_database_files.h"
#include "ui/qt_text.h"

namespace tabellon {

bool MayWriteFile(QWidget* parent, const std::string& path,
                  const std::function<void(const std::string& message)>& showError) {
    if (IsOpenDatabaseFile(path)) {
        showError("Unable to write to " + path + ": " + kOpenDatabaseReason);
        return false;
    }
    // A dangling link counts as existing too: writing it would create the file it names.
    struct stat info {};
    // When lstat fails, for example because there is no such file, there is nothing to replace and
    // the write goes ahead without a question.
    if (::lstat(path.c_str(), &info) != 0) return true;
    QMessageBox question(
        QMessageBox::Question, QStringLiteral("Replace file"),
        ToQt(path) + QStringLiteral(" already exists.\nDo you want to replace it?"),
        QMessageBox::Yes | QMessageBox::No, parent);
    question.setObjectName(QStringLiteral("replaceQuestion"));
    question.setDefaultButton(QMessageBox::No);
    // Any answer but Yes, closing the box included, refuses the write.
    return question.exec() == QMessageBox::Yes;
}

}  // namespace tabellon
