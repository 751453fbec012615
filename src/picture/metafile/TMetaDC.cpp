/*
 * Turns drawing calls given in a metafile's logical coordinates into QPainter operations, while
 * keeping the graphics state: world transform, mapping mode, pen, brush, font, clip and raster op.
 * That state can be saved and restored. Each call maps its geometry through LogicalToTarget
 * (world, then page, then playback) and passes through PrepareDraw, which grows the drawn bounds
 * and, when a painter exists, pushes the clip, raster op and background to it. Without a painter
 * only bounds and budget counts are kept. Between BeginPath and DrawPath, SelectClipPath or
 * AbortPath, shapes are gathered into FPath in target coordinates instead of being drawn. Clips
 * are QRegions in device pixels, tagged with revision numbers so the painter's clip is replaced
 * only when it differs.
 */
#include "TMetaDC.h"

#include "MetaRecords.h"
#include "TCancelScope.h"
#include "TMetaReader.h"
#include "TMetaRegion.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>
#include <cmath>

namespace {

// A transform with any NaN or infinite coefficient is refused before use, because mapping through
// it would give coordinates no painter can draw.
bool Finite(const QTransform& t) {
    return std::isfinite(t.m11()) && std::isfinite(t.m12()) && std::isfinite(t.m21()) &&
           std::isfinite(t.m22()) && std::isfinite(t.dx()) && std::isfinite(t.dy());
}

// Millimetres per logical unit of the fixed mapping modes.
double MmPerLogical(int mode) {
    // A return of 0 marks a mode with no fixed physical scale, and PageTransform tests for exactly
    // that. Twips, for example, gives 25.4 / 1440, about 0.01764 mm per logical unit.
    switch (mode) {
    case MapMode::LoMetric:
        return 0.1;
    case MapMode::HiMetric:
        return 0.01;
    case MapMode::LoEnglish:
        return 0.254;
    case MapMode::HiEnglish:
        return 0.0254;
    case MapMode::Twips:
        return 25.4 / 1440.0;
    default:
        return 0;
    }
}

// Only the codes listed get a Qt raster op; black, white, no-op and copy fall to SourceOver here,
// while FillWith and StrokeTarget handle black, white and no-op themselves before painting.
QPainter::CompositionMode Rop2Mode(int rop2) {
    switch (rop2) {
    case Rop2::NotMergePen:
        return QPainter::RasterOp_NotSourceAndNotDestination;
    case Rop2::MaskNotPen:
        return QPainter::RasterOp_NotSourceAndDestination;
    case Rop2::NotCopyPen:
        return QPainter::RasterOp_NotSource;
    case Rop2::MaskPenNot:
        return QPainter::RasterOp_SourceAndNotDestination;
    case Rop2::Not:
        return QPainter::RasterOp_NotDestination;
    case Rop2::XorPen:
        return QPainter::RasterOp_SourceXorDestination;
    case Rop2::NotMaskPen:
        return QPainter::RasterOp_NotSourceOrNotDestination;
    case Rop2::MaskPen:
        return QPainter::RasterOp_SourceAndDestination;
    case Rop2::NotXorPen:
        return QPainter::RasterOp_NotSourceXorDestination;
    case Rop2::MergeNotPen:
        return QPainter::RasterOp_NotSourceOrDestination;
    case Rop2::MergePenNot:
        return QPainter::RasterOp_SourceOrNotDestination;
    case Rop2::MergePen:
        return QPainter::RasterOp_SourceOrDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

// Symbol font codes to the characters they show.
QChar SymbolChar(ushort code) {
    // Both tables hold 26 characters and are indexed by a letter's offset from 'A' or 'a', so only
    // plain ASCII letters reach them.
    static const char16_t upper[] = u"ΑΒΧΔΕΦΓΗΙϑΚΛΜΝΟΠΘΡΣΤΥςΩΞΨΖ";
    static const char16_t lower[] = u"αβχδεφγηιϕκλμνοπθρστυϖωξψζ";
    // Codes in the 0xF000 to 0xF0FF range are shifted down to their one-byte form first, so 0xF061
    // and 0x61 both end up at lower[0].
    if (code >= 0xF000 && code <= 0xF0FF)
        code -= 0xF000;
    if (code >= 'A' && code <= 'Z')
        return QChar(upper[code - 'A']);
    if (code >= 'a' && code <= 'z')
        return QChar(lower[code - 'a']);
    // The listed byte codes map to fixed characters; any other code, including digits, passes
    // through unchanged.
    switch (code) {
    case 0x22:
        return QChar(0x2200);
    case 0x24:
        return QChar(0x2203);
    case 0x2D:
        return QChar(0x2212);
    case 0x2A:
        return QChar(0x2217);
    case 0x40:
        return QChar(0x2245);
    case 0x5E:
        return QChar(0x22A5);
    case 0xA3:
        return QChar(0x2264);
    case 0xA5:
        return QChar(0x221E);
    case 0xAC:
        return QChar(0x2190);
    case 0xAE:
        return QChar(0x2192);
    case 0xB1:
        return QChar(0x00B1);
    case 0xB3:
        return QChar(0x2265);
    case 0xB4:
        return QChar(0x00D7);
    case 0xB6:
        return QChar(0x2202);
    case 0xB7:
        return QChar(0x2022);
    case 0xB8:
        return QChar(0x00F7);
    case 0xB9:
        return QChar(0x2260);
    case 0xBA:
        return QChar(0x2261);
    case 0xBB:
        return QChar(0x2248);
    case 0xD1:
        return QChar(0x2207);
    case 0xD6:
        return QChar(0x221A);
    case 0xD7:
        return QChar(0x22C5);
    case 0xE5:
        return QChar(0x2211);
    case 0xF2:
        return QChar(0x222B);
    default:
        return QChar(code);
    }
}

// Windows faces mapped onto the installed fonts of the same kind: the
// Liberation fonts share the metrics of Arial, Times New Roman and Courier
// New; other serif faces go to a serif font so a page keeps its look.
QString FamilyFor(const TMetaFont& font) {
    // The fallback names are built once and shared by every call.
    static const QString sans = QStringLiteral("Liberation Sans");
    static const QString serif = QStringLiteral("Liberation Serif");
    static const QString mono = QStringLiteral("Liberation Mono");
    // Matching ignores case and surrounding spaces. The tests run in order, so a face such as
    // "Courier New" is settled by the monospace test before the serif tests are tried.
    const QString face = font.Face.trimmed().toLower();
    auto has = [&](const char* part) { return face.contains(QLatin1String(part)); };
    if (has("courier") || has("mono") || has("console") || has("consolas") ||
        face == QLatin1String("dialoginput"))
        return mono;
    if (has("times") || face == QLatin1String("symbol") || face == QLatin1String("serif") ||
        face == QLatin1String("ms serif") || face == QLatin1String("roman"))
        return serif;
    if (has("garamond") || has("bookman") || has("georgia") || has("palatino") || has("cambria") ||
        has("century") || has("antiqua"))
        return QStringLiteral("DejaVu Serif");
    // An empty face name ends here and gets the sans font.
    if (face.isEmpty() || has("arial") || has("helvetica") ||
        face == QLatin1String("ms sans serif") || face == QLatin1String("sans") ||
        face == QLatin1String("sansserif") || face == QLatin1String("dialog") ||
        face == QLatin1String("system") || face == QLatin1String("small fonts"))
        return sans;
    // Only the upper four bits of PitchAndFamily are read. Values 0x10, 0x20 and 0x30 choose
    // serif, sans and mono, and any other value keeps the face name itself.
    switch (font.PitchAndFamily & 0xF0) {
    case 0x10:
        return serif;
    case 0x20:
        return sans;
    case 0x30:
        return mono;
    default:
        return font.Face; // the font database finds the nearest installed face
    }
}

// A metafile font made at about its device size, and what scales it to the
// exact logical size.
struct TTextFont {
    // Made at Pixels pixel size; all drawing later scales it back to logical units.
    QFont Font;
    // Starts from a default font only so the member can be built; TextFont always replaces it.
    QFontMetricsF Metrics{QFont()};
    // The pixel size the QFont was made at, held between 1 and 2000.
    int Pixels = 1;
    double UnitsPerPixel = 1; // logical units per font pixel
    double XStretch = 1;      // for a font of a given average width
};

// Example: Height -12 at scale 2 gives em 12, Pixels 24 and UnitsPerPixel 0.5. A Height of 0 gives
// em 16/scale, which is a 16-pixel font. A positive Height is a cell height and is refitted:
// Height 20 at scale 1 with ascent plus descent of 23 gives em 20·20/23 ≈ 17.39, Pixels 17 and
// UnitsPerPixel ≈ 1.023.
TTextFont TextFont(const TMetaFont& f, double scale) {
    TTextFont t;
    t.Font = QFont(FamilyFor(f));
    t.Font.setStyleStrategy(QFont::PreferAntialias);
    // A weight of 0 falls back to 400, and any value is clamped into Qt's 100 to 900 range.
    t.Font.setWeight(QFont::Weight(qBound(100, f.Weight ? f.Weight : 400, 900)));
    t.Font.setItalic(f.Italic);
    double em = std::fabs(f.Height);
    if (em == 0)
        em = 16 / scale;
    // The clamp keeps an extreme scale from asking for a huge or zero-sized font. UnitsPerPixel
    // then carries whatever size difference the clamp left.
    t.Pixels = int(qBound(1.0, std::round(em * scale), 2000.0));
    t.Font.setPixelSize(t.Pixels);
    t.Metrics = QFontMetricsF(t.Font);
    if (f.Height > 0) { // cell height: the em is smaller by the internal leading
        const double cell = t.Metrics.ascent() + t.Metrics.descent();
        // The em shrinks in the ratio of the requested pixels to the measured cell, and then the
        // font is rebuilt at the new size.
        em = em * t.Pixels / qMax(1.0, cell);
        t.Pixels = int(qBound(1.0, std::round(em * scale), 2000.0));
        t.Font.setPixelSize(t.Pixels);
        t.Metrics = QFontMetricsF(t.Font);
    }
    t.UnitsPerPixel = em / t.Pixels;
    // XStretch is the requested average width divided by the font's average width in logical
    // units, kept between 0.05 and 20. Example: Width 6, an average width of 10 px and
    // UnitsPerPixel 0.5 give 6 / 5 = 1.2.
    if (f.Width > 0 && t.Metrics.averageCharWidth() > 0)
        t.XStretch = qBound(0.05, f.Width / (t.Metrics.averageCharWidth() * t.UnitsPerPixel), 20.0);
    return t;
}

} // namespace

// The painter's own transform is folded into FPlayback and then reset, so all later painting is
// given in device pixels. Any clip the painter already has is mapped to device pixels and kept as
// a base clip that every metafile clip is intersected with.
TMetaDC::TMetaDC(QPainter* painter, const QTransform& playback, const QSizeF& deviceMm)
    : FPainter(painter), FPlayback(playback), FDeviceMm(deviceMm) {
    if (FPainter) {
        if (FPainter->device())
            FDevice = QRect(0, 0, FPainter->device()->width(), FPainter->device()->height());
        FHasBaseClip = FPainter->hasClipping();
        if (FHasBaseClip)
            FBaseClip =
                TMetaRegion::FromPath(FPainter->transform().map(FPainter->clipPath()), FDevice);
        // Qt composes left to right, so points go through the playback transform first and then
        // the painter's transform.
        FPlayback = playback * FPainter->transform();
        // This save is paired with the restore in the destructor, which also undoes the render
        // hints and clips set during playback.
        FPainter->save();
        FPainter->resetTransform();
        FPainter->setRenderHint(QPainter::Antialiasing, false);
        FPainter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
}

TMetaDC::~TMetaDC() {
    if (FPainter)
        FPainter->restore();
}

// The whole state is copied by value onto the stack. Going past MaxSaveDepth fails instead of
// growing the stack without limit.
void TMetaDC::Save() {
    if (int(FSaved.size()) >= MaxSaveDepth)
        TMetaReader::Fail(
            QCoreApplication::translate("TMetaDC", "SaveDC is nested deeper than %1 levels")
                .arg(MaxSaveDepth));
    FSaved.push_back(FState);
}

// A negative value counts back from the top and any other value is an index into the stack. With
// depth 3, -1 gives level 2, and FSaved[2] becomes the state with two entries left. A value of 0
// restores the first save and empties the stack. Out-of-range levels are ignored.
void TMetaDC::Restore(int which) {
    const int depth = int(FSaved.size());
    const int level = which < 0 ? depth + which : which;
    if (level < 0 || level >= depth)
        return;
    FState = FSaved[size_t(level)];
    FSaved.resize(size_t(level));
}

// A non-finite or singular world transform is ignored and the old one kept, so the full transform
// stays invertible; Text relies on this when it calls m.inverted().
void TMetaDC::SetWorld(const QTransform& world) {
    if (Finite(world) && world.isInvertible())
        FState.World = world;
}

// For the fixed metric modes the scale is millimetres per logical unit over millimetres per device
// pixel, and the y axis is flipped. LoMetric at 0.25 mm per pixel gives sx 0.4 and sy -0.4.
// Isotropic gives both axes the smaller magnitude and keeps their signs: viewport (100, -50) over
// window (200, 200) gives 0.5 and -0.25, so the result is 0.25 and -0.25. A zero or non-finite
// scale falls back to 1.
QTransform TMetaDC::PageTransform() const {
    const TMetaState& s = FState;
    double sx = 1, sy = 1;
    if (const double mm = MmPerLogical(s.MapMode)) {
        sx = mm / FDeviceMm.width();
        sy = -mm / FDeviceMm.height();
    } else if (s.MapMode == MapMode::Isotropic || s.MapMode == MapMode::Anisotropic) {
        sx = s.WindowExt.x() ? s.ViewportExt.x() / s.WindowExt.x() : 1;
        sy = s.WindowExt.y() ? s.ViewportExt.y() / s.WindowExt.y() : 1;
        if (s.MapMode == MapMode::Isotropic) {
            const double m = qMin(std::fabs(sx), std::fabs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
    }
    if (!std::isfinite(sx) || !std::isfinite(sy) || sx == 0 || sy == 0)
        sx = sy = 1;
    // The translation places the window origin exactly on the viewport origin after scaling.
    return QTransform(sx, 0, 0, sy, s.ViewportOrg.x() - s.WindowOrg.x() * sx,
                      s.ViewportOrg.y() - s.WindowOrg.y() * sy);
}

QTransform TMetaDC::LogicalToTarget() const {
    // With Qt's row-vector order, the world transform applies first, then the page transform, then
    // the playback transform.
    return FState.World * PageTransform() * FPlayback;
}

double TMetaDC::DeviceScale() const {
    // The square root of the absolute determinant is the mean linear scale: axis scales of 2 and 8
    // give 4. It stays meaningful under rotation and shear.
    return std::sqrt(std::fabs(LogicalToTarget().determinant()));
}

void TMetaDC::Extend(const QRectF& r) {
    // A zero-height or zero-width rectangle still counts if its other side is positive, so
    // horizontal and vertical lines extend the bounds. The first rectangle replaces the null
    // bounds instead of being united with them.
    if (r.isValid() || r.width() > 0 || r.height() > 0)
        FBounds = FBounds.isNull() ? r : FBounds.united(r);
}

QRegion TMetaDC::TargetClip() const {
    // Without a metafile clip the whole device is visible, and the painter's base clip is still
    // intersected.
    const QRegion clip = FState.Clip ? *FState.Clip : QRegion(FDevice);
    return FHasBaseClip ? clip.intersected(FBaseClip) : clip;
}

bool TMetaDC::PrepareDraw(const QRectF& targetBounds) {
    // The bounds grow before the painter check, so a pass with no painter still measures the
    // drawing. A false return happens only when there is no painter.
    Extend(targetBounds);
    if (!FPainter)
        return false;
    // Revision 0 stands for "no clip". The painter's clip is replaced only when this value differs
    // from the one last pushed.
    const quint64 clip = FState.Clip ? FState.ClipRevision : 0;
    if (clip != FPainterClip) {
        if (FState.Clip || FHasBaseClip)
            FPainter->setClipRegion(TargetClip());
        else
            FPainter->setClipping(false);
        FPainterClip = clip;
    }
    // Raster op and background are cheap and carry no revision number, so they are pushed on every
    // draw.
    FPainter->setCompositionMode(Rop2Mode(FState.Rop2));
    FPainter->setBackgroundMode(FState.BkMode == BkMode::Opaque ? Qt::OpaqueMode
                                                                : Qt::TransparentMode);
    FPainter->setBackground(FState.BkColor);
    return true;
}

void TMetaDC::CheckPathRoom(int added) const {
    // The check runs before anything is added, so a path that would go over MaxPathElements fails
    // and is never built.
    if (FPath.elementCount() + added > MaxPathElements)
        TMetaReader::Fail(QCoreApplication::translate("TMetaDC", "a path has more than %1 points")
                              .arg(MaxPathElements));
}

void TMetaDC::AddToPath(const QPainterPath& targetPath) {
    CheckPathRoom(targetPath.elementCount());
    FPath.addPath(targetPath);
}

Qt::FillRule TMetaDC::FillRule() const {
    return FState.PolyFillMode == PolyFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill;
}

// The fill rule is the one current when the path is taken, not when its figures were added. Taking
// the path also ends path mode.
QPainterPath TMetaDC::TakePath() {
    QPainterPath path = FPath;
    FInPath = false;
    FPath = QPainterPath();
    path.setFillRule(FillRule());
    return path;
}

// PrepareDraw and FillWith read the raster op from the state, so it is swapped in only for this
// one fill and then put back.
void TMetaDC::FillWithRop2(const QPainterPath& targetPath, const TMetaBrush& brush, int rop2) {
    const int saved = FState.Rop2;
    FState.Rop2 = rop2;
    FillWith(targetPath, brush);
    FState.Rop2 = saved;
}

void TMetaDC::FillWith(const QPainterPath& targetPath, const TMetaBrush& b) {
    // Brush style 1 draws nothing and does not even extend the bounds.
    if (b.Style == 1 || !PrepareDraw(targetPath.boundingRect()))
        return;
    QBrush brush(b.Color);
    // For hatched brushes, values 0 to 5 choose a Qt pattern in the brush colour, 8 and 9 use the
    // text colour, and 10 and 11 use the background colour. Values 6 and 7 keep the solid brush
    // colour set above.
    if (b.Style == 2) {
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern,
                                                 Qt::FDiagPattern, Qt::BDiagPattern,
                                                 Qt::CrossPattern, Qt::DiagCrossPattern};
        // Styles 6 to 11 are solid: in the brush, text or background colour.
        if (b.Hatch >= 0 && b.Hatch <= 5)
            brush = QBrush(b.Color, hatches[b.Hatch]);
        else if (b.Hatch == 8 || b.Hatch == 9)
            brush = QBrush(FState.TextColor);
        else if (b.Hatch == 10 || b.Hatch == 11)
            brush = QBrush(FState.BkColor);
    } else if (b.Style == 3 || b.Style == 5 || b.Style == 6) {
        // Pattern styles without an image fall back to the solid brush colour.
        if (!b.Pattern.isNull())
            brush = QBrush(b.Pattern);
    }
    // These checks come after PrepareDraw, so a no-op fill still extends the bounds.
    switch (FState.Rop2) {
    case Rop2::Black:
        brush = QBrush(Qt::black);
        break;
    case Rop2::White:
        brush = QBrush(Qt::white);
        break;
    case Rop2::Nop:
        return;
    default:
        break;
    }
    FPainter->fillPath(targetPath, brush);
}

// The mapped point is floored to a pixel's corner, so (3.7, 5.2) fills the square from (3, 5) to
// (4, 6).
void TMetaDC::SetPixel(const QPointF& logical, const QColor& colour) {
    const QPointF t = LogicalToTarget().map(logical);
    QPainterPath path;
    path.addRect(QRectF(std::floor(t.x()), std::floor(t.y()), 1, 1));
    TMetaBrush brush;
    brush.Color = colour;
    FillWith(path, brush);
}

// The brush is given in logical units, and its transform makes its pattern scale and turn with the
// drawing. Apart from that transform, the brush is used as given.
void TMetaDC::FillWith(const QPainterPath& targetPath, const QBrush& logicalBrush,
                       const QTransform& toTarget) {
    if (!PrepareDraw(targetPath.boundingRect()))
        return;
    QBrush brush = logicalBrush;
    brush.setTransform(toTarget);
    FPainter->fillPath(targetPath, brush);
}

void TMetaDC::PaintRegion(const QPainterPath& targetPath, const TMetaBrush& brush,
                          TRegionPaint paint, const QSizeF& frame) {
    // The points are counted before the painter check, so a measuring pass spends the same budget.
    FBudget.AddPoints(targetPath.elementCount());
    Extend(targetPath.boundingRect());
    if (!FPainter)
        return;
    QRegion region = TMetaRegion::FromPath(targetPath, FDevice);
    if (paint == RegionFrame) {
        const QTransform m = LogicalToTarget();
        // The frame size is mapped as a vector, the difference of two mapped points, so
        // translation cancels out. It is then rounded to whole pixels between 1 and 10000: a 2 by
        // 2 frame at scale 1.5 becomes 3 by 3 pixels.
        const QPointF size = m.map(QPointF(frame.width(), frame.height())) - m.map(QPointF(0, 0));
        auto pixels = [](double v) {
            return std::isfinite(v) ? int(qBound(1.0, std::round(std::fabs(v)), 1.0e4)) : 1;
        };
        region = TMetaRegion::Frame(region, pixels(size.x()), pixels(size.y()));
    }
    QPainterPath path;
    path.addRegion(region);
    // Inverting ignores the brush colour and uses Rop2::Not; the other modes keep the current
    // raster op.
    FillWithRop2(path, brush, paint == RegionInvert ? Rop2::Not : FState.Rop2);
}

void TMetaDC::StrokeTarget(const QPainterPath& targetPath) {
    const TMetaPen& p = FState.Pen;
    // Pen style 5 and the no-op raster op draw nothing, not even bounds.
    if (p.Style == 5 || FState.Rop2 == Rop2::Nop)
        return;
    // Cosmetic and zero-width pens are 1 pixel wide. Other pens use their logical width times
    // DeviceScale, held between 1 and 100000: width 4 at scale 0.5 gives 2 pixels.
    double width = p.Cosmetic || p.Width <= 0 ? 1.0 : p.Width * DeviceScale();
    if (!std::isfinite(width) || width < 1)
        width = 1;
    width = qMin(width, 1.0e5);
    // The bounds are padded by half the width, because a stroke reaches that far past its path.
    if (!PrepareDraw(
            targetPath.boundingRect().adjusted(-width / 2, -width / 2, width / 2, width / 2)))
        return;
    QColor colour = FState.Rop2 == Rop2::Black   ? QColor(Qt::black)
                    : FState.Rop2 == Rop2::White ? QColor(Qt::white)
                                                 : p.Color;
    // A width of 1 or less becomes Qt's width 0, a one-pixel hairline.
    QPen pen(colour, width <= 1.0 ? 0.0 : width);
    const bool thin = width <= 1.5;
    // Pens up to 1.5 pixels always get flat caps. Wider pens get square or flat caps for those two
    // end-cap values and round caps for any other.
    pen.setCapStyle(thin                ? Qt::FlatCap
                    : p.EndCap == 0x100 ? Qt::SquareCap
                    : p.EndCap == 0x200 ? Qt::FlatCap
                                        : Qt::RoundCap);
    pen.setJoinStyle(p.Join == 0x1000   ? Qt::BevelJoin
                     : p.Join == 0x2000 ? Qt::MiterJoin
                                        : Qt::RoundJoin);
    QVector<qreal> dashes;
    // The built-in patterns are one pixel per unit for thin pens and a third of the width for
    // wider ones. Style 1 at width 6 gives dashes of 36 pixels and gaps of 12.
    double dashPixels = thin ? 1.0 : width / 3; // target pixels per dash unit
    switch (p.Style) {
    case 1:
        dashes = {18, 6};
        break;
    case 2:
        dashes = {3, 3};
        break;
    case 3:
        dashes = {9, 6, 3, 6};
        break;
    case 4:
        dashes = {9, 3, 3, 3, 3, 3};
        break;
    case 7:
        // User styles: logical units for a geometric pen, device pixels of
        // the reference device for a cosmetic one.
        dashes = p.UserDashes;
        // Cosmetic user dashes scale with the playback transform alone; geometric ones follow the
        // full logical-to-target scale.
        dashPixels = p.Cosmetic ? std::sqrt(std::fabs(FPlayback.determinant())) : DeviceScale();
        break;
    default:
        break;
    }
    if (!dashes.isEmpty()) {
        // Qt counts dashes in pen widths.
        const double penWidth = thin ? 1.0 : width;
        for (qreal& d : dashes)
            d = std::isfinite(dashPixels) ? qBound(0.1, d * dashPixels / penWidth, 1.0e4) : 1.0;
        pen.setDashPattern(dashes);
    }
    FPainter->strokePath(targetPath, pen);
}

void TMetaDC::DrawShape(const QPainterPath& logical, bool fill, bool stroke) {
    // The budget counts the logical path's elements, whether it is drawn or gathered into a path.
    FBudget.AddPoints(logical.elementCount());
    QPainterPath target = LogicalToTarget().map(logical);
    // In path mode the mapped shape is only appended, and the fill and stroke flags have no
    // effect.
    if (FInPath) {
        AddToPath(target);
        return;
    }
    target.setFillRule(FillRule());
    if (fill)
        FillWith(target, FState.Brush);
    if (stroke)
        StrokeTarget(target);
}

void TMetaDC::MoveTo(const QPointF& p) {
    FState.CurrentPos = p;
    // Outside path mode only the current position moves.
    if (FInPath)
        FPath.moveTo(LogicalToTarget().map(p));
}

// Curves take the points in groups of three, and any one or two points left over are dropped. The
// current position moves to the last point used.
void TMetaDC::PolyTo(const QVector<QPointF>& points, bool bezier) {
    QPainterPath path(FState.CurrentPos);
    if (bezier) {
        for (int i = 0; i + 2 < points.size(); i += 3)
            path.cubicTo(points[i], points[i + 1], points[i + 2]);
    } else {
        for (const QPointF& p : points)
            path.lineTo(p);
    }
    if (path.elementCount() > 0)
        FState.CurrentPos = path.currentPosition();
    if (!FInPath) {
        DrawShape(path, false, true);
        return;
    }
    FBudget.AddPoints(path.elementCount());
    const QTransform m = LogicalToTarget();
    // A new subpath starts only when the gathered path is empty or ends elsewhere, so PolyTo calls
    // that continue from the current position extend the same figure.
    if (FPath.elementCount() == 0 || FPath.currentPosition() != m.map(path.elementAt(0)))
        FPath.moveTo(m.map(QPointF(path.elementAt(0))));
    CheckPathRoom(path.elementCount());
    for (int i = 1; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // A curve element and the two data elements after it are rebuilt as one cubic, and i skips
        // past those two.
        if (e.type == QPainterPath::CurveToElement && i + 2 < path.elementCount()) {
            FPath.cubicTo(m.map(QPointF(e)), m.map(QPointF(path.elementAt(i + 1))),
                          m.map(QPointF(path.elementAt(i + 2))));
            i += 2;
        } else {
            FPath.lineTo(m.map(QPointF(e)));
        }
    }
}

QPainterPath TMetaDC::ArcPath(const QRectF& box, const QPointF& start, const QPointF& end,
                              int kind) const {
    const QRectF r = box.normalized();
    const QPointF c = r.center();
    auto angle = [&](const QPointF& p) {
        return qRadiansToDegrees(
            std::atan2(-(p.y() - c.y()) * r.width(), (p.x() - c.x()) * r.height()));
    };
    const double a0 = angle(start);
    double sweep = angle(end) - a0;
    // Counter-clockwise as seen on the device; a flipped axis reverses it.
    bool counter = FState.ArcDirection != 2;
    if (LogicalToTarget().determinant() < 0)
        counter = !counter;
    // The sweep ends up in (0, 360] one way and in [-360, 0) the other. A start equal to the end
    // therefore gives a full ellipse: an east start and a north end give 90 counter-clockwise.
    if (counter) {
        while (sweep <= 0)
            sweep += 360;
    } else {
        while (sweep >= 0)
            sweep -= 360;
    }
    // A NaN sweep leaves both loops at once, because NaN comparisons are false; it is then drawn
    // as a full turn.
    if (!std::isfinite(sweep))
        sweep = 360;
    QPainterPath path;
    // Kind 0 is an open arc, 1 closes it with a chord, and 2 closes it through the centre.
    if (kind == 2) { // pie
        path.moveTo(c);
        path.arcTo(r, a0, sweep);
        path.closeSubpath();
    } else {
        path.arcMoveTo(r, a0);
        path.arcTo(r, a0, sweep);
        if (kind == 1)
            path.closeSubpath();
    }
    return path;
}

void TMetaDC::ArcTo(const QRectF& box, const QPointF& start, const QPointF& end) {
    const QPainterPath arc = ArcPath(box, start, end, 0);
    if (arc.elementCount() == 0)
        return; // an empty box has no arc: nothing drawn, the position stays
    // A line runs from the current position to the arc's start, and the position ends at the arc's
    // end.
    QPainterPath path(FState.CurrentPos);
    path.lineTo(arc.elementAt(0));
    path.connectPath(arc);
    FState.CurrentPos = path.currentPosition();
    if (FInPath) {
        FBudget.AddPoints(path.elementCount());
        AddToPath(LogicalToTarget().map(path));
    } else {
        DrawShape(path, false, true);
    }
}

void TMetaDC::BeginPath() {
    // Starting a path throws away any path still being gathered.
    FInPath = true;
    FPath = QPainterPath();
}

void TMetaDC::AbortPath() {
    FInPath = false;
    FPath = QPainterPath();
}

void TMetaDC::CloseFigure() {
    if (FInPath)
        FPath.closeSubpath();
}

void TMetaDC::DrawPath(bool fill, bool stroke) {
    const QPainterPath path = TakePath();
    // The fill is drawn first, so the stroke stays on top of it.
    if (fill)
        FillWith(path, FState.Brush);
    if (stroke)
        StrokeTarget(path);
}

void TMetaDC::SelectClipPath(int mode) {
    // The gathered path is used up, and the mode goes as is to TMetaRegion::Combine.
    CombineClip(TakePath(), mode);
}

void TMetaDC::CombineClip(const QPainterPath& targetPath, int mode) {
    // The points are counted even without a painter, just like drawing.
    FBudget.AddPoints(targetPath.elementCount());
    if (FPainter)
        CombineClip(TMetaRegion::FromPath(targetPath, FDevice), mode);
}

void TMetaDC::CombineClip(const QRegion& targetRegion, int mode) {
    // Without a painter nothing is drawn, so the clip does not matter.
    if (!FPainter)
        return;
    // Without a clipping region the whole device is visible.
    const QRegion current = FState.Clip ? *FState.Clip : QRegion(FDevice);
    FState.Clip = TMetaRegion::Combine(current, targetRegion, mode);
    ClipChanged();
}

void TMetaDC::ClipChanged() {
    // A fresh counter value marks every new clip. Restoring a saved state brings back an older
    // revision, so PrepareDraw sees a change and pushes the clip again.
    FState.ClipRevision = FState.Clip ? ++FClipRevisions : 0;
}

void TMetaDC::ResetClip() {
    FState.Clip.reset();
    ClipChanged();
}

void TMetaDC::IntersectClip(const QRectF& logical) {
    // Modes 1 and 4 are passed to TMetaRegion::Combine for intersecting and excluding.
    CombineClip(LogicalRect(logical), 1);
}

void TMetaDC::ExcludeClip(const QRectF& logical) {
    CombineClip(LogicalRect(logical), 4);
}

QRegion TMetaDC::LogicalRect(const QRectF& logical) const {
    if (!FPainter)
        return QRegion();
    const QTransform m = LogicalToTarget();
    // Scale and translation map a rectangle exactly onto a rectangle, so the cheaper FromRect is
    // used. Rotation or shear needs the mapped outline instead.
    if (m.type() <= QTransform::TxScale)
        return TMetaRegion::FromRect(m.mapRect(logical.normalized()), FDevice);
    QPainterPath path;
    path.addRect(logical.normalized());
    return TMetaRegion::FromPath(m.map(path), FDevice);
}

// With no clip there is nothing to move.
void TMetaDC::OffsetClip(const QPointF& logical) {
    if (!FState.Clip)
        return;
    const QTransform m = LogicalToTarget();
    // The logical offset is mapped as a vector and rounded to whole pixels within ±1000000. The
    // moved clip is then cut back to the device.
    const QPointF d = m.map(logical) - m.map(QPointF(0, 0));
    if (!std::isfinite(d.x()) || !std::isfinite(d.y()))
        return;
    const QPoint shift(int(std::lround(qBound(-1.0e6, d.x(), 1.0e6))),
                       int(std::lround(qBound(-1.0e6, d.y(), 1.0e6))));
    FState.Clip = FState.Clip->translated(shift).intersected(FDevice);
    ClipChanged();
}

void TMetaDC::DrawImage(const QRectF& dst, const QImage& image, const QRectF& src, uint32_t rop,
                        double opacity) {
    const QTransform m = LogicalToTarget();
    const QPolygonF quad = m.map(QPolygonF(dst));
    if (!PrepareDraw(quad.boundingRect()) || image.isNull())
        return;
    // The third byte of the raster op selects the composition mode. Code 0xAA returns after
    // PrepareDraw, so it only extends the bounds.
    const int code = int((rop >> 16) & 0xFF);
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (code) {
    case 0xEE:
        mode = QPainter::RasterOp_SourceOrDestination;
        break;
    case 0x88:
    case 0xC0:
        mode = QPainter::RasterOp_SourceAndDestination;
        break;
    case 0x66:
        mode = QPainter::RasterOp_SourceXorDestination;
        break;
    case 0x44:
        mode = QPainter::RasterOp_SourceAndNotDestination;
        break;
    case 0x33:
        mode = QPainter::RasterOp_NotSource;
        break;
    case 0x11:
        mode = QPainter::RasterOp_NotSourceAndNotDestination;
        break;
    case 0xBB:
        mode = QPainter::RasterOp_NotSourceOrDestination;
        break;
    case 0xAA:
        return;
    default:
        break;
    }
    // These codes do not use the image and are handed to PatBlt.
    if (code == 0x00 || code == 0xFF || code == 0x55 || code == 0xF0 || code == 0x5A) {
        PatBlt(dst, rop);
        return;
    }
    FPainter->setCompositionMode(mode);
    // Source rectangle in the image, dst in logical units mapped to the target.
    QRectF from = src.normalized().intersected(QRectF(image.rect()));
    if (from.isEmpty())
        return;
    const QRectF d = dst;
    // t maps src onto dst. With src (0, 0, 100, 50) and dst (10, 20, 200, 100), the scale is 2 on
    // both axes and the translation is (10, 20), so (100, 50) lands on (210, 120). Finite refuses
    // a scale that overflowed.
    QTransform t = QTransform::fromScale(d.width() / src.width(), d.height() / src.height());
    t *= QTransform::fromTranslate(d.left() - src.left() * d.width() / src.width(),
                                   d.top() - src.top() * d.height() / src.height());
    if (!Finite(t))
        return;
    FPainter->setTransform(t * m);
    FPainter->setOpacity(opacity);
    FPainter->drawImage(from, image, from);
    // Opacity and the transform are put back at once, because other drawing sets only the
    // composition mode and clip.
    FPainter->setOpacity(1.0);
    FPainter->resetTransform();
}

void TMetaDC::PatBlt(const QRectF& dst, uint32_t rop) {
    QPainterPath path;
    path.addRect(dst.normalized());
    const QPainterPath target = LogicalToTarget().map(path);
    if (!PrepareDraw(target.boundingRect()))
        return;
    // The third byte of the raster op selects the action. 0x00 and 0xFF fill black and white, 0x55
    // inverts the destination, 0xAA draws nothing, and any other code fills with the current
    // brush.
    switch ((rop >> 16) & 0xFF) {
    case 0x00:
        FPainter->fillPath(target, Qt::black);
        break;
    case 0xFF:
        FPainter->fillPath(target, Qt::white);
        break;
    case 0x55:
        FPainter->setCompositionMode(QPainter::RasterOp_NotDestination);
        FPainter->fillPath(target, Qt::black);
        break;
    case 0x5A:
        FillWithRop2(target, FState.Brush, Rop2::XorPen);
        break; // PATINVERT
    case 0xAA:
        break;
    default:
        FillWithRop2(target, FState.Brush, Rop2::CopyPen);
        break;
    }
}

// Advances are taken from dx in logical units where given, and otherwise from the font times
// UnitsPerPixel and XStretch. Characters past the end of dx fall back to the font. With no dx, the
// width is measured on the whole string, so kerning is included.
void TMetaDC::Text(const QPointF& givenRef, const QString& given, const QVector<double>& dx,
                   uint32_t options, const QRectF* rect) {
    // An empty text still costs a font and its metrics: it counts as one.
    FBudget.AddCharacters(qMax<qint64>(given.size(), 1));
    const TMetaFont& f = FState.Font;
    // Charset 2 or a face named Symbol sends every character through SymbolChar.
    const bool symbol =
        f.Charset == 2 || f.Face.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0;
    QString text = given;
    if (symbol)
        for (QChar& ch : text)
            ch = SymbolChar(ch.unicode());
    const QTransform m = LogicalToTarget();
    const double scale = DeviceScale();
    if (!std::isfinite(scale) || scale <= 0)
        return;
    const TTextFont scaled = TextFont(f, scale);
    const QFont& font = scaled.Font;
    const QFontMetricsF& metrics = scaled.Metrics;
    const int pixels = scaled.Pixels;
    const double k = scaled.UnitsPerPixel;
    const double xStretch = scaled.XStretch;

    double width = 0;
    QVector<double> advances;
    for (int i = 0; i < text.size(); ++i) {
        const double a = i < dx.size() ? dx[i] : metrics.horizontalAdvance(text[i]) * k * xStretch;
        advances.append(a);
        width += a;
    }
    if (dx.isEmpty())
        width = metrics.horizontalAdvance(text) * k * xStretch;

    // Bit 1 of the alignment draws at the current position, ignores givenRef, and moves the
    // position past the text.
    const bool updateCp = FState.TextAlign & 1;
    const QPointF ref = updateCp ? FState.CurrentPos : givenRef;
    // Text stays upright on the device; the y axis of a flipped mapping is
    // turned back.
    QTransform linear(m.m11(), m.m12(), m.m21(), m.m22(), 0, 0);
    if (linear.determinant() < 0)
        linear = QTransform(1, 0, 0, -1, 0, 0) * linear;
    // Escapement is in tenths of a degree. It is negated because the target's y axis points down.
    QTransform base = QTransform().rotate(-double(f.Escapement) / 10.0) * linear;
    const QPointF origin = m.map(ref);
    base *= QTransform::fromTranslate(origin.x(), origin.y());

    double x0 = 0;
    const int horizontal = FState.TextAlign & 6;
    // Alignment value 2 puts the reference at the right end and 6 at the centre. Any other value
    // leaves it at the left.
    if (horizontal == 2)
        x0 = -width;
    else if (horizontal == 6)
        x0 = -width / 2;
    const int vertical = FState.TextAlign & 24;
    const double ascent = metrics.ascent() * k;
    const double descent = metrics.descent() * k;
    // Value 24 puts the baseline on the reference, 8 puts the bottom of the descent there, and any
    // other value puts the top of the ascent there.
    const double baseline = vertical == 24 ? 0 : vertical == 8 ? -descent : ascent;
    if (updateCp) {
        const double advance = horizontal == 2 ? -width : horizontal == 6 ? 0 : width;
        // The advance is taken along the rotated baseline and mapped back to logical units.
        // Left-aligned text 50 units wide moves the position 50 units along the baseline.
        FState.CurrentPos = m.inverted().map(base.map(QPointF(advance, 0)));
    }
    const QRectF box(x0, baseline - ascent, width, ascent + descent);
    if (!PrepareDraw(base.mapRect(box)))
        return;
    FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Option bit 2 fills the given rectangle with the background colour, and bit 4 clips to that
    // rectangle.
    if (rect && (options & 2)) {
        QPainterPath r;
        r.addRect(rect->normalized());
        FPainter->fillPath(m.map(r), FState.BkColor);
    }
    if (rect && (options & 4)) {
        QPainterPath r;
        r.addRect(rect->normalized());
        FPainter->setClipPath(m.map(r),
                              FPainter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        // The painter's clip now matches no revision, so the next PrepareDraw replaces it.
        FPainterClip = UnknownPainterClip;
    }
    FPainter->setTransform(base);
    if (FState.BkMode == BkMode::Opaque && !(options & 2))
        FPainter->fillRect(box, FState.BkColor);
    FPainter->setFont(font);
    FPainter->setPen(FState.TextColor);
    FPainter->setBackgroundMode(Qt::TransparentMode);
    // Qt renders small glyphs into bitmaps sized by the whole transform; a
    // strongly stretched or huge glyph is filled as an outline instead, which
    // the device clip bounds.
    const QTransform glyph = QTransform::fromScale(k * xStretch, k) * base;
    const double sx = std::hypot(glyph.m11(), glyph.m12()),
                 sy = std::hypot(glyph.m21(), glyph.m22());
    // A glyph is filled as an outline when its size in pixels would pass 256 or when one axis is
    // stretched more than four times the other. A 24-pixel font at unit scale is drawn as text; a
    // 300-pixel font is filled as a path.
    const bool outline = !(pixels * qMax(sx, sy) <= 256 && qMax(sx, sy) <= 4 * qMin(sx, sy));
    // Each glyph is placed by its own transform (a saved and restored
    // painter state per glyph costs more than the glyph); glyphs wholly off
    // the device are not drawn at all. The margin of an em covers overhangs.
    const QTransform glyphScale = QTransform::fromScale(k * xStretch, k);
    const double em = pixels * k;
    const QRectF device = QRectF(FDevice);
    double x = x0;
    for (int i = 0; i < text.size(); ++i) {
        // Cancellation is checked once every 1024 glyphs, so a long string can still be stopped.
        if (i % 1024 == 1023)
            TCancelScope::ThrowIfCancelled();
        const QRectF cell(qMin(x, x + advances[i]) - em, baseline - ascent - em,
                          std::fabs(advances[i]) + 2 * em, ascent + descent + 2 * em);
        // Each glyph's cell is padded by one em on every side before the device test, and an empty
        // device skips the test.
        if (device.isEmpty() || base.mapRect(cell).intersects(device)) {
            FPainter->setTransform(glyphScale * QTransform::fromTranslate(x, baseline) * base);
            if (outline) {
                QPainterPath path;
                path.addText(QPointF(0, 0), font, QString(text[i]));
                FPainter->fillPath(path, FState.TextColor);
            } else {
                FPainter->drawText(QPointF(0, 0), QString(text[i]));
            }
        }
        x += advances[i];
    }
    FPainter->setTransform(base);
    // One line under or through the whole string, not one per character; the
    // underline sits one line width below the baseline, as fonts suggest.
    const double thickness = qMax(metrics.lineWidth(), 1.0) * k;
    if (f.Underline)
        FPainter->fillRect(QRectF(x0, baseline + thickness, width, thickness), FState.TextColor);
    if (f.StrikeOut)
        FPainter->fillRect(QRectF(x0, baseline - metrics.strikeOutPos() * k, width, thickness),
                           FState.TextColor);
    FPainter->resetTransform();
}
