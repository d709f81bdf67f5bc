#pragma once

#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

namespace tabellon {

class DataModule;
class CatalogueSnapshot;
struct CatalogueObject;

// What a tree node or entry stands for. An entry is a table, view, trigger or index of the
// catalogue; a node may also be a column or a primary key below its table. The values are the
// numbers the tests' tree dumps show.
enum class ObjectKind {
    None = 0,
    Table = 1,
    View = 2,
    Trigger = 3,
    PrimaryKey = 4,
    Index = 5,
    Field = 6,
};

// One catalogue object behind a tree node. Nodes below a table or view carry the entry of that
// table or view, so that they act for it.
struct TreeEntry {
    ObjectKind Kind = ObjectKind::None;
    std::string TableName;
    std::string ObjectName;
    QTreeWidgetItem* ObjectNode = nullptr;
    QTreeWidgetItem* FieldsNode = nullptr;
    QTreeWidgetItem* IndexesNode = nullptr;
    QTreeWidgetItem* TriggersNode = nullptr;
};

// The entry a node carries, or null.
TreeEntry* EntryOf(const QTreeWidgetItem* node);
// The image slot a node was given, or -1.
int ImageSlotOf(const QTreeWidgetItem* node);
ObjectKind NodeKind(const QTreeWidgetItem* node);
// The name a node stands for; its caption may show it with escapes.
QString NodeName(const QTreeWidgetItem* node);
// Position of a node in a depth-first walk of the whole tree (0-based), -1 for null.
int NodePosition(QTreeWidget& tree, const QTreeWidgetItem* node);
// The node at a depth-first position, or null when there is none.
QTreeWidgetItem* NodeAtPosition(QTreeWidget& tree, int position);

// Builds the object tree from the catalogue and owns the entries its nodes refer to.
class ObjectTree {
  public:
    explicit ObjectTree(QTreeWidget& tree, DataModule& data) : tree_(tree), data_(data) {}

    // Replaces tree and entries with the catalogue's objects, their columns, primary-key
    // columns, indexes and triggers. The catalogue is read once; each table's and view's columns
    // are asked for, and the window repaints, entry by entry.
    void Fill();
    // Empties the tree first, so that no node refers to a discarded entry.
    void Clear();
    const std::vector<std::unique_ptr<TreeEntry>>& Entries() const { return entries_; }

  private:
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const std::string& caption, int slot,
                             TreeEntry* entry);
    void AddRoots();
    void AddEntry(const CatalogueObject& object);
    void ReadColumns(TreeEntry& entry);
    void AddChildren(TreeEntry& entry, const CatalogueSnapshot& catalogue);

    QTreeWidget& tree_;
    DataModule& data_;
    std::vector<std::unique_ptr<TreeEntry>> entries_;
    QTreeWidgetItem* tables_ = nullptr;
    QTreeWidgetItem* views_ = nullptr;
    QTreeWidgetItem* triggers_ = nullptr;
    QTreeWidgetItem* indexes_ = nullptr;
};

}  // namespace tabellon
