#pragma once

#include "TMetaBudget.h"
#include "TMetaState.h"

#include <QRectF>
#include <QSizeF>
#include <vector>

class QPainter;

// Our device context for playing a metafile: mapping (mapping mode, window,
// viewport, world transform), the selected objects, clipping and the path
// under construction, and the drawing primitives onto a QPainter.
// Without a painter it only keeps state and the bounds of what would be drawn
// (used to check a file and to size a non-placeable WMF).
class TMetaDC {
  public:
    // playback: device units of the file to painter coordinates.
    TMetaDC(QPainter* painter, const QTransform& playback, const QSizeF& deviceMmPerPixel);
    ~TMetaDC();

    TMetaState& S() { return FState; }
    // The work this play may still do; shapes, regions and text charge it here.
    TMetaBudget& Budget() { return FBudget; }
    // False for a dry run: records are checked and measured, nothing is drawn.
    bool Painting() const { return FPainter != nullptr; }
    const QRectF& DrawnBounds() const { return FBounds; }

    void Save();
    void Restore(int which);

    void SetMapMode(int mode) { FState.MapMode = mode; }
    void SetWorld(const QTransform& world);
    QTransform LogicalToTarget() const;
    QTransform DeviceToTarget() const { return FPlayback; }

    // Shapes (logical coordinates).
    void DrawShape(const QPainterPath& path, bool fill, bool stroke);
    void MoveTo(const QPointF& p);
    void PolyTo(const QVector<QPointF>& points, bool bezier);
    QPainterPath ArcPath(const QRectF& box, const QPointF& start, const QPointF& end,
                         int kind) const;
    void ArcTo(const QRectF& box, const QPointF& start, const QPointF& end);
    // The one target pixel a logical point falls in.
    void SetPixel(const QPointF& logical, const QColor& colour);
    void FillWith(const QPainterPath& targetPath, const TMetaBrush& brush);
    // A Qt brush given in logical units (gradients), mapped by toTarget.
    void FillWith(const QPainterPath& targetPath, const QBrush& logicalBrush,
                  const QTransform& toTarget);
    // FillRgn, FrameRgn (a border of frame logical units inside the region)
    // and InvertRgn on a region in target coordinates.
    enum TRegionPaint { RegionFill, RegionFrame, RegionInvert };
    void PaintRegion(const QPainterPath& targetPath, const TMetaBrush& brush, TRegionPaint paint,
                     const QSizeF& frame = QSizeF());

    // Paths.
    void BeginPath();
    void EndPath() { FInPath = false; }
    void AbortPath();
    void CloseFigure();
    void DrawPath(bool fill, bool stroke);
    void SelectClipPath(int mode);

    // Clipping.
    void IntersectClip(const QRectF& logical);
    void ExcludeClip(const QRectF& logical);
    void CombineClip(const QPainterPath& targetPath, int mode);
    void CombineClip(const QRegion& targetRegion, int mode);
    // The device's pixels, the bounds every clipping region is cut to.
    const QRect& Device() const { return FDevice; }
    void OffsetClip(const QPointF& logical);
    void ResetClip();

    // Bitmaps: dst in logical units, src in image pixels; opacity is
    // AlphaBlend's constant alpha over the whole source.
    void DrawImage(const QRectF& dst, const QImage& image, const QRectF& src, uint32_t rop,
                   double opacity = 1.0);
    void PatBlt(const QRectF& dst, uint32_t rop);

    // Text at a logical reference point; dx: advances in logical units.
    void Text(const QPointF& ref, const QString& text, const QVector<double>& dx, uint32_t options,
              const QRectF* rect);

    static constexpr int MaxSaveDepth = 4096;
    static constexpr int MaxPathElements = 4 * 1024 * 1024;

  private:
    QTransform PageTransform() const;
    double DeviceScale() const;
    void Extend(const QRectF& r);
    bool PrepareDraw(const QRectF& targetBounds);
    void StrokeTarget(const QPainterPath& targetPath);
    QRegion TargetClip() const;
    QRegion LogicalRect(const QRectF& logical) const;
    void CheckPathRoom(int added) const;
    void AddToPath(const QPainterPath& targetPath);
    // Ends the path under construction and hands it over.
    QPainterPath TakePath();
    Qt::FillRule FillRule() const;
    void FillWithRop2(const QPainterPath& targetPath, const TMetaBrush& brush, int rop2);

    QPainter* FPainter;
    QTransform FPlayback;
    QSizeF FDeviceMm;
    QRect FDevice; // the painter's device; empty without a painter
    bool FHasBaseClip = false;
    QRegion FBaseClip;
    // Setting a complex clip region on the painter costs far more than a
    // small fill: it is set again only when the clip changed.
    static constexpr quint64 UnknownPainterClip = ~quint64(0);
    quint64 FClipRevisions = 0;
    quint64 FPainterClip = UnknownPainterClip;
    void ClipChanged();
    TMetaState FState;
    std::vector<TMetaState> FSaved;
    bool FInPath = false;
    QPainterPath FPath; // target coordinates
    QRectF FBounds;
    TMetaBudget FBudget;
};
