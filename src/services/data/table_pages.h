#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "access/db_connection.h"
#include "access/db_query.h"

namespace tabellon {

// Show data of one table, read in pages of rows by key (the rowid, or the primary key of a
// table WITHOUT ROWID) as they are asked for, so that a table of any size is browsed in a memory
// that does not grow with it: a few pages are held, the least recently used goes first. The
// first and the last page need nothing else; the pages between are found through a sparse
// index of keys (every page's first key) that a thread of its own builds in chunks, counting
// the rows as it goes, until which the row count is an estimate. Each read is one statement of
// its own, so no lock is held between two reads; a change by another connection (the engine's
// data version) drops what is held and starts the count again, so changed rows show when they
// are scrolled to. Once the count is done, the same thread can measure the longest text of
// chosen columns over every row, in chunks the same way, for widths that only all rows tell.
class TablePages {
  public:
    struct Options {
        int pageRows = 1000;
        int pageCap = 64;
        int scanChunk = 100000;  // keys the counting thread reads per statement
    };

    // Opens connections of its own to the database through the driver library; a failure
    // raises DbError. The table's name is as the catalogue holds it.
    TablePages(const std::string& driver, const std::string& database, const std::string& table,
               const LocaleServices& locale, Options options);
    TablePages(const std::string& driver, const std::string& database, const std::string& table,
               const LocaleServices& locale)
        : TablePages(driver, database, table, locale, Options()) {}
    // Stops the counting thread and waits for it.
    ~TablePages();
    TablePages(const TablePages&) = delete;
    TablePages& operator=(const TablePages&) = delete;

    bool WithoutRowid() const { return !keyColumns_.empty(); }
    int PageRows() const { return options_.pageRows; }
    // The settled row count, or until then an estimate that is never below the rows seen.
    std::int64_t RowCount() const;
    bool CountSettled() const;
    // Waits until the count is settled or the time has passed; answers whether it is.
    bool WaitForCount(std::chrono::milliseconds timeout);
    // Stops the counting thread; the count stays an estimate, and the measure unfinished.
    void CancelCount();
    // Whether the user stopped the count (or the measure after it), until a change starts it
    // again.
    bool CountCancelled() const;
    // A new one each time the count starts again, as after a change by another connection.
    std::uint64_t Round() const;

    // Has the counting thread, once it has counted, measure the longest text of each named
    // column over every row: characters of AsString, read through the column's declared type
    // and the pages' locale as the rows are. A column stops growing at `enough`. The measure
    // starts again with the count after a change by another connection.
    void MeasureLongest(std::vector<std::string> columns, int enough);
    struct Longest {
        std::vector<int> longest;  // per measured column, over the rows measured so far
        bool settled = false;      // every row is measured
    };
    Longest MeasuredLongest() const;
    // Waits until the measure is settled or the time has passed; answers whether it is.
    bool WaitForLongest(std::chrono::milliseconds timeout);
    // Called with each page as it is read, before it is handed out.
    void OnRead(std::function<void(DbQuery&)> reader) { onRead_ = std::move(reader); }

    // The page holding the row at a position, with the row's place in it (the query's current
    // row is moved there, so its fields read that row). nullptr past the end, and for a page in
    // the middle whose first key the index does not hold yet.
    DbQuery* RowAt(std::int64_t position);
    // The column that names the rowid (declared INTEGER PRIMARY KEY), as the engine plans a
    // search by it; empty when none does.
    std::string RowidAlias();
    // The smallest and largest rowid; nullopt for an empty table or one WITHOUT ROWID.
    std::optional<std::pair<std::int64_t, std::int64_t>> RowidRange();
    // Whether another connection changed the file since the last read or look; what is held is
    // dropped then and the count starts again.
    bool LookForChanges();
    // Pages held now.
    int HeldPages() const { return static_cast<int>(pages_.size()); }

  private:
    struct Page {
        std::unique_ptr<DbQuery> rows;
        std::list<std::int64_t>::iterator use;  // place in the recency list
    };
    using Key = std::vector<std::string>;  // SQL literals of the key's columns

    // The primary key's columns in key order, as the catalogue names them.
    std::vector<std::string> PrimaryKey();
    void Connect(DbConnection& connection, const std::string& driver, const std::string& database);
    // The key of a row of a page, as literals to compare with.
    Key KeyOf(DbQuery& rows, int row) const;
    std::string KeyList() const;  // the key's columns, to order by
    std::string KeyCompare(const char* op, const Key& key) const;
    std::unique_ptr<DbQuery> Read(const std::string& where, bool descending);
    // Drops every page, the index and the count when another connection changed the table.
    void FollowChanges();
    std::int64_t DataVersion();
    void Hold(std::int64_t page, std::unique_ptr<DbQuery> rows);
    DbQuery* Held(std::int64_t page);
    void StartCount();
    void StopCount();
    // The counting thread's next chunk of rows after a key (from the start when empty): the
    // key's columns, then the given ones (", "-separated, quoted, with a leading ", ").
    void ReadChunk(DbQuery& rows, const std::string& columns, const Key& after);
    void Count(std::uint64_t generation);
    void Measure(std::uint64_t generation);

    Options options_;
    std::string name_;                     // as the catalogue holds it
    std::string table_;                    // quoted
    std::vector<std::string> keyNames_;    // the primary key's columns; empty for the rowid
    std::vector<std::string> keyColumns_;  // the same, quoted
    DbConnection pagesDb_;                 // the caller's thread reads pages through it
    DbConnection countDb_;                 // the counting thread's own
    std::int64_t dataVersion_ = 0;
    std::map<std::int64_t, Page> pages_;
    std::list<std::int64_t> recency_;  // most recent first
    // The last page as read from the end, until the count places it.
    std::unique_ptr<DbQuery> tail_;
    std::function<void(DbQuery&)> onRead_;

    mutable std::mutex mutex_;  // guards what the counting thread writes below
    std::condition_variable counted_;
    std::vector<Key> index_;  // first key of every page, from the start, as far as counted
    std::int64_t counted_rows_ = 0;
    bool settled_ = false;
    std::int64_t estimate_ = 0;
    std::uint64_t generation_ = 0;  // a newer count makes an older one's findings void
    std::vector<std::string> measured_;  // the columns to measure, quoted
    int enough_ = 0;
    std::vector<int> longest_;
    bool measureSettled_ = true;
    bool measuring_ = false;  // the thread has taken up the columns for this count
    bool cancelled_ = false;  // stopped by the user until the next change
    std::atomic<bool> stop_{false};
    std::thread counter_;
};

}  // namespace tabellon
