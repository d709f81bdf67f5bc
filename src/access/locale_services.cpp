#include "access/locale_services.h"

#include <cstdio>

namespace tabellon {

int LocaleServices::Compare(std::string_view a, std::string_view b) const {
    return a.compare(b);
}

std::string LocaleServices::FormatDate(int year, int month, int day) const {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

std::string LocaleServices::FormatTime(int hour, int minute, int second) const {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
    return text;
}

const LocaleServices& CLocale() {
    static const LocaleServices locale;
    return locale;
}

}  // namespace tabellon
