#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <unordered_map>

#include "services/settings/settings.h"

class QAction;
class QCheckBox;
class QComboBox;
class QMenu;
class QPushButton;
class QToolButton;
class QWidget;

namespace tabellon {

class DataModule;
class FileNameEdit;
class KeyField;
class LinkLabel;

// Modal results of the dialog.
constexpr int kConnectOk = 1;
constexpr int kConnectCancel = 2;

// Where the user chooses database file, driver library and collation and connects; keeps the
// list of recently connected databases in the settings file.
class ConnectDialog : public QDialog {
    Q_OBJECT
  public:
    using ErrorBox = std::function<void(const QString& message)>;

    ConnectDialog(QWidget* parent, DataModule& data, std::string iniPath);

    // Shows a settings file that cannot be written; the program's error box unless replaced.
    void SetErrorBox(ErrorBox box) { errorBox_ = std::move(box); }

    void reject() override;

  protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void BuildHeader();
    void BuildFields();
    void BuildBottom();

    void FillRecent();
    void connectDatabase();
    void showRecentMenu();
    void openRecent(QAction* item);
    void clearRecent();
    // The trust and read-only choices: their controls, the mode remembered for a path (shown
    // whenever the database field changes), and whether the driver can open read only.
    void BuildModeChoices(QWidget* body, QLayout* row);
    void ShowMode(bool trusted, bool readOnly);
    void ShowRecentMode(const std::string& path);
    void CheckReadOnlyDriver();
    // Runs a write of the settings file; a failure is shown and the dialog goes on.
    void WriteSettingsFile(const std::function<void()>& write);

    DataModule& data_;
    std::string iniPath_;
    ErrorBox errorBox_;

    FileNameEdit* databaseEdit;
    QCheckBox* createIfMissingCheck;
    QCheckBox* trustedCheck;
    QCheckBox* readOnlyCheck;
    std::unordered_map<std::string, RecentMode> modes_;
    FileNameEdit* driverEdit;
    QComboBox* collationCombo;
    KeyField* keyField;
    QPushButton* connectButton;
    QPushButton* cancelButton;
    QToolButton* recentButton;
    QMenu* recentMenu;
    LinkLabel* webLink;
    LinkLabel* mailLink;
};

// Shows the connect dialog modally; true when the user connected. The dialog reads and rewrites
// the recent databases in the settings file at iniPath.
bool ShowConnectDialog(QWidget* parent, DataModule& data, const std::string& iniPath);

}  // namespace tabellon
