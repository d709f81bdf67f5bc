#pragma once

#include <QCollator>
#include <QLocale>

#include "access/locale_services.h"

namespace tabellon {

// The user's locale for the core: collation, separators and date and time formats. The C/POSIX
// locale keeps the core's own rendering (yyyy-mm-dd, hh:nn:ss).
class QtLocaleServices : public LocaleServices {
  public:
    explicit QtLocaleServices(const QLocale& locale = QLocale::system());

    int Compare(std::string_view a, std::string_view b) const override;
    std::string ThousandsSeparator() const override;
    std::string TimeSeparator() const override;
    std::string FormatDate(int year, int month, int day) const override;
    std::string FormatTime(int hour, int minute, int second) const override;

  private:
    bool IsCLocale() const { return locale_.language() == QLocale::C; }

    QLocale locale_;
    QCollator collator_;
    QString timeFormat_;
};

}  // namespace tabellon
