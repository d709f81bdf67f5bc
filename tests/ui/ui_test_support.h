#pragma once

#include <QDir>
#include <QMenu>
#include <QStringList>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "recording.h"
#include "services/settings/app_context.h"
#include "services/data/data_module.h"
#include "services/data/notifications.h"
#include "temp_folder.h"

namespace tabellon {

class MainWindow;
class SqlWindow;

using testing::RecordingReporter;

// The shared temporary folder, named as the window tests read it.
class TempDir : public testing::TempFolder {
  public:
    QString path() const { return QString::fromStdString(Path().string()); }
    QString filePath(const QString& name) const { return QDir(path()).filePath(name); }
};

// A temporary folder standing for the executable's folder, with its settings file, databases
// and a data module that reports into a RecordingReporter.
class UiFixture {
  public:
    UiFixture();

    std::string Path(const std::string& name) const;
    std::string IniPath() const { return Path("tabellon.ini"); }
    // Creates a database file holding the statements' objects.
    std::string MakeDatabase(const std::string& name, const std::string& statements);
    // Runs statements on a database file through a connection of its own.
    static void Execute(const std::string& path, const std::string& statements);
    // A main window reading its settings from IniPath(); connecting succeeds at once with the
    // data module's values and the export dialog answers exportPath.
    std::unique_ptr<MainWindow> MakeWindow();
    // MakeWindow on a new database holding the statements' objects, shown at 1000 x 800 and
    // connected by its first activation; null (and a failed test) when that does not happen.
    std::unique_ptr<MainWindow> ShowConnected(const std::string& name, const std::string& statements);

    TempDir dir;
    RecordingReporter reporter;
    DataModule data;
    AppContext context;
    int connectOffers = 0;
    bool connectAnswer = true;
    // How the stand-in answers the question about an open transaction, and how often it was asked.
    TransactionChoice transactionAnswer = TransactionChoice::RollBack;
    int transactionQuestions = 0;
    std::string exportPath;
    std::vector<std::string> applicationErrors;
};

// One line per node in depth-first order: indentation by depth, caption, image slot, the
// carried entry's kind (- when none) and NodeKind.
QStringList DumpTree(QTreeWidget& tree);
// The node reached by captions separated by "/", or null.
QTreeWidgetItem* FindNode(QTreeWidget& tree, const QString& path);
QTreeWidget& TreeOf(MainWindow& window);

// Runs check on the next modal dialog once it is shown (polled from the event loop).
void WhenModal(std::function<void(QWidget*)> check);
// Chooses an entry of an open menu with the keyboard: Down to each entry named in turn (object
// names), Right into a submenu, Return on the last.
void ChooseByKeys(QMenu& menu, const QStringList& path);
// Opens a menu of the window's menu bar with a click on its title, then chooses by keys along
// the rest of the path (object names, as ChooseByKeys takes them).
void ChooseFromMenuBar(QWidget& window, const QStringList& path);
// The menu that is open now, or null.
QMenu* OpenMenu();
// The tool button that shows the named action.
QToolButton* ButtonOf(QWidget& root, const QString& actionName);
// Gives the keyboard focus to a widget, activating its window first, and answers the widget
// that holds the focus then (null when the window does not become active), for key events.
QWidget* Focus(QWidget& widget);
// Waits (within timeoutMs) until the window's command has ended and its results are complete.
// A command runs on a thread of its own and its end is taken up from the event loop, so a key
// that starts one returns before it is done.
bool WaitForRun(const SqlWindow& window, int timeoutMs = 10000);
// Clicks a node of the tree with the mouse.
void ClickNode(QTreeWidget& tree, QTreeWidgetItem& node, Qt::MouseButton button = Qt::LeftButton);

}  // namespace tabellon
