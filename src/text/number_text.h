#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tabellon {

// The whole text as a decimal integer with optional sign; nullopt when it is anything else.
std::optional<std::int64_t> ParseInteger(std::string_view text);
// The whole text as a floating-point number ("." decimal separator, exponent allowed, optional
// sign); nullopt when it is anything else.
std::optional<double> ParseNumber(std::string_view text);
// Lenient reading: keeps only digits, signs and "." and converts what is left; 0 when even that
// is no number.
double TextToFloat(std::string_view text);
// The number in the given form and precision with "." whatever the process locale, as
// std::to_chars writes it ("1.5e+20" in the general and scientific forms).
std::string FormatDouble(double value, std::chars_format format, int precision);
// General number rendering with "." and at most `precision` significant digits; large and tiny
// magnitudes use an exponent written as in 1E20 or 1E-5.
std::string FormatGeneral(double value, int precision = 15);
// The integer in decimal, padded with leading zeros to at least `width` characters, a "-" sign
// among them, as printf's "%0*d" writes it.
void AppendPadded(std::string& text, long long value, int width);

// A real as the engine writes it as text: 15 significant digits, always with a "." in the
// mantissa ("2.0", "1.0e+20"), infinities as "Inf" and "-Inf".
std::string EngineRealText(double value);

}  // namespace tabellon
