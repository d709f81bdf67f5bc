#pragma once

#include <QCollator>
#include <QLocale>
#include <mutex>
#include <optional>

#include "access/locale_pattern.h"
#include "access/locale_services.h"

namespace tabellon {

// The user's locale for the core: collation, separators and date and time formats. The C/POSIX
// locale keeps the core's own rendering (yyyy-mm-dd, hh:nn:ss). The date and time patterns and
// the separators are read from the locale once, here, and applied by our own code, so a cell
// costs no trip through the toolkit's locale machinery and any thread may render; a pattern whose
// rendering does not match the toolkit's on a set of sample values is left to the toolkit, which
// one thread at a time is let into.
class QtLocaleServices : public LocaleServices {
  public:
    explicit QtLocaleServices(const QLocale& locale = QLocale::system());

    int Compare(std::string_view a, std::string_view b) const override;
    std::string ThousandsSeparator() const override;
    std::string TimeSeparator() const override;
    std::string FormatDate(int year, int month, int day) const override;
    std::string FormatTime(int hour, int minute, int second) const override;

    // The date and time patterns are applied by our own code (false: by the toolkit).
    bool OwnDatePattern() const { return date_.has_value(); }
    bool OwnTimePattern() const { return time_.has_value(); }

  private:
    bool IsCLocale() const { return locale_.language() == QLocale::C; }
    std::string QtDate(int year, int month, int day) const;
    std::string QtTime(int hour, int minute, int second) const;

    // The toolkit's locale and collator are reentrant, not thread-safe: the pages' measuring
    // thread and a command's worker render and compare through them beside the window.
    mutable std::mutex toolkit_;
    QLocale locale_;
    QCollator collator_;
    QString timeFormat_;
    std::string thousandsSeparator_;
    std::string timeSeparator_;
    std::optional<LocalePattern> date_;
    std::optional<LocalePattern> time_;
};

}  // namespace tabellon
