/*
 * Makes the lines of a table's results text from its pages on demand, and keeps column widths that
 * start from the declared widths and grow as pages are read and the background measure reports.
 * Open lays out the columns, starts the measure of the right-aligned ones and hooks MeasurePage to
 * every page read. MeasurePage and Refit then fold what is known into the widths, and any change
 * rebuilds the header and bumps the widths version. FollowRound ties the gathered lengths to the
 * pages' round, so a changed table is measured afresh.
 */
#include "services/data/table_lines.h"

#include <algorithm>
#include <climits>

#include "text/utf8.h"

namespace tabellon {

namespace {

// Above every width a cell can have: CellWidth brings it down to the widest.
constexpr int kMaxWidth = INT_MAX;

}  // namespace

std::unique_ptr<TableLines> TableLines::Open(std::unique_ptr<TablePages> pages,
                                             std::string caption) {
    // Without a first row there are no fields to lay out, so no TableLines is made.
    DbQuery* first = pages->RowAt(0);
    if (first == nullptr) return nullptr;
    std::unique_ptr<TableLines> lines(new TableLines(std::move(pages), std::move(caption)));
    TableLines& made = *lines;
    std::string alias;
    bool aliasAsked = false;
    std::vector<std::string> measured;
    for (int i = 0; i < first->FieldCount(); ++i) {
        const Field& field = first->Fields(i);
        const Alignment alignment = ColumnAlignment(field.DataType());
        const int width = CellWidth(ColumnWidth(field));
        // The rowid alias is asked for at most once, and only when a right-aligned column exists.
        // The first right-aligned column with that name takes its width from the rowid range, and
        // every other one is measured.
        if (alignment == Alignment::Right) {
            if (!aliasAsked) alias = made.pages_->RowidAlias();
            aliasAsked = true;
            if (!alias.empty() && field.FieldName() == alias && made.rowidColumn_ < 0) {
                made.rowidColumn_ = i;
            } else {
                made.measured_.push_back(i);
                measured.push_back(field.FieldName());
            }
        }
        made.names_.push_back(field.DisplayName());
        made.declared_.push_back(width);
        made.block_.widths.push_back(width);
        made.alignments_.push_back(alignment);
    }
    made.block_.firstRow = kHeadLines;
    made.seen_.assign(made.measured_.size(), 0);
    made.round_ = made.pages_->Round();
    // Only the measured columns are handed to the measure, in the order of measured_, which Refit
    // relies on when it pairs each result with its column.
    made.pages_->MeasureLongest(std::move(measured), CellWidth(kMaxWidth));
    made.MakeHeader();
    made.MeasurePage(*first);
    // The callback refers to this object, and it is held by pages_, which the object owns.
    made.pages_->OnRead([&made](DbQuery& page) { made.MeasurePage(page); });
    made.Refit();
    return lines;
}

void TableLines::FollowRound() {
    const std::uint64_t round = pages_->Round();
    if (round == round_) return;
    round_ = round;
    std::fill(seen_.begin(), seen_.end(), 0);
    rowidLongest_.reset();
}

void TableLines::MeasurePage(DbQuery& page) {
    if (measured_.empty()) return;
    FollowRound();
    const int widest = CellWidth(kMaxWidth);
    for (page.First(); !page.AtEnd(); page.Next()) {
        for (std::size_t i = 0; i < measured_.size(); ++i) {
            // A column already at the widest cell cannot grow, so its values are not read again.
            if (seen_[i] >= widest) continue;
            const std::string shown = page.Fields(measured_[i]).AsString();
            seen_[i] = std::max(seen_[i], static_cast<int>(Utf8Length(shown)));
        }
    }
    Refit();
}

bool TableLines::Refit() {
    FollowRound();
    // The run widens a right-aligned column to its longest text, at most the widest cell.
    const int widest = CellWidth(kMaxWidth);
    std::vector<int> widths = block_.widths;
    if (rowidColumn_ >= 0) {
        // Of the rowids, the longest text is the smallest's or the largest's.
        if (!rowidLongest_) {
            rowidLongest_ = 0;
            // A rowid range of -5 to 1200 gives max(2, 4) = 4. With no range the length stays 0,
            // so the declared width holds.
            if (const auto range = pages_->RowidRange()) {
                rowidLongest_ = static_cast<int>(std::max(std::to_string(range->first).size(),
                                                          std::to_string(range->second).size()));
            }
        }
        const auto column = static_cast<std::size_t>(rowidColumn_);
        widths[column] = std::max(declared_[column], std::min(*rowidLongest_, widest));
    }
    const TablePages::Longest measure = pages_->MeasuredLongest();
    // A measure whose count differs from the measured columns adds nothing: each longest counts as
    // 0.
    const bool measureFits = measure.longest.size() == measured_.size();
    for (std::size_t i = 0; i < measured_.size(); ++i) {
        const auto column = static_cast<std::size_t>(measured_[i]);
        const int longest = measureFits ? measure.longest[i] : 0;
        if (measure.settled && measureFits) {
            // Every row measured: the run's width, narrower again if longer values went.
            widths[column] = std::max(declared_[column], std::min(longest, widest));
        } else {
            // Until then a width only grows, so lines do not jump back and forth.
            widths[column] = std::max(
                {widths[column], declared_[column], std::min(std::max(longest, seen_[i]), widest)});
        }
    }
    // Unchanged widths leave the header and the version alone, so a caller can skip laying the
    // lines out again.
    if (widths == block_.widths) return false;
    block_.widths = std::move(widths);
    MakeHeader();
    ++widthsVersion_;
    return true;
}

bool TableLines::WaitForWidths(std::chrono::milliseconds timeout) {
    const bool settled = pages_->WaitForLongest(timeout);
    Refit();
    return settled;
}

void TableLines::MakeHeader() {
    header_.clear();
    block_.starts.clear();
    for (std::size_t i = 0; i < names_.size(); ++i) {
        // Starts are in characters, and each cell takes its width plus three for " | ", so widths
        // 4 and 6 start at 0 and 7.
        block_.starts.push_back(static_cast<int>(Utf8Length(header_)));
        header_ += PadCell(names_[i], block_.widths[i], alignments_[i]);
    }
}

bool TableLines::Placed(std::int64_t line) {
    const std::int64_t row = line - kHeadLines;
    // Lines outside the rows never need a page, so they count as placed.
    return row < 0 || row >= pages_->RowCount() || RowOfLine(line) != nullptr;
}

DbQuery* TableLines::RowOfLine(std::int64_t line) {
    const std::int64_t row = line - kHeadLines;
    if (row < 0 || row >= pages_->RowCount()) return nullptr;
    return pages_->RowAt(row);
}

std::string TableLines::Line(std::int64_t line) {
    if (line == 0) return caption_;
    if (line == 1) return header_;
    if (line == 2) return RuleLine(header_);
    const std::int64_t rows = pages_->RowCount();
    if (line - kHeadLines >= rows) return line - kHeadLines - rows == 2 ? "OK" : "";
    DbQuery* page = RowOfLine(line);
    if (page == nullptr) return {};
    std::string text;
    text.reserve(header_.size());
    for (std::size_t i = 0; i < block_.widths.size(); ++i) {
        text += PadCell(page->Fields(static_cast<int>(i)).AsFullString(), block_.widths[i],
                        alignments_[i]);
    }
    return text;
}

std::optional<TableLines::CellValue> TableLines::ValueAt(std::int64_t line, int character) {
    const int column = ResultLayout::ColumnAt(block_, character);
    if (column < 0) return std::nullopt;
    DbQuery* page = RowOfLine(line);
    if (page == nullptr) return std::nullopt;
    const Field& field = page->Fields(column);
    std::string text = field.AsFullString();
    // The cut is judged against the column's current width, so the same cell can count as whole
    // once the widths have grown.
    const bool cut = Utf8Length(text) > static_cast<std::size_t>(block_.widths[column]);
    if (!HidesPartOfValue(field, text, cut)) return CellValue{std::move(text), false};
    return CellValue{
        DescribeCellValue(WholeValueCell(field, text, static_cast<std::size_t>(line), column)),
        true};
}

}  // namespace tabellon
