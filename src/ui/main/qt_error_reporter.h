#pragma once

#include "services/notifications.h"

namespace tabellon {

// The modal "DB error" box: critical icon, one OK button, no owner window.
class QtErrorReporter : public ErrorReporter {
  public:
    void ShowDbError(const std::string& message) override;
};

}  // namespace tabellon
