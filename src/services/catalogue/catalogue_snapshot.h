#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tabellon {

class DataModule;

// One row of sqlite_master.
struct CatalogueObject {
    std::string type;  // "table", "view", "index" or "trigger"
    std::string name;
    std::string tableName;  // tbl_name: a table's or view's own name, the table of the others
    std::string sql;        // empty for objects the engine made itself
};

// The whole catalogue read in one pass, so that a reader of every table's objects does not scan
// sqlite_master once per table.
class CatalogueSnapshot {
  public:
    // Reads sqlite_master through the data module; an unreadable catalogue (already reported)
    // gives an empty snapshot.
    static CatalogueSnapshot Read(DataModule& data);
    // The indexes point into the stored rows: moving keeps them valid, a copy would not.
    CatalogueSnapshot(CatalogueSnapshot&&) = default;
    CatalogueSnapshot& operator=(CatalogueSnapshot&&) = default;
    CatalogueSnapshot(const CatalogueSnapshot&) = delete;
    CatalogueSnapshot& operator=(const CatalogueSnapshot&) = delete;

    // Every object by type, then by tbl_name in the engine's binary order; objects that tie
    // keep the order in which the engine stores them.
    const std::vector<const CatalogueObject*>& ByTypeAndTable() const { return sorted_; }
    // Every object in the order the engine stores them (normally the order of creation).
    const std::vector<CatalogueObject>& Stored() const { return stored_; }
    // The objects whose tbl_name is this name without regard to ASCII case, as the engine
    // matches names (a trigger keeps the letter case it was written with), in stored order.
    std::vector<const CatalogueObject*> OfTable(std::string_view table) const;

  private:
    explicit CatalogueSnapshot(std::vector<CatalogueObject> stored);

    std::vector<CatalogueObject> stored_;
    std::vector<const CatalogueObject*> sorted_;
    std::unordered_map<std::string, std::vector<const CatalogueObject*>> byTable_;
};

}  // namespace tabellon
