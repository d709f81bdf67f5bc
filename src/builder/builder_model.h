#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tabellon::builder {

inline constexpr std::string_view kAllFieldsRow = "*** ALL FIELDS ***";
inline constexpr std::string_view kMasterStatus = " MASTER TABLE";
inline constexpr std::string_view kJoinStatus = " join table";
inline constexpr std::string_view kInitialMasterTable = "master_table";
inline constexpr std::string_view kNoTableMessage = "/* SQL builder: No table selected! */";
inline constexpr std::string_view kNoFieldMessage = "/* SQL builder: No field checked! */";

constexpr int kInnerJoin = 0;
constexpr int kLeftJoin = 1;

// How the join dialog closed; the numbers are the dialog's modal results.
enum class JoinOutcome { Ok = 1, Cancel = 2, Delete = 7 };

struct FieldRow {
    std::string text;
    bool checked = false;
};

// One placed table: its name, the rows of its field list with their check marks and the
// list's selected row. Row 0 stands for all fields.
class TableBox {
  public:
    TableBox(std::string table, bool master, const std::vector<std::string>& fields);

    const std::string& Table() const { return table_; }
    // " MASTER TABLE" or " join table", fixed at creation; the master test reads it back.
    const std::string& Status() const { return status_; }
    bool IsMaster() const { return status_ == kMasterStatus; }

    int RowCount() const { return static_cast<int>(rows_.size()); }
    const FieldRow& Row(int row) const { return rows_.at(static_cast<size_t>(row)); }
    // -1 when no row is selected.
    int Selected() const { return selected_; }
    void Select(int row) { selected_ = row >= 0 && row < RowCount() ? row : -1; }
    // The user set a row's check mark: row 0 carries every row with it, a field row clears
    // row 0.
    void SetChecked(int row, bool checked);
    // The selected row's text when it is a field row; empty otherwise.
    std::string SelectedField() const;
    // Index of a row by its text without regard to ASCII case; -1 when absent.
    int IndexOf(std::string_view text) const;
    bool HasCheckedField() const;

  private:
    std::string table_;
    std::string status_;
    std::vector<FieldRow> rows_;
    int selected_ = -1;
};

// One end of a join: the table (a box's title) and one of its columns. Kept apart rather than
// as one "table.field" text, so a table whose name holds a "." is never split inside its name.
struct Side {
    std::string table;
    std::string field;

    std::string Text() const { return table + "." + field; }
};

struct Relation {
    const TableBox* BoxA = nullptr;  // where the drag started
    const TableBox* BoxB = nullptr;  // where it ended
    Side SideA;
    Side SideB;
    std::string Master;  // the window's master table when the relation was made
    int JoinKind = kInnerJoin;
    // What the relation adds to the SELECT's joins as the model stands now: the clause that
    // brings a table in, or the condition it adds to one ("AND (...)"); shown as its hint.
    std::string Clause;
};

// The clauses the builder keeps as text, appended after the joins when not empty.
struct SelectTail {
    std::string where;
    std::string groupBy;  // may go on with HAVING
    std::string orderBy;
};

// What the window must mirror. Each call comes before the model lets go of the object.
class BuilderListener {
  public:
    virtual ~BuilderListener() = default;
    virtual void RelationAdded(const Relation& relation) = 0;
    // Sides, boxes, kind or clause changed.
    virtual void RelationChanged(const Relation& relation) = 0;
    virtual void RelationRemoved(const Relation& relation) = 0;
    // A box leaves the model. deferred: it is the box whose own control closed it, so its
    // widget must outlive the handler that is running.
    virtual void BoxClosed(const TableBox& box, bool deferred) = 0;
};

// The state of one builder window: boxes in the order they were placed, relations in the order
// they were made, and the master table.
class BuilderModel {
  public:
    explicit BuilderModel(BuilderListener* listener = nullptr) : listener_(listener) {}

    const std::string& MasterTable() const { return masterTable_; }
    const std::vector<std::unique_ptr<TableBox>>& Boxes() const { return boxes_; }
    const std::vector<std::unique_ptr<Relation>>& Relations() const { return relations_; }
    // A box of that table exists (names compared without regard to ASCII case).
    bool HasBox(std::string_view table) const;

    // The first box of an empty model becomes the master. Null when the table has a box.
    TableBox* AddTableBox(const std::string& table, const std::vector<std::string>& fields);
    // A drop of the source's selected row onto the target's selected row: replaces the sides
    // of the relation already joining the two tables, or makes a new one. Null when either
    // selected row is not a field row.
    Relation* LinkFields(const TableBox& source, const TableBox& target);
    void RemoveRelationsOf(const TableBox& box);
    // Closing the master closes every box and drops the kept clauses.
    void CloseTableBox(const TableBox& box);
    // Applies how the join dialog closed; kind counts only after OK. After Delete the
    // relation is gone.
    void FinishEditJoin(const Relation& relation, JoinOutcome outcome, int kind);

    const SelectTail& Tail() const { return tail_; }
    void SetTail(SelectTail tail) { tail_ = std::move(tail); }

    // The SELECT text, or one of the two comment messages.
    std::string BuildSelect() const;
    // The lines after FROM that bring the tables in, decided from the relations alone: from
    // the master outwards, each table joined once by the first relation (in creation order)
    // that reaches it; a relation between two tables already in adds its condition to the
    // later one's ON; a table that nothing joined reaches comes in by CROSS JOIN.
    std::vector<std::string> JoinLines() const;

  private:
    Relation* Find(const Relation& relation);
    void Destroy(const Relation& relation);
    // Brings every relation's clause up to date with the relations as they are; tells the
    // listener of each one that changed, except `quiet`, which the caller reports itself.
    void Replan(const Relation* quiet);

    BuilderListener* listener_;
    std::string masterTable_{kInitialMasterTable};
    SelectTail tail_;
    std::vector<std::unique_ptr<TableBox>> boxes_;
    std::vector<std::unique_ptr<Relation>> relations_;
};

// A side as the join dialog shows it: table part in capitals, field part in small letters.
std::string JoinLabel(const Side& side);

}  // namespace tabellon::builder
