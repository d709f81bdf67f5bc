#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "access/db_query.h"
#include "services/data/result_layout.h"
#include "services/data/result_text.h"

namespace tabellon {

using TextLines = std::vector<std::string>;

// The results of a command as the window shows them: lines of text (messages, "OK", a
// definition) and result blocks, whose rows stay in their query's row store and become lines
// only when a line is asked for (painted, copied, converted, read aloud). Nothing holds the text
// of a block's rows, so a result costs its rows alone.
//
// One thread writes (the command's worker) while another reads: a block's rows are read only
// below the count it has published, and its widths and header change under the lock that every
// reading of a line holds, so a reader always sees a row with the widths that account for it.
class ResultLines {
  public:
    ResultLines();
    explicit ResultLines(TextLines lines);
    ~ResultLines();
    ResultLines(const ResultLines&) = delete;
    ResultLines& operator=(const ResultLines&) = delete;

    // Reading, from any thread.
    std::size_t LineCount() const;
    // A line; empty past the last.
    std::string Line(std::size_t line) const;
    // Every line, for tests and small texts; a result of millions of rows is read by Line.
    TextLines AllLines() const;
    // An upper bound of the characters of the widest line.
    std::size_t WidestLine() const;
    // Counts every change of the lines but rows added at the end: new widths, lines dropped.
    std::uint64_t Layouts() const { return layouts_.load(std::memory_order_acquire); }
    // Counts the times the lines were dropped all at once (Clear, SetText).
    std::uint64_t Replacements() const { return replacements_.load(std::memory_order_acquire); }
    // The first line that is no row and begins with the prefix (an "ERROR: " line).
    std::optional<std::string> MessageStartingWith(std::string_view prefix) const;
    // What the value pane shows for the cell at a character of a row line: its text, or when the
    // text leaves part of it out, the whole value described; nullopt off the rows' cells.
    struct CellValue {
        std::string text;
        bool described = false;
    };
    std::optional<CellValue> ValueAt(std::size_t line, int character) const;
    // The lines Convert works on: of the block holding the line (else the last block) its
    // caption, which names what to read again; without blocks every line (a definition).
    TextLines LinesToConvert(std::size_t caretLine) const;
    // Writes where the blocks are and the whole values their cells leave out.
    void DescribeLayout(ResultLayout& layout) const;

    // Writing, from the one thread that runs the command.
    void Clear();
    void SetText(TextLines lines);
    void AddLine(std::string line);
    // A block for the query's rows, which it follows from then on as the query fetches them:
    // the query tells it of every row, and each is published with the widths it needs. The
    // caption is the block's first line; `fit` makes every column as wide as its longest value.
    class Block;
    Block& AddBlock(std::shared_ptr<DbQuery> query, std::string caption, bool fit);
    // The query's row at `row` is in: the block takes in its widths and publishes it.
    void FollowRow(Block& block, int row);
    // The block's rows are all in: its closing line follows ("" or the line saying it was cut).
    void EndBlock(Block& block, std::string closing);
    // Drops a block whose query failed before all its rows were in.
    void DropBlock(Block& block);

  private:
    struct Part;
    // The part holding the line and the line's index within it; nullptr past the end.
    const Part* PartAt(std::size_t line, std::size_t& within) const;
    std::size_t CountLocked() const;
    void Relayout();

    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Part>> parts_;
    std::atomic<std::uint64_t> layouts_{0};
    std::atomic<std::uint64_t> replacements_{0};
    std::size_t widestText_ = 0;
};

}  // namespace tabellon
