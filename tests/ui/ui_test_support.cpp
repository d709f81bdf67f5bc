#include "ui_test_support.h"

#include <QTest>

#include "ui/main/main_window.h"
#include "ui/main/object_tree.h"

namespace tabellon {

UiFixture::UiFixture() : data(reporter) {
    data.DriverLibrary = "libsqlite3.so.0";
}

std::string UiFixture::Path(const std::string& name) const {
    return dir.filePath(QString::fromStdString(name)).toStdString();
}

std::string UiFixture::MakeDatabase(const std::string& name, const std::string& statements) {
    const std::string path = Path(name);
    Execute(path, statements);
    return path;
}

void UiFixture::Execute(const std::string& path, const std::string& statements) {
    DbConnection db;
    db.SetDriverDLL("libsqlite3.so.0");
    db.SetDatabase(path);
    db.Open();
    db.ExecStatements(statements);
    db.Close();
}

std::unique_ptr<MainWindow> UiFixture::MakeWindow() {
    auto window = std::make_unique<MainWindow>(data, IniPath(), dir.path().toStdString());
    window->Dialogs().Connect = [this] {
        ++connectOffers;
        return connectAnswer && data.Disconnect() && data.Connect();
    };
    window->Dialogs().ChooseExportFile = [this](const std::string&) { return exportPath; };
    window->Dialogs().ShowError = [this](const std::string& message) {
        applicationErrors.push_back(message);
    };
    return window;
}

QStringList DumpTree(QTreeWidget& tree) {
    QStringList lines;
    for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it) {
        int depth = 0;
        for (QTreeWidgetItem* p = (*it)->parent(); p != nullptr; p = p->parent()) ++depth;
        const TableList* entry = EntryOf(*it);
        lines << QStringLiteral("%1%2 [%3] %4 %5")
                     .arg(QString(depth * 2, u' '), (*it)->text(0))
                     .arg(ImageSlotOf(*it))
                     .arg(entry == nullptr ? QStringLiteral("-") : QString::number(entry->Kind))
                     .arg(NodeKind(*it));
    }
    return lines;
}

QTreeWidgetItem* FindNode(QTreeWidget& tree, const QString& path) {
    QTreeWidgetItem* node = nullptr;
    for (const QString& caption : path.split(u'/')) {
        QTreeWidgetItem* next = nullptr;
        const int count = node == nullptr ? tree.topLevelItemCount() : node->childCount();
        for (int i = 0; i < count && next == nullptr; ++i) {
            QTreeWidgetItem* child = node == nullptr ? tree.topLevelItem(i) : node->child(i);
            if (child->text(0) == caption) next = child;
        }
        if (next == nullptr) return nullptr;
        node = next;
    }
    return node;
}

QTreeWidget& TreeOf(MainWindow& window) {
    return *window.findChild<QTreeWidget*>(QStringLiteral("tree"));
}

}  // namespace tabellon
