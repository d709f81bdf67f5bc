#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/data/result_layout.h"
#include "services/data/result_text.h"
#include "services/data/table_pages.h"

namespace tabellon {

// The results text of Show data of a table made line by line from its pages when a line is
// asked for: the caption, header, rule, a line per row and the closing lines, byte for byte
// what running `SELECT * FROM <table>` writes. Only a table whose widths are known before its
// rows can be shown so: a number, date or other right-aligned column widens with its longest
// value, which only reading every row tells, so such a table (and an empty one, whose columns no
// page names) is run as usual; the one exception is the column that names the rowid, whose
// longest value is that of its smallest or largest.
class TableLines {
  public:
    // nullptr when the table's text needs its rows' widths or it has no rows.
    static std::unique_ptr<TableLines> Open(std::unique_ptr<TablePages> pages,
                                            std::string caption);

    // Lines as far as the row count is known; it settles when the count in the background ends.
    std::int64_t LineCount() const { return kHeadLines + pages_->RowCount() + kClosingLines; }
    // A line; a row whose page cannot be placed yet (the count has not reached it) is blank.
    std::string Line(std::int64_t line);
    // The character where each column's cell begins in a row, and each column's width.
    const std::vector<int>& Starts() const { return block_.starts; }
    const std::vector<int>& Widths() const { return block_.widths; }
    // What the value pane shows for the cell at a character of a row line: its text, or when
    // the text leaves part of it out, the whole value described; nullopt off the rows' cells.
    struct CellValue {
        std::string text;
        bool described = false;
    };
    std::optional<CellValue> ValueAt(std::int64_t line, int character);
    // Whether the line can be made now: any but a row whose page the count has not placed yet.
    bool Placed(std::int64_t line);
    // The row's page, moved to the row; nullptr outside the rows or where Line is blank.
    DbQuery* RowOfLine(std::int64_t line);
    TablePages& Pages() { return *pages_; }
    // Widens the rowid's column again after the table changed; answers whether the widths did.
    bool Refit();

    static constexpr std::int64_t kHeadLines = 3;     // caption, header, rule
    static constexpr std::int64_t kClosingLines = 3;  // blank, blank, "OK"

  private:
    TableLines(std::unique_ptr<TablePages> pages, std::string caption)
        : pages_(std::move(pages)), caption_(std::move(caption)) {}

    std::unique_ptr<TablePages> pages_;
    std::string caption_;
    std::string header_;
    void MakeHeader();

    ResultLayout::Block block_;  // caption and first row; its end is not used
    std::vector<std::string> names_;
    int rowidColumn_ = -1;  // the column that names the rowid, if it aligns right
    int rowidBaseWidth_ = 0;
    std::vector<Alignment> alignments_;
};

}  // namespace tabellon
