// The texts the builder generates: join clauses and the SELECT statement.
#include <algorithm>

#include "access/text_util.h"
#include "builder/builder_model.h"
#include "services/sql_quoting.h"

namespace tabellon::builder {

namespace {

std::string Qualified(const Side& side) {
    return QuoteIdentifier(side.table) + "." + QuoteIdentifier(side.field);
}

}  // namespace

std::string BuilderModel::JoinClause(const Relation& relation) const {
    std::string clause = relation.JoinKind == kInnerJoin ? "INNER JOIN " : "LEFT JOIN ";
    clause += QuoteIdentifier(JoinTable(relation));
    clause += " ON (" + Qualified(relation.SideA) + " = " + Qualified(relation.SideB) + ")";
    return clause;
}

std::string BuilderModel::JoinTable(const Relation& relation) const {
    const std::string& a = relation.SideA.table;
    const std::string& b = relation.SideB.table;
    std::string p = a;
    if (JoinedElsewhere(relation, a) && !JoinedElsewhere(relation, b)) p = b;
    // The master stands after FROM; it cannot be the table joined.
    if (p == relation.Master) p = p == a ? b : a;
    return p;
}

// The only word of a clause with a blank on each side is its join table, quoted as it was
// written there.
bool BuilderModel::JoinedElsewhere(const Relation& relation, std::string_view table) const {
    const std::string word = AsciiUpper(" " + QuoteIdentifier(table) + " ");
    return std::any_of(relations_.begin(), relations_.end(), [&](const auto& other) {
        return other.get() != &relation &&
               AsciiUpper(other->Clause).find(word) != std::string::npos;
    });
}

std::string BuilderModel::BuildSelect() const {
    if (boxes_.empty()) return std::string(kNoTableMessage);
    if (std::none_of(boxes_.begin(), boxes_.end(),
                     [](const auto& box) { return box->HasCheckedField(); })) {
        return std::string(kNoFieldMessage);
    }
    std::string text = "SELECT \r\n";
    for (const auto& box : boxes_) {
        const std::string& table = box->Table();
        for (int row = 1; row < box->RowCount(); ++row) {
            if (!box->Row(row).checked) continue;
            const std::string& field = box->Row(row).text;
            if (!relations_.empty()) {
                text += " " + Qualified({table, field}) + " " +
                        QuoteIdentifier(table + "_" + field) + ",\r\n";
            } else {
                text += " " + QuoteIdentifier(field) + ",";
                if (row % 5 == 0) text += "\r\n";
            }
        }
    }
    text[text.rfind(',')] = ' ';
    text += "FROM " + QuoteIdentifier(masterTable_) + "\r\n";
    for (const auto& relation : relations_) text += relation->Clause + "\r\n";
    return text;
}

}  // namespace tabellon::builder
