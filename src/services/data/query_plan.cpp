/*
 * Turns the rows of EXPLAIN QUERY PLAN into an indented tree of text lines and marks full scans of
 * large tables. QueryPlanText reads id, parent and detail through the module's shared query, then
 * the catalogue's table names; PlanTree settles each step's parent, moving steps that no chain
 * links to the top up to the top, and AddBranch writes the tree depth first with "|--" and "`--".
 * The mark counts each scanned table's rows once, with a limited subquery, and caches the verdict.
 */
#include "services/data/query_plan.h"

#include <map>
#include <set>

#include "text/text_util.h"
#include "services/catalogue/catalogue_queries.h"
#include "services/sql/sql_quoting.h"

namespace tabellon {

namespace {

// Children of one parent come out in multimap order, which keeps the rows' own order among equal
// parents; each child's branch is indented three more characters, blank after the last child and a
// bar before it.
void AddBranch(const std::vector<PlanRow>& rows,
               const std::multimap<std::int64_t, size_t>& children, std::int64_t parent,
               const std::string& indent, std::set<size_t>& shown,
               const std::function<std::string(std::string_view)>& mark,
               std::vector<std::string>& lines) {
    const auto [first, last] = children.equal_range(parent);
    for (auto child = first; child != last; ++child) {
        const size_t row = child->second;
        // An id repeated or a step that names itself as its parent is shown once.
        if (!shown.insert(row).second) continue;
        const bool lastChild = std::next(child) == last;
        const PlanRow& step = rows[row];
        lines.push_back(indent + (lastChild ? "`--" : "|--") + step.detail +
                        (mark ? mark(step.detail) : std::string()));
        // A child whose id equals the parent (such as a step with id 0 under the top) would list
        // the same children again, so it gets no branch.
        if (step.id != parent) {
            AddBranch(rows, children, step.id, indent + (lastChild ? "   " : "|  "), shown, mark,
                      lines);
        }
    }
}

}  // namespace

std::vector<std::string> PlanTree(const std::vector<PlanRow>& rows,
                                  const std::function<std::string(std::string_view)>& mark) {
    std::set<std::int64_t> ids;
    for (const PlanRow& row : rows) ids.insert(row.id);
    // Steps hang under their parent in the engine's order; a step whose parent is unknown, or
    // that no chain of parents links to the top (a ring), stands at the top.
    constexpr std::int64_t kTop = 0;
    std::vector<std::int64_t> parents;
    for (const PlanRow& row : rows) {
        // Example: for rows (id 2, parent 0), (3, 2), (5, 7), step 5's parent 7 is no known id, so
        // it goes to the top.
        const bool known = row.parent != row.id && ids.contains(row.parent);
        parents.push_back(known ? row.parent : kTop);
    }
    std::set<std::int64_t> reached = {kTop};
    // Repeats until a pass adds nothing; steps in a ring, e.g. 4 under 6 and 6 under 4, are never
    // reached and move to the top below.
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (reached.contains(parents[i]) && reached.insert(rows[i].id).second) grew = true;
        }
    }
    std::multimap<std::int64_t, size_t> children;
    for (size_t i = 0; i < rows.size(); ++i) {
        children.emplace(reached.contains(parents[i]) ? parents[i] : kTop, i);
    }
    std::vector<std::string> lines = {"QUERY PLAN"};
    std::set<size_t> shown;
    AddBranch(rows, children, kTop, "", shown, mark, lines);
    return lines;
}

// "SCAN TABLE t1" and "SCAN t1" give "t1"; a SEARCH gives nothing; "SCAN t1 USING COVERING INDEX
// i" keeps the whole rest, which matches no table and so is never marked.
std::string FullScanTable(std::string_view detail) {
    if (!detail.starts_with("SCAN ")) return {};
    detail.remove_prefix(5);
    if (detail.starts_with("TABLE ")) detail.remove_prefix(6);
    return std::string(detail);
}

TextLines QueryPlanText(DataModule& data, std::string_view statement) {
    std::vector<PlanRow> rows;
    const int found = data.ForEachRow("EXPLAIN QUERY PLAN " + std::string(statement), [&] {
        PlanRow row;
        // The leading "0" turns an empty field into 0: "" reads as "0", and "12" as "012", which
        // is 12.
        row.id = std::stoll("0" + data.FieldText("id"));
        row.parent = std::stoll("0" + data.FieldText("parent"));
        row.detail = data.FieldText("detail");
        rows.push_back(std::move(row));
    });
    // A statement that did not open (its error already shown by OpenQuery) or has no plan rows
    // gives no lines at all.
    if (found == 0 && rows.empty()) return {};
    std::set<std::string> tables;
    // Names are kept upper-case so a scan matches its table whatever the letter case.
    data.ForEachRow(catalogue::AllObjects(), [&] {
        if (AsciiEqualNoCase(data.FieldText("type"), "table"))
            tables.insert(AsciiUpper(data.FieldText("name")));
    });
    std::map<std::string, bool> large;
    auto mark = [&](std::string_view detail) -> std::string {
        const std::string table = FullScanTable(detail);
        // A scan under an alias names the alias, which is no table of the catalogue.
        if (table.empty() || !tables.contains(AsciiUpper(table))) return {};
        auto known = large.find(table);
        if (known == large.end()) {
            std::int64_t count = 0;
            // Counting at most kLargeTableRows + 1 rows settles "more than" without reading a
            // whole large table; the mark runs only in PlanTree, after both reading queries have
            // closed, so this use of the shared query disturbs neither.
            data.ForEachRow("SELECT count(*) AS n FROM (SELECT 1 FROM " + QuoteIdentifier(table) +
                                " LIMIT " + std::to_string(kLargeTableRows + 1) + ")",
                            [&] { count = std::stoll("0" + data.FieldText("n")); });
            known = large.emplace(table, count > kLargeTableRows).first;
        }
        return known->second ? "   <-- full scan of a large table (more than " +
                                   std::to_string(kLargeTableRows) + " rows)"
                             : std::string();
    };
    return PlanTree(rows, mark);
}

}  // namespace tabellon
