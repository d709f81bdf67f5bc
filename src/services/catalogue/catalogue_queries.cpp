#include "services/catalogue/catalogue_queries.h"

#include "services/sql/sql_quoting.h"

namespace tabellon::catalogue {

std::string AllObjects() {
    return "select * from sqlite_master order by type, tbl_name";
}

std::string AllObjectsStored() {
    return "select type, name, tbl_name, sql from sqlite_master order by rowid";
}

std::string ObjectsOfTable(std::string_view table) {
    // The engine matches names without regard to ASCII case; a trigger keeps the case it was
    // written with.
    return "select * from sqlite_master where tbl_name=" + QuoteLiteral(table) + " collate nocase";
}

std::string ObjectNamed(std::string_view name) {
    return "select * from sqlite_master where name=" + QuoteLiteral(name);
}

std::string IndexesOf(std::string_view table) {
    return "select * from sqlite_master where type='index'and tbl_name=" + QuoteLiteral(table);
}

std::string TriggersOf(std::string_view table) {
    return "select * from sqlite_master where type='trigger'and tbl_name=" + QuoteLiteral(table);
}

std::string TableInfo(std::string_view table) {
    return "pragma table_info(" + QuoteLiteral(table) + ")";
}

// Plain pragmas rather than their table-valued forms, which older engines lack.
std::string ForeignKeys(std::string_view table) {
    return "pragma foreign_key_list(" + QuoteLiteral(table) + ")";
}

std::string IndexList(std::string_view table) {
    return "pragma index_list(" + QuoteLiteral(table) + ")";
}

std::string IndexColumns(std::string_view index) {
    return "pragma index_info(" + QuoteLiteral(index) + ")";
}

std::string SelectAll(std::string_view table) {
    return "select * from " + QuoteIdentifier(table);
}

}  // namespace tabellon::catalogue
