#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "diagram/diagram_layout.h"

namespace tabellon::diagram {

// A layout running on a thread of its own, so that a window stays responsive while a big
// schema is laid out. The layout library cannot be interrupted: a job that is abandoned (its
// owner destroyed, or Cancel chosen) lets its thread finish on its own and drops the result,
// so nobody ever waits for it.
class LayoutJob {
  public:
    LayoutJob(std::vector<BoxSize> sizes, std::vector<LayoutEdge> edges);
    ~LayoutJob();
    LayoutJob(const LayoutJob&) = delete;
    LayoutJob& operator=(const LayoutJob&) = delete;

    bool Done() const;
    // The places once done; empty before, and when the layout failed (Error() says why).
    std::optional<std::vector<BoxPlace>> Places() const;
    std::string Error() const;
    // Layouts whose threads have not ended yet, abandoned ones included.
    static int Running();

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace tabellon::diagram
