/*
 * Turns device-space shapes into QRegion pixel sets cut to a bounds rectangle, and combines them
 * with the region operations. FromPath splits a path into subpath polygons. Axis rectangles go
 * through FromRect's rounding, and every other subpath is clipped by ClipToRect to a window one
 * pixel larger than the bounds before scan conversion. Reduce then merges the parts, by xor for
 * odd-even fill and by union otherwise. Frame and Combine work on the regions this produces.
 */
#include "TMetaRegion.h"

#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Combines pairwise, so n parts cost about n log n instead of n squared.
QRegion Reduce(std::vector<QRegion> parts, bool exclusive) {
    if (parts.empty())
        return QRegion();
    // Each pass halves the count: 5 parts become 3 (two merged pairs and the leftover), then 2,
    // then 1.
    while (parts.size() > 1) {
        std::vector<QRegion> next;
        next.reserve(parts.size() / 2 + 1);
        for (size_t i = 0; i + 1 < parts.size(); i += 2)
            next.push_back(exclusive ? parts[i].xored(parts[i + 1])
                                     : parts[i].united(parts[i + 1]));
        // An odd part out is carried into the next round unchanged.
        if (parts.size() % 2)
            next.push_back(parts.back());
        parts.swap(next);
    }
    return parts.front();
}

bool IsAxisRectangle(const QPolygonF& p) {
    // Only a repeated closing point is dropped, so an open five-point polygon counts as 5 and is
    // not a rectangle.
    const int n = p.size() == 5 && p.first() == p.last() ? 4 : int(p.size());
    if (n != 4)
        return false;
    // Every edge, including the closing one from the fourth corner back to the first, must be
    // horizontal or vertical.
    for (int i = 0; i < 4; ++i) {
        const QPointF a = p[i], b = p[(i + 1) % 4];
        if (a.x() != b.x() && a.y() != b.y())
            return false;
    }
    return true;
}

} // namespace

QPolygonF TMetaRegion::ClipToRect(const QPolygonF& polygon, const QRectF& rect) {
    // Sutherland-Hodgman against the four edges: exact inside the rectangle,
    // and keeps the scan conversion within it.
    QPolygonF out = polygon;
    // Stops early once a pass leaves nothing, since an empty polygon stays empty against the
    // remaining edges.
    for (int edge = 0; edge < 4 && !out.isEmpty(); ++edge) {
        auto inside = [&](const QPointF& p) {
            switch (edge) {
            case 0:
                return p.x() >= rect.left();
            case 1:
                return p.x() <= rect.right();
            case 2:
                return p.y() >= rect.top();
            default:
                return p.y() <= rect.bottom();
            }
        };
        auto cross = [&](const QPointF& a, const QPointF& b) {
            // t is the fraction along a to b where the edge line is crossed. cross is only called
            // when one endpoint is inside and the other outside, so their coordinates across the
            // edge differ and the divisor is not zero.
            const double t =
                edge < 2 ? ((edge == 0 ? rect.left() : rect.right()) - a.x()) / (b.x() - a.x())
                         : ((edge == 2 ? rect.top() : rect.bottom()) - a.y()) / (b.y() - a.y());
            return a + (b - a) * t;
        };
        const QPolygonF in = out;
        out.clear();
        for (int i = 0; i < in.size(); ++i) {
            // For i = 0, previous wraps to the last point, so the closing edge is clipped too.
            const QPointF current = in[i], previous = in[(i + in.size() - 1) % in.size()];
            if (inside(current)) {
                if (!inside(previous))
                    out.append(cross(previous, current));
                out.append(current);
            } else if (inside(previous)) {
                out.append(cross(previous, current));
            }
        }
    }
    return out;
}

QRegion TMetaRegion::FromRect(const QRectF& rect, const QRect& bounds) {
    const QRectF r = rect.normalized();
    // Non-finite edges would make lround meaningless, so such a rectangle gives an empty region.
    if (!std::isfinite(r.left()) || !std::isfinite(r.top()) || !std::isfinite(r.right()) ||
        !std::isfinite(r.bottom()))
        return QRegion();
    const QRectF cut = r.intersected(QRectF(bounds));
    if (cut.isEmpty())
        return QRegion();
    // Edges are rounded to whole pixels, and 1 is taken off right and bottom because QRect's
    // bottom-right is inclusive; (0.4, 0.6)-(10.5, 3.2) becomes pixels x 0..10, y 1..2.
    const QPoint topLeft(int(std::lround(cut.left())), int(std::lround(cut.top())));
    const QPoint bottomRight(int(std::lround(cut.right())) - 1, int(std::lround(cut.bottom())) - 1);
    return QRegion(QRect(topLeft, bottomRight));
}

QRegion TMetaRegion::FromPath(const QPainterPath& path, const QRect& bounds) {
    // The clip window is one pixel larger than bounds on every side, which keeps polygon
    // coordinates small before scan conversion; the final intersection with bounds trims that
    // extra pixel.
    const QRectF window = QRectF(bounds).adjusted(-1, -1, 1, 1);
    const Qt::FillRule rule = path.fillRule();
    std::vector<QRegion> parts;
    for (const QPolygonF& subpath : path.toSubpathPolygons()) {
        if (IsAxisRectangle(subpath)) {
            // Axis-aligned rectangles skip polygon scan conversion and use FromRect's rounding,
            // with right and bottom excluded.
            parts.push_back(FromRect(subpath.boundingRect(), bounds));
            continue;
        }
        const QPolygonF cut = ClipToRect(subpath, window);
        const bool finite = std::all_of(cut.begin(), cut.end(), [](const QPointF& p) {
            return std::isfinite(p.x()) && std::isfinite(p.y());
        });
        // Fewer than three points after clipping enclose nothing, and a subpath with any
        // non-finite point is dropped whole.
        if (cut.size() >= 3 && finite)
            parts.push_back(QRegion(cut.toPolygon(), rule));
    }
    // Odd-even paths xor their subpaths so that overlaps cancel; winding paths take the union.
    return Reduce(std::move(parts), rule == Qt::OddEvenFill).intersected(bounds);
}

QRegion TMetaRegion::Frame(const QRegion& region, int width, int height) {
    // A pixel is inner when the region also holds the pixels width to its left and right and
    // height above and below. For a region spanning x 0..9 with width 2, inner x runs 2..7, which
    // leaves a frame of 2 pixels on each side.
    const QRegion inner = region.intersected(region.translated(width, 0))
                              .intersected(region.translated(-width, 0))
                              .intersected(region.translated(0, height))
                              .intersected(region.translated(0, -height));
    return region.subtracted(inner);
}

QRegion TMetaRegion::Combine(const QRegion& current, const QRegion& other, int mode) {
    // Any mode outside 1 to 5 leaves the current clip unchanged.
    switch (mode) {
    case 1:
        return current.intersected(other);
    case 2:
        return current.united(other);
    case 3:
        return current.xored(other);
    case 4:
        return current.subtracted(other);
    case 5:
        return other;
    default:
        return current;
    }
}
