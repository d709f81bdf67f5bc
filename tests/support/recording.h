#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "services/data/notifications.h"

namespace tabellon::testing {

// Remembers every "DB error" instead of showing a box.
class RecordingReporter : public ErrorReporter {
  public:
    void ShowDbError(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

// Remembers every notification instead of passing it on.
class RecordingNotifier : public MainNotifier {
  public:
    void SchemaChanged(SchemaChange change) override { changes.push_back(change); }
    std::vector<SchemaChange> changes;
};

}  // namespace tabellon::testing
