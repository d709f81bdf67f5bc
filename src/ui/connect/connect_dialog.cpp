/*
 * A dialog that edits a DataModule's connection settings and tries to connect with them. The
 * constructor builds the widgets with BuildHeader, BuildFields and BuildBottom, fills them from
 * data_ and wires the buttons and links. connectDatabase writes every field into data_, then
 * disconnects and connects again. On success it records the file in the recent list of the
 * settings file at iniPath_ and closes with kConnectOk; otherwise it restores the previous file
 * and key. FillRecent builds the recent-files menu from that settings file. Runtime errors from
 * settings calls pass through WriteSettingsFile and appear as a message box rather than escaping.
 */
#include "ui/connect/connect_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <stdexcept>

#include "services/data/data_module.h"
#include "services/settings/settings.h"
#include "ui/connect/file_name_edit.h"
#include "ui/connect/key_field.h"
#include "ui/connect/link_label.h"
#include "ui/qt_text.h"

namespace tabellon {
namespace {

bool IsBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

void ShowProgramError(QWidget* parent, const QString& message) {
    QMessageBox::critical(parent, QApplication::applicationName(), message);
}

}  // namespace

ConnectDialog::ConnectDialog(QWidget* parent, DataModule& data, std::string iniPath)
    : QDialog(parent),
      data_(data),
      iniPath_(std::move(iniPath)),
      errorBox_([this](const QString& message) { ShowProgramError(this, message); }) {
    setWindowTitle(QStringLiteral("Connect to database"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    BuildHeader();
    BuildFields();
    BuildBottom();
    QWidget* const order[] = {databaseEdit, createIfMissingCheck, trustedCheck,  readOnlyCheck,
                              driverEdit,   collationCombo,       connectButton, cancelButton};
    // Each widget in the array is chained to the next; the next call then places the key field's
    // edit right after the collation box, ahead of Connect.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
    setTabOrder(collationCombo, keyField->Edit());
    setFixedSize(472, 293);

    recentMenu = new QMenu(this);
    recentMenu->setObjectName(QStringLiteral("recentFilesMenu"));
    // Hundreds of databases make a menu taller than the screen; "Clear" must stay in reach.
    recentMenu->setStyleSheet(QStringLiteral("QMenu { menu-scrollable: 1; }"));
    connect(recentMenu, &QMenu::triggered, this, &ConnectDialog::openRecent);
    connect(connectButton, &QPushButton::clicked, this, &ConnectDialog::connectDatabase);
    connect(cancelButton, &QPushButton::clicked, this, &ConnectDialog::reject);
    connect(recentButton, &QToolButton::clicked, this, &ConnectDialog::showRecentMenu);
    connect(webLink, &LinkLabel::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl(webLink->text())); });
    connect(mailLink, &LinkLabel::clicked, this, [this] {
        QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + mailLink->text()));
    });

    databaseEdit->SetFileName(ToQt(data_.DatabaseFile));
    driverEdit->SetFileName(ToQt(data_.DriverLibrary));
    collationCombo->setCurrentText(ToQt(data_.UserCollate));
    ShowMode(data_.Trusted, data_.ReadOnly);
    // The driver check runs once for the loaded value and again each time editing of the driver
    // field finishes.
    CheckReadOnlyDriver();
    connect(driverEdit->Edit(), &QLineEdit::editingFinished, this,
            &ConnectDialog::CheckReadOnlyDriver);
    FillRecent();
    connect(databaseEdit->Edit(), &QLineEdit::textChanged, this,
            [this] { ShowRecentMode(ToStd(databaseEdit->FileName())); });
}

// Escape, the close box and Cancel all end with the cancel result.
void ConnectDialog::reject() {
    done(kConnectCancel);
}

void ConnectDialog::contextMenuEvent(QContextMenuEvent* event) {
    recentMenu->popup(event->globalPos());
}

void ConnectDialog::WriteSettingsFile(const std::function<void()>& write) {
    // Only std::runtime_error and its subclasses are caught and shown; other exceptions leave this
    // function.
    try {
        write();
    } catch (const std::runtime_error& error) {
        errorBox_(QString::fromUtf8(error.what()));
    }
}

void ConnectDialog::FillRecent() {
    // The menu may be rebuilt from one of its own items' handlers: its actions go later.
    for (QAction* old : recentMenu->actions()) {
        recentMenu->removeAction(old);
        // deleteLater is used because clearRecent, reached from a triggered item, rebuilds the
        // menu while that item may still be in use.
        old->deleteLater();
    }
    // Renumbering reads the list anyway; a file that cannot take it is read once more.
    std::vector<std::string> paths;
    WriteSettingsFile([this, &paths] { paths = RenumberRecent(iniPath_); });
    // An empty result, whether the renumbering threw or found nothing, triggers a plain read.
    if (paths.empty()) paths = ReadRecent(iniPath_);
    modes_ = ReadRecentModes(iniPath_);
    const QString shown = databaseEdit->FileName();
    for (const std::string& path : paths) {
        // Entries for missing files or directories are left out of the menu but not removed from
        // the settings file.
        if (!QFileInfo::exists(ToQt(path)) || QFileInfo(ToQt(path)).isDir()) continue;
        QString caption = ToQt(path);
        // Captions show the path as it is, with no access-key letter.
        QAction* item = recentMenu->addAction(caption.replace('&', QStringLiteral("&&")));
        item->setData(ToQt(path));
        item->setCheckable(true);
        item->setChecked(ToQt(path) == shown);
    }
    recentMenu->addSeparator();
    QAction* clear = recentMenu->addAction(QStringLiteral("Clear"));
    clear->setObjectName(QStringLiteral("clearRecentEntry"));
}

void ConnectDialog::connectDatabase() {
    // Only the file and key are saved, so on failure the driver, collation and flags keep the
    // dialog's values.
    const std::string previous = data_.DatabaseFile;
    const std::string previousKey = data_.EncryptionKey();
    data_.SetEncryptionKey(keyField->Key());
    data_.DatabaseFile = ToStd(databaseEdit->FileName());
    data_.DriverLibrary = ToStd(driverEdit->FileName());
    data_.UserCollate = ToStd(collationCombo->currentText());
    data_.SetCreateIfMissing(createIfMissingCheck->isChecked());
    data_.Trusted = trustedCheck->isChecked();
    data_.ReadOnly = readOnlyCheck->isChecked();
    // A blank name stops before any disconnect, and a failed Disconnect stops before Connect;
    // either way the dialog stays open.
    if (!IsBlank(databaseEdit->FileName()) && data_.Disconnect() && data_.Connect()) {
        // The database is open: a settings file that cannot take it must not hold the user here.
        WriteSettingsFile([this] {
            AddRecent(iniPath_, data_.DatabaseFile, {data_.Trusted, data_.ReadOnly});
        });
        done(kConnectOk);
        return;
    }
    data_.DatabaseFile = previous;
    data_.SetEncryptionKey(previousKey);
}

void ConnectDialog::showRecentMenu() {
    if (!recentMenu->isEmpty()) recentMenu->popup(QCursor::pos());
}

void ConnectDialog::openRecent(QAction* item) {
    // The Clear entry is recognised by its object name; separators do nothing.
    if (item->objectName() == QLatin1String("clearRecentEntry")) {
        clearRecent();
    } else if (!item->isSeparator()) {
        databaseEdit->SetFileName(item->data().toString());
        // The check mark follows the database field, as when the menu was built.
        for (QAction* other : recentMenu->actions()) {
            // Only path items are checkable, so exactly those whose data equals the chosen path
            // end up checked.
            if (other->isCheckable()) other->setChecked(other->data() == item->data());
        }
    }
}

void ConnectDialog::clearRecent() {
    WriteSettingsFile([this] { ClearRecent(iniPath_); });
    // The menu is rebuilt from the settings file after clearing, whether or not the clear
    // succeeded.
    FillRecent();
}

bool ShowConnectDialog(QWidget* parent, DataModule& data, const std::string& iniPath) {
    ConnectDialog dialog(parent, data, iniPath);
    // exec returns the code given to done(), so only a successful connect returns true.
    return dialog.exec() == kConnectOk;
}

}  // namespace tabellon
