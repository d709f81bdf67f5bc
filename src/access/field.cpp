/*
 * Maps declared column types to a field type, size and precision, and renders the stored values of
 * one result column. A Field reads cells from its owning query's row store by row and its column
 * index; the current-row readers only pass the owner's current row on to the At forms. Text
 * readings go through ShownValue, so a value stored as a real appears in the engine's rendering.
 * Booleans, dates and numbers are derived from the stored text each time they are asked for, with
 * the locale of the owner's connection when it has one.
 */
#include "access/field.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "access/date_time_text.h"
#include "access/db_connection.h"
#include "access/db_query.h"
#include "access/locale_services.h"
#include "text/number_text.h"
#include "text/text_util.h"
#include "text/utf8.h"

namespace tabellon {

namespace {

// A size or precision in a declared type: blanks around it are allowed, and only a positive
// number that fits is a size the result set can use.
std::optional<int> ReadSizeNumber(std::string_view text, bool allowZero) {
    // Trims blanks on both sides, and an empty or all-blank text has no size. For " 12 " the slice
    // starts at 1 with length 2 - 1 + 1, giving "12".
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    const auto value = ParseInteger(text);
    // allowZero lets numeric(0) and a precision of 0 through, while varchar(0) gives no size.
    // Values beyond int's range are refused rather than cut.
    if (!value || *value < (allowZero ? 0 : 1) || *value > std::numeric_limits<int>::max()) {
        return {};
    }
    return static_cast<int>(*value);
}

// Only the char family and numeric take a size; any other base, such as decimal in decimal(10,2),
// gives nothing and so the start values. The base is compared as written, so "varchar (10)" with a
// blank before the parenthesis matches nothing.
std::optional<FieldInfo> SizedType(std::string_view base, std::string_view inner) {
    if (base == "varchar" || base == "char" || base == "varchar2") {
        const auto size = ReadSizeNumber(inner, false);
        if (!size) return {};
        return FieldInfo{FieldType::ftString, *size, 0};
    }
    if (base == "numeric") {
        auto separator = inner.find('.');
        // Either '.' or ',' may separate size from precision: numeric(10,2) and numeric(10.2) both
        // give size 10 and precision 2.
        if (separator == std::string_view::npos) separator = inner.find(',');
        if (separator == std::string_view::npos) {
            const auto size = ReadSizeNumber(inner, true);
            if (!size) return {};
            return FieldInfo{FieldType::ftFloat, *size, 0};
        }
        const auto size = ReadSizeNumber(inner.substr(0, separator), true);
        // Only two characters after the separator are read as precision. So numeric(10,123) reads
        // "12" and gives precision 12, and numeric(10, 5) reads " 5", whose blank is trimmed.
        const auto precision = ReadSizeNumber(inner.substr(separator + 1, 2), true);
        if (!size || !precision) return {};
        return FieldInfo{FieldType::ftFloat, *size, *precision};
    }
    return {};
}

struct NamedType {
    std::string_view name;
    FieldType type;
    int size;  // -1: the size for columns declared text
};

// Matched against the whole lowercased declared type. So "INTEGER" matches, but "int" or "unsigned
// integer" fall through to the start values.
constexpr NamedType kNamedTypes[] = {
    {"date", FieldType::ftDate, 10},          {"datetime", FieldType::ftDateTime, 24},
    {"time", FieldType::ftTime, 12},          {"timestamp", FieldType::ftDateTime, 24},
    {"integer", FieldType::ftInteger, 12},    {"float", FieldType::ftFloat, 12},
    {"real", FieldType::ftFloat, 12},         {"boolean", FieldType::ftBoolean, 2},
    {"logical", FieldType::ftBoolean, 2},     {"string", FieldType::ftString, 255},
    {"text", FieldType::ftString, -1},        {"currency", FieldType::ftCurrency, 10},
    {"financial", FieldType::ftCurrency, 10}, {"money", FieldType::ftCurrency, 10},
    {"blob", FieldType::ftBlob, 4},           {"graphic", FieldType::ftGraphic, 4},
    {"clob", FieldType::ftMemo, 4},           {"memo", FieldType::ftMemo, 4},
    {"longtext", FieldType::ftMemo, 4},
};

// A stored real; its text always reads back, infinities included.
double StoredReal(std::string_view value) {
    double number = 0;
    // from_chars reads without the program's locale, so "1.5" reads as 1.5 everywhere. On text
    // that does not start with a number it leaves number at 0.
    std::from_chars(value.data(), value.data() + value.size(), number);
    return number;
}

}  // namespace

FieldInfo GetFieldInfo(std::string_view declaredType, int textFieldSize) {
    const FieldInfo start;
    // A sized type needs both parentheses; "varchar(10" has no ')' and takes the next branch.
    const auto open = declaredType.find('(');
    const auto close = declaredType.find(')');
    if (open != std::string_view::npos && close != std::string_view::npos) {
        const std::string base = AsciiLower(declaredType.substr(0, open));
        const std::string_view inner =
            close > open ? declaredType.substr(open + 1, close - open - 1) : std::string_view();
        // A size that does not read keeps the start values: ftString of 255 with precision 0.
        return SizedType(base, inner).value_or(start);
    }
    if (open != std::string_view::npos) return {FieldType::ftString, 256, 0};
    const std::string name = AsciiLower(declaredType);
    for (const NamedType& named : kNamedTypes) {
        // Only "text" carries -1 and takes textFieldSize; "TEXT" with the default size gives an
        // ftString of 64.
        if (named.name == name) return {named.type, named.size < 0 ? textFieldSize : named.size, 0};
    }
    // Any other name, the empty text included, gives the start values.
    return start;
}

bool IsBlobLike(FieldType type) {
    return type == FieldType::ftBlob || type == FieldType::ftMemo || type == FieldType::ftGraphic ||
           type == FieldType::ftFmtMemo;
}

Field::Field(DbBaseQuery& owner, int index, std::string name, FieldType type, int size,
             int precision)
    : owner_(owner),
      index_(index),
      name_(std::move(name)),
      type_(type),
      size_(size),
      precision_(precision) {}

// String fields show their declared size; any type not named here falls to 10.
int Field::DisplayWidth() const {
    switch (type_) {
        case FieldType::ftString:
            return size_;
        case FieldType::ftBoolean:
            return 5;
        case FieldType::ftDate:
        case FieldType::ftTime:
            return 10;
        case FieldType::ftDateTime:
            return 18;
        default:
            return 10;
    }
}

int Field::CurrentRow() const {
    return owner_.CurrentRow();
}

bool Field::IsNull() const {
    return IsNullAt(owner_.CurrentRow());
}

tabellon::StorageClass Field::StorageClass() const {
    return StorageClassAt(owner_.CurrentRow());
}

std::string_view Field::Value() const {
    return ValueAt(owner_.CurrentRow());
}

std::string Field::AsString() const {
    return AsStringAt(owner_.CurrentRow());
}

std::string Field::AsFullString() const {
    return AsFullStringAt(owner_.CurrentRow());
}

bool Field::IsNullAt(int row) const {
    return owner_.Rows().IsNull(row, index_);
}

tabellon::StorageClass Field::StorageClassAt(int row) const {
    return owner_.Rows().Class(row, index_);
}

std::string_view Field::ValueAt(int row) const {
    return owner_.Rows().Cell(row, index_);
}

std::string Field::AsStringAt(int row) const {
    if (IsNullAt(row)) return {};
    const std::string_view value = ValueAt(row);
    switch (type_) {
        case FieldType::ftString: {
            // A text counts up to its first zero character.
            const std::string shown = ShownValue(value, row);
            // Without a zero character find gives npos, and substr then keeps the whole text.
            const std::string_view text = std::string_view(shown).substr(0, shown.find('\0'));
            // The cut follows the field's size, and a negative size cuts to nothing.
            return std::string(Utf8Prefix(text, size_ < 0 ? 0 : static_cast<std::size_t>(size_)));
        }
        case FieldType::ftSmallint:
        case FieldType::ftInteger: {
            const auto number = ParseInteger(value);
            // Text in an integer field that does not parse as an integer, such as "abc", is shown
            // as stored.
            return number ? std::to_string(*number) : ShownValue(value, row);
        }
        case FieldType::ftBoolean:
            return RenderBoolean(value);
        case FieldType::ftFloat:
        case FieldType::ftCurrency:
        case FieldType::ftBCD:
            // These types go through AsFloatAt, so a stored real keeps its exact value and a text
            // is read as a number before the general format.
            return FormatGeneral(AsFloatAt(row));
        case FieldType::ftDate:
        case FieldType::ftTime:
        case FieldType::ftDateTime:
            return RenderDateTime(value, row);
        default:
            return ShownValue(value, row);
    }
}

std::string Field::AsFullStringAt(int row) const {
    // Only a non-NULL text field differs from AsStringAt: it gets the same cut at the first zero
    // character, but no cut to the field's size.
    if (type_ != FieldType::ftString || IsNullAt(row)) return AsStringAt(row);
    std::string shown = ShownValue(ValueAt(row), row);
    // min covers npos: without a zero character the size stays as it is.
    shown.resize(std::min(shown.size(), shown.find('\0')));
    return shown;
}

std::string Field::ShownValue(std::string_view value, int row) const {
    // Only the storage class decides here. A real in a text field still shows in the engine's
    // rendering, while a number stored as text stays untouched.
    if (StorageClassAt(row) == tabellon::StorageClass::Real) {
        return EngineRealText(StoredReal(value));
    }
    return std::string(value);
}

std::string Field::RenderBoolean(std::string_view value) const {
    const std::string lower = AsciiLower(value);
    // "true" and "false" match in any case. Other numeric text is True when nonzero, so "0.0"
    // gives False and "2" gives True; text that is neither comes back unchanged.
    if (lower == "true") return "True";
    if (lower == "false") return "False";
    const auto number = ParseNumber(value);
    if (!number) return std::string(value);
    return *number != 0 ? "True" : "False";
}

std::string Field::RenderDateTime(std::string_view value, int row) const {
    // Only datetime fields follow the owner's SQLiteDateFormat switch; date and time fields always
    // use the general reader.
    const bool sqliteFormat = type_ == FieldType::ftDateTime && owner_.SQLiteDateFormat;
    const auto parts = sqliteFormat ? ReadSQLiteDateTime(value) : ReadDateTime(value);
    // A value that does not read, or a date field's value without a date part, is shown unchanged.
    if (!parts || (type_ == FieldType::ftDate && !parts->hasDate)) return ShownValue(value, row);
    const LocaleServices& locale =
        owner_.Connection != nullptr ? owner_.Connection->Locale() : CLocale();
    const std::string date = locale.FormatDate(parts->year, parts->month, parts->day);
    const std::string time = locale.FormatTime(parts->hour, parts->minute, parts->second);
    if (type_ == FieldType::ftDate) return date;
    if (type_ == FieldType::ftTime) return time;
    if (!parts->hasDate) return time;
    // A datetime value without a time of day shows the date alone.
    return parts->HasTimeOfDay() ? date + " " + time : date;
}

std::int64_t Field::AsInteger() const {
    if (IsNull()) return 0;
    const std::string_view value = Value();
    if (type_ == FieldType::ftBoolean) {
        const std::string text = RenderBoolean(value);
        // For boolean fields, true/false texts and nonzero numbers map to 1 or 0; any other text
        // falls through to the number readings below.
        if (text == "True" || text == "False") return text == "True" ? 1 : 0;
    }
    if (const auto number = ParseInteger(value)) return *number;
    const double real = ParseNumber(value).value_or(0.0);
    // The negated test also rejects NaN, and 9.2e18 stays below int64's limit, so the cast cannot
    // overflow. For example "1e30" gives 0 and "-3.7" gives -3.
    if (!(std::fabs(real) < 9.2e18)) return 0;
    return static_cast<std::int64_t>(real);
}

double Field::AsFloat() const {
    return AsFloatAt(owner_.CurrentRow());
}

double Field::AsFloatAt(int row) const {
    if (IsNullAt(row)) return 0;
    const std::string_view value = ValueAt(row);
    // A stored real reads straight from its text. Anything else is tried as a strict number first
    // and read leniently by TextToFloat only when that fails.
    if (StorageClassAt(row) == tabellon::StorageClass::Real) return StoredReal(value);
    return ParseNumber(value).value_or(TextToFloat(value));
}

}  // namespace tabellon
