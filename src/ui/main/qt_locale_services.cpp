/*
 * Adapts the user's locale to the core's locale interface. The constructor reads the collator, the
 * separators and the short date and long time formats once, then tests each format as a
 * LocalePattern against the toolkit's own rendering of fixed sample dates and times. A pattern
 * that matches every sample is kept and applied without the toolkit. A pattern that fails leaves
 * date_ or time_ empty, and those values are rendered by QtDate or QtTime under the toolkit_ lock.
 * Each public method first checks for the C locale and then hands the call to the base class.
 */
#include "ui/main/qt_locale_services.h"

#include <QDate>
#include <QTime>
#include <array>

#include "ui/qt_text.h"

namespace tabellon {
namespace {

// The long time format without its time-zone part: a time value alone carries no zone, and a
// rendered cell must not change with the zone the program happens to run in.
QString TimeFormatWithoutZone(const QString& format) {
    // Quotes switch a literal section on and off, and the quote characters themselves are kept.
    // Only a 't' outside quotes is dropped: "HH:mm:ss t" becomes "HH:mm:ss " and is trimmed to
    // "HH:mm:ss", while "'t'" survives.
    QString result;
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'') quoted = !quoted;
        if (quoted || c != u't') result += c;
    }
    return result.trimmed();
}

// The first sign after the hours that is no letter, blank or quote.
std::string TimeSeparatorOf(const QString& timeFormat) {
    // Any 'h' or 'H' switches this on for the rest of the format. In "h:mm:ss AP" the first sign
    // found is ':', and in "HH.mm" it is '.'. A format with no such sign returns empty, and the
    // caller falls back to the base separator.
    bool afterHours = false;
    for (QChar c : timeFormat) {
        afterHours = afterHours || c == u'h' || c == u'H';
        if (afterHours && !c.isLetter() && !c.isSpace() && c != u'\'') return ToStd(QString(c));
    }
    return {};
}

// Month and day names come in a form for inside a date and one standing alone; which one the
// toolkit puts into a pattern is found by trying both.
std::shared_ptr<const LocaleWords> WordsOf(const QLocale& locale, bool standalone) {
    // Qt numbers months from 1 to 12 and days from 1 (Monday) to 7, so index 0 holds January and
    // Monday.
    auto words = std::make_shared<LocaleWords>();
    for (int month = 1; month <= 12; ++month) {
        words->shortMonths[month - 1] =
            ToStd(standalone ? locale.standaloneMonthName(month, QLocale::ShortFormat)
                             : locale.monthName(month, QLocale::ShortFormat));
        words->longMonths[month - 1] =
            ToStd(standalone ? locale.standaloneMonthName(month, QLocale::LongFormat)
                             : locale.monthName(month, QLocale::LongFormat));
    }
    for (int day = 1; day <= 7; ++day) {
        words->shortDays[day - 1] =
            ToStd(standalone ? locale.standaloneDayName(day, QLocale::ShortFormat)
                             : locale.dayName(day, QLocale::ShortFormat));
        words->longDays[day - 1] =
            ToStd(standalone ? locale.standaloneDayName(day, QLocale::LongFormat)
                             : locale.dayName(day, QLocale::LongFormat));
    }
    // The day period is stored as given, in upper case and in lower case, one copy for each
    // spelling a pattern may ask for.
    words->amAsIs = ToStd(locale.amText());
    words->pmAsIs = ToStd(locale.pmText());
    words->amUpper = ToStd(locale.amText().toUpper());
    words->pmUpper = ToStd(locale.pmText().toUpper());
    words->amLower = ToStd(locale.amText().toLower());
    words->pmLower = ToStd(locale.pmText().toLower());
    // A digit is stored only where the locale shows something other than the ASCII digit, so a
    // locale with ASCII digits leaves digits unset.
    for (int digit = 0; digit <= 9; ++digit) {
        const std::string shown = ToStd(locale.toString(digit));
        if (shown != std::string(1, static_cast<char>('0' + digit))) words->digits[digit] = shown;
    }
    return words;
}

// Sample values that reach every month, every day of the week, both day periods, the hours
// around noon and midnight, one- and two-digit parts and a year below 1000.
constexpr std::array<std::array<int, 3>, 16> kSampleDates{{{2021, 1, 4},
                                                           {2021, 2, 9},
                                                           {2021, 3, 17},
                                                           {2021, 4, 22},
                                                           {2021, 5, 28},
                                                           {2021, 6, 5},
                                                           {2021, 7, 11},
                                                           {2021, 8, 1},
                                                           {2021, 9, 30},
                                                           {2021, 10, 13},
                                                           {2021, 11, 25},
                                                           {2021, 12, 31},
                                                           {2024, 2, 29},
                                                           {1999, 12, 6},
                                                           {987, 7, 3},
                                                           {2000, 1, 1}}};
constexpr std::array<std::array<int, 3>, 9> kSampleTimes{{{0, 0, 0},
                                                          {0, 5, 9},
                                                          {9, 5, 2},
                                                          {11, 59, 59},
                                                          {12, 0, 0},
                                                          {12, 30, 45},
                                                          {13, 7, 8},
                                                          {20, 10, 30},
                                                          {23, 59, 59}}};

// Only a date sample sets hasDate, and a time sample leaves it at its default.
DateTimeParts DateParts(const std::array<int, 3>& date) {
    DateTimeParts parts;
    parts.year = date[0];
    parts.month = date[1];
    parts.day = date[2];
    parts.hasDate = true;
    return parts;
}

DateTimeParts TimeParts(const std::array<int, 3>& time) {
    DateTimeParts parts;
    parts.hour = time[0];
    parts.minute = time[1];
    parts.second = time[2];
    return parts;
}

}  // namespace

// The zone-free time format is read in the initializer list because the C-locale early return
// below still needs QtTime to work with it.
QtLocaleServices::QtLocaleServices(const QLocale& locale)
    : locale_(locale),
      collator_(locale),
      timeFormat_(TimeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat))) {
    // Case differences are made to count when strings are ordered, instead of being set aside.
    collator_.setCaseSensitivity(Qt::CaseSensitive);
    // For the C locale the separators stay empty and neither pattern is built. Every override
    // checks IsCLocale first, so none of these fields is read in that case.
    if (IsCLocale()) return;
    thousandsSeparator_ = ToStd(locale_.groupSeparator());
    timeSeparator_ = TimeSeparatorOf(timeFormat_);
    if (timeSeparator_.empty()) timeSeparator_ = LocaleServices::TimeSeparator();
    const std::string dateFormat = ToStd(locale_.dateFormat(QLocale::ShortFormat));
    const std::string timeFormat = ToStd(timeFormat_);
    // A pattern is ours once it writes the toolkit's text for every sample.
    auto checked = [](const std::string& format, const std::shared_ptr<const LocaleWords>& words,
                      const auto& samples, auto toParts, auto toolkit) {
        LocalePattern pattern(format, words);
        for (const auto& sample : samples) {
            // A single sample rendered differently rejects the whole pattern.
            if (pattern.Format(toParts(sample)) != toolkit(sample))
                return std::optional<LocalePattern>();
        }
        return std::optional<LocalePattern>(std::move(pattern));
    };
    // The in-date names are tried first. A pattern accepted in the first round is not tested
    // again, so a date pattern may use in-date names while the time pattern uses standalone ones.
    // If both rounds fail, the member stays empty.
    for (bool standalone : {false, true}) {
        const auto words = WordsOf(locale_, standalone);
        if (!date_) {
            date_ = checked(dateFormat, words, kSampleDates, DateParts,
                            [this](const auto& d) { return QtDate(d[0], d[1], d[2]); });
        }
        if (!time_) {
            time_ = checked(timeFormat, words, kSampleTimes, TimeParts,
                            [this](const auto& t) { return QtTime(t[0], t[1], t[2]); });
        }
    }
}

std::string QtLocaleServices::QtDate(int year, int month, int day) const {
    // Held only for the toolkit call. The header gives the reason: other threads render through
    // the same locale.
    const std::lock_guard lock(toolkit_);
    return ToStd(locale_.toString(QDate(year, month, day), QLocale::ShortFormat));
}

std::string QtLocaleServices::QtTime(int hour, int minute, int second) const {
    const std::lock_guard lock(toolkit_);
    return ToStd(locale_.toString(QTime(hour, minute, second), timeFormat_));
}

int QtLocaleServices::Compare(std::string_view a, std::string_view b) const {
    if (IsCLocale()) return LocaleServices::Compare(a, b);
    // The conversions run before the lock is taken, so only the collator call is serialized.
    const QString first = ToQt(a);
    const QString second = ToQt(b);
    const std::lock_guard lock(toolkit_);
    return collator_.compare(first, second);
}

std::string QtLocaleServices::ThousandsSeparator() const {
    if (IsCLocale()) return LocaleServices::ThousandsSeparator();
    return thousandsSeparator_;
}

std::string QtLocaleServices::TimeSeparator() const {
    if (IsCLocale()) return LocaleServices::TimeSeparator();
    return timeSeparator_;
}

std::string QtLocaleServices::FormatDate(int year, int month, int day) const {
    if (IsCLocale()) return LocaleServices::FormatDate(year, month, day);
    // A pattern that passed every sample in the constructor is applied here, with no toolkit call
    // and no lock.
    if (date_) {
        DateTimeParts parts;
        parts.year = year;
        parts.month = month;
        parts.day = day;
        parts.hasDate = true;
        return date_->Format(parts);
    }
    return QtDate(year, month, day);
}

std::string QtLocaleServices::FormatTime(int hour, int minute, int second) const {
    if (IsCLocale()) return LocaleServices::FormatTime(hour, minute, second);
    if (time_) {
        DateTimeParts parts;
        parts.hour = hour;
        parts.minute = minute;
        parts.second = second;
        return time_->Format(parts);
    }
    return QtTime(hour, minute, second);
}

}  // namespace tabellon
