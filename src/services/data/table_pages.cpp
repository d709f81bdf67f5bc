#include "services/data/table_pages.h"

#include <algorithm>

#include "access/db_statement.h"
#include "access/errors.h"
#include "services/data/results_to_sql.h"
#include "services/sql/sql_quoting.h"
#include "text/number_text.h"
#include "text/text_util.h"
#include "text/utf8.h"

namespace tabellon {

namespace {

// How long a read waits for a database that a writer holds; the pages are read on the
// user-interface thread, which must not stall for the usual five seconds.
constexpr std::chrono::milliseconds kWait{200};

// The first column of the first row of a statement on a connection, as an integer; 0 without.
std::int64_t Single(DbConnection& connection, const std::string& sql) {
    DbStatement statement(connection);
    if (!statement.Prepare(sql.c_str(), nullptr)) return 0;
    const int answer = statement.Step();
    if (answer != kSqliteRow && answer != kSqliteDone) {
        statement.Reset();
        connection.RaiseEngineError();
    }
    return answer == kSqliteRow ? connection.Api().column_int64(statement.Handle(), 0) : 0;
}

}  // namespace

TablePages::TablePages(const std::string& driver, const std::string& database,
                       const std::string& table, const LocaleServices& locale, Options options)
    : options_(options), name_(table), table_(QuoteIdentifier(table)) {
    options_.pageRows = std::max(options_.pageRows, 1);
    options_.pageCap = std::max(options_.pageCap, 2);
    pagesDb_.SetLocale(locale);
    countDb_.SetLocale(locale);
    pagesDb_.BusyTimeout = kWait;
    Connect(pagesDb_, driver, database);
    Connect(countDb_, driver, database);
    // A column of the table's own named rowid hides the engine's from every read by that name
    // (and a result column so named would be taken for the key): such a table is not paged.
    if (Single(pagesDb_, "SELECT count(*) FROM pragma_table_xinfo(" + QuoteLiteral(table) +
                             ") WHERE name = 'rowid' COLLATE NOCASE") != 0) {
        throw DbAccessError("a column named rowid hides the key to read the table by: " + table);
    }
    // A table WITHOUT ROWID has no rowid to ask for; its primary key orders it instead.
    bool hasRowid = true;
    try {
        Single(pagesDb_, "SELECT rowid FROM " + table_ + " LIMIT 0");
    } catch (const DbError&) {
        hasRowid = false;
    }
    if (!hasRowid) {
        keyNames_ = PrimaryKey();
        for (const std::string& name : keyNames_) keyColumns_.push_back(QuoteIdentifier(name));
        if (keyColumns_.empty()) throw DbAccessError("no key to read the table by: " + table);
    }
    dataVersion_ = DataVersion();
    StartCount();
}

TablePages::~TablePages() {
    StopCount();
    pages_.clear();
    tail_.reset();
    pagesDb_.Close();
    countDb_.Close();
}

void TablePages::Connect(DbConnection& connection, const std::string& driver,
                         const std::string& database) {
    connection.SetDriverPath(driver);
    connection.SetDatabase(database);
    connection.MustExist = true;
    connection.TextFieldSize = kWholeTextFieldSize;
    connection.Open();
}

std::string TablePages::KeyList() const {
    if (keyColumns_.empty()) return "rowid";
    std::string list;
    for (const std::string& column : keyColumns_) list += (list.empty() ? "" : ", ") + column;
    return list;
}

std::string TablePages::KeyCompare(const char* op, const Key& key) const {
    std::string values;
    for (const std::string& value : key) values += (values.empty() ? "" : ", ") + value;
    return "(" + KeyList() + ") " + op + " (" + values + ")";
}

TablePages::Key TablePages::KeyOf(DbQuery& rows, int row) const {
    rows.MoveTo(row);
    if (keyColumns_.empty()) return {std::to_string(rows.Rows().Key(rows.CurrentRow()))};
    Key key;
    for (const std::string& name : keyNames_) key.push_back(SqlValue(rows.FieldByName(name)));
    return key;
}

std::unique_ptr<DbQuery> TablePages::Read(const std::string& where, bool descending) {
    auto rows = std::make_unique<DbQuery>();
    rows->Connection = &pagesDb_;
    rows->RawSQL = true;
    const std::string order = descending ? " DESC" : "";
    std::string orderBy;
    if (keyColumns_.empty()) {
        orderBy = "rowid" + order;
    } else {
        for (const std::string& column : keyColumns_) {
            orderBy += (orderBy.empty() ? "" : ", ") + column + order;
        }
    }
    const std::string select = keyColumns_.empty() ? "SELECT rowid, * FROM " : "SELECT * FROM ";
    rows->SetSQLText(select + table_ + (where.empty() ? "" : " WHERE " + where) + " ORDER BY " +
                     orderBy + " LIMIT " + std::to_string(options_.pageRows));
    rows->Open();
    if (onRead_) onRead_(*rows);
    return rows;
}

std::int64_t TablePages::DataVersion() {
    return Single(pagesDb_, "PRAGMA data_version");
}

void TablePages::FollowChanges() {
    const std::int64_t version = DataVersion();
    if (version == dataVersion_) return;
    dataVersion_ = version;
    pages_.clear();
    recency_.clear();
    tail_.reset();
    StopCount();
    {
        const std::lock_guard lock(mutex_);
        cancelled_ = false;
    }
    StartCount();
}

DbQuery* TablePages::Held(std::int64_t page) {
    const auto found = pages_.find(page);
    if (found == pages_.end()) return nullptr;
    recency_.splice(recency_.begin(), recency_, found->second.use);
    return found->second.rows.get();
}

void TablePages::Hold(std::int64_t page, std::unique_ptr<DbQuery> rows) {
    if (static_cast<int>(pages_.size()) >= options_.pageCap) {
        pages_.erase(recency_.back());
        recency_.pop_back();
    }
    recency_.push_front(page);
    pages_[page] = Page{std::move(rows), recency_.begin()};
}

std::vector<std::string> TablePages::PrimaryKey() {
    DbQuery columns;
    columns.Connection = &pagesDb_;
    columns.RawSQL = true;
    columns.SetSQLText("SELECT name FROM pragma_table_info(" + QuoteLiteral(name_) +
                       ") WHERE pk > 0 ORDER BY pk");
    columns.Open();
    std::vector<std::string> names;
    for (columns.First(); !columns.AtEnd(); columns.Next()) {
        names.push_back(columns.Fields(0).AsString());
    }
    return names;
}

std::string TablePages::RowidAlias() {
    if (WithoutRowid()) return {};
    const std::vector<std::string> key = PrimaryKey();
    if (key.size() != 1) return {};
    const std::string& name = key.front();
    // Only the plan tells an alias from an INTEGER PRIMARY KEY DESC, which is none.
    DbStatement plan(pagesDb_);
    const std::string sql =
        "EXPLAIN QUERY PLAN SELECT * FROM " + table_ + " WHERE " + QuoteIdentifier(name) + " = 1";
    if (!plan.Prepare(sql.c_str(), nullptr)) return {};
    bool alias = false;
    while (plan.Step() == kSqliteRow) {
        const auto* detail = pagesDb_.Api().column_text(plan.Handle(), 3);
        if (detail != nullptr &&
            std::string_view(reinterpret_cast<const char*>(detail)).find("INTEGER PRIMARY KEY") !=
                std::string_view::npos) {
            alias = true;
        }
    }
    return alias ? name : std::string();
}

std::optional<std::pair<std::int64_t, std::int64_t>> TablePages::RowidRange() {
    if (WithoutRowid()) return std::nullopt;
    DbQuery range;
    range.Connection = &pagesDb_;
    range.RawSQL = true;
    range.SetSQLText("SELECT min(rowid), max(rowid) FROM " + table_);
    range.Open();
    range.First();
    if (range.AtEnd() || range.Fields(0).IsNull()) return std::nullopt;
    const auto low = ParseInteger(range.Fields(0).Value());
    const auto high = ParseInteger(range.Fields(1).Value());
    if (!low || !high) return std::nullopt;
    return std::pair{*low, *high};
}

bool TablePages::LookForChanges() {
    const std::int64_t before = dataVersion_;
    FollowChanges();
    return dataVersion_ != before;
}

DbQuery* TablePages::RowAt(std::int64_t position) {
    if (position < 0) return nullptr;
    FollowChanges();
    const std::int64_t page = position / options_.pageRows;
    const int row = static_cast<int>(position % options_.pageRows);
    auto at = [row](DbQuery* rows) -> DbQuery* {
        if (rows == nullptr || row >= rows->RecordCount()) return nullptr;
        rows->MoveTo(row);
        return rows;
    };
    if (DbQuery* held = Held(page)) return at(held);
    // The page's first key: from the index, or after the last key of the page before it.
    std::string where;
    bool known = page == 0;
    {
        const std::lock_guard lock(mutex_);
        if (!known && page < static_cast<std::int64_t>(index_.size())) {
            where = KeyCompare(">=", index_[page]);
            known = true;
        }
        if (!known && settled_ && page * options_.pageRows >= counted_rows_) return nullptr;
    }
    bool follows = false;
    if (!known) {
        if (DbQuery* before = Held(page - 1)) {
            if (before->RecordCount() < options_.pageRows) return nullptr;
            where = KeyCompare(">", KeyOf(*before, before->RecordCount() - 1));
            known = follows = true;
        }
    }
    if (!known) {
        // The rows at the end need no index: read from the end and place them by the count.
        const std::int64_t count = RowCount();
        const std::int64_t fromEnd = count - position;
        if (fromEnd < 1 || fromEnd > options_.pageRows) return nullptr;
        if (!tail_) tail_ = Read({}, true);
        const int index = static_cast<int>(fromEnd) - 1;
        if (index >= tail_->RecordCount()) return nullptr;
        tail_->MoveTo(index);
        return tail_.get();
    }
    Hold(page, Read(where, false));
    DbQuery* rows = Held(page);
    // A page read after the one before it extends the index as the count would, so that the
    // pages scrolled through can be read again before the count has come so far.
    if ((follows || page == 0) && rows->RecordCount() > 0) {
        Key first = KeyOf(*rows, 0);
        const std::lock_guard lock(mutex_);
        if (page == static_cast<std::int64_t>(index_.size())) index_.push_back(std::move(first));
    }
    return at(rows);
}

std::int64_t TablePages::RowCount() const {
    const std::lock_guard lock(mutex_);
    if (settled_) return counted_rows_;
    return std::max(estimate_, counted_rows_);
}

bool TablePages::CountCancelled() const {
    const std::lock_guard lock(mutex_);
    return cancelled_;
}

bool TablePages::CountSettled() const {
    const std::lock_guard lock(mutex_);
    return settled_;
}

bool TablePages::WaitForCount(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return counted_.wait_for(lock, timeout, [this] { return settled_; });
}

void TablePages::CancelCount() {
    StopCount();
    const std::lock_guard lock(mutex_);
    cancelled_ = true;
}

std::uint64_t TablePages::Round() const {
    const std::lock_guard lock(mutex_);
    return generation_;
}

void TablePages::MeasureLongest(std::vector<std::string> columns, int enough) {
    {
        const std::lock_guard lock(mutex_);
        measured_.clear();
        for (const std::string& column : columns) measured_.push_back(QuoteIdentifier(column));
        enough_ = enough;
        longest_.assign(measured_.size(), 0);
        measureSettled_ = measured_.empty();
        // Still counting, the thread takes the columns up when it has counted; cancelled, it
        // waits for a change to start again.
        if (!measuring_ || cancelled_) return;
    }
    StopCount();
    StartCount();
}

TablePages::Longest TablePages::MeasuredLongest() const {
    const std::lock_guard lock(mutex_);
    return {longest_, measureSettled_};
}

bool TablePages::WaitForLongest(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return counted_.wait_for(lock, timeout, [this] { return measureSettled_; });
}

void TablePages::StartCount() {
    {
        const std::lock_guard lock(mutex_);
        index_.clear();
        counted_rows_ = 0;
        settled_ = false;
        ++generation_;
        measuring_ = false;
        longest_.assign(measured_.size(), 0);
        measureSettled_ = measured_.empty();
    }
    // Until the count is done the scroll range starts from the key range, cheap at both ends.
    std::int64_t estimate = 0;
    if (keyColumns_.empty()) {
        // Each alone, as the engine reads a lone min or max from the end of the tree.
        const std::int64_t highest = Single(pagesDb_, "SELECT max(rowid) FROM " + table_);
        const std::int64_t lowest = Single(pagesDb_, "SELECT min(rowid) FROM " + table_);
        // Sparse keys overstate it, down to what the count finds; a range past any real table
        // (keys near both ends of 64 bits) is held to one.
        const double range = static_cast<double>(highest) - static_cast<double>(lowest) + 1;
        estimate = static_cast<std::int64_t>(std::clamp(range, 0.0, 1e12));
    }
    {
        const std::lock_guard lock(mutex_);
        estimate_ = estimate;
    }
    stop_ = false;
    counter_ = std::thread(&TablePages::Count, this, generation_);
}

void TablePages::StopCount() {
    if (!counter_.joinable()) return;
    stop_ = true;
    countDb_.Interrupt();
    counter_.join();
}

void TablePages::ReadChunk(DbQuery& rows, const std::string& columns, const Key& after) {
    rows.Connection = &countDb_;
    rows.RawSQL = true;
    rows.RowidIsKey = false;
    std::string text = "SELECT " + KeyList() + columns + " FROM " + table_;
    if (!after.empty()) text += " WHERE " + KeyCompare(">", after);
    text += " ORDER BY " + KeyList() + " LIMIT " + std::to_string(options_.scanChunk);
    rows.SetSQLText(text);
    rows.Open();
}

void TablePages::Count(std::uint64_t generation) {
    // In chunks, each a statement of its own, so that writers are held up for a chunk at most.
    std::int64_t rows = 0;
    std::int64_t foundPage = 0;  // the page of the first key in `found`
    Key last;
    std::vector<Key> found;
    try {
        while (!stop_) {
            DbQuery keys;
            ReadChunk(keys, {}, last);
            int got = 0;
            for (keys.First(); !keys.AtEnd(); keys.Next(), ++got, ++rows) {
                Key key;
                for (int i = 0; i < keys.FieldCount(); ++i) key.push_back(SqlValue(keys.Fields(i)));
                if (rows % options_.pageRows == 0) found.push_back(key);
                last = std::move(key);
            }
            const bool done = got < options_.scanChunk;
            const std::lock_guard lock(mutex_);
            if (generation != generation_) return;
            // Pages the browse has already put in stay; the keys are the same.
            for (Key& key : found) {
                if (foundPage >= static_cast<std::int64_t>(index_.size())) {
                    index_.push_back(std::move(key));
                }
                ++foundPage;
            }
            found.clear();
            counted_rows_ = rows;
            if (done) {
                settled_ = true;
                counted_.notify_all();
                break;
            }
        }
    } catch (const DbError&) {
        // Interrupted, or the table went away: the count stays an estimate.
        return;
    }
    if (!stop_) Measure(generation);
}

void TablePages::Measure(std::uint64_t generation) {
    std::vector<std::string> columns;
    int enough = 0;
    {
        const std::lock_guard lock(mutex_);
        if (generation != generation_) return;
        measuring_ = true;
        if (measured_.empty()) return;
        columns = measured_;
        enough = enough_;
    }
    std::string list;
    for (const std::string& column : columns) list += ", " + column;
    const int keys = keyColumns_.empty() ? 1 : static_cast<int>(keyColumns_.size());
    std::vector<int> longest(columns.size(), 0);
    Key last;
    try {
        // Chunks by key as the count reads them, each a statement of its own; only the measured
        // columns are read, through their declared types as the pages read them.
        while (!stop_) {
            DbQuery rows;
            ReadChunk(rows, list, last);
            const int got = rows.RecordCount();
            for (rows.First(); !rows.AtEnd(); rows.Next()) {
                for (std::size_t i = 0; i < columns.size(); ++i) {
                    int& length = longest[i];
                    if (length >= enough) continue;
                    const std::string shown = rows.Fields(keys + static_cast<int>(i)).AsString();
                    length = std::max(length, static_cast<int>(Utf8Length(shown)));
                }
            }
            if (got > 0) {
                rows.MoveTo(got - 1);
                last.clear();
                for (int i = 0; i < keys; ++i) last.push_back(SqlValue(rows.Fields(i)));
            }
            const bool done = got < options_.scanChunk ||
                              std::all_of(longest.begin(), longest.end(),
                                          [enough](int length) { return length >= enough; });
            const std::lock_guard lock(mutex_);
            if (generation != generation_) return;
            longest_ = longest;
            if (done) {
                measureSettled_ = true;
                counted_.notify_all();
                return;
            }
        }
    } catch (const DbError&) {
        // Interrupted, or the table went away: the widths stay as far as measured.
    }
}

}  // namespace tabellon
