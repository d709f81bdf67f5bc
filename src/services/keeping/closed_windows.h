#pragma once

#include <optional>
#include <string>

#include "services/keeping/keeping_problems.h"
#include "services/keeping/kept_window.h"

namespace tabellon {

// The SQL windows closed last, newest on top, in one file that every run shares, so that a
// window closed yesterday can still be reopened. Written through a new file renamed over the
// old one; a failure keeps the previous list and is reported once.
class ClosedWindows {
  public:
    static constexpr std::size_t kKept = 30;

    ClosedWindows(std::string path, OnceReporter& problems)
        : path_(std::move(path)), problems_(problems) {}

    // Keeps the text of a window that closed; the oldest entry beyond kKept goes.
    void Push(const KeptWindow& window);
    // Takes the newest entry off the list; nothing when the list is empty.
    std::optional<KeptWindow> Pop();
    std::size_t Count() const;

  private:
    bool Store(const std::vector<KeptWindow>& windows);

    std::string path_;
    OnceReporter& problems_;
};

}  // namespace tabellon
