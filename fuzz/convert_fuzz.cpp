// Feeds arbitrary text to both dialect conversions: neither may crash, hang or read out of
// bounds, and each must end its output the way every caller relies on. The same text goes to the
// Firebird 3 script's rules for a view's query, a declared type and a default.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "export/bde_converter.h"
#include "export/firebird3_types.h"
#include "export/firebird3_view.h"
#include "export/firebird_converter.h"

namespace {

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string statement(reinterpret_cast<const char*>(data), size);

    // A converted statement ends with ";", anything else is a block comment.
    const std::string firebird = tabellon::ConvertFirebird(statement);
    if (!EndsWith(firebird, ";") && !EndsWith(firebird, "*/")) __builtin_trap();

    const std::string bde = tabellon::ConvertBde(statement);
    if (!EndsWith(bde, "\r\n---") && !EndsWith(bde, "*/")) __builtin_trap();

    // Every word taken for a name of the schema, so that every path of the rewriting runs.
    const tabellon::KnownFirebirdName known = [](std::string_view name) {
        return std::optional<std::string>("\"" + std::string(name) + "\"");
    };
    (void)tabellon::FirebirdViewQuery(statement, known);
    if (tabellon::FirebirdType(statement, true).empty()) __builtin_trap();
    (void)tabellon::FirebirdDefault(statement);
    return 0;
}
