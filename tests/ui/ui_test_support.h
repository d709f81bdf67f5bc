#pragma once

#include <QStringList>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "services/data_module.h"
#include "services/notifications.h"

namespace tabellon {

class MainWindow;

// Collects the "DB error" messages instead of showing them.
class RecordingReporter : public ErrorReporter {
  public:
    void ShowDbError(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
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

    QTemporaryDir dir;
    RecordingReporter reporter;
    DataModule data;
    int connectOffers = 0;
    bool connectAnswer = true;
    std::string exportPath;
    std::vector<std::string> applicationErrors;
};

// One line per node in depth-first order: indentation by depth, caption, image slot, the
// carried entry's kind (- when none) and NodeKind.
QStringList DumpTree(QTreeWidget& tree);
// The node reached by captions separated by "/", or null.
QTreeWidgetItem* FindNode(QTreeWidget& tree, const QString& path);
QTreeWidget& TreeOf(MainWindow& window);

}  // namespace tabellon
