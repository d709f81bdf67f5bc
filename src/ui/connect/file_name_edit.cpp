/*
 * Gives file-name fields with a browse button and converts filter pairs into Qt's filter syntax.
 * Browse opens a non-native QFileDialog in the folder of the current name with that name selected,
 * and writes the chosen file back into the line edit; FileName reads the edit, dropping one pair
 * of surrounding quotes.
 */
#include "ui/connect/file_name_edit.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStringList>
#include <QToolButton>

#include "ui/qt_text.h"

namespace tabellon {

QString QtFileFilter(std::string_view pairs) {
    const QStringList parts = ToQt(pairs).split('|');
    QStringList filters;
    // Walks description and pattern pairs, so a trailing description without patterns is dropped.
    // Example: "A|*.x;*.y|B|*.*" gives "A (*.x *.y);;B (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns) {
            if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
        }
        filters << parts[i] + QStringLiteral(" (") + patterns.join(' ') + ')';
    }
    return filters.join(QStringLiteral(";;"));
}

FileNameEdit::FileNameEdit(QString dialogTitle, QString filter, QFileDialog::FileMode mode,
                           QWidget* parent)
    : QWidget(parent),
      dialogTitle_(std::move(dialogTitle)),
      filter_(std::move(filter)),
      mode_(mode),
      edit_(new QLineEdit(this)),
      browse_(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit_);
    layout->addWidget(browse_);
    browse_->setText(QStringLiteral("..."));
    browse_->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(edit_);
    connect(browse_, &QToolButton::clicked, this, &FileNameEdit::Browse);
}

QString FileNameEdit::FileName() const {
    QString name = edit_->text();
    // The length check leaves a lone quote as it is instead of stripping it to an empty name.
    if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"')) {
        name = name.mid(1, name.size() - 2);
    }
    return name;
}

void FileNameEdit::SetFileName(const QString& name) {
    edit_->setText(name);
}

void FileNameEdit::Browse() {
    QFileDialog dialog(this, dialogTitle_);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The descriptions already name their patterns.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setFileMode(mode_);
    dialog.setNameFilter(filter_);
    const QString current = FileName();
    if (!current.isEmpty()) {
        // A relative name is resolved against the working directory by QFileInfo.
        dialog.setDirectory(QFileInfo(current).absolutePath());
        dialog.selectFile(current);
    }
    // The text is only replaced on acceptance with a selection, so cancelling keeps what was
    // typed.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        SetFileName(dialog.selectedFiles().first());
    }
}

}  // namespace tabellon
