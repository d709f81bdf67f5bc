/*
 * Holds a command's output as parts, each either plain text lines or a block that builds its lines
 * on request from its query's row store, and maps a line number onto a part by walking them in
 * order. The worker thread adds parts and, through FollowRow, widens a block's columns before
 * publishing each row, while readers take the mutex for every line they build. Layouts and
 * Replacements count width changes and wholesale drops; Clear moves the parts out under the lock
 * and frees them after it.
 */
#include "services/data/result_lines.h"

#include <algorithm>

#include "access/memory_release.h"
#include "text/utf8.h"

namespace tabellon {

namespace {

// Caption, header and rule come before a block's rows.
constexpr std::size_t kHeadLines = 3;

}  // namespace

// Draws a query's rows as caption, header, rule and padded row lines; tracked columns widen with
// the longest value seen so far.
class ResultLines::Block {
  public:
    Block(ResultLines& owner, std::shared_ptr<DbQuery> query, std::string caption, bool fit)
        : owner_(owner), query_(std::move(query)), caption_(std::move(caption)), fit_(fit) {
        // In fit mode a column starts as wide as its display name, at least 1; otherwise at
        // CellWidth(ColumnWidth(field)). Only tracked columns change width later.
        for (int i = 0; i < query_->FieldCount(); ++i) {
            const Field& field = query_->Fields(i);
            const Alignment alignment = ColumnAlignment(field.DataType());
            const int base = fit ? static_cast<int>(Utf8Length(field.DisplayName()))
                                 : CellWidth(ColumnWidth(field));
            alignments_.push_back(alignment);
            base_.push_back(base);
            tracked_.push_back(fit || alignment == Alignment::Right);
            layout_.widths.push_back(fit ? std::max(base, 1) : base);
        }
        longest_.assign(base_.size(), 0);
        MakeHeader();
        query_->Rows().ShareWithReaders();
    }

    // The rows a reader may read.
    int Rows() const { return published_.load(std::memory_order_acquire); }
    std::size_t LineCount() const { return kHeadLines + static_cast<std::size_t>(Rows()); }

    // On the fetching thread: the row is in the store. Its data-dependent widths are taken in,
    // then it is published, so no reader sees it with widths that do not account for it.
    void Follow(int row) {
        // longest_ only grows, so a value no longer than the longest seen changes nothing. In fit
        // mode a column named "name" (base 4) meeting a 9-character value grows to 9; without fit
        // the width is capped at kMaxCellWidth but kept at least the base.
        bool grown = false;
        for (std::size_t i = 0; i < tracked_.size(); ++i) {
            if (!tracked_[i]) continue;
            const Field& field = query_->Fields(static_cast<int>(i));
            const std::string text =
                fit_ ? field.AsFullStringAt(row) : field.AsStringAt(row);
            const int length = static_cast<int>(Utf8Length(text));
            if (length <= longest_[i]) continue;
            longest_[i] = length;
            const int width = fit_ ? std::max({base_[i], length, 1})
                                   : std::max(base_[i], std::min(length, kMaxCellWidth));
            // Only this thread writes the widths, so it compares with them without the lock.
            grown = grown || width != layout_.widths[i];
        }
        // Every tracked width is recomputed from longest_, the header and starts rebuilt and
        // Layouts bumped under the owner's lock, so no line is built from half-changed widths.
        if (grown) {
            const std::lock_guard lock(owner_.mutex_);
            for (std::size_t i = 0; i < tracked_.size(); ++i) {
                if (!tracked_[i]) continue;
                layout_.widths[i] =
                    fit_ ? std::max({base_[i], longest_[i], 1})
                         : std::max(base_[i], std::min(longest_[i], kMaxCellWidth));
            }
            MakeHeader();
            owner_.layouts_.fetch_add(1, std::memory_order_release);
        }
        // Published last with release ordering, pairing with the acquire in Rows().
        published_.store(row + 1, std::memory_order_release);
    }

    // The lines below are read with the owner's lock held.
    std::string Line(std::size_t line) const {
        if (line == 0) return caption_;
        if (line == 1) return header_;
        if (line == 2) return RuleLine(header_);
        return RowLine(static_cast<int>(line - kHeadLines));
    }

    std::string RowLine(int row) const {
        const auto reading = query_->Rows().ReadLock();
        std::string text;
        text.reserve(header_.size());
        for (std::size_t i = 0; i < alignments_.size(); ++i) {
            AppendPaddedCell(text, query_->Fields(static_cast<int>(i)).AsFullStringAt(row),
                             layout_.widths[i], alignments_[i]);
        }
        return text;
    }

    // The cell's value at a character of a row; nullopt off the cells.
    std::optional<CellValue> ValueAt(int row, int character, std::size_t line) const {
        // The column is found with this block's own starts and widths, the ones its lines are
        // drawn with.
        const int column = ResultLayout::ColumnAt(layout_, character);
        if (column < 0) return std::nullopt;
        const auto reading = query_->Rows().ReadLock();
        const Field& field = query_->Fields(column);
        std::string text = field.AsFullStringAt(row);
        // Cut means the full text has more characters than the column is wide.
        const bool cut =
            Utf8Length(text) > static_cast<std::size_t>(layout_.widths[static_cast<std::size_t>(column)]);
        if (!HidesPartOfValueAt(field, row, text, cut)) return CellValue{std::move(text), false};
        return CellValue{DescribeCellValue(WholeValueCellAt(field, row, text, line, column)), true};
    }

    void Describe(std::size_t first, ResultLayout& layout) const {
        // The copy carries the current starts and widths; caption, firstRow and end move it to
        // where the block begins among all lines.
        ResultLayout::Block block = layout_;
        block.caption = first;
        block.firstRow = first + kHeadLines;
        block.end = first + LineCount();
        layout.AddBlock(block);
        const auto reading = query_->Rows().ReadLock();
        // Rows then columns, so cells reach the layout sorted by line then column, as CellAt's
        // search needs.
        for (int row = 0; row < Rows(); ++row) {
            for (std::size_t i = 0; i < alignments_.size(); ++i) {
                const Field& field = query_->Fields(static_cast<int>(i));
                const std::string text = field.AsFullStringAt(row);
                const bool cut = Utf8Length(text) > static_cast<std::size_t>(layout_.widths[i]);
                if (!HidesPartOfValueAt(field, row, text, cut)) continue;
                layout.AddCell(WholeValueCellAt(field, row, text, block.firstRow + row,
                                                static_cast<int>(i)));
            }
        }
    }

    const std::string& Caption() const { return caption_; }
    std::size_t HeldBytes() const { return query_->Rows().HeldBytes(); }
    // Characters of every line of the block: its rows are as wide as its rule.
    std::size_t Width() const { return Utf8Length(header_); }

  private:
    void MakeHeader() {
        header_.clear();
        layout_.starts.clear();
        for (std::size_t i = 0; i < alignments_.size(); ++i) {
            layout_.starts.push_back(static_cast<int>(Utf8Length(header_)));
            AppendPaddedCell(header_, query_->Fields(static_cast<int>(i)).DisplayName(),
                             layout_.widths[i], alignments_[i]);
        }
    }

    ResultLines& owner_;
    std::shared_ptr<DbQuery> query_;
    std::string caption_;
    bool fit_;
    std::vector<Alignment> alignments_;
    // Each column's width before any row is seen.
    std::vector<int> base_;
    // Every column with fit, right-aligned ones without: those whose width follows the data.
    std::vector<bool> tracked_;
    std::vector<int> longest_;     // the fetching thread's alone
    ResultLayout::Block layout_;   // starts and widths; changed under the owner's lock
    std::string header_;           // likewise
    std::atomic<int> published_{0};
};

struct ResultLines::Part {
    TextLines text;
    std::unique_ptr<Block> block;
    std::size_t LineCount() const { return block ? block->LineCount() : text.size(); }
};

ResultLines::ResultLines() = default;

ResultLines::ResultLines(TextLines lines) {
    SetText(std::move(lines));
}

ResultLines::~ResultLines() {
    Clear();
}

std::size_t ResultLines::CountLocked() const {
    std::size_t count = 0;
    for (const auto& part : parts_) count += part->LineCount();
    return count;
}

std::size_t ResultLines::LineCount() const {
    const std::lock_guard lock(mutex_);
    return CountLocked();
}

const ResultLines::Part* ResultLines::PartAt(std::size_t line, std::size_t& within) const {
    for (const auto& part : parts_) {
        const std::size_t count = part->LineCount();
        if (line < count) {
            within = line;
            return part.get();
        }
        line -= count;
    }
    return nullptr;
}

std::string ResultLines::Line(std::size_t line) const {
    const std::lock_guard lock(mutex_);
    std::size_t within = 0;
    const Part* part = PartAt(line, within);
    if (part == nullptr) return {};
    // A block builds the line now, under the lock, so its widths cannot change midway.
    return part->block ? part->block->Line(within) : part->text[within];
}

TextLines ResultLines::AllLines() const {
    const std::lock_guard lock(mutex_);
    TextLines lines;
    lines.reserve(CountLocked());
    for (const auto& part : parts_) {
        if (!part->block) {
            lines.insert(lines.end(), part->text.begin(), part->text.end());
            continue;
        }
        for (std::size_t line = 0; line < part->block->LineCount(); ++line) {
            lines.push_back(part->block->Line(line));
        }
    }
    return lines;
}

std::size_t ResultLines::WidestLine() const {
    const std::lock_guard lock(mutex_);
    // widestText_ and caption sizes count bytes, which a UTF-8 line's characters never exceed;
    // widestText_ is reset only by Clear.
    std::size_t widest = widestText_;
    for (const auto& part : parts_) {
        if (part->block) {
            widest = std::max({widest, part->block->Width(), part->block->Caption().size()});
        }
    }
    return widest;
}

std::optional<std::string> ResultLines::MessageStartingWith(std::string_view prefix) const {
    const std::lock_guard lock(mutex_);
    for (const auto& part : parts_) {
        // Only text parts are searched, so captions and rows never match.
        for (const std::string& line : part->text) {
            if (line.starts_with(prefix)) return line;
        }
    }
    return std::nullopt;
}

std::optional<ResultLines::CellValue> ResultLines::ValueAt(std::size_t line, int character) const {
    const std::lock_guard lock(mutex_);
    std::size_t within = 0;
    const Part* part = PartAt(line, within);
    if (part == nullptr || !part->block || within < kHeadLines) return std::nullopt;
    return part->block->ValueAt(static_cast<int>(within - kHeadLines), character, line);
}

TextLines ResultLines::LinesToConvert(std::size_t caretLine) const {
    const std::lock_guard lock(mutex_);
    const Block* chosen = nullptr;
    std::size_t first = 0;
    for (const auto& part : parts_) {
        const std::size_t count = part->LineCount();
        if (part->block) {
            // A block holding the caret wins; otherwise chosen keeps being overwritten, so a caret
            // on a text line gives the last block of all.
            if (caretLine >= first && caretLine < first + count) {
                chosen = part->block.get();
                break;
            }
            chosen = part->block.get();
        }
        first += count;
    }
    if (chosen != nullptr) return {chosen->Caption()};
    TextLines lines;
    for (const auto& part : parts_) lines.insert(lines.end(), part->text.begin(), part->text.end());
    return lines;
}

void ResultLines::DescribeLayout(ResultLayout& layout) const {
    const std::lock_guard lock(mutex_);
    std::size_t first = 0;
    for (const auto& part : parts_) {
        if (part->block) part->block->Describe(first, layout);
        // Text parts count too, so each block is placed at the line where Line finds it.
        first += part->LineCount();
    }
}

void ResultLines::Relayout() {
    layouts_.fetch_add(1, std::memory_order_release);
}

void ResultLines::Clear() {
    std::vector<std::unique_ptr<Part>> dropped;
    {
        const std::lock_guard lock(mutex_);
        // Swapping under the lock leaves readers an empty result at once; both counters tell them
        // so.
        dropped.swap(parts_);
        widestText_ = 0;
        replacements_.fetch_add(1, std::memory_order_release);
        Relayout();
    }
    // Freed outside the lock, so that a reader waits for none of it; a big result's memory
    // goes back to the system.
    std::size_t bytes = 0;
    for (const auto& part : dropped) {
        // The estimate counts the string objects of text lines and each block's row store bytes.
        bytes += part->text.size() * sizeof(std::string);
        if (part->block) bytes += part->block->HeldBytes();
    }
    dropped.clear();
    ReleaseFreedMemory(bytes);
}

void ResultLines::SetText(TextLines lines) {
    // Clear locks the mutex itself, so it must run before this lock; std::mutex is not recursive.
    Clear();
    const std::lock_guard lock(mutex_);
    for (const std::string& line : lines) widestText_ = std::max(widestText_, line.size());
    auto part = std::make_unique<Part>();
    part->text = std::move(lines);
    parts_.push_back(std::move(part));
}

void ResultLines::AddLine(std::string line) {
    const std::lock_guard lock(mutex_);
    widestText_ = std::max(widestText_, line.size());
    // A line after a block starts a new text part, keeping lines in the order added.
    if (parts_.empty() || parts_.back()->block) parts_.push_back(std::make_unique<Part>());
    parts_.back()->text.push_back(std::move(line));
}

ResultLines::Block& ResultLines::AddBlock(std::shared_ptr<DbQuery> query, std::string caption,
                                          bool fit) {
    // Built before the lock so readers don't wait on it; held on the heap, so the returned
    // reference survives parts_ growing.
    auto part = std::make_unique<Part>();
    part->block = std::make_unique<Block>(*this, std::move(query), std::move(caption), fit);
    Block& block = *part->block;
    const std::lock_guard lock(mutex_);
    parts_.push_back(std::move(part));
    return block;
}

void ResultLines::FollowRow(Block& block, int row) {
    block.Follow(row);
}

// The closing line becomes a text part after the block.
void ResultLines::EndBlock(Block&, std::string closing) {
    AddLine(std::move(closing));
}

void ResultLines::DropBlock(Block& block) {
    // Declared outside the locked scope, so the part is destroyed after the lock is released.
    std::unique_ptr<Part> dropped;
    {
        const std::lock_guard lock(mutex_);
        const auto found = std::find_if(parts_.begin(), parts_.end(), [&](const auto& part) {
            return part->block.get() == &block;
        });
        if (found == parts_.end()) return;
        dropped = std::move(*found);
        parts_.erase(found);
        // Lines after the block move up, which Layouts reports.
        Relayout();
    }
}

}  // namespace tabellon
