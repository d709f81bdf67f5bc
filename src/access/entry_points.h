#pragma once

#include <cstdint>

// Opaque handles of the engine's C interface; the engine is loaded at run time, never linked.
struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_value;
struct sqlite3_context;

namespace tabellon {

// Engine result codes the access layer looks at.
enum EngineCode : int {
    kSqliteOk = 0,
    kSqliteError = 1,
    kSqliteBusy = 5,
    kSqliteCorrupt = 11,
    kSqliteMisuse = 21,
    kSqliteNotADb = 26,
    kSqliteRow = 100,
    kSqliteDone = 101,
};
// sqlite3_column_type answers.
enum EngineColumnType : int {
    kSqliteInteger = 1,
    kSqliteFloat = 2,
    kSqliteText = 3,
    kSqliteBlob = 4,
    kSqliteNull = 5,
};
constexpr int kSqliteUtf8 = 1;
// sqlite3_open_v2 flags and sqlite3_db_config options.
constexpr int kSqliteOpenReadOnly = 0x1;
constexpr int kSqliteOpenUri = 0x40;
constexpr int kDbConfigEnableFts3Tokenizer = 1004;
constexpr int kDbConfigEnableLoadExtension = 1005;
constexpr int kDbConfigDefensive = 1010;

using CollationCompare = int (*)(void* userData, int length1, const void* text1, int length2,
                                 const void* text2);
using ScalarFunction = void (*)(sqlite3_context* context, int argc, sqlite3_value** argv);
using DestructorFunction = void (*)(void*);

// One function address per engine entry point. The required ones come first; a library
// lacking any of them is not loaded. The optional ones are nullptr where the library lacks
// them. Which exported name fills which member is said once, in the table in entry_points.cpp.
struct EntryPointTable {
    int (*open)(const char* path, sqlite3** handle);
    int (*close)(sqlite3*);
    void* exec;
    const char* (*libversion)();
    const char* (*errmsg)(sqlite3*);
    void* get_table;
    void* free_table;
    void* free;
    void* complete;
    std::int64_t (*last_insert_rowid)(sqlite3*);
    void (*interrupt)(sqlite3*);
    int (*busy_timeout)(sqlite3*, int milliseconds);
    void* busy_handler;
    int (*changes)(sqlite3*);
    int (*prepare)(sqlite3*, const char* sql, int bytes, sqlite3_stmt** statement,
                   const char** tail);
    int (*finalize)(sqlite3_stmt*);
    int (*reset)(sqlite3_stmt*);
    int (*step)(sqlite3_stmt*);
    const void* (*column_blob)(sqlite3_stmt*, int column);
    int (*column_bytes)(sqlite3_stmt*, int column);
    int (*column_count)(sqlite3_stmt*);
    const char* (*column_decltype)(sqlite3_stmt*, int column);
    double (*column_double)(sqlite3_stmt*, int column);
    int (*column_int)(sqlite3_stmt*, int column);
    std::int64_t (*column_int64)(sqlite3_stmt*, int column);
    const char* (*column_name)(sqlite3_stmt*, int column);
    const unsigned char* (*column_text)(sqlite3_stmt*, int column);
    int (*column_type)(sqlite3_stmt*, int column);
    int (*bind_blob)(sqlite3_stmt*, int index, const void* bytes, int size,
                     DestructorFunction release);
    int (*create_collation)(sqlite3*, const char* name, int representation, void* userData,
                            CollationCompare compare);
    int (*create_function)(sqlite3*, const char* name, int argc, int representation, void* userData,
                           ScalarFunction function, ScalarFunction step,
                           void (*final)(sqlite3_context*));
    int (*value_int)(sqlite3_value*);
    double (*value_double)(sqlite3_value*);
    const unsigned char* (*value_text)(sqlite3_value*);
    void (*result_int)(sqlite3_context*, int);
    void (*result_double)(sqlite3_context*, double);
    void (*result_text)(sqlite3_context*, const char* text, int bytes, DestructorFunction release);

    // Optional.
    // The second statement compiler, which compiles anew by itself after a schema change.
    decltype(prepare) prepare_v2;
    // Nonzero while no transaction is open on the connection.
    int (*get_autocommit)(sqlite3*);
    // A result column's value and its readers: fetching through them asks the engine's lock
    // once per cell rather than at every reading.
    sqlite3_value* (*column_value)(sqlite3_stmt*, int column);
    int (*value_type)(sqlite3_value*);
    std::int64_t (*value_int64)(sqlite3_value*);
    int (*value_bytes)(sqlite3_value*);
    const void* (*value_blob)(sqlite3_value*);
    // The table column a result column reads, as the table declares its name; null for an
    // expression, or where the library was built without column metadata.
    const char* (*column_origin_name)(sqlite3_stmt*, int column);
    // Connection switches (variadic in the engine): what a hostile file or text could use is
    // turned off through them.
    int (*db_config)(sqlite3*, int option, ...);
    // Opening with flags, read only among them.
    int (*open_v2)(const char* path, sqlite3** handle, int flags, const char* vfs);
    int (*enable_load_extension)(sqlite3*, int on);
    // Hands the key of an encrypted database to the engine; only libraries with encryption
    // (SQLCipher) have it.
    int (*key)(sqlite3*, const void* key, int bytes);
    // Parameter binders by value kind, for the statements a file import runs once per row.
    int (*bind_text)(sqlite3_stmt*, int index, const char* text, int bytes,
                     DestructorFunction release);
    int (*bind_int64)(sqlite3_stmt*, int index, std::int64_t value);
    int (*bind_double)(sqlite3_stmt*, int index, double value);
    int (*bind_null)(sqlite3_stmt*, int index);
    // What a function was registered with; the program's own functions find their connection
    // there.
    void* (*user_data)(sqlite3_context*);
};

// One entry point: its exported name, whether a library must have it, and how its address is
// stored into the table.
struct EntryPoint {
    const char* name;
    bool required;
    void (*store)(EntryPointTable& table, void* address);
};

constexpr int kRequiredEntryPoints = 37;
constexpr int kOptionalEntryPoints = 17;
extern const EntryPoint kEntryPoints[kRequiredEntryPoints + kOptionalEntryPoints];

}  // namespace tabellon
