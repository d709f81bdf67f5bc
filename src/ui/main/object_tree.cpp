/*
 * Builds the object tree of the database and reads it back. Fill empties the widget, adds four
 * root groups, reads a catalogue snapshot and creates one TreeEntry for each table, view, trigger
 * or index. It then lists columns, primary-key columns, indexes and triggers under each table and
 * view. Every node stores its image slot in item data, plus a raw pointer to its entry and its
 * unescaped name where needed, and the free functions read these back. entries_ owns the entries,
 * so those pointers hold only until the next Clear.
 */
#include "ui/main/object_tree.h"

#include <QCoreApplication>
#include <QTreeWidgetItemIterator>

#include "services/catalogue/catalogue_queries.h"
#include "services/catalogue/catalogue_snapshot.h"
#include "services/data/data_module.h"
#include "ui/qt_text.h"
#include "ui/resources/icons.h"
#include "ui/shown_text.h"

namespace tabellon {
namespace {

// Child nodes such as columns, indexes and triggers carry their owning object's entry, so EntryOf
// gives the same entry for an object and its children; group nodes and roots carry none.
constexpr int kEntryRole = Qt::UserRole;
constexpr int kSlotRole = Qt::UserRole + 1;
// The name itself, where the caption shows it with escapes.
constexpr int kNameRole = Qt::UserRole + 2;

// Any value other than empty or "0" marks the column as part of the primary key; for example "2"
// counts.
bool HasPrimaryKeyFlag(const std::string& pk) {
    return !pk.empty() && pk != "0";
}

}  // namespace

TreeEntry* EntryOf(const QTreeWidgetItem* node) {
    if (node == nullptr) return nullptr;
    // A node without the role yields an invalid variant, whose quintptr value is 0, so the result
    // is null.
    return reinterpret_cast<TreeEntry*>(node->data(0, kEntryRole).value<quintptr>());
}

int ImageSlotOf(const QTreeWidgetItem* node) {
    const QVariant slot = node == nullptr ? QVariant() : node->data(0, kSlotRole);
    // -1 for a null node or for a node that was never given a slot.
    return slot.isValid() ? slot.toInt() : -1;
}

QString NodeName(const QTreeWidgetItem* node) {
    if (node == nullptr) return {};
    const QVariant name = node->data(0, kNameRole);
    // Falls back to the caption when ShownText left the name unchanged and no separate name was
    // stored.
    return name.isValid() ? name.toString() : node->text(0);
}

ObjectKind NodeKind(const QTreeWidgetItem* node) {
    // Roots have no parent and group nodes carry no entry, so both give None.
    if (node == nullptr || node->parent() == nullptr || EntryOf(node) == nullptr)
        return ObjectKind::None;
    // The kind comes from the parent's caption. A column under a table's "Fields" group is a
    // Field, and an index caption starting "PRIMARY KEY(" is a PrimaryKey whether it sits under a
    // table's Indexes group or the root.
    const QString parent = node->parent()->text(0);
    if (parent == u"Tables") return ObjectKind::Table;
    if (parent == u"Fields") return ObjectKind::Field;
    if (parent == u"Views") return ObjectKind::View;
    if (parent == u"Triggers") return ObjectKind::Trigger;
    if (parent == u"Indexes") {
        return node->text(0).startsWith(u"PRIMARY KEY(") ? ObjectKind::PrimaryKey
                                                         : ObjectKind::Index;
    }
    return ObjectKind::None;
}

// Pre-order index over all items, counting collapsed ones too. Together with NodeAtPosition it
// finds the node at the same place after a rebuild: with "Tables" at 0, its first table is 1 and
// that table's "Fields" group is 2.
int NodePosition(QTreeWidget& tree, const QTreeWidgetItem* node) {
    if (node == nullptr) return -1;
    int position = 0;
    for (QTreeWidgetItemIterator it(&tree); *it != nullptr; ++it, ++position) {
        if (*it == node) return position;
    }
    return -1;
}

QTreeWidgetItem* NodeAtPosition(QTreeWidget& tree, int position) {
    if (position < 0) return nullptr;
    QTreeWidgetItemIterator it(&tree);
    // Stops early on a shorter tree, so a position past the end gives null.
    for (int i = 0; i < position && *it != nullptr; ++i) ++it;
    return *it;
}

void ObjectTree::Clear() {
    // Deleting the items first leaves the entries unreferenced before they are freed; the root
    // pointers are nulled so no stale node is reused.
    tree_.clear();
    tables_ = views_ = triggers_ = indexes_ = nullptr;
    entries_.clear();
}

void ObjectTree::Fill() {
    Clear();
    AddRoots();
    const CatalogueSnapshot catalogue = CatalogueSnapshot::Read(data_);
    // Entries, and so top-level nodes, follow the snapshot's type-and-table order.
    for (const CatalogueObject* object : catalogue.ByTypeAndTable()) AddEntry(*object);
    // Each entry's column query finishes before the next one opens the shared query; the window
    // repaints between entries.
    for (const auto& entry : entries_) {
        if (entry->Kind == ObjectKind::Table || entry->Kind == ObjectKind::View) {
            ReadColumns(*entry);
            AddChildren(*entry, catalogue);
        }
        QCoreApplication::processEvents();
    }
}

QTreeWidgetItem* ObjectTree::AddNode(QTreeWidgetItem* parent, const std::string& caption, int slot,
                                     TreeEntry* entry) {
    // A null parent makes a top-level node of the widget.
    auto* node = parent == nullptr ? new QTreeWidgetItem(&tree_) : new QTreeWidgetItem(parent);
    const QString name = ToQt(caption);
    const QString shown = ShownText(name);
    node->setText(0, shown);
    // The escaped caption is shown and the real name is kept only where the two differ.
    if (shown != name) node->setData(0, kNameRole, name);
    node->setIcon(0, TreeIcon(slot));
    node->setData(0, kSlotRole, slot);
    if (entry != nullptr) node->setData(0, kEntryRole, QVariant::fromValue(quintptr(entry)));
    return node;
}

void ObjectTree::AddRoots() {
    tables_ = AddNode(nullptr, "Tables", kImageTable, nullptr);
    views_ = AddNode(nullptr, "Views", kImageView, nullptr);
    triggers_ = AddNode(nullptr, "Triggers", kImageTrigger, nullptr);
    indexes_ = AddNode(nullptr, "Indexes", kImageIndex, nullptr);
}

void ObjectTree::AddEntry(const CatalogueObject& object) {
    auto entry = std::make_unique<TreeEntry>();
    entry->TableName = object.tableName;
    entry->ObjectName = object.name;
    TreeEntry* e = entry.get();
    const std::string& type = object.type;
    // Views get Fields and Triggers groups but no Indexes group, which ReadColumns and AddChildren
    // rely on to skip indexes for views.
    if (type == "view") {
        e->Kind = ObjectKind::View;
        e->ObjectNode = AddNode(views_, e->ObjectName, kImageView, e);
        e->FieldsNode = AddNode(e->ObjectNode, "Fields", kImageField, nullptr);
        e->TriggersNode = AddNode(e->ObjectNode, "Triggers", kImageTrigger, nullptr);
    } else if (type == "trigger") {
        e->Kind = ObjectKind::Trigger;
        e->ObjectNode = AddNode(triggers_, e->ObjectName, kImageTrigger, e);
    } else if (type == "table") {
        e->Kind = ObjectKind::Table;
        // Table nodes are captioned with the table name; every other kind uses the object's own
        // name.
        e->ObjectNode = AddNode(tables_, e->TableName, kImageTable, e);
        e->FieldsNode = AddNode(e->ObjectNode, "Fields", kImageField, nullptr);
        e->IndexesNode = AddNode(e->ObjectNode, "Indexes", kImageIndex, nullptr);
        e->TriggersNode = AddNode(e->ObjectNode, "Triggers", kImageTrigger, nullptr);
    } else if (type == "index") {
        e->Kind = ObjectKind::Index;
        e->ObjectNode = AddNode(indexes_, e->ObjectName, kImageIndex, e);
    } else {
        // The unique_ptr frees the unused entry here.
        return;  // a kind of object this tree does not show
    }
    entries_.push_back(std::move(entry));
}

void ObjectTree::ReadColumns(TreeEntry& entry) {
    // A table's columns are read by its table name and a view's by its object name.
    const std::string& name = entry.Kind == ObjectKind::Table ? entry.TableName : entry.ObjectName;
    data_.ForEachRow(catalogue::TableInfo(name), [this, &entry] {
        const std::string column = data_.FieldText("name");
        AddNode(entry.FieldsNode, column, kImageField, &entry);
        // Only tables have an IndexesNode, so views never list primary-key columns.
        if (entry.IndexesNode != nullptr && HasPrimaryKeyFlag(data_.FieldText("pk"))) {
            AddNode(entry.IndexesNode, "PRIMARY KEY(" + column + ")", kImagePrimaryKey, &entry);
        }
    });
}

// Index nodes follow the primary-key columns; both kinds keep the engine's stored order.
void ObjectTree::AddChildren(TreeEntry& entry, const CatalogueSnapshot& catalogue) {
    // Index objects on a table without an Indexes group are dropped; triggers go under both tables
    // and views, since both have a Triggers group.
    for (const CatalogueObject* object : catalogue.OfTable(entry.TableName)) {
        if (object->type == "index" && entry.IndexesNode != nullptr) {
            AddNode(entry.IndexesNode, object->name, kImageIndex, &entry);
        } else if (object->type == "trigger") {
            AddNode(entry.TriggersNode, object->name, kImageTrigger, &entry);
        }
    }
}

}  // namespace tabellon
