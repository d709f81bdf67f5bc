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

#include "services/data_module.h"
#include "services/settings.h"
#include "ui/connect/file_name_edit.h"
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
    QWidget* const order[] = {df, CheckBox1, dll, cn, Button1, Button2};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
    setFixedSize(472, 293);

    recent = new QMenu(this);
    recent->setObjectName(QStringLiteral("recent"));
    connect(recent, &QMenu::triggered, this, &ConnectDialog::RecentClick);
    connect(Button1, &QPushButton::clicked, this, &ConnectDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &ConnectDialog::reject);
    connect(SpeedRecent, &QToolButton::clicked, this, &ConnectDialog::SpeedRecentClick);
    connect(webLink, &LinkLabel::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl(webLink->text())); });
    connect(mailLink, &LinkLabel::clicked, this, [this] {
        QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + mailLink->text()));
    });

    df->SetFileName(ToQt(data_.DatabaseFile));
    dll->SetFileName(ToQt(data_.DriverLibrary));
    cn->setCurrentText(ToQt(data_.UserCollate));
    FillRecent();
}

// Escape, the close box and Cancel all end with the cancel result.
void ConnectDialog::reject() {
    done(kConnectCancel);
}

void ConnectDialog::contextMenuEvent(QContextMenuEvent* event) {
    recent->popup(event->globalPos());
}

void ConnectDialog::WriteSettingsFile(const std::function<void()>& write) {
    try {
        write();
    } catch (const std::runtime_error& error) {
        errorBox_(QString::fromUtf8(error.what()));
    }
}

void ConnectDialog::FillRecent() {
    // The menu may be rebuilt from one of its own items' handlers: its actions go later.
    for (QAction* old : recent->actions()) {
        recent->removeAction(old);
        old->deleteLater();
    }
    const std::vector<std::string> paths = ReadRecent(iniPath_);
    const QString shown = df->FileName();
    for (const std::string& path : paths) {
        if (!QFileInfo::exists(ToQt(path)) || QFileInfo(ToQt(path)).isDir()) continue;
        QString caption = ToQt(path);
        // Captions show the path as it is, with no access-key letter.
        QAction* item = recent->addAction(caption.replace('&', QStringLiteral("&&")));
        item->setData(ToQt(path));
        item->setCheckable(true);
        item->setChecked(ToQt(path) == shown);
    }
    WriteSettingsFile([this] { RenumberRecent(iniPath_); });
    recent->addSeparator();
    QAction* clear = recent->addAction(QStringLiteral("Clear"));
    clear->setObjectName(QStringLiteral("Clear1"));
}

void ConnectDialog::Button1Click() {
    const std::string previous = data_.DatabaseFile;
    data_.DatabaseFile = ToStd(df->FileName());
    data_.DriverLibrary = ToStd(dll->FileName());
    data_.UserCollate = ToStd(cn->currentText());
    data_.db.MustExist = !CheckBox1->isChecked();
    if (!IsBlank(df->FileName()) && data_.Disconnect() && data_.Connect()) {
        // The database is open: a settings file that cannot take it must not hold the user here.
        WriteSettingsFile([this] { AddRecent(iniPath_, data_.DatabaseFile); });
        done(kConnectOk);
        return;
    }
    data_.DatabaseFile = previous;
}

void ConnectDialog::SpeedRecentClick() {
    if (!recent->isEmpty()) recent->popup(QCursor::pos());
}

void ConnectDialog::RecentClick(QAction* item) {
    if (item->objectName() == QLatin1String("Clear1")) {
        Clear1Click();
    } else if (!item->isSeparator()) {
        df->SetFileName(item->data().toString());
        // The check mark follows the database field, as when the menu was built.
        for (QAction* other : recent->actions()) {
            if (other->isCheckable()) other->setChecked(other->data() == item->data());
        }
    }
}

void ConnectDialog::Clear1Click() {
    WriteSettingsFile([this] { ClearRecent(iniPath_); });
    FillRecent();
}

bool ShowConnectDialog(QWidget* parent, DataModule& data, const std::string& iniPath) {
    ConnectDialog dialog(parent, data, iniPath);
    return dialog.exec() == kConnectOk;
}

}  // namespace tabellon
