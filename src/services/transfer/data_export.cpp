/*
 * Writes the rows of one query to a file as CSV or JSON. ExportQuery prepares each statement of
 * the text in turn until one has result columns, then builds either the CSV header or a quoted key
 * for each column, steps the rows, and writes each cell through AppendCell. AppendCell picks the
 * form by the cell's storage class: AppendInteger, AppendReal, AppendBase64, or the CSV and JSON
 * text writers, which first pass text through AppendValidUtf8. Output builds up in one string that
 * goes to the ReplacementFile whenever it reaches kPieceBytes. The file is committed only after
 * the engine answers done.
 */
#include "services/transfer/data_export.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "access/db_connection.h"
#include "access/db_statement.h"
#include "access/errors.h"
#include "text/utf8.h"
#include "services/files/file_replace.h"

namespace tabellon {
namespace {

// The file is written in pieces of about this size.
constexpr std::size_t kPieceBytes = 256 << 10;
// Rows between progress reports and cancel checks, so they fall at rows 1024, 2048 and so on.
constexpr std::int64_t kReportEvery = 1024;

// An empty text is quoted so that it differs from NULL, which AppendCell writes as nothing at all.
// Only comma, quote, CR and LF are tested, because the writer always uses a comma as the
// delimiter.
bool CsvNeedsQuotes(std::string_view text) {
    return text.empty() || text.find_first_of(",\"\r\n") != std::string_view::npos;
}

// Quoted text is repaired into a temporary first and its quotes are doubled afterwards, so a"b
// becomes "a""b".
void AppendCsvText(std::string& out, std::string_view text) {
    if (!CsvNeedsQuotes(text)) return AppendValidUtf8(out, text);
    out += '"';
    std::string valid;
    AppendValidUtf8(valid, text);
    // The replacement bytes EF BF BD are all above 0x7F, so they never match the quote being
    // doubled.
    for (const char c : valid) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// Text is copied for repair only when it is invalid, so the common valid case escapes the input
// directly. Bytes from 0x80 up pass through as UTF-8.
void AppendJsonText(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string valid;
    if (!IsValidUtf8(text)) {
        AppendValidUtf8(valid, text);
        text = valid;
    }
    out += '"';
    for (const char c : text) {
        // The byte is compared through an unsigned copy because char may be signed. Compared as
        // char, every byte from 0x80 up would fall below 0x20 and be escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    out += '"';
}

// One cell of the current row as the format writes it.
void AppendCell(std::string& out, const EntryPointTable& api, sqlite3_stmt* statement, int column,
                ExportFormat format) {
    // In CSV a NULL is an unquoted empty field and a blob is left unquoted, because the base64
    // alphabet holds no comma, quote or line break. In JSON a blob is wrapped in quotes as a
    // string.
    const bool json = format == ExportFormat::Json;
    switch (api.column_type(statement, column)) {
        case kSqliteNull:
            if (json) out += "null";
            return;
        case kSqliteInteger:
            return AppendInteger(out, api.column_int64(statement, column));
        case kSqliteFloat:
            return AppendReal(out, api.column_double(statement, column));
        case kSqliteBlob:
            if (json) out += '"';
            AppendBase64(out, CellBytes(api, statement, column, true));
            if (json) out += '"';
            return;
        default:
            break;
    }
    // Text, and any type code not matched above, is read as UTF-8 text bytes.
    const std::string_view value = CellBytes(api, statement, column, false);
    if (json) return AppendJsonText(out, value);
    AppendCsvText(out, value);
}

// The connection names a result column by the text that selects it, so a quoted column keeps
// its quotes; the file gets the name itself, as other readers of the database name it.
std::string ColumnName(const char* name) {
    // A null name from the engine is treated as an empty name.
    const std::string_view text = name != nullptr ? name : "";
    // A name shorter than two characters cannot hold both an opening and a closing quote.
    if (text.size() < 2) return std::string(text);
    const char open = text.front();
    // A bracket opens and ']' closes; a double quote or a backtick closes with the same character.
    const char close = open == '[' ? ']' : open;
    if ((open != '"' && open != '`' && open != '[') || text.back() != close) return std::string(text);
    std::string inner;
    const std::string_view body = text.substr(1, text.size() - 2);
    for (std::size_t i = 0; i < body.size(); ++i) {
        // Inside double quotes or backticks, a doubled closing character stands for one, so "a""b"
        // gives a"b. Brackets have no such escape, so any ']' inside leaves the text as it was.
        if (body[i] == close && open != '[') {
            // A lone closing quote inside means the text is more than one quoted name.
            if (i + 1 >= body.size() || body[i + 1] != close) return std::string(text);
            ++i;
        } else if (body[i] == close) {
            return std::string(text);
        }
        inner += body[i];
    }
    return inner;
}

}  // namespace

std::string_view CellBytes(const EntryPointTable& api, sqlite3_stmt* statement, int column,
                           bool blob) {
    // The size is asked after the bytes, which is when the engine has them in that form.
    const void* bytes = blob ? api.column_blob(statement, column)
                             : static_cast<const void*>(api.column_text(statement, column));
    // A null pointer, as a NULL cell gives, yields an empty view, and column_bytes is never asked.
    if (bytes == nullptr) return {};
    return {static_cast<const char*>(bytes),
            static_cast<std::size_t>(api.column_bytes(statement, column))};
}

void AppendInteger(std::string& out, std::int64_t value) {
    // 24 characters hold the longest int64, -9223372036854775808, which has 20.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void AppendReal(std::string& out, double value) {
    // The only literals the engine and the common readers take for infinities.
    if (std::isinf(value)) {
        out += value < 0 ? "-9e999" : "9e999";
        return;
    }
    char digits[40];
    // to_chars without a format writes the shortest text that reads back as the same double.
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const std::string_view text(digits, static_cast<std::size_t>(end - digits));
    out += text;
    // For example, 3.0 is written as "3" and becomes "3.0". "1e+20" already holds an 'e', and
    // "nan" holds an 'n', so neither gets the suffix.
    if (text.find_first_of(".en") == std::string_view::npos) out += ".0";
}

void AppendBase64(std::string& out, std::string_view bytes) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::size_t i = 0;
    // Each group of three bytes gives four characters; for example, "Man" gives "TWFu".
    for (; i + 3 <= bytes.size(); i += 3) {
        const unsigned triple = static_cast<unsigned char>(bytes[i]) << 16 |
                                static_cast<unsigned char>(bytes[i + 1]) << 8 |
                                static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[triple >> 18];
        out += kAlphabet[(triple >> 12) & 63];
        out += kAlphabet[(triple >> 6) & 63];
        out += kAlphabet[triple & 63];
    }
    // One leftover byte gives two characters and "==", as "M" gives "TQ==". Two leftover bytes
    // give three characters and "=".
    const std::size_t rest = bytes.size() - i;
    if (rest == 0) return;
    unsigned triple = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) triple |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[triple >> 18];
    out += kAlphabet[(triple >> 12) & 63];
    out += rest == 2 ? kAlphabet[(triple >> 6) & 63] : '=';
    out += '=';
}

void AppendValidUtf8(std::string& out, std::string_view text) {
    for (;;) {
        // The loop stops when the index equals the size, so FirstInvalidUtf8 answers the size when
        // nothing is wrong. Each bad byte is replaced by one U+FFFD and skipped alone, so two
        // stray bytes give two replacements.
        const std::size_t bad = FirstInvalidUtf8(text);
        out.append(text.substr(0, bad));
        if (bad == text.size()) return;
        out += "\xEF\xBF\xBD";
        text.remove_prefix(bad + 1);
    }
}

std::int64_t ExportQuery(DbConnection& db, std::string_view sql, ExportFormat format,
                         const std::string& path, const WorkControl& control) {
    const EntryPointTable& api = db.Api();
    // The first statement of the text that gives rows; the others are not run.
    const std::string text(sql);
    DbStatement statement(db);
    const char* cursor = text.c_str();
    int columns = 0;
    // A statement with no result columns, such as CREATE, is prepared but never stepped. When
    // Prepare answers false the search stops, and with no columns found the error below is raised.
    while (*cursor != '\0' && columns == 0) {
        const char* tail = nullptr;
        if (!statement.Prepare(cursor, &tail)) break;
        columns = api.column_count(statement.Handle());
        cursor = tail;
    }
    if (columns == 0) throw DbAccessError("The command returns no rows to export");
    sqlite3_stmt* handle = statement.Handle();

    // Column names as each row writes them: for JSON the quoted key and its colon.
    std::vector<std::string> keys;
    std::string out;
    // One piece plus a quarter is reserved so that the row which crosses the flush threshold can
    // fit without regrowing the buffer.
    out.reserve(kPieceBytes + kPieceBytes / 4);
    // The CSV header goes straight into the buffer. JSON keys are quoted once here and reused for
    // every row.
    for (int i = 0; i < columns; ++i) {
        const std::string name = ColumnName(api.column_name(handle, i));
        std::string key;
        if (format == ExportFormat::Json) {
            AppendJsonText(key, name);
            key += ':';
            keys.push_back(key);
        } else {
            if (i > 0) out += ',';
            AppendCsvText(out, name);
        }
    }
    out += format == ExportFormat::Json ? "[" : "\r\n";

    // The replacement file is opened only once a statement with rows has been found.
    ReplacementFile file(path);
    std::int64_t rows = 0;
    int answer;
    while ((answer = statement.Step()) == kSqliteRow) {
        if (format == ExportFormat::Json) {
            // A comma goes only before objects after the first, so an empty result gives exactly
            // "[\n]\n".
            out += rows == 0 ? "\n{" : ",\n{";
            for (int i = 0; i < columns; ++i) {
                if (i > 0) out += ',';
                out += keys[static_cast<std::size_t>(i)];
                AppendCell(out, api, handle, i, format);
            }
            out += '}';
        } else {
            for (int i = 0; i < columns; ++i) {
                if (i > 0) out += ',';
                AppendCell(out, api, handle, i, format);
            }
            out += "\r\n";
        }
        if (out.size() >= kPieceBytes) {
            file.Write(out);
            out.clear();
        }
        if (++rows % kReportEvery == 0) {
            control.Report(rows);
            control.CheckCancel();
        }
    }
    // Any answer other than done, such as an engine error midway, raises here before Commit, so
    // the partly written file is never committed.
    if (answer != kSqliteDone) {
        statement.Reset();
        db.RaiseEngineError();
    }
    if (format == ExportFormat::Json) out += "\n]\n";
    file.Write(out);
    file.Commit();
    // A final report gives the exact count, since the loop reports only at multiples of
    // kReportEvery.
    control.Report(rows);
    return rows;
}

}  // namespace tabellon
