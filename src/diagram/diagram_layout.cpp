#include "diagram/diagram_layout.h"

#include <graphviz/gvc.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>

namespace tabellon::diagram {
namespace {

constexpr double kPointsPerInch = 72.0;

std::mutex& LayoutMutex() {
    static std::mutex mutex;
    return mutex;
}

// One context for the whole run, made on first use under the layout lock: making it scans the
// plug-ins again each time, and freeing it leaves part of its configuration behind.
GVC_t* Context() {
    static GVC_t* const context = gvContext();
    return context;
}

struct GraphCloser {
    void operator()(Agraph_t* graph) const { agclose(graph); }
};

// The library's setters take writable strings though they only read them.
void Set(void* object, const char* name, const std::string& value) {
    agsafeset(object, const_cast<char*>(name), const_cast<char*>(value.c_str()),
              const_cast<char*>(""));
}

std::string Inches(double pixels) {
    return std::to_string(pixels / kPointsPerInch);
}

// Frees the layout of a graph on every path out, before the graph itself closes.
class LaidOut {
  public:
    LaidOut(GVC_t* context, Agraph_t* graph) : context_(context), graph_(graph) {
        ok_ = gvLayout(context_, graph_, "dot") == 0;
    }
    ~LaidOut() {
        if (ok_) gvFreeLayout(context_, graph_);
    }
    LaidOut(const LaidOut&) = delete;
    LaidOut& operator=(const LaidOut&) = delete;
    bool Ok() const { return ok_; }

  private:
    GVC_t* context_;
    Agraph_t* graph_;
    bool ok_ = false;
};

}  // namespace

std::vector<BoxPlace> LayOutBoxes(const std::vector<BoxSize>& sizes,
                                  const std::vector<LayoutEdge>& edges, double gap) {
    std::vector<BoxPlace> places(sizes.size());
    if (sizes.empty()) return places;
    std::lock_guard lock(LayoutMutex());
    GVC_t* const context = Context();
    if (context == nullptr) throw LayoutError("the graph layout library could not start");
    std::unique_ptr<Agraph_t, GraphCloser> graph(
        agopen(const_cast<char*>("schema"), Agstrictdirected, nullptr));
    Agraph_t* g = graph.get();
    Set(g, "rankdir", "LR");
    Set(g, "nodesep", Inches(gap));
    Set(g, "ranksep", Inches(gap * 3));
    // Only the places are wanted: the lines are drawn between columns by the window, so the
    // library's edge routing, most of its time on big graphs, is skipped.
    Set(g, "splines", "none");
    // Unrelated tables are packed into a block instead of one endless rank.
    // Crossing reduction is the part that grows fastest; fewer passes keep big schemas quick.
    Set(g, "mclimit", "0.3");
    Set(g, "pack", "true");
    Set(g, "packmode", "array_u");
    std::vector<Agnode_t*> nodes;
    nodes.reserve(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        std::string name = "n" + std::to_string(i);
        Agnode_t* node = agnode(g, name.data(), 1);
        Set(node, "shape", "box");
        Set(node, "fixedsize", "true");
        Set(node, "label", "");
        Set(node, "width", Inches(std::max(sizes[i].width, 1.0)));
        Set(node, "height", Inches(std::max(sizes[i].height, 1.0)));
        nodes.push_back(node);
    }
    for (const LayoutEdge& edge : edges) {
        if (edge.from >= nodes.size() || edge.to >= nodes.size() || edge.from == edge.to) continue;
        agedge(g, nodes[edge.from], nodes[edge.to], nullptr, 1);
    }
    const LaidOut laidOut(context, g);
    if (!laidOut.Ok()) throw LayoutError("the graph layout library could not lay out the diagram");
    // The library's y grows upwards from the bounding box's bottom.
    const double top = GD_bb(g).UR.y;
    const double left = GD_bb(g).LL.x;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const pointf centre = ND_coord(nodes[i]);
        places[i].x = centre.x - left - sizes[i].width / 2;
        places[i].y = top - centre.y - sizes[i].height / 2;
    }
    return places;
}

}  // namespace tabellon::diagram
