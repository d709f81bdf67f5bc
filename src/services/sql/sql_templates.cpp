/*
 * Supplies the text of each schema statement skeleton and the one menu tree that both template
 * menus are built from. TemplateLines answers fixed lines for the table, view and index templates.
 * For the eight trigger templates it puts a shared body under a first line looked up in
 * kTriggerHeads. TemplateMenu builds its tree from Leaf and Separator entries, and each leaf names
 * the template that TemplateLines renders. All texts are string literals, so the string_views
 * handed out stay valid for the whole run.
 */
#include "services/sql/sql_templates.h"

namespace tabellon {

namespace {

// The eight trigger templates differ in their first line only.
struct TriggerHead {
    SqlTemplate which;
    std::string_view line;
};
// Each trigger kind has exactly one entry here, and TemplateLines takes the line of the entry
// whose tag matches.
constexpr TriggerHead kTriggerHeads[] = {
    {SqlTemplate::BeforeDelete, "CREATE TRIGGER trigger_name BEFORE DELETE ON table_name"},
    {SqlTemplate::AfterDelete, "CREATE TRIGGER trigger_name AFTER DELETE ON table_name"},
    {SqlTemplate::BeforeInsert, "CREATE TRIGGER trigger_name BEFORE INSERT ON table_name"},
    {SqlTemplate::AfterInsert, "CREATE TRIGGER trigger_name AFTER INSERT ON table_name"},
    {SqlTemplate::BeforeUpdate, "CREATE TRIGGER trigger_name BEFORE UPDATE ON table_name"},
    {SqlTemplate::AfterUpdate, "CREATE TRIGGER trigger_name AFTER UPDATE ON table_name"},
    {SqlTemplate::UpdateOf, "CREATE TRIGGER trigger_name UPDATE OF field_name ON table_name"},
    {SqlTemplate::InsteadOf,
     "CREATE TRIGGER trigger_name INSTEAD OF insert/update/delete ON view_name"},
};

}  // namespace

std::vector<std::string_view> TemplateLines(SqlTemplate which) {
    switch (which) {
        case SqlTemplate::CreateTable:
            return {"CREATE TABLE table_name (",
                    "  integer_field INTEGER,",
                    "  varchar_field VARCHAR(8),",
                    "  numeric_field NUMERIC(8, 2),",
                    "  float_field   FLOAT,",
                    "  ...next fields...",
                    ");"};
        case SqlTemplate::CreateView:
            return {"CREATE VIEW view_name", "AS", "SELECT", "  ...sql command..."};
        case SqlTemplate::UniqueIndex:
            return {"CREATE UNIQUE INDEX index_name ON table_name (field_list)"};
        case SqlTemplate::Index:
            return {"CREATE INDEX index_name ON table_name (field_list)"};
        default:
            break;
    }
    std::string_view head;
    // The search runs over all entries without stopping; with one entry per tag this gives the
    // same line as stopping at the first match. If no entry matches, head stays empty and the
    // result starts with an empty line.
    for (const TriggerHead& trigger : kTriggerHeads) {
        if (trigger.which == which) head = trigger.line;
    }
    // Every trigger template shares the five lines after its head. BeforeInsert, for example,
    // gives its own head and then the lines from "FOR EACH ROW WHEN expression" through "END;".
    return {head,
            "FOR EACH ROW WHEN expression",
            "BEGIN",
            "  /* SELECT RAISE(ABORT, \"message\") */",
            "  /* SQL commands ... */",
            "END;"};
}

namespace {

// A leaf has both captions set and no children, so by the header's rules it is neither a submenu
// nor a separator.
TemplateMenuEntry Leaf(std::string_view popupName, std::string_view popupCaption,
                       std::string_view buttonName, std::string_view buttonCaption,
                       SqlTemplate which) {
    return {popupName, popupCaption, buttonName, buttonCaption, which, {}};
}

// Value-initialized, so both captions are empty, which marks a separator. Its which holds the
// first enumerator and, as for every entry that is not a leaf, carries no meaning.
TemplateMenuEntry Separator() {
    return {};
}

}  // namespace

const std::vector<TemplateMenuEntry>& TemplateMenu() {
    using T = SqlTemplate;
    // A function-local static, so the tree is built once, on the first call, and every caller gets
    // the same vector. The submenu entries carry a which of their own, but only their children's
    // values count.
    static const std::vector<TemplateMenuEntry> menu = {
        Leaf("createTableEntry", "Create TABLE", "createTableTemplate", "Create Table...",
             T::CreateTable),
        Leaf("createViewEntry", "Create VIEW", "createViewTemplate", "Create View...",
             T::CreateView),
        {"createIndexEntry",
         "Create INDEX",
         "createIndexTemplate",
         "Create Index...",
         T::Index,
         {Leaf("uniqueIndexEntry", "Unique Index...", "uniqueIndexTemplate", "Unique Index...",
               T::UniqueIndex),
          Leaf("indexEntry", "Index...", "indexTemplate", "Index...", T::Index)}},
        {"createTriggerEntry",
         "Create TRIGGER",
         "createTriggerTemplate",
         "Create Trigger...",
         T::BeforeDelete,
         {Leaf("beforeDeleteEntry", "Before delete...", "beforeDeleteTemplate", "Before Delete...",
               T::BeforeDelete),
          Leaf("afterDeleteEntry", "After delete...", "afterDeleteTemplate", "After Delete...",
               T::AfterDelete),
          Separator(),
          Leaf("beforeInsertEntry", "Before insert...", "beforeInsertTemplate", "Before Insert...",
               T::BeforeInsert),
          Leaf("afterInsertEntry", "After insert...", "afterInsertTemplate", "After Insert...",
               T::AfterInsert),
          Separator(),
          Leaf("beforeUpdateEntry", "Before update...", "beforeUpdateTemplate", "Before Update...",
               T::BeforeUpdate),
          Leaf("afterUpdateEntry", "After update...", "afterUpdateTemplate", "After Update...",
               T::AfterUpdate),
          Leaf("updateOfEntry", "Update Of...", "updateOfTemplate", "Update Of...", T::UpdateOf),
          Separator(),
          Leaf("insteadOfEntry", "Instead Of...", "insteadOfTemplate", "Instead Of...",
               T::InsteadOf)}},
    };
    return menu;
}

}  // namespace tabellon
