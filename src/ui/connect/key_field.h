#pragma once

#include <QObject>
#include <string>

class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace tabellon {

class FileNameEdit;

// The key of an encrypted database in the connect dialog: a field with hidden input and its
// label, shown only while the driver library named in the driver field takes a key (SQLCipher).
// The key lives in this field and in the connection alone, never in the settings file.
class KeyField : public QObject {
    Q_OBJECT
  public:
    // Places the label and the field in `row` of the grid and follows the driver field.
    KeyField(FileNameEdit& driver, QGridLayout& grid, int row, QWidget* parent);

    QLineEdit* Edit() const { return edit_; }
    // The key typed; empty while the driver takes no key.
    std::string Key() const;

  private:
    void FollowDriver();

    FileNameEdit& driver_;
    QLabel* label_;
    QLineEdit* edit_;
    bool takesKey_ = false;
};

}  // namespace tabellon
