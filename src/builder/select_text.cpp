// The texts the builder generates: the joins, decided from the relations, and the SELECT.
#include <algorithm>
#include <map>

#include "text/text_util.h"
#include "builder/builder_model.h"
#include "services/sql/sql_quoting.h"

namespace tabellon::builder {

namespace {

std::string Qualified(const Side& side) {
    return QuoteIdentifier(side.table) + "." + QuoteIdentifier(side.field);
}

std::string Condition(const Relation& relation) {
    return "(" + Qualified(relation.SideA) + " = " + Qualified(relation.SideB) + ")";
}

struct JoinPlan {
    std::vector<std::string> lines;
    std::map<const Relation*, std::string> clauses;
};

// Which box each relation reaches is read from the boxes the model holds, never from any
// text, so a name that holds blanks, dots or keywords cannot make a table look joined.
JoinPlan PlanJoins(const std::vector<std::unique_ptr<TableBox>>& boxes,
                   const std::vector<std::unique_ptr<Relation>>& relations) {
    JoinPlan plan;
    // The line that brought each box in; the master stands after FROM (-1).
    std::map<const TableBox*, int> lineOf;
    for (const auto& box : boxes) {
        if (box->IsMaster()) lineOf[box.get()] = -1;
    }
    auto joined = [&](const TableBox* box) { return lineOf.contains(box); };
    std::vector<const Relation*> pending;
    for (const auto& relation : relations) pending.push_back(relation.get());
    for (;;) {
        const auto next = std::find_if(pending.begin(), pending.end(), [&](const Relation* r) {
            return joined(r->BoxA) != joined(r->BoxB);
        });
        if (next != pending.end()) {
            const Relation& relation = **next;
            const TableBox* table = joined(relation.BoxA) ? relation.BoxB : relation.BoxA;
            std::string line = relation.JoinKind == kInnerJoin ? "INNER JOIN " : "LEFT JOIN ";
            line += QuoteIdentifier(table->Table()) + " ON " + Condition(relation);
            plan.clauses[&relation] = line;
            lineOf[table] = static_cast<int>(plan.lines.size());
            plan.lines.push_back(std::move(line));
            pending.erase(next);
            continue;
        }
        // Nothing joined reaches the rest. A relation there brings its first side in on its
        // own (the side its text names first, so that a SELECT read back is written the same);
        // then the boxes with ticked fields, in the order they were placed.
        const auto apart = std::find_if(pending.begin(), pending.end(), [&](const Relation* r) {
            return !joined(r->BoxA) && !joined(r->BoxB);
        });
        const TableBox* alone = apart != pending.end() ? (*apart)->BoxA : nullptr;
        for (auto box = boxes.begin(); alone == nullptr && box != boxes.end(); ++box) {
            if (!joined(box->get()) && (*box)->HasCheckedField()) alone = box->get();
        }
        if (alone == nullptr) break;
        lineOf[alone] = static_cast<int>(plan.lines.size());
        plan.lines.push_back("CROSS JOIN " + QuoteIdentifier(alone->Table()));
    }
    // Relations between tables already in close a ring: their condition joins the ON of the
    // later table's line.
    for (const Relation* relation : pending) {
        const int line = std::max(lineOf.at(relation->BoxA), lineOf.at(relation->BoxB));
        const std::string condition = Condition(*relation);
        plan.lines[static_cast<size_t>(line)] += " AND " + condition;
        plan.clauses[relation] = "AND " + condition;
    }
    return plan;
}

}  // namespace

std::vector<std::string> BuilderModel::JoinLines() const {
    return PlanJoins(boxes_, relations_).lines;
}

void BuilderModel::Replan(const Relation* quiet) {
    JoinPlan plan = PlanJoins(boxes_, relations_);
    for (const auto& relation : relations_) {
        std::string& clause = plan.clauses[relation.get()];
        if (clause == relation->Clause) continue;
        relation->Clause = std::move(clause);
        if (listener_ && relation.get() != quiet) listener_->RelationChanged(*relation);
    }
}

std::string BuilderModel::BuildSelect() const {
    if (boxes_.empty()) return std::string(kNoTableMessage);
    if (std::none_of(boxes_.begin(), boxes_.end(),
                     [](const auto& box) { return box->HasCheckedField(); })) {
        return std::string(kNoFieldMessage);
    }
    // Bare names after FROM the master alone hold only while no other box has ticked fields;
    // otherwise the other tables come in too (CROSS JOIN without relations), so names are
    // qualified and the SELECT always compiles.
    const bool qualified =
        !relations_.empty() || std::any_of(boxes_.begin(), boxes_.end(), [](const auto& box) {
            return !box->IsMaster() && box->HasCheckedField();
        });
    std::string text = "SELECT \r\n";
    for (const auto& box : boxes_) {
        const std::string& table = box->Table();
        for (int row = 1; row < box->RowCount(); ++row) {
            if (!box->Row(row).checked) continue;
            const std::string& field = box->Row(row).text;
            if (qualified) {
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
    for (const std::string& line : JoinLines()) text += line + "\r\n";
    if (!tail_.where.empty()) text += "WHERE " + tail_.where + "\r\n";
    if (!tail_.groupBy.empty()) text += "GROUP BY " + tail_.groupBy + "\r\n";
    if (!tail_.orderBy.empty()) text += "ORDER BY " + tail_.orderBy + "\r\n";
    return text;
}

}  // namespace tabellon::builder
