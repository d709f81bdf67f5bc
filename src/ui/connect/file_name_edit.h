#pragma once

#include <QFileDialog>
#include <QString>
#include <QWidget>
#include <string_view>

class QLineEdit;
class QToolButton;

namespace tabellon {

// Rewrites "description|pattern|description|pattern" pairs into Qt's "description (pattern)"
// filters. Patterns separated by ";" become blank-separated; "*.*" means every file, dot or not.
QString QtFileFilter(std::string_view pairs);

// A file-name field with a browse button that picks the name in a file dialog.
class FileNameEdit : public QWidget {
    Q_OBJECT
  public:
    FileNameEdit(QString dialogTitle, QString filter, QFileDialog::FileMode mode,
                 QWidget* parent = nullptr);

    // The name as typed or chosen, without surrounding quotes.
    QString FileName() const;
    void SetFileName(const QString& name);

    QLineEdit* Edit() const { return edit_; }
    QToolButton* BrowseButton() const { return browse_; }

  private:
    void Browse();

    QString dialogTitle_;
    QString filter_;
    QFileDialog::FileMode mode_;
    QLineEdit* edit_;
    QToolButton* browse_;
};

}  // namespace tabellon
