/*
 * Turns date and time text into DateTimeParts and back. Both readers check fixed character
 * positions with Digits. Its -1 for a missing or non-digit character always fails the range checks
 * in ValidDate or ValidTime, so a bad part ends in nullopt rather than a wrong value.
 * FormatDateTimePattern walks a pattern once and replaces each token with a padded part.
 */
#include "access/date_time_text.h"

#include "access/locale_services.h"
#include "text/number_text.h"

namespace tabellon {

namespace {

// The digits of text[first, first + count) as a number; -1 when any of them is not a digit.
int Digits(std::string_view text, std::size_t first, std::size_t count) {
    // This also covers text too short for the part, so callers may ask for positions past the end
    // without checking the size first.
    if (first + count > text.size()) return -1;
    int value = 0;
    for (std::size_t i = first; i < first + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool IsLeapYear(int year) {
    // Gregorian rule: 2000 is a leap year, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool ValidDate(int year, int month, int day) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    const int last = kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
    return day <= last;
}

bool ValidTime(const DateTimeParts& v) {
    return v.hour >= 0 && v.hour < 24 && v.minute >= 0 && v.minute < 60 && v.second >= 0 &&
           v.second < 60 && v.millisecond >= 0 && v.millisecond < 1000;
}

// "hh:nn[:ss[.zzz]]" filling the time parts; false for anything else.
bool ReadTime(std::string_view text, DateTimeParts& value) {
    // Only lengths 5, 8 and 12 match the forms hh:nn, hh:nn:ss and hh:nn:ss.zzz; omitted seconds
    // and milliseconds are 0.
    if (text.size() != 5 && text.size() != 8 && text.size() != 12) return false;
    if (text[2] != ':' || (text.size() > 5 && text[5] != ':')) return false;
    if (text.size() == 12 && text[8] != '.') return false;
    value.hour = Digits(text, 0, 2);
    value.minute = Digits(text, 3, 2);
    value.second = text.size() > 5 ? Digits(text, 6, 2) : 0;
    value.millisecond = text.size() > 8 ? Digits(text, 9, 3) : 0;
    return ValidTime(value);
}

std::string Number(int value, int width) {
    std::string text;
    AppendPadded(text, value, width);
    return text;
}

}  // namespace

std::optional<DateTimeParts> ReadSQLiteDateTime(std::string_view text) {
    if (text.size() < 10) return {};
    DateTimeParts value;
    value.hasDate = true;
    value.year = Digits(text, 0, 4);
    value.month = Digits(text, 5, 2);
    value.day = Digits(text, 8, 2);
    if (!ValidDate(value.year, value.month, value.day)) return {};
    // A time needs only some length beyond the date; a tail too short, such as one character,
    // makes Digits answer -1 and ValidTime refuse it.
    if (text.size() > 10) {
        value.hour = Digits(text, 11, 2);
        value.minute = Digits(text, 14, 2);
        value.second = text.size() > 16 ? Digits(text, 17, 2) : 0;
        value.millisecond = text.size() > 19 ? Digits(text, 20, 3) : 0;
        if (!ValidTime(value)) return {};
    }
    return value;
}

std::optional<DateTimeParts> ReadDateTime(std::string_view text) {
    DateTimeParts value;
    if (text.size() >= 10 && text[4] == '-' && text[7] == '-') {
        value.hasDate = true;
        value.year = Digits(text, 0, 4);
        value.month = Digits(text, 5, 2);
        value.day = Digits(text, 8, 2);
        if (!ValidDate(value.year, value.month, value.day)) return {};
        if (text.size() == 10) return value;
        // After remove_prefix, the rest must be a whole time on its own, so a date followed only
        // by a blank fails in ReadTime.
        if (text[10] != ' ' && text[10] != 'T') return {};
        text.remove_prefix(11);
    }
    if (!ReadTime(text, value)) return {};
    return value;
}

std::string FormatDateTimePattern(const DateTimeParts& value, std::string_view pattern,
                                  const LocaleServices& locale) {
    struct Token {
        std::string_view name;
        int DateTimeParts::*part;
        int width;
        bool lastTwoDigits;
    };
    // Longer tokens come before shorter ones that share a prefix, so "yyyy" is matched whole
    // instead of as "yy" twice.
    static const Token kTokens[] = {
        {"yyyy", &DateTimeParts::year, 4, false}, {"yy", &DateTimeParts::year, 2, true},
        {"mm", &DateTimeParts::month, 2, false},  {"dd", &DateTimeParts::day, 2, false},
        {"hh", &DateTimeParts::hour, 2, false},   {"nn", &DateTimeParts::minute, 2, false},
        {"ss", &DateTimeParts::second, 2, false}, {"zzz", &DateTimeParts::millisecond, 3, false},
    };
    std::string text;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const Token* match = nullptr;
        for (const Token& token : kTokens) {
            if (pattern.substr(i, token.name.size()) == token.name) {
                match = &token;
                break;
            }
        }
        if (match != nullptr) {
            const int part = value.*(match->part);
            // For "yy" the year keeps only its last two digits: 1987 becomes 87 at a width of 2.
            text += Number(match->lastTwoDigits ? part % 100 : part, match->width);
            i += match->name.size();
        } else {
            // A character that starts no token, such as a lone "m", is copied as it is; ":" is
            // replaced by the locale's separator text.
            text += pattern[i] == ':' ? locale.TimeSeparator() : std::string(1, pattern[i]);
            ++i;
        }
    }
    return text;
}

}  // namespace tabellon
