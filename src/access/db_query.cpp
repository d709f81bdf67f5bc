/*
 * Runs the first statement of a query's text on its connection, copies every result row into an
 * in-memory RowStore, and moves a cursor over those rows. Open and OpenPrepared both go through
 * OpenWith, which clears the old result and then calls FetchAll. FetchAll makes one step, lets
 * DescribeColumns map each result column to a field or to the row key in feeds_, and then
 * FetchRows reads cells by that map until the engine is done. The navigation methods set
 * currentRow_, atStart_ and atEnd_ over rows_, and a closed query reports being at both ends.
 */
#include "access/db_query.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "access/db_blob_stream.h"
#include "access/db_connection.h"
#include "access/db_statement.h"
#include "access/errors.h"
#include "access/memory_release.h"
#include "text/text_util.h"

namespace tabellon {

namespace {

// The shortest text that reads back as the value, marked as real by a "." or an exponent;
// infinities as the engine writes them.
std::size_t RealText(double value, char (&text)[32]) {
    // Infinities have no round-trip text, so they are written as the engine's words.
    if (std::isinf(value)) {
        const std::string_view word = value < 0 ? "-Inf" : "Inf";
        word.copy(text, word.size());
        return word.size();
    }
    // Two bytes are held back so that ".0" always fits after the digits. The text is not
    // zero-terminated; the length is returned instead.
    const auto result = std::to_chars(text, text + sizeof text - 2, value);
    std::size_t length = static_cast<std::size_t>(result.ptr - text);
    // A whole value would read back as an integer, so 3.0 becomes "3" and then "3.0". A text such
    // as "1e+20" already has its exponent and is kept.
    if (std::string_view(text, length).find_first_of(".e") == std::string_view::npos) {
        text[length++] = '.';
        text[length++] = '0';
    }
    return length;
}

// Reads the current row's cell through the column readers, each of which takes the engine's
// lock.
struct ColumnReader {
    const EntryPointTable& api;
    sqlite3_stmt* statement;
    int column;
    int Type() const { return api.column_type(statement, column); }
    std::int64_t Int64() const { return api.column_int64(statement, column); }
    double Double() const { return api.column_double(statement, column); }
    const void* Blob() const { return api.column_blob(statement, column); }
    const unsigned char* Text() const { return api.column_text(statement, column); }
    int Bytes() const { return api.column_bytes(statement, column); }
};

// Reads the same cell through its value, locking once for the whole cell.
struct ValueReader {
    const EntryPointTable& api;
    sqlite3_value* value;
    int Type() const { return api.value_type(value); }
    std::int64_t Int64() const { return api.value_int64(value); }
    double Double() const { return api.value_double(value); }
    const void* Blob() const { return api.value_blob(value); }
    const unsigned char* Text() const { return api.value_text(value); }
    int Bytes() const { return api.value_bytes(value); }
};

// Appends a cell with its storage class. The byte count is read after the bytes themselves,
// as the engine may convert the value when they are asked for.
template <typename Reader>
void AppendTyped(RowStore& rows, const Reader& read) {
    // Each case returns right after appending, so exactly one cell is added per call.
    switch (read.Type()) {
        case kSqliteNull:
            rows.AppendNull();
            return;
        case kSqliteInteger: {
            // The same decimal text the engine would make, without its conversion round.
            char text[24];
            // The longest int64 text, "-9223372036854775808", has 20 characters, which fits in 24.
            const auto end = std::to_chars(text, text + sizeof text, read.Int64());
            rows.AppendCell(text, static_cast<std::size_t>(end.ptr - text), StorageClass::Integer);
            return;
        }
        case kSqliteFloat: {
            // The engine's own text keeps 15 digits only; this one reads back as the same double.
            char text[32];
            const std::size_t length = RealText(read.Double(), text);
            rows.AppendCell(text, length, StorageClass::Real);
            return;
        }
        case kSqliteBlob: {
            // Bytes in any column type: a blob may hold zero bytes anywhere.
            const void* bytes = read.Blob();
            // A zero-length blob may come back as a null pointer; it is stored as zero bytes.
            rows.AppendCell(bytes != nullptr ? static_cast<const char*>(bytes) : "",
                            static_cast<std::size_t>(read.Bytes()), StorageClass::Blob);
            return;
        }
        default: {
            // Text, and any type not matched above, is stored from the engine's text form without
            // a storage class.
            const unsigned char* value = read.Text();
            rows.AppendCell(value != nullptr ? reinterpret_cast<const char*>(value) : "",
                            static_cast<std::size_t>(read.Bytes()));
        }
    }
}

bool IsBlobParam(const DbParam& param) {
    // Blob and graphic parameters are bound as bytes; every other parameter is written into the
    // text as a literal.
    return param.DataType == FieldType::ftBlob || param.DataType == FieldType::ftGraphic;
}

}  // namespace

template <typename Fetch>
void DbBaseQuery::OpenWith(Fetch fetch) {
    // Without a connection nothing is cleared, so an open result stays as it was.
    if (Connection == nullptr) throw DbAccessError("no database connection");
    if (!Connection->Connected()) Connection->SetConnected(true);
    fields_.clear();
    feeds_.clear();
    rows_ = RowStore();
    cut_ = false;
    try {
        // If connecting left the connection closed, fetch is skipped and the query opens with no
        // fields and no rows.
        if (Connection->Connected()) fetch();
    } catch (...) {
        // Watchers hear Dropping before the rows go, so they can let go of references into them.
        // active_ stays false and the exception passes on.
        if (RowWatcher) RowWatcher(*this, RowEvent::Dropping);
        fields_.clear();
        feeds_.clear();
        rows_ = RowStore();
        throw;
    }
    active_ = true;
    // Every successful open starts on the first row, or on no row when the result is empty.
    First();
}

void DbBaseQuery::Open() {
    if (active_) return;
    // The text is built before anything is cleared, so an error from TextToRun, such as an empty
    // query, leaves the query untouched.
    const std::string text = TextToRun();
    OpenWith([&] { SQLiteExecute(text); });
}

void DbBaseQuery::OpenPrepared(DbStatement& statement) {
    if (active_) return;
    OpenWith([&] { FetchAll(statement); });
}

void DbBaseQuery::Close() {
    fields_.clear();
    feeds_.clear();
    // The size is taken before the store is replaced, because afterwards it would read as empty.
    const std::size_t held = rows_.HeldBytes();
    rows_ = RowStore();
    ReleaseFreedMemory(held);
    currentRow_ = -1;
    atEnd_ = atStart_ = true;
    active_ = false;
    cut_ = false;
    // AfterClose runs last, once the query is fully closed.
    AfterClose();
}

void DbBaseQuery::SQLiteExecute(const std::string& text) {
    // The engine reads the text only up to its first NUL, so a NUL is refused before the text is
    // compiled.
    RejectNulCharacter(text);
    DbStatement statement(*Connection);
    // Only the first statement is compiled; with a null tail the rest of the text is ignored. An
    // empty text opens with no fields.
    if (!statement.Prepare(text.c_str(), nullptr)) return;  // nothing but blanks and comments
    // Blob bytes must be bound before the first step.
    BindBlobParams(statement.Handle());
    FetchAll(statement);
}

void DbBaseQuery::FetchAll(DbStatement& statement) {
    // Stepping compiles the statement anew when another connection changed the schema since it
    // was prepared, so its columns are known only after the first step.
    const int firstAnswer = statement.Step();
    DescribeColumns(statement.Handle());
    FetchRows(statement, firstAnswer);
    // Rows are already held when finalize reports an error, but the throw makes OpenWith drop
    // them.
    const int result = statement.Finalize();
    if (result != kSqliteOk) throw DbAccessError("SQLiteExecute error: " + std::to_string(result));
}

void DbBaseQuery::BindBlobParams(sqlite3_stmt* statement) {
    // Placeholders are counted over blob parameters only, because SubstituteParams leaves a "?"
    // just for those. For example, Params [text, blob, text, blob] bind their blobs to
    // placeholders 1 and 2.
    int placeholder = 0;
    for (const DbParam& param : Params) {
        if (!IsBlobParam(param)) continue;
        // An unassigned blob parameter is bound as zero bytes, not as NULL.
        const std::string* bytes = param.Value ? &*param.Value : nullptr;
        // The parameter keeps the bytes until the statement is finalized.
        Connection->Api().bind_blob(statement, ++placeholder, bytes ? bytes->data() : "",
                                    bytes ? static_cast<int>(bytes->size()) : 0, nullptr);
    }
}

void DbBaseQuery::DescribeColumns(sqlite3_stmt* statement) {
    const EntryPointTable& api = Connection->Api();
    const int count = api.column_count(statement);
    for (int column = 0; column < count; ++column) {
        const char* name = api.column_name(statement, column);
        const std::string fieldName = name != nullptr ? name : "";
        // The rowid column gets no field; its value becomes the row's key. For example, "select
        // rowid, name, age" gives feeds_ [-1, 0, 1] and two fields.
        if (RowidIsKey && AsciiEqualNoCase(fieldName, "rowid")) {
            feeds_.push_back(-1);
            continue;
        }
        const char* declared = api.column_decltype(statement, column);
        const FieldInfo info =
            GetFieldInfo(declared != nullptr ? declared : "string",
                         Connection != nullptr ? Connection->TextFieldSize : kDefaultTextFieldSize);
        // TypeLess shows every column as a string; size applies only to strings, and precision
        // only to floats.
        const FieldType type = TypeLess ? FieldType::ftString : info.type;
        const int size = type == FieldType::ftString ? info.size : 0;
        const int precision = type == FieldType::ftFloat ? info.precision : 0;
        // The index is pushed before emplace_back, so it equals the new field's index.
        feeds_.push_back(FieldCount());
        fields_.emplace_back(*this, FieldCount(), fieldName, type, size, precision);
        const char* origin =
            api.column_origin_name != nullptr ? api.column_origin_name(statement, column) : nullptr;
        if (origin != nullptr) fields_.back().SetOriginName(origin);
    }
    // The store is created only now, when the number of fields is known, and it gets the budget
    // for this open.
    rows_ = RowStore(FieldCount());
    rows_.SetBudget(MemoryBudget);
}

void DbBaseQuery::FetchRows(DbStatement& running, int answer) {
    const EntryPointTable& api = Connection->Api();
    sqlite3_stmt* statement = running.Handle();
    const int columns = static_cast<int>(feeds_.size());
    // Cells are read through their values only when the library exports column_value and the value
    // readers checked here; otherwise they are read column by column.
    byValue_ = api.column_value != nullptr && api.value_type != nullptr &&
               api.value_int64 != nullptr && api.value_bytes != nullptr &&
               api.value_blob != nullptr;
    try {
        for (; answer == kSqliteRow; answer = running.Step()) {
            std::optional<std::int64_t> key;
            rows_.BeginRow();
            for (int column = 0; column < columns; ++column) {
                if (feeds_[column] < 0) {
                    // The rowid is read as an integer, whatever its storage class.
                    key = api.column_int64(statement, column);
                } else {
                    AppendCell(statement, column);
                }
            }
            // The key stays nullopt when the result has no rowid column, or when RowidIsKey is
            // off.
            rows_.EndRow(key);
            if (RowWatcher) RowWatcher(*this, RowEvent::Added);
            if (RowsFetched != nullptr)
                RowsFetched->store(rows_.Count(), std::memory_order_relaxed);
        }
    } catch (const std::length_error&) {
        throw DbAccessError("Result row too large to hold in memory");
    } catch (const MemoryBudgetExceeded&) {
        // The rows so far are kept; the statement is simply not stepped further.
        cut_ = true;
        answer = kSqliteDone;
    }
    // Any other answer, such as busy or an error code, ends the open with the engine's error.
    if (answer != kSqliteDone) {
        // The engine's message is complete only once the statement is reset.
        running.Reset();
        Connection->RaiseEngineError();
    }
    // Compact runs once, after the last row has been stored.
    rows_.Compact();
}

void DbBaseQuery::AppendCell(sqlite3_stmt* statement, int column) {
    const EntryPointTable& api = Connection->Api();
    if (byValue_) {
        AppendTyped(rows_, ValueReader{api, api.column_value(statement, column)});
    } else {
        AppendTyped(rows_, ColumnReader{api, statement, column});
    }
}

void DbBaseQuery::First() {
    // An empty result has no current row (-1) and is at both ends.
    currentRow_ = RecordCount() > 0 ? 0 : -1;
    atStart_ = true;
    atEnd_ = RecordCount() == 0;
}

void DbBaseQuery::Next() {
    if (currentRow_ + 1 < RecordCount()) {
        ++currentRow_;
        atStart_ = false;
    } else {
        // On the last row, Next stays put and only sets atEnd_. A loop "while not AtEnd: use row;
        // Next" therefore visits each row once.
        atEnd_ = true;
    }
}

void DbBaseQuery::Prior() {
    if (currentRow_ > 0) {
        --currentRow_;
        atEnd_ = false;
    } else {
        // On the first row, Prior stays put and only sets atStart_.
        atStart_ = true;
    }
}

void DbBaseQuery::Last() {
    // On an empty result this gives -1, and the query is at both ends.
    currentRow_ = RecordCount() - 1;
    atEnd_ = true;
    atStart_ = RecordCount() == 0;
}

void DbBaseQuery::MoveTo(int position) {
    if (RecordCount() == 0) {
        First();
        return;
    }
    // With 10 rows, MoveTo(15) lands on row 9 and MoveTo(-3) lands on row 0.
    currentRow_ = std::clamp(position, 0, RecordCount() - 1);
    atStart_ = currentRow_ == 0;
    // atEnd_ is cleared even on the last row, so a following Next is what sets it.
    atEnd_ = false;
}

bool DbBaseQuery::AtEnd() const {
    // A closed query reports both ends, so loops over it do not start.
    return !active_ || atEnd_;
}
bool DbBaseQuery::AtStart() const {
    return !active_ || atStart_;
}
int DbBaseQuery::RecordCount() const {
    return rows_.Count();
}

Field* DbBaseQuery::FindField(std::string_view name) {
    for (Field& field : fields_) {
        // The search is linear, and the first match wins when two fields share a name.
        if (AsciiEqualNoCase(field.FieldName(), name)) return &field;
    }
    return nullptr;
}

Field& DbBaseQuery::FieldByName(std::string_view name) {
    if (Field* field = FindField(name)) return *field;
    throw DbAccessError("Field '" + std::string(name) + "' not found");
}

std::unique_ptr<DbBlobStream> DbBaseQuery::CreateBlobStream(Field& field, BlobStreamMode mode) {
    return std::make_unique<DbBlobStream>(*this, field, mode);
}

}  // namespace tabellon
