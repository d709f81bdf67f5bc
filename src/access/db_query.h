#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "access/entry_points.h"
#include "access/field.h"
#include "access/row_store.h"

namespace tabellon {

class DbConnection;
class DbBlobStream;
class DbStatement;

enum class BlobStreamMode { Read, Write, ReadWrite };

// A named parameter found in the SQL text. Blob parameters hold their bytes in Value.
struct DbParam {
    std::string Name;
    FieldType DataType = FieldType::ftString;
    std::optional<std::string> Value;  // nullopt: never assigned
};

// A result set: opening runs the first statement of its text and fetches every row into memory.
class DbBaseQuery {
  public:
    DbBaseQuery() = default;
    virtual ~DbBaseQuery() = default;
    DbBaseQuery(const DbBaseQuery&) = delete;
    DbBaseQuery& operator=(const DbBaseQuery&) = delete;

    bool AutoCommit = false;
    std::string TransactionType;
    bool SQLiteDateFormat = true;
    std::string TableDateFormat;
    DbConnection* Connection = nullptr;
    int MaxResults = 0;
    int StartResult = 0;
    bool TypeLess = false;
    bool SQLCursor = true;
    bool ReadOnly = false;
    // A result column named rowid gives each row's key instead of a field. Off for result sets
    // that show or copy what the user selected, where such a column is data like any other.
    bool RowidIsKey = true;
    std::vector<DbParam> Params;
    // Bytes the rows of one open may hold; 0 for no limit. A result that would pass it keeps the
    // rows fetched so far and reports Cut().
    std::size_t MemoryBudget = 0;
    // When set, the number of rows fetched so far is stored here while fetching, for a watcher on
    // another thread.
    std::atomic<std::int64_t>* RowsFetched = nullptr;
    // When set, told on the fetching thread after each row is in the store, and before a failed
    // open drops the rows and fields, so that a reader of the rows while they arrive can follow
    // them and let go of them in time.
    enum class RowEvent { Added, Dropping };
    std::function<void(const DbBaseQuery&, RowEvent)> RowWatcher;

    // Opening an open result set does nothing; a failure leaves it closed.
    void Open();
    // Opens on a statement the caller has compiled from a text without parameters, so that it
    // is compiled once; the statement is finalized when this returns.
    void OpenPrepared(DbStatement& statement);
    void Close();
    bool Active() const { return active_; }
    // The last open stopped fetching at MemoryBudget; the rows before that are there.
    bool Cut() const { return cut_; }

    void First();
    void Next();
    void Prior();
    void Last();
    // Makes the row at a position current (clamped to the rows there are).
    void MoveTo(int position);
    bool AtEnd() const;
    bool AtStart() const;
    int RecordCount() const;
    int CurrentRow() const { return currentRow_; }

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    Field& Fields(int index) { return fields_.at(index); }
    const Field& Fields(int index) const { return fields_.at(index); }
    // First field whose name matches without regard to ASCII case; nullptr when absent.
    Field* FindField(std::string_view name);
    // As FindField, but a missing field raises DbAccessError.
    Field& FieldByName(std::string_view name);

    std::unique_ptr<DbBlobStream> CreateBlobStream(Field& field, BlobStreamMode mode);

    // Row store access for fields and blob streams.
    const RowStore& Rows() const { return rows_; }
    RowStore& Rows() { return rows_; }

  protected:
    // The text to run at open; DbQuery builds it from its SQL lines.
    virtual std::string TextToRun() = 0;
    virtual void AfterClose() {}

  private:
    // Clears the last result, runs `fetch` and opens on what it held; a failure leaves it closed.
    template <typename Fetch>
    void OpenWith(Fetch fetch);
    void SQLiteExecute(const std::string& text);
    // Steps the statement, describes its columns and holds its rows; finalizes it.
    void FetchAll(DbStatement& statement);
    void BindBlobParams(sqlite3_stmt* statement);
    void DescribeColumns(sqlite3_stmt* statement);
    // Holds the rows from the one the engine's first answer gave on.
    void FetchRows(DbStatement& statement, int answer);
    // Appends the column's value of the current row with its storage class.
    void AppendCell(sqlite3_stmt* statement, int column);

    bool active_ = false;
    bool cut_ = false;
    bool byValue_ = false;  // the library reads cells through their values
    bool atEnd_ = true;
    bool atStart_ = true;
    int currentRow_ = -1;
    std::vector<Field> fields_;
    std::vector<int> feeds_;  // per result column: the field it feeds, or -1 for the row key
    RowStore rows_;
};

class DbQuery : public DbBaseQuery {
  public:
    bool RawSQL = false;

    const std::vector<std::string>& SQL() const { return sql_; }
    // Replaces the lines and runs QueryChanged.
    void SetSQL(std::vector<std::string> lines);
    // Splits a text at line breaks (CR LF, CR or LF) and sets it.
    void SetSQLText(std::string_view text);
    // The text as it was set, line breaks and all, so that values spanning lines reach the
    // engine unchanged.
    const std::string& SQLText() const { return text_; }
    const std::string& EffectiveSQL() const { return effectiveSql_; }
    // The effective text with each parameter's value written as a quoted literal at its own
    // placeholder; blob parameters keep their "?" and are bound as bytes. Nothing else in the
    // text changes.
    std::string SubstituteParams() const;

  protected:
    std::string TextToRun() override;
    void AfterClose() override { lastRun_.clear(); }

  private:
    void QueryChanged();

    std::vector<std::string> sql_;
    std::string text_;
    std::string effectiveSql_;
    std::vector<std::size_t> placeholders_;  // where each parameter's "?" stands
    std::string lastRun_;
};

}  // namespace tabellon
