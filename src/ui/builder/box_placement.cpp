#include "ui/builder/box_placement.h"

#include <algorithm>
#include <vector>

namespace tabellon {
namespace {

// Space kept between boxes and from the canvas's edge, so that lines and markers stay in sight.
constexpr int kGap = 24;

}  // namespace

QPoint FreeBoxPlace(const QList<QRect>& boxes, QSize size, int visibleWidth, QSize canvas) {
    std::vector<int> xs{kGap};
    std::vector<int> ys{kGap};
    for (const QRect& box : boxes) {
        xs.push_back(box.right() + 1 + kGap);
        ys.push_back(box.bottom() + 1 + kGap);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    const auto free = [&](QPoint at) {
        const QRect place = QRect(at, size).adjusted(-kGap / 2, -kGap / 2, kGap / 2, kGap / 2);
        return std::none_of(boxes.begin(), boxes.end(),
                            [&](const QRect& box) { return box.intersects(place); });
    };
    for (const int limit : {std::max(visibleWidth, kGap + size.width()), canvas.width()}) {
        for (const int y : ys) {
            if (y + size.height() > canvas.height()) break;
            for (const int x : xs) {
                if (x + size.width() > limit) break;
                if (free(QPoint(x, y))) return QPoint(x, y);
            }
        }
    }
    // A canvas full to the edges: the first place again, over the others.
    return QPoint(kGap, kGap);
}

}  // namespace tabellon
