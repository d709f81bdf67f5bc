#include "services/result_text.h"

#include <algorithm>
#include <vector>

#include "access/errors.h"
#include "access/memory_release.h"
#include "access/text_util.h"
#include "access/utf8.h"
#include "services/data_module.h"

namespace tabellon {

namespace {

constexpr int kMaxCellWidth = 128;

struct Column {
    int width;
    Alignment alignment;
};

// Widest rendering of every right-aligned column, so that numbers and dates are never cut.
std::vector<int> LongestRightAligned(DbQuery& query, const std::vector<Column>& columns) {
    std::vector<int> longest(columns.size(), 0);
    for (query.First(); !query.AtEnd(); query.Next()) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].alignment != Alignment::Right) continue;
            const int length = static_cast<int>(Utf8Length(query.Fields(i).AsString()));
            longest[i] = std::max(longest[i], length);
        }
    }
    return longest;
}

std::vector<Column> ResultColumns(DbQuery& query) {
    std::vector<Column> columns;
    bool anyRight = false;
    for (int i = 0; i < query.FieldCount(); ++i) {
        const Field& field = query.Fields(i);
        columns.push_back({CellWidth(ColumnWidth(field)), ColumnAlignment(field.DataType())});
        anyRight = anyRight || columns.back().alignment == Alignment::Right;
    }
    if (!anyRight) return columns;
    const std::vector<int> longest = LongestRightAligned(query, columns);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        columns[i].width = std::max(columns[i].width, std::min(longest[i], kMaxCellWidth));
    }
    return columns;
}

// Keeps the one-line "SELECT * FROM" text as a caption; anything else is announced plainly.
std::string ResultsCaption(const DbQuery& query) {
    const auto& lines = query.SQL();
    if (lines.size() == 1 && lines.front().starts_with("SELECT * FROM ")) return lines.front();
    return "results:";
}

// PadCell written straight onto the end of a line, so rows are built without temporaries.
void AppendPadCell(std::string& line, std::string_view text, int width, Alignment alignment) {
    width = CellWidth(width);
    const std::string_view cut = Utf8Prefix(text, width);
    const std::size_t padding = width - Utf8Length(cut);
    if (alignment == Alignment::Right) line.append(padding, ' ');
    const std::size_t start = line.size();
    line += cut;
    std::replace_if(
        line.begin() + start, line.end(), [](char c) { return c == '\r' || c == '\n'; }, '~');
    if (alignment == Alignment::Left) line.append(padding, ' ');
    line += " | ";
}

}  // namespace

Alignment ColumnAlignment(FieldType type) {
    return type == FieldType::ftString || type == FieldType::ftMemo ? Alignment::Left
                                                                    : Alignment::Right;
}

int ColumnWidth(const Field& field) {
    return std::max(field.DisplayWidth(), static_cast<int>(Utf8Length(field.DisplayName())));
}

int CellWidth(int width) {
    if (width < 1) return 8;
    return std::min(width, kMaxCellWidth);
}

std::string PadCell(std::string_view text, int width, Alignment alignment) {
    std::string cell;
    AppendPadCell(cell, text, width, alignment);
    return cell;
}

std::string RuleLine(std::string_view header) {
    std::string rule;
    rule.reserve(header.size());
    // Characters are counted as the cells were padded, malformed bytes included.
    for (std::size_t pos = 0; pos < header.size(); pos += Utf8CharLength(header, pos)) {
        rule += header[pos] == '|' ? '|' : '-';
    }
    return rule;
}

namespace {

// Heap bytes a line of the results list holds beyond its place in the list.
std::size_t LineHeapBytes(std::size_t capacity) {
    return capacity > 15 ? capacity + 1 : 0;
}

// Bytes of a row's line, as the widths before the rows are seen make it: its place in the list
// and its characters (one byte each in the common case).
std::size_t EstimatedLineBytes(const DbBaseQuery& query) {
    std::size_t length = 0;
    for (int i = 0; i < query.FieldCount(); ++i) {
        length += static_cast<std::size_t>(CellWidth(ColumnWidth(query.Fields(i)))) + 3;
    }
    return sizeof(std::string) + LineHeapBytes(length);
}

std::string CutLine(std::size_t budget, int rows) {
    const std::string limit = budget >= (std::size_t{1} << 20)
                                  ? std::to_string(budget >> 20) + " MiB"
                                  : std::to_string(budget >> 10) + " KiB";
    return "CUT: the result was cut after " + std::to_string(rows) +
           " rows at the memory limit of " + limit +
           "; narrow it with WHERE or LIMIT, or raise RESULTMB in [MEMORY] of the settings file";
}

}  // namespace

int DataModule::ResultsToText(TextLines& results) {
    results.clear();
    results.push_back(ResultsCaption(query));
    const std::vector<Column> columns = ResultColumns(query);
    std::string header;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        AppendPadCell(header, query.Fields(i).DisplayName(), columns[i].width,
                      columns[i].alignment);
    }
    results.push_back(RuleLine(header));
    results.insert(results.end() - 1, std::move(header));
    // The text counts against the same budget as the rows it is made from: the rows were
    // fetched leaving room for their lines, so both fit together.
    const std::size_t lineLength = results.back().size();  // the rule: one byte a character
    results.reserve(results.size() + static_cast<std::size_t>(query.RecordCount()) + 2);
    std::size_t held = 0;
    if (MemoryBudget != 0)
        held = query.Rows().HeldBytes() + results.capacity() * sizeof(std::string);
    bool cut = query.Cut();
    int rows = 0;
    for (query.First(); !query.AtEnd(); query.Next(), ++rows) {
        std::string line;
        line.reserve(lineLength);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            AppendPadCell(line, query.Fields(i).AsString(), columns[i].width, columns[i].alignment);
        }
        if (MemoryBudget != 0) {
            held += LineHeapBytes(line.capacity());
            if (held > MemoryBudget) {
                cut = true;
                break;
            }
        }
        results.push_back(std::move(line));
    }
    resultCut_ = cut;
    if (cut) {
        results.push_back(CutLine(MemoryBudget, rows));
        return rows;
    }
    results.emplace_back();
    return rows;
}

int DataModule::RunCommand(std::string_view text, TextLines& results) {
    if (Busy()) {
        results.push_back(std::string("ERROR: ") + kBusyMessage);
        return 1;
    }
    CloseQuery();
    exec.SetSQLText(text);
    query.SetSQLText(TrimText(text));
    if (TrimText(text).empty() || !Connect()) return 1;
    try {
        const std::string firstLine = AsciiUpper(query.SQL().front());
        if (firstLine.starts_with("SELECT ") || firstLine.starts_with("PRAGMA ")) {
            DropLines(results);
            query.MemoryBudget = MemoryBudget;
            // Only this reader makes a line of every row.
            struct Allowance {
                DbQuery& query;
                explicit Allowance(DbQuery& q) : query(q) {
                    query.RowAllowance = EstimatedLineBytes;
                }
                ~Allowance() { query.RowAllowance = nullptr; }
            } allowance(query);
            query.Open();
            if (query.Active()) ResultsToText(results);
            // A cut result ends with its line saying so, not with an OK.
            if (query.Active() && resultCut_) {
                CloseQuery();
                return 1;
            }
        } else {
            exec.Execute();
            NotifySchemaChange(text);
        }
        CloseQuery();
        results.emplace_back();
        results.emplace_back("OK");
        return 0;
    } catch (const DbError& error) {
        results.push_back(std::string("ERROR: ") + error.what());
        return 1;
    }
}

void DataModule::NotifySchemaChange(std::string_view text) {
    MainNotifier* notifier = Notifier();
    if (notifier == nullptr) return;
    const std::string upper = AsciiUpper(text);
    if (upper.find("CREATE ") != std::string::npos) {
        notifier->PostMainNotify(MN_REFRESH, kChangeCreate);
    } else if (upper.find("ALTER ") != std::string::npos) {
        notifier->PostMainNotify(MN_REFRESH, kChangeAlter);
    } else if (upper.find("DROP ") != std::string::npos) {
        notifier->PostMainNotify(MN_REFRESH, kChangeDrop);
    }
}

}  // namespace tabellon
