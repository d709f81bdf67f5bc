/*
 * Puts a hidden-input key field and its label into a given grid row and, on every edit of the
 * driver field, asks DriverTakesKey whether the named library takes a key, showing or hiding both
 * widgets; Key returns the text only while they are shown.
 */
#include "ui/connect/key_field.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "access/db_key.h"
#include "ui/connect/file_name_edit.h"
#include "ui/qt_text.h"

namespace tabellon {

KeyField::KeyField(FileNameEdit& driver, QGridLayout& grid, int row, QWidget* parent)
    : QObject(parent), driver_(driver) {
    edit_ = new QLineEdit(parent);
    edit_->setObjectName(QStringLiteral("key"));
    edit_->setEchoMode(QLineEdit::Password);
    edit_->setFixedWidth(180);
    label_ = new QLabel(QStringLiteral("&Key:"), parent);
    label_->setBuddy(edit_);
    grid.addWidget(label_, row, 0);
    grid.addWidget(edit_, row, 1, Qt::AlignLeft);
    connect(driver_.Edit(), &QLineEdit::textChanged, this, &KeyField::FollowDriver);
    // Run once here so the visibility matches a driver name already present in the field.
    FollowDriver();
}

std::string KeyField::Key() const {
    return takesKey_ ? ToStd(edit_->text()) : std::string();
}

void KeyField::FollowDriver() {
    takesKey_ = DriverTakesKey(ToStd(driver_.FileName()));
    label_->setVisible(takesKey_);
    edit_->setVisible(takesKey_);
}

}  // namespace tabellon
