// Feeds arbitrary text to the builder's SELECT reader over a small catalogue: it may never
// crash or hang, and whatever it accepts, the builder writes as a SELECT that it reads back
// and writes again to the very same text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/text_util.h"
#include "builder/builder_model.h"
#include "builder/select_reader.h"

namespace {

using namespace tabellon::builder;

std::optional<CatalogueTable> Lookup(std::string_view name) {
    static const CatalogueTable tables[] = {
        {"a", {"id", "x", "b c"}},
        {"order", {"id", "from", "a_id"}},
        {"Ü t", {"id", "order id", "x"}},
    };
    for (const CatalogueTable& table : tables) {
        if (tabellon::AsciiEqualNoCase(table.name, name)) return table;
    }
    return std::nullopt;
}

std::string Written(const ReadSelect& read) {
    BuilderModel model;
    PlaceRead(read, model, [&](const CatalogueTable& table) {
        return model.AddTableBox(table.name, table.fields);
    });
    return model.BuildSelect();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string sql(reinterpret_cast<const char*>(data), size);
    const ReadSelect read = ReadBuilderSelect(sql, Lookup);
    if (!read.refusal.empty()) {
        if (!read.refusal.starts_with("The builder cannot show ")) __builtin_trap();
        return 0;
    }
    const std::string written = Written(read);
    const ReadSelect again = ReadBuilderSelect(written, Lookup);
    if (!again.refusal.empty()) __builtin_trap();
    if (Written(again) != written) __builtin_trap();
    return 0;
}
