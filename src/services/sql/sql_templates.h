#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace tabellon {

// Skeletons of the schema statements users write most, offered by the SQL window's two
// template menus. Both menus are built from this one table, so they cannot drift apart.
enum class SqlTemplate {
    CreateTable,
    CreateView,
    UniqueIndex,
    Index,
    BeforeDelete,
    AfterDelete,
    BeforeInsert,
    AfterInsert,
    BeforeUpdate,
    AfterUpdate,
    UpdateOf,
    InsteadOf,
};

constexpr std::array<SqlTemplate, 12> kAllSqlTemplates = {
    SqlTemplate::CreateTable,  SqlTemplate::CreateView,   SqlTemplate::UniqueIndex,
    SqlTemplate::Index,        SqlTemplate::BeforeDelete, SqlTemplate::AfterDelete,
    SqlTemplate::BeforeInsert, SqlTemplate::AfterInsert,  SqlTemplate::BeforeUpdate,
    SqlTemplate::AfterUpdate,  SqlTemplate::UpdateOf,     SqlTemplate::InsteadOf,
};

// The template's lines in order, leading blanks included.
std::vector<std::string_view> TemplateLines(SqlTemplate which);

// One entry of the two template menus. An entry with children is a submenu; an entry with
// neither caption is a separator.
struct TemplateMenuEntry {
    std::string_view popupName;  // object name in the editors' pop-up menu
    std::string_view popupCaption;
    std::string_view buttonName;  // object name in the menu of the "Create SQL commands" button
    std::string_view buttonCaption;
    SqlTemplate which;  // meaningful for leaves only
    std::vector<TemplateMenuEntry> children;
};
const std::vector<TemplateMenuEntry>& TemplateMenu();

}  // namespace tabellon
