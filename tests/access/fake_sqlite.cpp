// Stand-in driver libraries. Built plain, it exports every engine entry point but
// sqlite3_create_function, so that loading it must fail as a whole; none is ever called.
// Built with FAKE_SQLITE_NULL_MESSAGE, it exports the required ones only (none of the optional)
// and answers failures whose message is a null pointer: opening a file whose name holds
// "fail-open" fails, and every statement fails to compile.
#include <cstring>

extern "C" {
struct sqlite3;
struct sqlite3_stmt;

#ifdef FAKE_SQLITE_NULL_MESSAGE
namespace {
int handle;
}
int sqlite3_open(const char* path, sqlite3** db) {
    *db = reinterpret_cast<sqlite3*>(&handle);
    return std::strstr(path, "fail-open") != nullptr ? 14 : 0;
}
int sqlite3_close(sqlite3*) {
    return 0;
}
const char* sqlite3_libversion() {
    return "3.0.0-fake";
}
const char* sqlite3_errmsg(sqlite3*) {
    return nullptr;
}
int sqlite3_busy_timeout(sqlite3*, int) {
    return 0;
}
int sqlite3_prepare(sqlite3*, const char*, int, sqlite3_stmt** statement, const char** tail) {
    *statement = nullptr;
    if (tail != nullptr) *tail = nullptr;
    return 1;
}
void sqlite3_interrupt(sqlite3*) {}
struct sqlite3_context;
struct sqlite3_value;
using Scalar = void (*)(sqlite3_context*, int, sqlite3_value**);
int sqlite3_create_function(sqlite3*, const char*, int, int, void*, Scalar, Scalar,
                            void (*)(sqlite3_context*)) {
    return 0;
}
#else
void sqlite3_open() {}
void sqlite3_close() {}
void sqlite3_libversion() {}
void sqlite3_errmsg() {}
void sqlite3_busy_timeout() {}
void sqlite3_prepare() {}
void sqlite3_interrupt() {}
#endif

void sqlite3_exec() {}
void sqlite3_get_table() {}
void sqlite3_free_table() {}
void sqlite3_free() {}
void sqlite3_complete() {}
void sqlite3_last_insert_rowid() {}
void sqlite3_busy_handler() {}
void sqlite3_changes() {}
void sqlite3_finalize() {}
void sqlite3_reset() {}
void sqlite3_step() {}
void sqlite3_column_blob() {}
void sqlite3_column_bytes() {}
void sqlite3_column_count() {}
void sqlite3_column_decltype() {}
void sqlite3_column_double() {}
void sqlite3_column_int() {}
void sqlite3_column_int64() {}
void sqlite3_column_name() {}
void sqlite3_column_text() {}
void sqlite3_column_type() {}
void sqlite3_bind_blob() {}
void sqlite3_create_collation() {}
void sqlite3_value_int() {}
void sqlite3_value_double() {}
void sqlite3_value_text() {}
void sqlite3_result_int() {}
void sqlite3_result_double() {}
void sqlite3_result_text() {}
}
