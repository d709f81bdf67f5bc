#pragma once

#include <string>
#include <string_view>

#include "access/entry_points.h"

namespace tabellon {

class DbConnection;
class LocaleServices;

// A number with `digits` decimals, the locale's thousands separators and "." as decimal
// separator, from at most 12 significant digits; values of more than 12 integer digits use the
// general rendering with an exponent.
std::string FormatNumberWithDigits(double value, int digits, const LocaleServices& locale);

// The SQL function uf_float_to_str(number, digits, suffix): the formatted number, a blank and
// the suffix, at most 255 characters, with the locale of the connection it runs on. The engine
// reaches it through the addresses of function_slots.h.
void FloatToStr(const DbConnection& connection, sqlite3_context* context, int argc,
                sqlite3_value** argv);

}  // namespace tabellon
