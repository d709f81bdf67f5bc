#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace tabellon::diagram {

// A box's size in pixels.
struct BoxSize {
    double width = 0;
    double height = 0;
};

// An edge from the referenced box to the referencing one, so that parents come first.
struct LayoutEdge {
    std::size_t from = 0;
    std::size_t to = 0;
};

// A box's top-left corner in pixels, y growing downwards.
struct BoxPlace {
    double x = 0;
    double y = 0;
};

class LayoutError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Places boxes of the given sizes with Graphviz's hierarchical layout (dot), left to right
// along the edges, keeping the gap between any two boxes. The layout library keeps global
// state, so calls are serialized; a call may run on any thread. Throws LayoutError when the
// library cannot lay out (its layout plug-in missing).
std::vector<BoxPlace> LayOutBoxes(const std::vector<BoxSize>& sizes,
                                  const std::vector<LayoutEdge>& edges, double gap = 24);

}  // namespace tabellon::diagram
