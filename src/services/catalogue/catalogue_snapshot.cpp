#include "services/catalogue/catalogue_snapshot.h"

#include <algorithm>

#include "text/text_util.h"
#include "services/catalogue/catalogue_queries.h"
#include "services/data/data_module.h"

namespace tabellon {
namespace {

// The engine matches names without regard to ASCII case.
std::string TableKey(std::string_view name) {
    return AsciiLower(name);
}

}  // namespace

CatalogueSnapshot CatalogueSnapshot::Read(DataModule& data) {
    std::vector<CatalogueObject> stored;
    data.ForEachRow(catalogue::AllObjectsStored(), [&] {
        stored.push_back({data.FieldText("type"), data.FieldText("name"),
                          data.FieldText("tbl_name"), data.FieldText("sql")});
    });
    return CatalogueSnapshot(std::move(stored));
}

CatalogueSnapshot::CatalogueSnapshot(std::vector<CatalogueObject> stored)
    : stored_(std::move(stored)) {
    sorted_.reserve(stored_.size());
    for (const CatalogueObject& object : stored_) {
        sorted_.push_back(&object);
        byTable_[TableKey(object.tableName)].push_back(&object);
    }
    // std::string compares bytes as unsigned, as the engine's binary collation does; the stable
    // sort keeps ties in stored order, as the engine's sorter does.
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [](const CatalogueObject* a, const CatalogueObject* b) {
                         if (a->type != b->type) return a->type < b->type;
                         return a->tableName < b->tableName;
                     });
}

std::vector<const CatalogueObject*> CatalogueSnapshot::OfTable(std::string_view table) const {
    const auto found = byTable_.find(TableKey(table));
    return found == byTable_.end() ? std::vector<const CatalogueObject*>() : found->second;
}

}  // namespace tabellon
