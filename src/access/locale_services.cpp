#include "access/locale_services.h"

#include "text/number_text.h"

namespace tabellon {

int LocaleServices::Compare(std::string_view a, std::string_view b) const {
    return a.compare(b);
}

// Every value of every row passes here when a result is shown, so no printf-family call.
std::string LocaleServices::FormatDate(int year, int month, int day) const {
    std::string text;
    text.reserve(10);
    AppendPadded(text, year, 4);
    text += '-';
    AppendPadded(text, month, 2);
    text += '-';
    AppendPadded(text, day, 2);
    return text;
}

std::string LocaleServices::FormatTime(int hour, int minute, int second) const {
    std::string text;
    text.reserve(8);
    AppendPadded(text, hour, 2);
    text += ':';
    AppendPadded(text, minute, 2);
    text += ':';
    AppendPadded(text, second, 2);
    return text;
}

const LocaleServices& CLocale() {
    static const LocaleServices locale;
    return locale;
}

}  // namespace tabellon
