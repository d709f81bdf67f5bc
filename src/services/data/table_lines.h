#pragma once

#include <chrono>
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
// what running `SELECT * FROM <table>` writes once the widths are settled. A number, date or
// other right-aligned column is as wide as its longest value, which only every row tells: its
// width starts from what is known at once (the declared width, the pages read so far; for the
// column that names the rowid, its smallest and largest value) and grows as the pages measure
// the table in the background, until the measure has read every row and the widths are the
// run's. A table without rows, whose columns no page names, is run as usual.
class TableLines {
  public:
    // nullptr when the table has no rows.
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
    // Fits the widths to what is known now: the measure so far, the pages read, the rowid range
    // after a change. Answers whether the widths changed; the header and starts follow them.
    bool Refit();
    // Counts every change of the widths (also those a page read while making a line brought),
    // so that a view knows when to lay the lines out again.
    std::uint64_t WidthsVersion() const { return widthsVersion_; }
    // Whether the measure has read every row, so that the widths are the run's.
    bool WidthsSettled() const { return pages_->MeasuredLongest().settled; }
    // Waits until the widths are settled or the time has passed, then fits them; answers
    // whether they are settled.
    bool WaitForWidths(std::chrono::milliseconds timeout);

    static constexpr std::int64_t kHeadLines = 3;     // caption, header, rule
    static constexpr std::int64_t kClosingLines = 3;  // blank, blank, "OK"

  private:
    TableLines(std::unique_ptr<TablePages> pages, std::string caption)
        : pages_(std::move(pages)), caption_(std::move(caption)) {}

    void MakeHeader();
    // Forgets what earlier rounds of the pages found once the table changed.
    void FollowRound();
    // Takes the longest values of a page just read into the widths.
    void MeasurePage(DbQuery& page);

    std::unique_ptr<TablePages> pages_;
    std::string caption_;
    std::string header_;

    ResultLayout::Block block_;  // caption and first row; its end is not used
    std::vector<std::string> names_;
    std::vector<int> declared_;  // each column's width before any value is seen
    std::vector<Alignment> alignments_;
    int rowidColumn_ = -1;  // the column that names the rowid, if it aligns right
    std::optional<int> rowidLongest_;  // its longest value's length, read once a round
    std::vector<int> measured_;  // the other right-aligned columns, which the pages measure
    std::vector<int> seen_;      // their longest values in the pages read this round
    std::uint64_t round_ = 0;
    std::uint64_t widthsVersion_ = 0;
};

}  // namespace tabellon
