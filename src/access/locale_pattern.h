#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "access/date_time_text.h"

namespace tabellon {

// The words and digits of a locale that date and time patterns put into their text, taken from
// the locale once so that rendering a value asks it nothing.
struct LocaleWords {
    std::array<std::string, 12> shortMonths;  // January first
    std::array<std::string, 12> longMonths;
    std::array<std::string, 7> shortDays;  // Monday first
    std::array<std::string, 7> longDays;
    // The day-period texts as the pattern asks for them: upper case (AP), lower case (ap), and
    // as the locale writes them (Ap).
    std::string amUpper = "AM", pmUpper = "PM";
    std::string amLower = "am", pmLower = "pm";
    std::string amAsIs = "AM", pmAsIs = "PM";
    // The locale's digits 0 to 9; empty entries mean the ASCII digits.
    std::array<std::string, 10> digits;
};

// A date or time pattern in the toolkit's notation (d dd ddd dddd, M MM MMM MMMM, yy yyyy,
// h hh H HH, m mm, s ss, z zzz, AP A ap a Ap, text in single quotes, '' for a quote), read once
// and then applied to any number of values without the locale's machinery. Letters it does not
// know are copied, as the toolkit copies them.
class LocalePattern {
  public:
    LocalePattern(std::string_view pattern, std::shared_ptr<const LocaleWords> words);

    std::string Format(const DateTimeParts& value) const;

  private:
    enum class Part {
        Text,
        Day,
        Day2,
        DayShortName,
        DayLongName,
        Month,
        Month2,
        MonthShortName,
        MonthLongName,
        Year2,
        Year4,
        Hour,  // counts to 12 when the pattern has a day period
        Hour2,
        Hour24,
        Hour24Two,
        Minute,
        Minute2,
        Second,
        Second2,
        Fraction,
        Millisecond3,
        PeriodUpper,
        PeriodLower,
        PeriodAsIs,
    };
    struct Piece {
        Part part;
        std::string text;  // for Text
    };

    void AppendNumber(std::string& text, int value, int width) const;

    std::vector<Piece> pieces_;
    std::shared_ptr<const LocaleWords> words_;
    bool twelveHours_ = false;  // a day period in the pattern makes h and hh count to 12
    bool asciiDigits_ = true;
};

// Day of the week of a date of the Gregorian calendar, 1 for Monday to 7 for Sunday.
int DayOfWeek(int year, int month, int day);

}  // namespace tabellon
