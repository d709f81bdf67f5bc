#include "services/data/result_text.h"

#include <algorithm>
#include <vector>

#include "access/errors.h"
#include "access/memory_release.h"
#include "text/text_util.h"
#include "text/utf8.h"
#include "services/data/data_module.h"
#include "services/data/result_layout.h"

namespace tabellon {

namespace {

constexpr int kMaxCellWidth = 128;

struct Column {
    int width;
    Alignment alignment;
};

// Widest rendering of every right-aligned column, so that numbers and dates are never cut; of
// every column when the columns fit the data.
std::vector<int> LongestValues(DbQuery& query, const std::vector<Column>& columns, bool all) {
    std::vector<int> longest(columns.size(), 0);
    for (query.First(); !query.AtEnd(); query.Next()) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (!all && columns[i].alignment != Alignment::Right) continue;
            const Field& field = query.Fields(static_cast<int>(i));
            const std::string text = all ? field.AsFullString() : field.AsString();
            longest[i] = std::max(longest[i], static_cast<int>(Utf8Length(text)));
        }
    }
    return longest;
}

std::vector<Column> ResultColumns(DbQuery& query, bool fit) {
    std::vector<Column> columns;
    bool anyRight = false;
    for (int i = 0; i < query.FieldCount(); ++i) {
        const Field& field = query.Fields(i);
        const int width = fit ? static_cast<int>(Utf8Length(field.DisplayName()))
                              : CellWidth(ColumnWidth(field));
        columns.push_back({width, ColumnAlignment(field.DataType())});
        anyRight = anyRight || columns.back().alignment == Alignment::Right;
    }
    if (!anyRight && !fit) return columns;
    const std::vector<int> longest = LongestValues(query, columns, fit);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (fit) {
            // Each column as wide as its heading or its longest value, never cut.
            columns[i].width = std::max({columns[i].width, longest[i], 1});
        } else {
            columns[i].width = std::max(columns[i].width, std::min(longest[i], kMaxCellWidth));
        }
    }
    return columns;
}

// Keeps the one-line "SELECT * FROM" text as a caption; anything else is announced plainly.
std::string ResultsCaption(const DbQuery& query) {
    const auto& lines = query.SQL();
    if (lines.size() == 1 && lines.front().starts_with("SELECT * FROM ")) return lines.front();
    return "results:";
}

// A cell of exactly `width` characters written straight onto the end of a line, so that rows
// are built without temporaries; answers whether the text was cut.
bool AppendCell(std::string& line, std::string_view text, int width, Alignment alignment) {
    const std::size_t length = Utf8Length(text);
    const bool cut = length > static_cast<std::size_t>(width);
    const std::string_view kept = cut ? Utf8Prefix(text, width - 1) : text;
    const std::size_t padding = cut ? 0 : width - length;
    if (alignment == Alignment::Right) line.append(padding, ' ');
    const std::size_t start = line.size();
    line += kept;
    std::replace_if(
        line.begin() + start, line.end(), [](char c) { return c == '\r' || c == '\n'; }, '~');
    if (cut) line += kCutMark;
    if (alignment == Alignment::Left) line.append(padding, ' ');
    line += " | ";
    return cut;
}

}  // namespace

ResultLayout::Cell WholeValueCell(const Field& field, const std::string& shown, std::size_t line,
                                  int column) {
    const bool blob = field.StorageClass() == StorageClass::Blob;
    const std::string_view bytes = field.Value();
    const bool stored = field.StorageClass() == StorageClass::Text;
    return {line, column, blob,
            blob     ? std::string(bytes.substr(0, ResultLayout::kHeldBlobBytes))
            : stored ? std::string(bytes)
                     : shown,
            bytes.size()};
}

bool HidesPartOfValue(const Field& field, std::string_view shown, bool cut) {
    if (field.StorageClass() == StorageClass::Blob) return true;
    if (field.StorageClass() != StorageClass::Text) return cut;
    return cut || shown.find_first_of("\r\n") != std::string_view::npos ||
           field.Value().find('\0') != std::string_view::npos;
}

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
    AppendCell(cell, text, CellWidth(width), alignment);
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


std::string CutLine(std::size_t budget, int rows) {
    const std::string limit = budget >= (std::size_t{1} << 20)
                                  ? std::to_string(budget >> 20) + " MiB"
                                  : std::to_string(budget >> 10) + " KiB";
    return "CUT: the result was cut after " + std::to_string(rows) +
           " rows at the memory limit of " + limit +
           "; narrow it with WHERE or LIMIT, or raise RESULTMB in [MEMORY] of the settings file";
}

}  // namespace

// Its place in the list and its characters (one byte each in the common case).
std::size_t EstimatedLineBytes(const DbBaseQuery& query) {
    std::size_t length = 0;
    for (int i = 0; i < query.FieldCount(); ++i) {
        length += static_cast<std::size_t>(CellWidth(ColumnWidth(query.Fields(i)))) + 3;
    }
    return sizeof(std::string) + LineHeapBytes(length);
}

int DataModule::ResultsToText(TextLines& results) {
    DropLines(results);
    if (Layout != nullptr) Layout->Clear();
    return AppendResults(results);
}

int DataModule::AppendResults(TextLines& results) {
    ResultLayout::Block block;
    block.caption = results.size();
    results.push_back(ResultsCaption(query));
    const std::vector<Column> columns = ResultColumns(query, FitColumns);
    std::string header;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        block.starts.push_back(static_cast<int>(Utf8Length(header)));
        block.widths.push_back(columns[i].width);
        AppendCell(header, query.Fields(static_cast<int>(i)).DisplayName(), columns[i].width,
                   columns[i].alignment);
    }
    results.push_back(RuleLine(header));
    results.insert(results.end() - 1, std::move(header));
    block.firstRow = results.size();
    // The text counts against the same budget as the rows it is made from: the rows were
    // fetched leaving room for their lines, so both fit together.
    const std::size_t lineLength = results.back().size();  // the rule: one byte a character
    results.reserve(results.size() + static_cast<std::size_t>(query.RecordCount()) + 2);
    const std::size_t heldBefore = Layout != nullptr ? Layout->HeldBytes() : 0;
    std::size_t held = 0;
    if (MemoryBudget != 0)
        held = query.Rows().HeldBytes() + results.capacity() * sizeof(std::string);
    bool cut = query.Cut();
    int rows = 0;
    for (query.First(); !query.AtEnd(); query.Next(), ++rows) {
        std::string line;
        line.reserve(lineLength);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const Field& field = query.Fields(static_cast<int>(i));
            const std::string text = field.AsFullString();
            const bool cellCut = AppendCell(line, text, columns[i].width, columns[i].alignment);
            if (Layout != nullptr && HidesPartOfValue(field, text, cellCut)) {
                Layout->AddCell(WholeValueCell(field, text, results.size(), static_cast<int>(i)));
            }
        }
        if (MemoryBudget != 0) {
            held += LineHeapBytes(line.capacity());
            if (held + (Layout != nullptr ? Layout->HeldBytes() - heldBefore : 0) > MemoryBudget) {
                cut = true;
                if (Layout != nullptr) Layout->DropCellsFrom(results.size());
                break;
            }
        }
        results.push_back(std::move(line));
    }
    block.end = results.size();
    if (Layout != nullptr) Layout->AddBlock(std::move(block));
    resultCut_ = cut;
    if (cut) {
        results.push_back(CutLine(MemoryBudget, rows));
        return rows;
    }
    results.emplace_back();
    return rows;
}

}  // namespace tabellon
