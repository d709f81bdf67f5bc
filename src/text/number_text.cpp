/*
 * Converts between numbers and their text. ParseInteger and ParseNumber take an optional leading
 * plus, refuse a plus followed by a minus, and require the whole text to be consumed. FormatDouble
 * wraps to_chars and falls back to the shortest scientific form when the buffer is too small.
 * FormatGeneral and EngineRealText build display forms on top of it, and AppendPadded zero-pads
 * integers.
 */
#include "text/number_text.h"

#include <charconv>
#include <cmath>

#include "text/text_util.h"

namespace tabellon {

namespace {

std::string_view WithoutPlus(std::string_view text) {
    // from_chars accepts a leading minus only.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    return text;
}

// Turns "1.5E+20" into "1.5E20" and "1E-05" into "1E-5".
std::string TidyExponent(std::string text) {
    const auto e = text.find('E');
    if (e == std::string::npos) return text;
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    std::string sign;
    if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
        if (exponent[0] == '-') sign = "-";
        exponent.erase(0, 1);
    }
    // An all-zero exponent keeps a single zero, so "E+00" becomes "E0".
    const auto digits = exponent.find_first_not_of('0');
    exponent = digits == std::string::npos ? "0" : exponent.substr(digits);
    return mantissa + "E" + sign + exponent;
}

}  // namespace

std::optional<std::int64_t> ParseInteger(std::string_view text) {
    std::string_view digits = WithoutPlus(text);
    // "+-5" is refused, since stripping a plus must not leave a minus in front. A value outside
    // int64 fails in from_chars, and "12a" fails the end check.
    if (digits.empty() || (digits.size() != text.size() && digits.front() == '-')) return {};
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return {};
    return value;
}

std::optional<double> ParseNumber(std::string_view text) {
    std::string_view number = WithoutPlus(text);
    // The general format accepts fixed and exponent forms but not hex.
    if (number.empty() || (number.size() != text.size() && number.front() == '-')) return {};
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                              std::chars_format::general);
    if (error != std::errc() || end != number.data() + number.size()) return {};
    // from_chars reads "inf" and "nan", and these are refused here. Overflow such as "1e999" has
    // already failed as out of range.
    if (!std::isfinite(value)) return {};
    return value;
}

double TextToFloat(std::string_view text) {
    std::string kept;
    for (char c : text) {
        // Only digits, signs and dots are kept, so "$1,234.5" becomes 1234.5. Anything that still
        // does not parse, such as "1-2", gives 0.
        if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') kept += c;
    }
    return ParseNumber(kept).value_or(0.0);
}

std::string FormatDouble(double value, std::chars_format format, int precision) {
    // Enough for any double with up to 17 significant digits in general or scientific form,
    // and for fixed forms of the magnitudes callers pass; a value that does not fit is shown
    // in the shortest scientific form instead of being cut.
    char text[400];
    auto written = std::to_chars(text, text + sizeof text, value, format, precision);
    if (written.ec != std::errc()) {
        written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    }
    return std::string(text, written.ptr);
}

std::string FormatGeneral(double value, int precision) {
    // -0.0 also compares equal to zero, so both signs of zero give "0".
    if (value == 0) return "0";
    // For example, 1.5e20 gives "1.5e+20", then "1.5E+20", then "1.5E20".
    return TidyExponent(AsciiUpper(FormatDouble(value, std::chars_format::general, precision)));
}

std::string EngineRealText(double value) {
    if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
    std::string shown = FormatDouble(value, std::chars_format::general, 15);
    // A value with no decimal point gets ".0" before any exponent, so 100 gives "100.0" and 1e20
    // gives "1.0e+20".
    if (shown.find('.') == std::string::npos) {
        const auto exponent = shown.find('e');
        shown.insert(exponent == std::string::npos ? shown.size() : exponent, ".0");
    }
    return shown;
}

void AppendPadded(std::string& text, long long value, int width) {
    char digits[24];
    const unsigned long long magnitude =
        value < 0 ? 0ull - static_cast<unsigned long long>(value) : value;
    const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    // As printf's "%0*d": the sign counts towards the width.
    const int count = static_cast<int>(end - digits) + (value < 0 ? 1 : 0);
    if (value < 0) text += '-';
    // For example, -5 at width 3 counts two characters and gives "-05".
    if (count < width) text.append(static_cast<std::size_t>(width - count), '0');
    text.append(digits, end);
}

}  // namespace tabellon
