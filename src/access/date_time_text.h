#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tabellon {

class LocaleServices;

struct DateTimeParts {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    bool hasDate = false;

    bool HasTimeOfDay() const {
        return hour != 0 || minute != 0 || second != 0 || millisecond != 0;
    }
};

// Reads "yyyy-mm-dd hh:nn:ss.zzz" by character positions; the time parts are optional and the
// characters between the parts may be anything. nullopt when the text is shorter than a date or
// a part is not a number or out of range.
std::optional<DateTimeParts> ReadSQLiteDateTime(std::string_view text);
// Reads a date "yyyy-mm-dd" optionally followed by a blank or "T" and a time, or a time alone
// "hh:nn[:ss[.zzz]]". nullopt for anything else.
std::optional<DateTimeParts> ReadDateTime(std::string_view text);
// Renders with a pattern of yyyy, yy, mm, dd, hh, nn, ss, zzz; ":" stands for the locale's time
// separator, other characters are copied.
std::string FormatDateTimePattern(const DateTimeParts& value, std::string_view pattern,
                                  const LocaleServices& locale);

}  // namespace tabellon
