#pragma once

#include <string>
#include <string_view>

namespace tabellon {

// What the core needs of the user's locale. The application fills it from the system locale at
// start-up; the base class is the C/POSIX locale, which tests use or override.
class LocaleServices {
  public:
    virtual ~LocaleServices() = default;

    // Case-sensitive comparison in the locale's collation order: <0, 0 or >0.
    virtual int Compare(std::string_view a, std::string_view b) const;
    // Empty in the C locale.
    virtual std::string ThousandsSeparator() const { return {}; }
    virtual std::string TimeSeparator() const { return ":"; }
    // Short date format rendering; yyyy-mm-dd in the C locale.
    virtual std::string FormatDate(int year, int month, int day) const;
    // Long time format rendering; hh:nn:ss in the C locale.
    virtual std::string FormatTime(int hour, int minute, int second) const;
};

// The C/POSIX locale, shared and immutable.
const LocaleServices& CLocale();

}  // namespace tabellon
