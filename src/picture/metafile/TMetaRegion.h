#pragma once

#include <QPainterPath>
#include <QRect>
#include <QRegion>

// Clipping regions as the graphics interface keeps them: sets of device
// pixels. Every region is cut to the device bounds first, so the work and
// memory of combining regions stay bounded by the size of the device,
// whatever coordinates and counts a file gives.
class TMetaRegion {
  public:
    // The pixels a path in device coordinates covers within bounds; subpaths
    // are combined by the path's fill rule.
    static QRegion FromPath(const QPainterPath& path, const QRect& bounds);
    // A rectangle in device coordinates, its right and bottom edges excluded.
    static QRegion FromRect(const QRectF& rect, const QRect& bounds);
    // The border of a region: the pixels less than width (height) pixels
    // from its left or right (top or bottom) edges.
    static QRegion Frame(const QRegion& region, int width, int height);
    // mode: RGN_AND 1, RGN_OR 2, RGN_XOR 3, RGN_DIFF 4, RGN_COPY 5.
    static QRegion Combine(const QRegion& current, const QRegion& other, int mode);

  private:
    static QPolygonF ClipToRect(const QPolygonF& polygon, const QRectF& rect);
};
