/*
 * Reads a date-time pattern once into a list of pieces, then renders DateTimeParts values from
 * that list. The constructor scans left to right, folding each run of a field letter into one Part
 * and merging literal characters and quoted text into Text pieces. Format walks the pieces and
 * appends each field, taking names, day-period texts and digits from the shared LocaleWords.
 * Whether h counts to 12 and whether digits need translating are decided once in the constructor,
 * so Format does no pattern work. DayOfWeek supplies the weekday for the day-name parts.
 */
#include "access/locale_pattern.h"

#include <algorithm>

#include "text/number_text.h"

namespace tabellon {

namespace {

// How many times the character at `at` repeats from there.
std::size_t RepeatCount(std::string_view pattern, std::size_t at) {
    // The run includes the character at `at` itself, so the result is at least 1 while `at` is
    // inside the pattern; "yyyy-" at 0 gives 4.
    std::size_t end = at;
    while (end < pattern.size() && pattern[end] == pattern[at]) ++end;
    return end - at;
}

// Whether a day period occurs outside quoted text: then hours count to 12.
bool HasDayPeriod(std::string_view pattern) {
    bool quoted = false;
    for (char c : pattern) {
        // Each quote flips the state, so a doubled quote flips it twice and leaves it unchanged,
        // matching how the constructor reads '' inside and outside quotes.
        if (c == '\'') quoted = !quoted;
        if (!quoted && (c == 'a' || c == 'A')) return true;
    }
    return false;
}

}  // namespace

int DayOfWeek(int year, int month, int day) {
    // Days since 1970-01-01 by the civil-from-days inverse, 1970-01-01 being a Thursday.
    year -= month <= 2 ? 1 : 0;
    // Floors the division for negative years, so each era is a whole 400-year cycle and yearOfEra
    // stays between 0 and 399.
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - era * 400;
    // Days since 1 March, with January and February counted as the last months of the year before;
    // 1 January gives (153*10+2)/5 = 306.
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Traced for 1970-01-01: year 1969, era 4, yearOfEra 369, dayOfEra 135080, so days = 584388 +
    // 135080 - 719468 = 0.
    const long long days = static_cast<long long>(era) * 146097 + dayOfEra - 719468;
    // % of a negative count can be negative, so 7 is added first; the 3 puts day 0 on Thursday,
    // returned as 4.
    const long long weekday = ((days % 7) + 7 + 3) % 7;  // 0 for Monday
    return static_cast<int>(weekday) + 1;
}

LocalePattern::LocalePattern(std::string_view pattern, std::shared_ptr<const LocaleWords> words)
    : words_(std::move(words)) {
    // Scanned before parsing, so an a late in the pattern still makes an earlier h count to 12.
    twelveHours_ = HasDayPeriod(pattern);
    // Translation is skipped only when no digit is given at all; one non-empty entry sends every
    // number through the mapping in AppendNumber.
    asciiDigits_ = std::all_of(words_->digits.begin(), words_->digits.end(),
                               [](const std::string& digit) { return digit.empty(); });
    // Appends to the last piece when it is already Text, so ", " copied one character at a time
    // ends up as a single piece.
    auto text = [this](std::string_view piece) {
        if (pieces_.empty() || pieces_.back().part != Part::Text)
            pieces_.push_back({Part::Text, {}});
        pieces_.back().text += piece;
    };
    auto add = [this](Part part) { pieces_.push_back({part, {}}); };
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\'') {
            // A doubled quote outside quoted text is a literal quote and opens nothing.
            if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                text("'");
                i += 2;
                continue;
            }
            // Quoted text up to the closing quote; a doubled quote inside stands for one.
            ++i;
            // An unclosed quote takes the rest of the pattern as text.
            while (i < pattern.size()) {
                if (pattern[i] == '\'') {
                    if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
                        text("'");
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text(pattern.substr(i, 1));
                ++i;
            }
            continue;
        }
        std::size_t repeat = RepeatCount(pattern, i);
        switch (c) {
            case 'y':
                // Only four or two y count: "yyy" becomes Year2 followed by a literal y, and
                // "yyyyy" becomes Year4 followed by a literal y.
                repeat = repeat >= 4 ? 4 : repeat >= 2 ? 2 : 1;
                if (repeat == 4) add(Part::Year4);
                if (repeat == 2) add(Part::Year2);
                if (repeat == 1) text("y");
                break;
            case 'M':
                // A longer run is cut to the longest form and the rest starts a new field, so
                // "MMMMM" is MonthLongName then Month.
                repeat = std::min<std::size_t>(repeat, 4);
                add(repeat == 1   ? Part::Month
                    : repeat == 2 ? Part::Month2
                    : repeat == 3 ? Part::MonthShortName
                                  : Part::MonthLongName);
                break;
            case 'd':
                repeat = std::min<std::size_t>(repeat, 4);
                add(repeat == 1   ? Part::Day
                    : repeat == 2 ? Part::Day2
                    : repeat == 3 ? Part::DayShortName
                                  : Part::DayLongName);
                break;
            case 'h':
                repeat = std::min<std::size_t>(repeat, 2);
                add(repeat == 1 ? Part::Hour : Part::Hour2);
                break;
            case 'H':
                repeat = std::min<std::size_t>(repeat, 2);
                add(repeat == 1 ? Part::Hour24 : Part::Hour24Two);
                break;
            case 'm':
                repeat = std::min<std::size_t>(repeat, 2);
                add(repeat == 1 ? Part::Minute : Part::Minute2);
                break;
            case 's':
                repeat = std::min<std::size_t>(repeat, 2);
                add(repeat == 1 ? Part::Second : Part::Second2);
                break;
            case 'z':
                repeat = std::min<std::size_t>(repeat, 3);
                // z and zz both give the trimmed Fraction; only zzz keeps a fixed width of 3.
                add(repeat == 3 ? Part::Millisecond3 : Part::Fraction);
                break;
            case 'a':
            case 'A': {
                // Only the next letter decides: AP gives upper case, ap lower case, Ap or aP the
                // locale's own form, and a lone A or a upper or lower. The run count is dropped,
                // so "AA" is two periods.
                const bool withP =
                    i + 1 < pattern.size() && (pattern[i + 1] == 'p' || pattern[i + 1] == 'P');
                repeat = withP ? 2 : 1;
                if (!withP || (c == 'A' && pattern[i + 1] == 'P')) {
                    add(c == 'A' ? Part::PeriodUpper : Part::PeriodLower);
                } else if (c == 'a' && pattern[i + 1] == 'p') {
                    add(Part::PeriodLower);
                } else {
                    add(Part::PeriodAsIs);
                }
                break;
            }
            default:
                // Any other character is copied together with its whole run, so "::" is taken in
                // one step.
                text(pattern.substr(i, repeat));
                break;
        }
        i += repeat;
    }
}

void LocalePattern::AppendNumber(std::string& text, int value, int width) const {
    if (asciiDigits_) {
        AppendPadded(text, value, width);
        return;
    }
    // Rendered in ASCII first, then each digit is swapped for the locale's text where it has one;
    // other characters, such as a sign, are copied unchanged.
    std::string ascii;
    AppendPadded(ascii, value, width);
    for (char c : ascii) {
        if (c >= '0' && c <= '9' && !words_->digits[c - '0'].empty()) {
            text += words_->digits[c - '0'];
        } else {
            text += c;
        }
    }
}

std::string LocalePattern::Format(const DateTimeParts& value) const {
    std::string text;
    text.reserve(24);
    // Taken from the 24-hour value, before the 12-hour conversion below.
    const bool afternoon = value.hour >= 12;
    int hour = value.hour;
    // With a day period, 13 to 23 become 1 to 11, 0 becomes 12 and 12 stays 12; hour 0 renders as
    // 12 with the am text, hour 13 as 1 with the pm text.
    if (twelveHours_ && hour > 12) hour -= 12;
    if (twelveHours_ && hour == 0) hour = 12;
    for (const Piece& piece : pieces_) {
        switch (piece.part) {
            case Part::Text:
                text += piece.text;
                break;
            case Part::Day:
                AppendNumber(text, value.day, 1);
                break;
            case Part::Day2:
                AppendNumber(text, value.day, 2);
                break;
            case Part::DayShortName:
                // DayOfWeek gives 1 for Monday, matching the Monday-first arrays; the name arrays
                // here and below need month 1 to 12.
                text += words_->shortDays[DayOfWeek(value.year, value.month, value.day) - 1];
                break;
            case Part::DayLongName:
                text += words_->longDays[DayOfWeek(value.year, value.month, value.day) - 1];
                break;
            case Part::Month:
                AppendNumber(text, value.month, 1);
                break;
            case Part::Month2:
                AppendNumber(text, value.month, 2);
                break;
            case Part::MonthShortName:
                text += words_->shortMonths[value.month - 1];
                break;
            case Part::MonthLongName:
                text += words_->longMonths[value.month - 1];
                break;
            case Part::Year2:
                // Only the last two digits: 2024 gives 24, and 2005 gives 5 at width 2.
                AppendNumber(text, value.year % 100, 2);
                break;
            case Part::Year4:
                AppendNumber(text, value.year, 4);
                break;
            case Part::Hour:
                AppendNumber(text, hour, 1);
                break;
            case Part::Hour2:
                AppendNumber(text, hour, 2);
                break;
            case Part::Hour24:
                AppendNumber(text, value.hour, 1);
                break;
            case Part::Hour24Two:
                AppendNumber(text, value.hour, 2);
                break;
            case Part::Minute:
                AppendNumber(text, value.minute, 1);
                break;
            case Part::Minute2:
                AppendNumber(text, value.minute, 2);
                break;
            case Part::Second:
                AppendNumber(text, value.second, 1);
                break;
            case Part::Second2:
                AppendNumber(text, value.second, 2);
                break;
            case Part::Fraction: {
                // A fraction of the second: trailing zeros go, down to one digit.
                int millisecond = value.millisecond;
                int width = 3;
                // 120 ms becomes 12 at width 2, 100 becomes 1 at width 1, 0 stays 0 at width 1,
                // and 5 keeps width 3.
                while (width > 1 && millisecond % 10 == 0) {
                    millisecond /= 10;
                    --width;
                }
                AppendNumber(text, millisecond, width);
                break;
            }
            case Part::Millisecond3:
                AppendNumber(text, value.millisecond, 3);
                break;
            case Part::PeriodUpper:
                text += afternoon ? words_->pmUpper : words_->amUpper;
                break;
            case Part::PeriodLower:
                text += afternoon ? words_->pmLower : words_->amLower;
                break;
            case Part::PeriodAsIs:
                text += afternoon ? words_->pmAsIs : words_->amAsIs;
                break;
        }
    }
    return text;
}

}  // namespace tabellon
