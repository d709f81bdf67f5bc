#pragma once

#include <functional>

#include "services/data/notifications.h"

namespace tabellon {

// The modal "DB error" box: critical icon, one OK button, no owner window. A message telling of
// a damaged file adds "Check integrity" (checkIntegrity), which runs CheckIntegrity once the
// box has closed.
class QtErrorReporter : public ErrorReporter {
  public:
    void ShowDbError(const std::string& message) override;

    std::function<void()> CheckIntegrity;
};

}  // namespace tabellon
