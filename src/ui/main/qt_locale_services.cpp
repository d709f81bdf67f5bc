#include "ui/main/qt_locale_services.h"

#include <QDate>
#include <QTime>

#include "ui/qt_text.h"

namespace tabellon {
namespace {

// The long time format without its time-zone part: a time value alone carries no zone, and a
// rendered cell must not change with the zone the program happens to run in.
QString TimeFormatWithoutZone(const QString& format) {
    QString result;
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'') quoted = !quoted;
        if (quoted || c != u't') result += c;
    }
    return result.trimmed();
}

}  // namespace

QtLocaleServices::QtLocaleServices(const QLocale& locale)
    : locale_(locale),
      collator_(locale),
      timeFormat_(TimeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat))) {
    collator_.setCaseSensitivity(Qt::CaseSensitive);
}

int QtLocaleServices::Compare(std::string_view a, std::string_view b) const {
    if (IsCLocale()) return LocaleServices::Compare(a, b);
    return collator_.compare(ToQt(a), ToQt(b));
}

std::string QtLocaleServices::ThousandsSeparator() const {
    if (IsCLocale()) return LocaleServices::ThousandsSeparator();
    return ToStd(locale_.groupSeparator());
}

std::string QtLocaleServices::TimeSeparator() const {
    if (IsCLocale()) return LocaleServices::TimeSeparator();
    // The first sign after the hours that is no letter, blank or quote.
    bool afterHours = false;
    for (QChar c : timeFormat_) {
        afterHours = afterHours || c == u'h' || c == u'H';
        if (afterHours && !c.isLetter() && !c.isSpace() && c != u'\'') return ToStd(QString(c));
    }
    return LocaleServices::TimeSeparator();
}

std::string QtLocaleServices::FormatDate(int year, int month, int day) const {
    if (IsCLocale()) return LocaleServices::FormatDate(year, month, day);
    return ToStd(locale_.toString(QDate(year, month, day), QLocale::ShortFormat));
}

std::string QtLocaleServices::FormatTime(int hour, int minute, int second) const {
    if (IsCLocale()) return LocaleServices::FormatTime(hour, minute, second);
    return ToStd(locale_.toString(QTime(hour, minute, second), timeFormat_));
}

}  // namespace tabellon
