#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "services/notifications.h"

namespace tabellon::testing {

// Remembers every "DB error" instead of showing a box.
class RecordingReporter : public ErrorReporter {
  public:
    void ShowDbError(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

// Remembers every posted notification instead of posting it.
class RecordingNotifier : public MainNotifier {
  public:
    void PostMainNotify(int code, std::intptr_t param) override { posts.emplace_back(code, param); }
    std::vector<std::pair<int, std::intptr_t>> posts;
};

}  // namespace tabellon::testing
