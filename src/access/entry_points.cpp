/*
 * Builds the table that ties each exported engine name to its member of EntryPointTable and to a
 * function that stores a found address there. A loader walks kEntryPoints in order, looks each
 * name up and passes the address to that entry's store. The required flag tells it which missing
 * names make the library unusable; all required entries come first, as the header's counts
 * describe.
 */
#include "access/entry_points.h"

#include <type_traits>

namespace tabellon {

namespace {

// One instantiation per member pointer, so each table entry holds a plain function pointer bound
// to its own slot. The slot's type is deduced from the member, so the same code fills bare void*
// members and typed function pointers.
template <auto Member>
void Store(EntryPointTable& table, void* address) {
    using Slot = std::remove_reference_t<decltype(table.*Member)>;
    table.*Member = reinterpret_cast<Slot>(address);
}

}  // namespace

// The member of each entry point is its exported name without "sqlite3_".
#define TABELLON_REQUIRED(member) \
    { "sqlite3_" #member, true, &Store<&EntryPointTable::member> }
// #member turns the argument into text, so TABELLON_OPTIONAL(prepare_v2) gives the name
// "sqlite3_prepare_v2", required false, and a store that writes the prepare_v2 member.
#define TABELLON_OPTIONAL(member) \
    { "sqlite3_" #member, false, &Store<&EntryPointTable::member> }

// The list holds 37 required entries followed by 17 optional ones, matching the header's counts.
// The array size is their sum, so one entry too many fails to compile.
const EntryPoint kEntryPoints[kRequiredEntryPoints + kOptionalEntryPoints] = {
    TABELLON_REQUIRED(open),
    TABELLON_REQUIRED(close),
    TABELLON_REQUIRED(exec),
    TABELLON_REQUIRED(libversion),
    TABELLON_REQUIRED(errmsg),
    TABELLON_REQUIRED(get_table),
    TABELLON_REQUIRED(free_table),
    TABELLON_REQUIRED(free),
    TABELLON_REQUIRED(complete),
    TABELLON_REQUIRED(last_insert_rowid),
    TABELLON_REQUIRED(interrupt),
    TABELLON_REQUIRED(busy_timeout),
    TABELLON_REQUIRED(busy_handler),
    TABELLON_REQUIRED(changes),
    TABELLON_REQUIRED(prepare),
    TABELLON_REQUIRED(finalize),
    TABELLON_REQUIRED(reset),
    TABELLON_REQUIRED(step),
    TABELLON_REQUIRED(column_blob),
    TABELLON_REQUIRED(column_bytes),
    TABELLON_REQUIRED(column_count),
    TABELLON_REQUIRED(column_decltype),
    TABELLON_REQUIRED(column_double),
    TABELLON_REQUIRED(column_int),
    TABELLON_REQUIRED(column_int64),
    TABELLON_REQUIRED(column_name),
    TABELLON_REQUIRED(column_text),
    TABELLON_REQUIRED(column_type),
    TABELLON_REQUIRED(bind_blob),
    TABELLON_REQUIRED(create_collation),
    TABELLON_REQUIRED(create_function),
    TABELLON_REQUIRED(value_int),
    TABELLON_REQUIRED(value_double),
    TABELLON_REQUIRED(value_text),
    TABELLON_REQUIRED(result_int),
    TABELLON_REQUIRED(result_double),
    TABELLON_REQUIRED(result_text),
    TABELLON_OPTIONAL(prepare_v2),
    TABELLON_OPTIONAL(get_autocommit),
    TABELLON_OPTIONAL(column_value),
    TABELLON_OPTIONAL(value_type),
    TABELLON_OPTIONAL(value_int64),
    TABELLON_OPTIONAL(value_bytes),
    TABELLON_OPTIONAL(value_blob),
    TABELLON_OPTIONAL(column_origin_name),
    TABELLON_OPTIONAL(db_config),
    TABELLON_OPTIONAL(open_v2),
    TABELLON_OPTIONAL(enable_load_extension),
    TABELLON_OPTIONAL(key),
    TABELLON_OPTIONAL(bind_text),
    TABELLON_OPTIONAL(bind_int64),
    TABELLON_OPTIONAL(bind_double),
    TABELLON_OPTIONAL(bind_null),
    TABELLON_OPTIONAL(user_data),
};

#undef TABELLON_REQUIRED
#undef TABELLON_OPTIONAL

}  // namespace tabellon
