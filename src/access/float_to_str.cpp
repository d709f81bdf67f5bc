/*
 * Formats numbers with a fixed count of decimals for the SQL function uf_float_to_str.
 * FormatNumberWithDigits takes the 12 significant digits of the scientific form and rounds them
 * half up at the requested decimal place. It then pads with zeros, groups the integer digits with
 * the locale's separator and adds the sign. FloatToStr reads the three SQL arguments through the
 * connection's entry points, joins number and suffix, and hands the result to the engine.
 */
#include "access/float_to_str.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "access/db_connection.h"
#include "access/locale_services.h"
#include "text/number_text.h"
#include "text/utf8.h"

namespace tabellon {

namespace {

constexpr int kSignificantDigits = 12;
constexpr std::size_t kMaxChars = 255;

// Adds one unit at the last place of a digit string; answers true when it grew a digit.
bool CarryUp(std::string& digits) {
    // Walks from the last digit, turning each 9 into 0 and carrying left. "199" gives "200" and
    // false; "99" gives "100" and true, and an empty string becomes "1" and true.
    for (auto i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
    return true;
}

std::string Grouped(const std::string& integerDigits, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < integerDigits.size(); ++i) {
        // A separator goes before each digit that has a multiple of three digits after it:
        // "1234567" with "," gives "1,234,567".
        if (i > 0 && (integerDigits.size() - i) % 3 == 0) text += separator;
        text += integerDigits[i];
    }
    return text;
}

}  // namespace

std::string FormatNumberWithDigits(double value, int digits, const LocaleServices& locale) {
    if (!std::isfinite(value)) return FormatGeneral(value, kSignificantDigits);
    // Negative counts read as 0, and counts above 18 as 18.
    digits = std::clamp(digits, 0, 18);
    const std::string scientific =
        FormatDouble(std::fabs(value), std::chars_format::scientific, kSignificantDigits - 1);
    // scientific is d.ddddddddddde±x: the significant digits and the exponent.
    std::string significant =
        scientific.substr(0, 1) + scientific.substr(2, kSignificantDigits - 1);
    const auto exponent =
        ParseInteger(std::string_view(scientific).substr(scientific.find('e') + 1));
    int integerCount = static_cast<int>(exponent.value_or(0)) + 1;
    if (value == 0) integerCount = 1;
    // Beyond 12 integer digits the fixed form would need digits that were never kept, so the
    // exponent form is used.
    if (integerCount > kSignificantDigits) return FormatGeneral(value, kSignificantDigits);

    // Digits from the decimal point's view: integerCount of them before it.
    const int kept = integerCount + digits;
    if (kept < static_cast<int>(significant.size())) {
        // With kept at 0 the first significant digit alone decides the rounding. For 0.006 with 2
        // decimals integerCount is -2, '6' rounds up, and CarryUp turns the empty string into "1",
        // raising integerCount to -1; the padding then gives "0.01". With kept below 0 nothing
        // rounds, so 0.0004 gives "0.00".
        const bool roundUp = kept >= 0 && significant[std::max(kept, 0)] >= '5';
        significant.resize(std::max(kept, 0));
        // A carry that adds a digit moves the point one place: 9.996 with 2 decimals turns "999"
        // into "1000" and integerCount goes from 1 to 2, giving "10.00".
        if (roundUp && CarryUp(significant)) ++integerCount;
    }
    // Pad so that there is at least one integer digit and all the decimals.
    if (integerCount <= 0) {
        significant.insert(0, static_cast<std::size_t>(1 - integerCount), '0');
        integerCount = 1;
    }
    // This both drops unused digits and pads missing decimals with '0'.
    significant.resize(static_cast<std::size_t>(integerCount + digits), '0');

    std::string text = Grouped(significant.substr(0, integerCount), locale.ThousandsSeparator());
    if (digits > 0) text.append(1, '.').append(significant, static_cast<std::size_t>(integerCount));
    const bool zero = significant.find_first_not_of('0') == std::string::npos;
    // The sign is left off when every shown digit is zero, so -0.001 with 2 decimals gives "0.00".
    if (value < 0 && !zero) text.insert(text.begin(), '-');
    return text;
}

void FloatToStr(const DbConnection& connection, sqlite3_context* context, int /*argc*/,
                sqlite3_value** argv) {
    const EntryPointTable& api = connection.Api();
    const double number = api.value_double(argv[0]);
    const int digits = api.value_int(argv[1]);
    // A NULL suffix comes back as a null pointer from value_text and is read as the empty text.
    const unsigned char* rawSuffix = api.value_text(argv[2]);
    const std::string_view suffix =
        rawSuffix != nullptr ? reinterpret_cast<const char*>(rawSuffix) : "";
    const std::string text = FormatNumberWithDigits(number, digits, connection.Locale()) + " " +
                             std::string(Utf8Prefix(suffix, kMaxChars));
    const std::string_view result = Utf8Prefix(text, kMaxChars);
    // The engine makes its own copy of the text.
    const auto transient = reinterpret_cast<DestructorFunction>(static_cast<std::intptr_t>(-1));
    api.result_text(context, result.data(), static_cast<int>(result.size()), transient);
}

}  // namespace tabellon
