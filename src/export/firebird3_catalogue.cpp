#include "export/firebird3_catalogue.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "text/text_util.h"
#include "services/catalogue/catalogue_queries.h"
#include "services/catalogue/catalogue_snapshot.h"
#include "services/data/data_module.h"

namespace tabellon::schema_model {
namespace {

// from_chars leaves value at 0 when the text does not start with a number, so an empty field reads
// as 0.
int Number(const std::string& text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::vector<Column> ReadColumns(DataModule& data, const std::string& name) {
    std::vector<Column> columns;
    data.ForEachRow(catalogue::TableInfo(name), [&] {
        columns.push_back({data.FieldText("name"), data.FieldText("type"),
                           data.FieldText("notnull") == "1", data.FieldText("dflt_value"),
                           Number(data.FieldText("pk"))});
    });
    return columns;
}

std::vector<ForeignKey> ReadForeignKeys(DataModule& data, const std::string& name) {
    // All rows of one key share an id. byId keeps the key's parent and actions, rewritten on each
    // of its rows, while columns keeps every row's seq with its from/to pair.
    std::map<int, ForeignKey> byId;
    std::map<int, std::vector<std::pair<int, std::pair<std::string, std::string>>>> columns;
    data.ForEachRow(catalogue::ForeignKeys(name), [&] {
        const int id = Number(data.FieldText("id"));
        ForeignKey& key = byId[id];
        key.parent = data.FieldText("table");
        key.onUpdate = data.FieldText("on_update");
        key.onDelete = data.FieldText("on_delete");
        columns[id].push_back(
            {Number(data.FieldText("seq")), {data.FieldText("from"), data.FieldText("to")}});
    });
    std::vector<ForeignKey> keys;
    // The engine numbers the keys from the last one written; the table lists them first to last.
    for (auto it = byId.rbegin(); it != byId.rend(); ++it) {
        auto& parts = columns[it->first];
        // Pairs compare by seq first, so from and to come out in the key's column order, each from
        // still beside its to.
        std::sort(parts.begin(), parts.end());
        for (const auto& part : parts) {
            it->second.from.push_back(part.second.first);
            it->second.to.push_back(part.second.second);
        }
        keys.push_back(std::move(it->second));
    }
    return keys;
}

std::vector<Index> ReadIndexes(DataModule& data, const std::string& name) {
    std::vector<std::pair<int, Index>> listed;
    data.ForEachRow(catalogue::IndexList(name), [&] {
        Index index;
        index.name = data.FieldText("name");
        index.unique = data.FieldText("unique") == "1";
        const std::string origin = data.FieldText("origin");
        // An empty origin field is taken as 'c', an index made by CREATE INDEX.
        index.origin = origin.empty() ? 'c' : origin[0];
        index.partial = data.FieldText("partial") == "1";
        listed.push_back({Number(data.FieldText("seq")), std::move(index)});
    });
    // The engine lists the newest index first.
    std::sort(listed.begin(), listed.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Index> indexes;
    for (auto& entry : listed) {
        Index& index = entry.second;
        std::vector<std::pair<int, std::string>> parts;
        data.ForEachRow(catalogue::IndexColumns(index.name), [&] {
            const int cid = Number(data.FieldText("cid"));
            // A negative cid marks an index column that is not a plain table column. One such
            // column flags the whole index, and its name is still kept.
            if (cid < 0) index.expression = true;
            parts.push_back({Number(data.FieldText("seqno")), data.FieldText("name")});
        });
        // Sorting by seqno gives the index's own column order.
        std::sort(parts.begin(), parts.end());
        for (auto& part : parts) index.columns.push_back(std::move(part.second));
        indexes.push_back(std::move(index));
    }
    return indexes;
}

bool EngineOwned(const std::string& name) {
    return AsciiLower(name).starts_with("sqlite_");
}

// Looks for VIRTUAL, in any ASCII case, within the first 64 bytes of the statement, or fewer when
// the statement is shorter.
bool IsVirtual(const std::string& sql) {
    return AsciiUpper(sql.substr(0, 64)).find("VIRTUAL") != std::string::npos;
}

}  // namespace

std::vector<std::string> Table::KeyColumns() const {
    std::vector<const Column*> key;
    // Sorting by keyPosition gives key order whatever the column order: a table with columns a, b
    // and PRIMARY KEY (b, a) yields b, a.
    for (const Column& column : columns) {
        if (column.keyPosition > 0) key.push_back(&column);
    }
    std::sort(key.begin(), key.end(),
              [](const Column* a, const Column* b) { return a->keyPosition < b->keyPosition; });
    std::vector<std::string> names;
    for (const Column* column : key) names.push_back(column->name);
    return names;
}

const Column* Table::RowIdColumn() const {
    const Column* key = nullptr;
    for (const Column& column : columns) {
        if (column.keyPosition == 0) continue;
        // A second key column means a composite key, which is no row id.
        if (key != nullptr) return nullptr;
        key = &column;
    }
    // Only a single key column declared as INTEGER, trimmed and in any ASCII case, qualifies; INT
    // or BIGINT does not.
    if (key == nullptr || !AsciiEqualNoCase(TrimText(key->declared), "INTEGER")) return nullptr;
    // A WITHOUT ROWID table, or a key declared DESC, keeps an index of its own for the key.
    for (const Index& index : indexes) {
        if (index.origin == 'p') return nullptr;
    }
    return key;
}

Schema Read(DataModule& data) {
    const CatalogueSnapshot catalogue = CatalogueSnapshot::Read(data);
    Schema schema;
    for (const CatalogueObject* object : catalogue.ByTypeAndTable()) {
        if (object->type != "table") continue;
        // Left-out tables are named in leftOut, so the script can list them instead of dropping
        // them silently.
        if (EngineOwned(object->name) || IsVirtual(object->sql)) {
            schema.leftOut.push_back(object->name);
            continue;
        }
        Table table{object->name, object->sql, {}, {}, {}, {}};
        schema.tables.push_back(std::move(table));
    }
    for (Table& table : schema.tables) {
        table.columns = ReadColumns(data, table.name);
        table.foreignKeys = ReadForeignKeys(data, table.name);
        table.indexes = ReadIndexes(data, table.name);
        for (const CatalogueObject* object : catalogue.OfTable(table.name)) {
            if (object->type == "trigger") table.triggers.push_back(object->sql);
            if (object->type != "index") continue;
            for (Index& index : table.indexes) {
                if (index.name == object->name) index.sql = object->sql;
            }
        }
    }
    // Views in order of creation, so that one built on another follows it.
    for (const CatalogueObject& object : catalogue.Stored()) {
        if (object.type != "view") continue;
        View view{object.name, object.sql, {}, {}};
        schema.views.push_back(std::move(view));
    }
    for (View& view : schema.views) {
        data.ForEachRow(catalogue::TableInfo(view.name),
                        [&] { view.columns.push_back(data.FieldText("name")); });
        for (const CatalogueObject* object : catalogue.OfTable(view.name)) {
            if (object->type == "trigger") view.triggers.push_back(object->sql);
        }
    }
    return schema;
}

}  // namespace tabellon::schema_model
