/*
 * Holds a builder window's table boxes and the join relations between their fields. The first box
 * added to an empty model becomes the master. Relations come from linking the selected field rows
 * of two boxes, and a link between the same pair of tables updates the existing relation instead
 * of adding one. Each change is reported to the listener before the object is freed, and Replan
 * refreshes every relation's clause afterwards.
 */
#include "builder/builder_model.h"

#include <algorithm>

#include "text/text_util.h"

namespace tabellon::builder {

TableBox::TableBox(std::string table, bool master, const std::vector<std::string>& fields)
    : table_(std::move(table)), status_(master ? kMasterStatus : kJoinStatus) {
    rows_.reserve(fields.size() + 1);
    // Row 0 is the all-fields row, so field i of the list sits at row i+1.
    rows_.push_back({std::string(kAllFieldsRow)});
    for (const std::string& field : fields) rows_.push_back({field});
}

void TableBox::SetChecked(int row, bool checked) {
    if (row < 0 || row >= RowCount()) return;
    if (row == 0) {
        for (FieldRow& each : rows_) each.checked = checked;
    } else {
        rows_[static_cast<size_t>(row)].checked = checked;
        // Any change to a field row, whether checking or unchecking, clears row 0's mark.
        rows_[0].checked = false;
    }
}

std::string TableBox::SelectedField() const {
    return selected_ >= 1 && selected_ < RowCount() ? Row(selected_).text : std::string();
}

int TableBox::IndexOf(std::string_view text) const {
    for (int row = 0; row < RowCount(); ++row) {
        if (AsciiEqualNoCase(Row(row).text, text)) return row;
    }
    return -1;
}

bool TableBox::HasCheckedField() const {
    return std::any_of(rows_.begin() + 1, rows_.end(), [](const FieldRow& r) { return r.checked; });
}

bool BuilderModel::HasBox(std::string_view table) const {
    return std::any_of(boxes_.begin(), boxes_.end(),
                       [&](const auto& box) { return AsciiEqualNoCase(box->Table(), table); });
}

TableBox* BuilderModel::AddTableBox(const std::string& table,
                                    const std::vector<std::string>& fields) {
    if (HasBox(table)) return nullptr;
    const bool master = boxes_.empty();
    // Closing boxes leaves the master name as it was until the next first box sets it.
    if (master) masterTable_ = table;
    boxes_.push_back(std::make_unique<TableBox>(table, master, fields));
    return boxes_.back().get();
}

Relation* BuilderModel::LinkFields(const TableBox& source, const TableBox& target) {
    if (&source == &target) return nullptr;
    Side a{source.Table(), source.SelectedField()};
    Side b{target.Table(), target.SelectedField()};
    if (a.field.empty() || b.field.empty()) return nullptr;

    // A relation matches when each of its sides names one of the two tables, so an A-B relation
    // also matches a drop from B onto A and takes the new drag's direction.
    auto joinsBoth = [&](const Side& side) {
        return AsciiEqualNoCase(side.table, a.table) || AsciiEqualNoCase(side.table, b.table);
    };
    for (auto& relation : relations_) {
        if (joinsBoth(relation->SideA) && joinsBoth(relation->SideB)) {
            relation->BoxA = &source;
            relation->BoxB = &target;
            relation->SideA = std::move(a);
            relation->SideB = std::move(b);
            Replan(relation.get());
            if (listener_) listener_->RelationChanged(*relation);
            return relation.get();
        }
    }
    auto relation = std::make_unique<Relation>();
    relation->BoxA = &source;
    relation->BoxB = &target;
    relation->SideA = std::move(a);
    relation->SideB = std::move(b);
    // This records the master current at creation; updating an existing relation above leaves its
    // Master unchanged.
    relation->Master = masterTable_;
    relations_.push_back(std::move(relation));
    Replan(relations_.back().get());
    if (listener_) listener_->RelationAdded(*relations_.back());
    return relations_.back().get();
}

Relation* BuilderModel::Find(const Relation& relation) {
    for (auto& each : relations_) {
        if (each.get() == &relation) return each.get();
    }
    return nullptr;
}

void BuilderModel::Destroy(const Relation& relation) {
    if (listener_) listener_->RelationRemoved(relation);
    std::erase_if(relations_, [&](const auto& each) { return each.get() == &relation; });
}

void BuilderModel::RemoveRelationsOf(const TableBox& box) {
    // Walking backwards keeps the indices below i valid while Destroy erases entries.
    for (size_t i = relations_.size(); i-- > 0;) {
        const Relation& relation = *relations_[i];
        if (relation.BoxA == &box || relation.BoxB == &box) Destroy(relation);
    }
    Replan(nullptr);
}

void BuilderModel::CloseTableBox(const TableBox& box) {
    if (box.IsMaster()) {
        // The kept clauses name the tables that go now.
        tail_ = {};
        for (size_t i = boxes_.size(); i-- > 0;) {
            const TableBox& other = *boxes_[i];
            if (&other == &box) continue;
            // The relations of each other box are dropped and reported before the box itself is
            // reported and erased.
            RemoveRelationsOf(other);
            if (listener_) listener_->BoxClosed(other, false);
            boxes_.erase(boxes_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    RemoveRelationsOf(box);
    // Only this box is reported as deferred, not the other boxes a master takes along.
    if (listener_) listener_->BoxClosed(box, true);
    std::erase_if(boxes_, [&](const auto& each) { return each.get() == &box; });
    Replan(nullptr);
}

void BuilderModel::FinishEditJoin(const Relation& relation, JoinOutcome outcome, int kind) {
    Relation* edited = Find(relation);
    if (edited == nullptr) return;
    // Any kind other than kLeftJoin is stored as an inner join.
    if (outcome == JoinOutcome::Ok) edited->JoinKind = kind == kLeftJoin ? kLeftJoin : kInnerJoin;
    // The edited relation is passed as quiet because its own RelationChanged follows. After
    // Delete, Replan runs again so the remaining clauses no longer build on the deleted relation.
    Replan(edited);
    if (listener_) listener_->RelationChanged(*edited);
    if (outcome == JoinOutcome::Delete) {
        Destroy(*edited);
        Replan(nullptr);
    }
}

std::string JoinLabel(const Side& side) {
    return AsciiUpper(side.table) + "." + AsciiLower(side.field);
}

}  // namespace tabellon::builder
