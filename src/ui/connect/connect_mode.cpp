// The connect dialog's choices of how the file is opened: trusted, read only.
#include <QCheckBox>
#include <QLayout>
#include <QLineEdit>

#include "access/connection_safety.h"
#include "services/settings/settings.h"
#include "ui/connect/connect_dialog.h"
#include "ui/connect/file_name_edit.h"
#include "ui/qt_text.h"

namespace tabellon {
namespace {

const char* const kReadOnlyHint =
    "Opens the file read only: nothing is written to it and no "
    "write lock is taken, also in a read-only folder";

}  // namespace

void ConnectDialog::BuildModeChoices(QWidget* body, QLayout* row) {
    trustedCheck = new QCheckBox(QStringLiteral("&trusted"), body);
    trustedCheck->setObjectName(QStringLiteral("trustedCheck"));
    trustedCheck->setToolTip(QStringLiteral(
        "Lets the database's views and triggers use functions with side effects and "
        "table-valued pragmas (such as pragma_table_info). Tick only for a file you trust."));
    readOnlyCheck = new QCheckBox(QStringLiteral("read &only"), body);
    readOnlyCheck->setObjectName(QStringLiteral("readOnlyCheck"));
    readOnlyCheck->setToolTip(QString::fromUtf8(kReadOnlyHint));
    row->addWidget(trustedCheck);
    row->addWidget(readOnlyCheck);
}

void ConnectDialog::ShowMode(bool trusted, bool readOnly) {
    trustedCheck->setChecked(trusted);
    // A driver that cannot open read only shows the choice cleared, as it will connect.
    readOnlyCheck->setChecked(readOnly && readOnlyCheck->isEnabled());
}

// Trust belongs to a file: another path shows the choices made for it, none for a new one.
void ConnectDialog::ShowRecentMode(const std::string& path) {
    const auto found = modes_.find(path);
    const RecentMode mode = found != modes_.end() ? found->second : RecentMode{};
    ShowMode(mode.trusted, mode.readOnly);
}

// The choice stays where the user can see it, disabled, with the reason as its tip and
// accessible description.
void ConnectDialog::CheckReadOnlyDriver() {
    const std::string reason = ReadOnlyUnavailable(ToStd(driverEdit->FileName()));
    readOnlyCheck->setEnabled(reason.empty());
    if (!reason.empty()) readOnlyCheck->setChecked(false);
    const QString hint = reason.empty() ? QString::fromUtf8(kReadOnlyHint)
                                        : ToQt(reason) + QStringLiteral(" (read only unavailable)");
    readOnlyCheck->setToolTip(hint);
    readOnlyCheck->setAccessibleDescription(hint);
}

}  // namespace tabellon
