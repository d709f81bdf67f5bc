/*
 * Checks that LocalePattern turns a DateTimeParts value into text by reading a pattern letter by
 * letter, taking month names, day names and am/pm words from a LocaleWords and digits from its
 * digit table. It also checks the DayOfWeek helper that the day-name letters depend on. Value and
 * Words build the inputs, and each case pairs a pattern and a value with the exact text expected.
 */
#include "access/locale_pattern.h"

#include <gtest/gtest.h>

namespace tabellon {
namespace {

// Builds a value with every field set and hasDate turned on; the millisecond defaults to 0 so that
// most cases can leave it out.
DateTimeParts Value(int year, int month, int day, int hour, int minute, int second,
                    int millisecond = 0) {
    DateTimeParts parts;
    parts.year = year;
    parts.month = month;
    parts.day = day;
    parts.hour = hour;
    parts.minute = minute;
    parts.second = second;
    parts.millisecond = millisecond;
    parts.hasDate = true;
    return parts;
}

// Day names start with Monday. The upper-case am/pm pair differs from the as-is and lower-case
// pairs, so an "AP" case shows the upper-case spelling. The as-is and lower-case pairs hold the
// same text, so "ap" and "Ap" cannot be told apart here.
std::shared_ptr<const LocaleWords> Words() {
    auto words = std::make_shared<LocaleWords>();
    words->shortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    words->longMonths = {"January", "February", "March",     "April",   "May",      "June",
                         "July",    "August",   "September", "October", "November", "December"};
    words->shortDays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    words->longDays = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                       "Friday", "Saturday", "Sunday"};
    words->amAsIs = "a.m.";
    words->pmAsIs = "p.m.";
    words->amUpper = "A.M.";
    words->pmUpper = "P.M.";
    words->amLower = "a.m.";
    words->pmLower = "p.m.";
    return words;
}

// As the expected texts show, "yyy" is read as "yy" plus a literal "y", and a lone "y" stays
// literal. "ddddd" is the long day name plus "d". "h" is 12-hour only when an am/pm letter is
// present: 15 with "h:m:s" gives "15". "z" drops trailing zeros (20 ms gives "02"), while "zzz"
// pads to three digits. "''" writes one quote, an unclosed quote runs to the end, and unknown
// letters such as "t" are copied.
TEST(LocalePattern, RendersEveryPartAsTheToolkitWould) {
    struct Case {
        const char* pattern;
        DateTimeParts value;
        const char* expected;
    } cases[] = {
        {"dd.MM.yy", Value(2024, 3, 7, 0, 0, 0), "07.03.24"},
        {"d.M.yyyy", Value(2024, 3, 7, 0, 0, 0), "7.3.2024"},
        {"yyyy-MM-dd", Value(987, 11, 30, 0, 0, 0), "0987-11-30"},
        {"yy", Value(2005, 1, 1, 0, 0, 0), "05"},
        {"yyy", Value(2005, 1, 1, 0, 0, 0), "05y"},
        {"y", Value(2005, 1, 1, 0, 0, 0), "y"},
        {"ddd d MMM", Value(2024, 3, 7, 0, 0, 0), "Thu 7 Mar"},
        {"dddd, MMMM d", Value(2000, 1, 2, 0, 0, 0), "Sunday, January 2"},
        {"ddddd", Value(2000, 1, 3, 0, 0, 0), "Monday3"},
        {"HH:mm:ss", Value(2000, 1, 1, 9, 5, 2), "09:05:02"},
        {"H.mm.ss", Value(2000, 1, 1, 9, 5, 2), "9.05.02"},
        {"h:mm:ss AP", Value(2000, 1, 1, 0, 5, 2), "12:05:02 A.M."},
        {"h:mm:ss AP", Value(2000, 1, 1, 12, 0, 0), "12:00:00 P.M."},
        {"hh:mm ap", Value(2000, 1, 1, 13, 7, 0), "01:07 p.m."},
        {"h:mm a", Value(2000, 1, 1, 23, 59, 0), "11:59 p.m."},
        {"Ap h", Value(2000, 1, 1, 11, 0, 0), "a.m. 11"},
        {"H 'h' AP", Value(2000, 1, 1, 15, 0, 0), "15 h P.M."},
        {"h:m:s", Value(2000, 1, 1, 15, 4, 3), "15:4:3"},
        {"s.zzz s.z", Value(2000, 1, 1, 0, 0, 1, 20), "1.020 1.02"},
        {"s.z", Value(2000, 1, 1, 0, 0, 1, 0), "1.0"},
        {"s.z", Value(2000, 1, 1, 0, 0, 1, 3), "1.003"},
        {"yyyy'年'M'月'd'日'", Value(2024, 3, 7, 0, 0, 0), "2024年3月7日"},
        {"'o''clock' H", Value(2000, 1, 1, 8, 0, 0), "o'clock 8"},
        {"H''mm", Value(2000, 1, 1, 8, 30, 0), "8'30"},
        {"'dd' dd 'unended", Value(2000, 1, 9, 0, 0, 0), "dd 09 unended"},
        {"HH:mm:ss t", Value(2000, 1, 1, 8, 30, 0), "08:30:00 t"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh Words(), and a failure reports the pattern.
        EXPECT_EQ(LocalePattern(c.pattern, Words()).Format(c.value), c.expected) << c.pattern;
    }
}

TEST(LocalePattern, WritesTheLocalesDigits) {
    // Only the digit table is filled, so the output shows that every digit is mapped, the four of
    // the year included.
    auto words = std::make_shared<LocaleWords>();
    const char* arabic[] = {"٠", "١", "٢", "٣", "٤", "٥", "٦", "٧", "٨", "٩"};
    for (int digit = 0; digit < 10; ++digit) words->digits[digit] = arabic[digit];
    EXPECT_EQ(LocalePattern("d/M/yyyy", words).Format(Value(2024, 3, 17, 0, 0, 0)), "١٧/٣/٢٠٢٤");
}

// Weekdays run from 1 for Monday to 7 for Sunday. For example, 1970-01-01 was a Thursday, so it
// gives 4. The cases cover 2000's leap day, 1900 (not a leap year) and the ends of the range,
// years 1 and 9999.
TEST(LocalePattern, DayOfWeekAcrossCenturiesAndLeapDays) {
    struct Case {
        int year, month, day, weekday;
    } cases[] = {
        {1970, 1, 1, 4},   {2000, 2, 29, 2}, {2000, 3, 1, 3},   {1900, 3, 1, 4},
        {2024, 12, 31, 2}, {1, 1, 1, 1},     {9999, 12, 31, 5}, {1600, 2, 29, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DayOfWeek(c.year, c.month, c.day), c.weekday)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

}  // namespace
}  // namespace tabellon
