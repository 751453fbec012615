/*
 * Plays an EMF byte stream into a TMetaDC. The constructor parses and checks the header and sizes
 * the object table from its handle count. Play then walks the records, each bounded by its own
 * sub-reader, until the end-of-file record. Every record goes to Record, which tries Polys,
 * Shapes, StateRecord, Objects, Bitmaps, TextRecord and ClipAndPath in turn. The handlers read
 * fields from the record and keep pens, brushes and fonts in FObjects for SelectObject. Drawing,
 * transforms, clipping and paths are left to the shared TMetaDC state, and errors inside a record
 * are rethrown with its type and byte position.
 */
#include "TEmfPlayer.h"

#include "MetaFields.h"
#include "MetaRecords.h"
#include "TAppError.h"
#include "TCancelScope.h"
#include "TMetaDC.h"
#include "TMetaDib.h"
#include "TMetaReader.h"
#include "TOperationCancelled.h"

#include <QCoreApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

using MetaFields::ColorRef;

// Points are 4 bytes each in the 16-bit form and 8 in the 32-bit form; the count goes through
// NeedItems with that size before anything is reserved.
QVector<QPointF> Points(TMetaReader& in, uint64_t count, bool small) {
    in.NeedItems(count, small ? 4 : 8);
    QVector<QPointF> points;
    points.reserve(qsizetype(count));
    for (uint64_t i = 0; i < count; ++i)
        points.append(small ? in.PointS() : in.PointL());
    return points;
}

QTransform ReadXform(TMetaReader& in) {
    // Six 32-bit floats read as m11, m12, m21, m22, dx and dy, the same order QTransform's
    // constructor takes.
    const double m11 = in.F32(), m12 = in.F32(), m21 = in.F32(), m22 = in.F32(), dx = in.F32(),
                 dy = in.F32();
    return QTransform(m11, m12, m21, m22, dx, dy);
}

// The source rectangle, given in the source's logical units, in bitmap
// pixels through the source's world transform (a damaged one is ignored).
QRectF SourceInBitmap(const QTransform& xform, const QRectF& logical) {
    const QRectF mapped = xform.mapRect(logical);
    const bool usable = std::isfinite(mapped.left()) && std::isfinite(mapped.top()) &&
                        std::isfinite(mapped.width()) && std::isfinite(mapped.height()) &&
                        !mapped.isEmpty();
    // An infinite, NaN or empty mapped rectangle falls back to the logical one, so a broken
    // transform does not lose the source.
    return usable ? mapped : logical;
}

} // namespace

TEmfPlayer::THeader TEmfPlayer::ReadHeader(const QByteArray& bytes) {
    TMetaReader in(bytes.constData(), bytes.size());
    // Checked first, so every fixed-offset read below, which ends at byte 88, stays inside the
    // buffer.
    if (in.Left() < 88)
        TMetaReader::Fail(QCoreApplication::translate("TEmfPlayer", "the header is cut short"));
    const uint32_t type = in.U32();
    const uint32_t size = in.U32();
    THeader h;
    h.Bounds = in.RectL();
    h.Frame = in.RectL();
    const uint32_t signature = in.U32();
    // The record type must be 1 (Header), with the fixed signature and a size of at least 88
    // bytes.
    if (type != 1 || signature != 0x464D4520 || size < 88)
        TMetaReader::Fail(
            QCoreApplication::translate("TEmfPlayer", "the header is not an EMF header"));
    in.U32(); // version
    const uint32_t fileBytes = in.U32();
    // Both the header record's size and the file size it states must fit in the bytes given; the
    // message reports the larger of the two.
    if (size > uint32_t(bytes.size()) || fileBytes > uint32_t(bytes.size()))
        TMetaReader::Fail(
            QCoreApplication::translate(
                "TEmfPlayer", "the file is cut short: its header gives %1 bytes, the file has %2")
                .arg(qMax(size, fileBytes))
                .arg(bytes.size()));
    in.U32(); // records
    // The handle count, 16 bits at offset 56, sizes the object table.
    h.Handles = in.U16();
    in.Seek(72);
    // Offsets 72 to 87 hold the reference device's size in pixels, then in millimetres.
    const double devW = in.I32(), devH = in.I32(), mmW = in.I32(), mmH = in.I32();
    // DeviceMm is millimetres per device pixel. A missing or non-positive size falls back to 96
    // pixels per inch, 25.4 / 96, about 0.2646.
    h.DeviceMm = QSizeF(devW > 0 && mmW > 0 ? mmW / devW : 25.4 / 96,
                        devH > 0 && mmH > 0 ? mmH / devH : 25.4 / 96);
    // Headers of 108 bytes or more also give the device size in micrometres at offset 100, and it
    // replaces the millimetre figure: 508000 micrometres over 1920 pixels is 0.2646 mm per pixel.
    if (size >= 108) {
        in.Seek(100);
        const double umW = in.I32(), umH = in.I32();
        if (umW > 0 && umH > 0 && devW > 0 && devH > 0)
            h.DeviceMm = QSizeF(umW / 1000.0 / devW, umH / 1000.0 / devH);
    }
    return h;
}

QRectF TEmfPlayer::FrameInDevice(const THeader& h) {
    const QRectF frame = h.Frame.normalized();
    // Frame is in hundredths of a millimetre: a width of 10000 is 100 mm, which at 0.25 mm per
    // pixel is 400 device pixels.
    if (frame.width() > 0 && frame.height() > 0)
        return QRectF(frame.left() / 100.0 / h.DeviceMm.width(),
                      frame.top() / 100.0 / h.DeviceMm.height(),
                      frame.width() / 100.0 / h.DeviceMm.width(),
                      frame.height() / 100.0 / h.DeviceMm.height());
    // An empty frame falls back to Bounds, already in device pixels. One is added to its right and
    // bottom so the inclusive box covers its last pixel.
    return h.Bounds.normalized().adjusted(0, 0, 1, 1);
}

// The table has Handles + 1 slots, so indices 0..Handles are in range. Sizing it from FHeader
// needs FHeader initialised first, which the member declaration order must keep.
TEmfPlayer::TEmfPlayer(const QByteArray& bytes, TMetaDC& dc)
    : FBytes(bytes), FDC(dc), FHeader(ReadHeader(bytes)), FObjects(size_t(FHeader.Handles) + 1) {}

void TEmfPlayer::Play() {
    TMetaReader file(FBytes.constData(), FBytes.size());
    // Each pass needs 8 bytes for a record's type and size; fewer leftover bytes end the loop and
    // fail below.
    while (file.Left() >= 8) {
        TCancelScope::ThrowIfCancelled();
        const qint64 start = file.Pos();
        const uint32_t type = file.U32();
        const uint32_t size = file.U32();
        // An aligned size that runs past the end is reported as a truncated file. Any other bad
        // size (under 8, unaligned, or too long) gets the general message below.
        if (size > uint64_t(file.Left() + 8) && size % 4 == 0)
            TMetaReader::Fail(
                QCoreApplication::translate(
                    "TEmfPlayer", "the file is cut short: record %1 at byte %2 needs %3 bytes")
                    .arg(type)
                    .arg(start)
                    .arg(size));
        if (size < 8 || size % 4 || size > uint64_t(file.Left() + 8))
            TMetaReader::Fail(
                QCoreApplication::translate("TEmfPlayer", "record %1 at byte %2 has a bad size")
                    .arg(type)
                    .arg(start));
        // The record gets its own reader of exactly size bytes, and the file reader moves past it
        // before the record is played. A handler that reads too little or too much therefore
        // cannot shift the next record.
        TMetaReader record = file.Sub(start, size);
        file.Seek(start + size);
        if (type == EmfRecord::Eof)
            return;
        // Handlers start reading after the 8-byte type and size fields.
        record.Seek(8);
        try {
            Record(type, record);
        } catch (const TOperationCancelled&) {
            throw;
        } catch (const TAppError& error) {
            // Other application errors are rethrown with the record's type and byte position in
            // front, as in "record 84 at byte 1200: ...".
            TMetaReader::Fail(QCoreApplication::translate("TEmfPlayer", "record %1 at byte %2: %3")
                                  .arg(type)
                                  .arg(start)
                                  .arg(error.Message()));
        }
    }
    // Running out of records without an end-of-file record is an error, even if every record
    // played.
    TMetaReader::Fail(QCoreApplication::translate(
        "TEmfPlayer", "the file is cut short: it has no end-of-file record"));
}

void TEmfPlayer::Record(uint32_t type, TMetaReader& in) {
    // Handlers are tried in this order, and the first to return true ends the search. The header
    // record (type 1) matches none of them and is skipped.
    if (Polys(type, in) || Shapes(type, in) || StateRecord(type, in) || Objects(type, in) ||
        Bitmaps(type, in) || TextRecord(type, in) || ClipAndPath(type, in))
        return;
    // Anything else (comments, palettes, colour management...) is skipped.
}

bool TEmfPlayer::Polys(uint32_t type, TMetaReader& in) {
    // The 16-bit forms are types 85 to 91 and lie 83 above their 32-bit forms: 85 becomes 2
    // (PolyBezier) and 91 becomes 8 (PolyPolygon).
    const bool small = type >= EmfRecord::PolyBezier16 && type <= EmfRecord::PolyPolygon16;
    const uint32_t kind = small ? type - (EmfRecord::PolyBezier16 - EmfRecord::PolyBezier)
                                : type; // 16-bit forms map onto the 32-bit ones
    if (kind < EmfRecord::PolyBezier || kind > EmfRecord::PolyPolygon ||
        (type > EmfRecord::PolyPolygon && !small))
        return false;
    // The bounds rectangle is not used for drawing.
    in.Skip(16); // bounds
    if (kind == EmfRecord::PolyPolyline || kind == EmfRecord::PolyPolygon) {
        const uint32_t polys = in.U32();
        const uint32_t total = in.U32();
        // All polys counts, 4 bytes each, must be present before the loop reads them.
        in.NeedItems(polys, 4);
        QVector<uint32_t> counts;
        // Summed in 64 bits, so many large counts cannot wrap around and pass the check against
        // total.
        uint64_t sum = 0;
        for (uint32_t i = 0; i < polys; ++i) {
            counts.append(in.U32());
            sum += counts.back();
        }
        // For example, counts 3 and 2 need a total of 5: points 0 to 2 form one figure and points
        // 3 to 4 the next.
        if (sum != total)
            TMetaReader::Fail(
                QCoreApplication::translate("TEmfPlayer", "a poly-polygon's counts do not add up"));
        const QVector<QPointF> points = Points(in, total, small);
        QPainterPath path;
        int at = 0;
        for (uint32_t n : counts) {
            if (n) {
                path.moveTo(points[at]);
                for (uint32_t i = 1; i < n; ++i)
                    path.lineTo(points[at + int(i)]);
                // Only PolyPolygon closes its figures. It also sets DrawShape's second flag, which
                // open shapes such as polylines and Arc leave false.
                if (kind == EmfRecord::PolyPolygon)
                    path.closeSubpath();
            }
            at += int(n);
        }
        FDC.DrawShape(path, kind == EmfRecord::PolyPolygon, true);
        return true;
    }
    const QVector<QPointF> points = Points(in, in.U32(), small);
    // The -To forms go to TMetaDC::PolyTo instead of drawing a separate shape here.
    if (kind == EmfRecord::PolyBezierTo || kind == EmfRecord::PolylineTo) {
        FDC.PolyTo(points, kind == EmfRecord::PolyBezierTo);
        return true;
    }
    // With no points nothing is drawn, but the record still counts as handled.
    if (points.isEmpty())
        return true;
    QPainterPath path(points[0]);
    if (kind == EmfRecord::PolyBezier) {
        // Each curve takes three points after the start. Seven points make two curves; with six,
        // the last two are left unused.
        for (int i = 1; i + 2 < points.size(); i += 3)
            path.cubicTo(points[i], points[i + 1], points[i + 2]);
    } else {
        for (int i = 1; i < points.size(); ++i)
            path.lineTo(points[i]);
    }
    if (kind == EmfRecord::Polygon)
        path.closeSubpath();
    FDC.DrawShape(path, kind == EmfRecord::Polygon, true);
    return true;
}

bool TEmfPlayer::Shapes(uint32_t type, TMetaReader& in) {
    switch (type) {
    case EmfRecord::Ellipse:
    case EmfRecord::Rectangle: { // ELLIPSE, RECTANGLE
        QPainterPath path;
        // The box is normalised, so reversed corners give the same shape.
        const QRectF box = in.RectL().normalized();
        if (type == EmfRecord::Ellipse)
            path.addEllipse(box);
        else
            path.addRect(box);
        FDC.DrawShape(path, true, true);
        return true;
    }
    case EmfRecord::RoundRect: { // ROUNDRECT
        const QRectF box = in.RectL().normalized();
        const QPointF corner = in.PointL();
        QPainterPath path;
        // The corner point is the full width and height of the rounding ellipse, so half of each
        // is the radius: (20, 10) gives radii 10 and 5.
        path.addRoundedRect(box, std::fabs(corner.x()) / 2, std::fabs(corner.y()) / 2);
        FDC.DrawShape(path, true, true);
        return true;
    }
    case EmfRecord::Arc:
    case EmfRecord::Chord:
    case EmfRecord::Pie:
    case EmfRecord::ArcTo: { // ARC, CHORD, PIE, ARCTO
        const QRectF box = in.RectL();
        const QPointF start = in.PointL();
        const QPointF end = in.PointL();
        // ArcTo passes the box unnormalised to TMetaDC::ArcTo instead of building a path here.
        if (type == EmfRecord::ArcTo) {
            FDC.ArcTo(box, start, end);
            return true;
        }
        // ArcPath's last argument picks the shape: 0 for Arc, 1 for Chord, 2 for Pie. Since 45 is
        // EmfRecord::Arc, only the open arc passes false.
        FDC.DrawShape(FDC.ArcPath(box, start, end,
                                  type == EmfRecord::Arc     ? 0
                                  : type == EmfRecord::Chord ? 1
                                                             : 2),
                      type != 45, true);
        return true;
    }
    case EmfRecord::AngleArc: { // ANGLEARC
        const QPointF c = in.PointL();
        // The radius is an unsigned 32-bit field and the angles are floats in degrees; a
        // non-finite angle drops the record.
        const double r = in.U32();
        const double a0 = in.F32(), sweep = in.F32();
        if (!std::isfinite(a0) || !std::isfinite(sweep))
            return true;
        // A line runs from the current position to the arc's start, and the arc follows; the arc's
        // end becomes the new current position.
        QPainterPath path(FDC.S().CurrentPos);
        const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
        QPainterPath arc;
        arc.arcMoveTo(box, a0);
        path.lineTo(arc.currentPosition());
        // The sweep is clamped to ten full turns either way, which bounds the path's size.
        path.arcTo(box, a0, qBound(-3600.0, double(sweep), 3600.0));
        FDC.S().CurrentPos = path.currentPosition();
        FDC.DrawShape(path, false, true);
        return true;
    }
    case EmfRecord::LineTo: { // LINETO
        FDC.PolyTo({in.PointL()}, false);
        return true;
    }
    case EmfRecord::MoveToEx:
        FDC.MoveTo(in.PointL());
        return true;
    case EmfRecord::SetPixelV: { // SETPIXELV
        const QPointF p = in.PointL();
        // The colour field follows the point in the record.
        FDC.SetPixel(p, ColorRef(in.U32()));
        return true;
    }
    case EmfRecord::GradientFill: { // GRADIENTFILL
        // After the skipped bounds come the vertex count, the count of triangles or rectangles,
        // and the mode.
        in.Skip(16);
        const uint32_t nVer = in.U32(), nTri = in.U32(), mode = in.U32();
        // Each vertex is 16 bytes: a point and four 16-bit colour channels. The high byte of red,
        // green and blue is kept, and the fourth channel is skipped.
        in.NeedItems(nVer, 16);
        QVector<QPointF> pts;
        QVector<QColor> cols;
        for (uint32_t i = 0; i < nVer; ++i) {
            pts.append(in.PointL());
            const int r = in.U16() >> 8, g = in.U16() >> 8, b = in.U16() >> 8;
            in.U16();
            cols.append(QColor(r, g, b));
        }
        // Mode 2 items are three 32-bit vertex indices; other modes use two, a rectangle's
        // corners.
        in.NeedItems(nTri, mode == 2 ? 12 : 8);
        // Finer pieces for few shapes; the work per record stays bounded.
        const int pieces = qBound(1, int(std::sqrt(4096.0 / qMax<uint32_t>(nTri, 1))), 16);
        for (uint32_t i = 0; i < nTri; ++i) {
            const uint32_t a = in.U32(), b = in.U32(), c = mode == 2 ? in.U32() : 0;
            // Indices past the vertex list skip that item; c is 0 for rectangles, so it always
            // passes this test.
            if (a >= nVer || b >= nVer || c >= nVer)
                continue;
            // Charged as the pieces drawn: four points a triangle, five a rectangle.
            FDC.Budget().AddPoints(mode == 2 ? qint64(4) * pieces * pieces : 5);
            // Mode 1 fills rectangles top to bottom; other non-triangle modes fill them left to
            // right.
            if (mode == 2)
                GradientTriangle({pts[int(a)], pts[int(b)], pts[int(c)]},
                                 {cols[int(a)], cols[int(b)], cols[int(c)]}, pieces);
            else
                GradientRect(QRectF(pts[int(a)], pts[int(b)]), cols[int(a)], cols[int(b)],
                             mode == 1);
        }
        return true;
    }
    default:
        return false;
    }
}

bool TEmfPlayer::StateRecord(uint32_t type, TMetaReader& in) {
    TMetaState& s = FDC.S();
    switch (type) {
    case EmfRecord::SetWindowExtEx: {
        const QPointF e = in.PointL();
        // A zero in either coordinate leaves the extent unchanged.
        if (e.x() && e.y())
            s.WindowExt = e;
        return true;
    }
    case EmfRecord::SetWindowOrgEx:
        s.WindowOrg = in.PointL();
        return true;
    case EmfRecord::SetViewportExtEx: {
        const QPointF e = in.PointL();
        if (e.x() && e.y())
            s.ViewportExt = e;
        return true;
    }
    case EmfRecord::SetViewportOrgEx:
        s.ViewportOrg = in.PointL();
        return true;
    case EmfRecord::ScaleViewportExtEx:
    case EmfRecord::ScaleWindowExtEx: { // SCALEVIEWPORTEXTEX, SCALEWINDOWEXTEX
        // All numerators and denominators must be non-zero. An extent of (100, 50) scaled by x 3/2
        // and y 1/1 becomes (150, 50).
        const double xn = in.I32(), xd = in.I32(), yn = in.I32(), yd = in.I32();
        QPointF& e = type == EmfRecord::ScaleViewportExtEx ? s.ViewportExt : s.WindowExt;
        if (xd && yd && xn && yn)
            e = QPointF(e.x() * xn / xd, e.y() * yn / yd);
        return true;
    }
    case EmfRecord::SetMapMode:
        FDC.SetMapMode(int(in.U32()));
        return true;
    case EmfRecord::SetBkMode:
        // Modes, colours and directions are stored as read, without range checks.
        s.BkMode = int(in.U32());
        return true;
    case EmfRecord::SetPolyFillMode:
        s.PolyFillMode = int(in.U32());
        return true;
    case EmfRecord::SetRop2:
        s.Rop2 = int(in.U32());
        return true;
    case EmfRecord::SetTextAlign:
        s.TextAlign = int(in.U32());
        return true;
    case EmfRecord::SetTextColor:
        s.TextColor = ColorRef(in.U32());
        return true;
    case EmfRecord::SetBkColor:
        s.BkColor = ColorRef(in.U32());
        return true;
    case EmfRecord::SetArcDirection:
        s.ArcDirection = int(in.U32());
        return true;
    case EmfRecord::SaveDC:
        FDC.Save();
        return true;
    case EmfRecord::RestoreDC:
        FDC.Restore(in.I32());
        return true;
    case EmfRecord::SetWorldTransform:
        FDC.SetWorld(ReadXform(in));
        return true;
    case EmfRecord::ModifyWorldTransform: {
        const QTransform x = ReadXform(in);
        // In Qt's row-vector order, LeftMultiply puts the record's matrix before the current world
        // transform, so it applies first; RightMultiply applies it after. Unknown modes change
        // nothing.
        switch (in.U32()) {
        case WorldTransformMode::Identity:
            FDC.SetWorld(QTransform());
            break;
        case WorldTransformMode::LeftMultiply:
            FDC.SetWorld(x * s.World);
            break;
        case WorldTransformMode::RightMultiply:
            FDC.SetWorld(s.World * x);
            break;
        case WorldTransformMode::Set:
            FDC.SetWorld(x);
            break;
        default:
            break;
        }
        return true;
    }
    default:
        return false;
    }
}

TMetaObject* TEmfPlayer::Object(uint32_t index) {
    return index < FObjects.size() ? &FObjects[index] : nullptr;
}

void TEmfPlayer::Select(uint32_t index) {
    TMetaState& s = FDC.S();
    // A set high bit marks a stock object; only stock numbers 0..8 and 10..17 change anything.
    if (index & 0x80000000u) {
        const uint32_t stock = index & 0x7FFFFFFFu;
        static const int greys[] = {255, 192, 128, 64, 0};
        // Stock 0 to 4 are solid brushes running from white through greys 192, 128 and 64 to
        // black.
        if (stock <= 4) {
            s.Brush = TMetaBrush();
            s.Brush.Color = QColor(greys[stock], greys[stock], greys[stock]);
        } else if (stock == 5) {
            s.Brush = TMetaBrush();
            s.Brush.Style = 1;
        } else if (stock == 6 || stock == 7) {
            s.Pen = TMetaPen();
            s.Pen.Color = stock == 6 ? Qt::white : Qt::black;
        } else if (stock == 8) {
            s.Pen = TMetaPen();
            s.Pen.Style = 5;
        } else if (stock >= 10 && stock <= 17)
            s.Font = TMetaFont();
        return;
    }
    const TMetaObject* o = Object(index);
    // Out-of-range indices select nothing; an empty or Other slot also leaves the state unchanged.
    if (!o)
        return;
    switch (o->Type) {
    case TMetaObject::Pen:
        s.Pen = o->PenValue;
        break;
    case TMetaObject::Brush:
        s.Brush = o->BrushValue;
        break;
    case TMetaObject::Font:
        s.Font = o->FontValue;
        break;
    default:
        break;
    }
}

bool TEmfPlayer::Objects(uint32_t type, TMetaReader& in) {
    switch (type) {
    case EmfRecord::SelectObject:
        Select(in.U32());
        return true;
    case EmfRecord::DeleteObject:
        // Deleting empties the slot, so a later SelectObject of that index does nothing.
        if (TMetaObject* o = Object(in.U32()))
            *o = TMetaObject();
        return true;
    case EmfRecord::CreatePen: { // CREATEPEN
        // The fields are read even when the index is out of range; only the write to the slot is
        // skipped.
        TMetaObject* o = Object(in.U32());
        TMetaPen pen;
        pen.Style = int(in.U32() & 0xF);
        // The pen width is the x of a point; its y is read and ignored. Widths of 0 or 1 make a
        // cosmetic pen.
        pen.Width = std::fabs(double(in.I32()));
        in.I32();
        pen.Color = ColorRef(in.U32());
        pen.Cosmetic = pen.Width <= 1;
        if (o) {
            o->Type = TMetaObject::Pen;
            o->PenValue = pen;
        }
        return true;
    }
    case EmfRecord::ExtCreatePen: { // EXTCREATEPEN
        TMetaObject* o = Object(in.U32());
        // Skips the offsets and sizes of a bitmap that is not used.
        in.Skip(16);
        const uint32_t style = in.U32();
        TMetaPen pen;
        pen.Style = int(style & 0xF);
        // Style bits: the low nibble is the line style, 0xF00 the end cap and 0xF000 the join,
        // stored unshifted. A clear 0x10000 bit makes the pen cosmetic.
        pen.EndCap = int(style & 0xF00);
        pen.Join = int(style & 0xF000);
        pen.Cosmetic = !(style & 0x10000);
        pen.Width = in.U32();
        const uint32_t brushStyle = in.U32();
        pen.Color = ColorRef(in.U32());
        in.U32();
        // A brush style of 1 turns the pen into Style 5, the same style stock pen 8 gets.
        if (brushStyle == 1)
            pen.Style = 5;
        const uint32_t entries = in.U32();
        // All entries must be present, but only the first 64 are kept.
        in.NeedItems(entries, 4);
        for (uint32_t i = 0; i < entries && i < 64; ++i)
            pen.UserDashes.append(in.U32());
        // For example, dashes 3, 1, 2 become 3, 1, 2, 3, 1, 2.
        if (pen.UserDashes.size() % 2) // an odd pattern swaps dashes and gaps when it repeats
            pen.UserDashes += QVector<qreal>(pen.UserDashes);
        if (pen.Style == 7 && pen.UserDashes.isEmpty())
            pen.Style = 0;
        if (o) {
            o->Type = TMetaObject::Pen;
            o->PenValue = pen;
        }
        return true;
    }
    case EmfRecord::CreateBrushIndirect: { // CREATEBRUSHINDIRECT
        TMetaObject* o = Object(in.U32());
        TMetaBrush brush;
        brush.Style = int(in.U32());
        brush.Color = ColorRef(in.U32());
        brush.Hatch = int(in.U32());
        // Only styles 1 and 2 are kept; any other becomes 0, while colour and hatch stay as read.
        if (brush.Style != 1 && brush.Style != 2)
            brush.Style = 0;
        if (o) {
            o->Type = TMetaObject::Brush;
            o->BrushValue = brush;
        }
        return true;
    }
    case EmfRecord::CreateMonoBrush:
    case EmfRecord::CreateDIBPatternBrushPt: { // CREATEMONOBRUSH, CREATEDIBPATTERNBRUSHPT
        TMetaObject* o = Object(in.U32());
        // The colour usage field is skipped.
        in.U32();
        const uint32_t offBmi = in.U32(), cbBmi = in.U32(), offBits = in.U32(), cbBits = in.U32();
        TMetaBrush brush;
        brush.Style = 5;
        brush.Pattern = Dib(in, offBmi, cbBmi, offBits, cbBits);
        // A bitmap that fails to decode, or has no header, becomes a plain grey brush of Style 0.
        if (brush.Pattern.isNull()) {
            brush.Style = 0;
            brush.Color = Qt::gray;
        }
        if (o) {
            o->Type = TMetaObject::Brush;
            o->BrushValue = brush;
        }
        return true;
    }
    case EmfRecord::ExtCreateFontIndirectW: { // EXTCREATEFONTINDIRECTW
        TMetaObject* o = Object(in.U32());
        // The EMF font uses the wide LOGFONT form.
        const TMetaFont font = MetaFields::LogFont(in, true);
        if (o) {
            o->Type = TMetaObject::Font;
            o->FontValue = font;
        }
        return true;
    }
    case EmfRecord::CreatePalette: {
        // A palette takes a slot only so that later indices and DeleteObject line up; selecting it
        // does nothing.
        if (TMetaObject* o = Object(in.U32()))
            o->Type = TMetaObject::Other;
        return true;
    }
    default:
        return false;
    }
}

void TEmfPlayer::GradientRect(const QRectF& box, const QColor& from, const QColor& to,
                              bool vertical) {
    // The colour runs from the first vertex's edge to the second's.
    QLinearGradient gradient(box.topLeft(), vertical ? QPointF(box.left(), box.bottom())
                                                     : QPointF(box.right(), box.top()));
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    QPainterPath path;
    path.addRect(box.normalized());
    // The path is mapped to the target, and LogicalToTarget is passed on with the brush, whose
    // gradient points are still logical.
    FDC.FillWith(FDC.LogicalToTarget().map(path), QBrush(gradient), FDC.LogicalToTarget());
}

void TEmfPlayer::GradientTriangle(const std::array<QPointF, 3>& p, const std::array<QColor, 3>& c,
                                  int pieces) {
    // Cut into pieces x pieces small triangles, each in the colour of its
    // centre: the colours blend across the triangle.
    auto at = [&](double u, double v) { return p[0] + (p[1] - p[0]) * u + (p[2] - p[0]) * v; };
    auto colour = [&](double u, double v) {
        const double w = 1 - u - v;
        return QColor(int(c[0].red() * w + c[1].red() * u + c[2].red() * v),
                      int(c[0].green() * w + c[1].green() * u + c[2].green() * v),
                      int(c[0].blue() * w + c[1].blue() * u + c[2].blue() * v));
    };
    const double n = pieces;
    for (int i = 0; i < pieces; ++i) {
        for (int j = 0; i + j < pieces; ++j) {
            // Each cell (i, j) has an upright triangle and, except along the diagonal edge, a
            // flipped one. With pieces 3 that is 6 upright and 3 flipped, 9 in all, the pieces
            // squared charged to the budget.
            for (int flipped = 0; flipped < (i + j + 1 < pieces ? 2 : 1); ++flipped) {
                const double u = i / n, v = j / n, d = 1 / n;
                QPolygonF piece = flipped
                                      ? QPolygonF({at(u + d, v), at(u + d, v + d), at(u, v + d)})
                                      : QPolygonF({at(u, v), at(u + d, v), at(u, v + d)});
                QPainterPath path;
                path.addPolygon(piece);
                path.closeSubpath();
                TMetaBrush brush;
                // The colour is taken at the piece's centroid: (u + d/3, v + d/3) for an upright
                // piece, (u + 2d/3, v + 2d/3) for a flipped one.
                brush.Color = colour(u + (flipped ? 2 : 1) * d / 3, v + (flipped ? 2 : 1) * d / 3);
                FDC.FillWith(FDC.LogicalToTarget().map(path), brush);
            }
        }
    }
}

QImage TEmfPlayer::Dib(TMetaReader& in, qint64 offBmi, qint64 cbBmi, qint64 offBits,
                       qint64 cbBits) {
    // A zero header size means no bitmap; callers treat the null image that way.
    if (!cbBmi)
        return QImage();
    // Header and pixel bytes are taken from the record at the given offsets and sizes, then
    // decoded against the drawing budget.
    const QByteArray header = in.Sub(offBmi, cbBmi).Bytes(cbBmi);
    const QByteArray bits = in.Sub(offBits, cbBits).Bytes(cbBits);
    return TMetaDib::Decode(header, bits, FDC.Budget(), FDC.Painting());
}

bool TEmfPlayer::Bitmaps(uint32_t type, TMetaReader& in) {
    switch (type) {
    case EmfRecord::BitBlt:
    case EmfRecord::StretchBlt:
    case EmfRecord::MaskBlt:
    case EmfRecord::AlphaBlend:
    case EmfRecord::TransparentBlt: { // BITBLT, STRETCHBLT, MASKBLT, ALPHABLEND, TRANSPARENTBLT
        // After the skipped bounds come the destination rectangle, raster operation, source
        // origin, source transform, then background colour and colour usage (both skipped), then
        // the bitmap offsets and sizes.
        in.Skip(16);
        const double x = in.I32(), y = in.I32(), cx = in.I32(), cy = in.I32();
        const uint32_t rop = in.U32();
        const double xs = in.I32(), ys = in.I32();
        const QTransform srcXform = ReadXform(in);
        in.U32();
        in.U32();
        const uint32_t offBmi = in.U32(), cbBmi = in.U32(), offBits = in.U32(), cbBits = in.U32();
        // Only StretchBlt, AlphaBlend and TransparentBlt give a source size;
        // MaskBlt's mask fields follow here instead.
        double cxs = cx, cys = cy;
        const bool sourceSize = type == EmfRecord::StretchBlt || type == EmfRecord::AlphaBlend ||
                                type == EmfRecord::TransparentBlt;
        // A source size is read only when 8 bytes remain; otherwise the destination size is used,
        // so the source is not scaled.
        if (sourceSize && in.Left() >= 8) {
            cxs = in.I32();
            cys = in.I32();
        }
        const QRectF dst(x, y, cx, cy);
        // Without a bitmap, the destination is filled by the raster operation alone.
        if (!cbBmi) {
            FDC.PatBlt(dst, rop);
            return true;
        }
        QImage image = Dib(in, offBmi, cbBmi, offBits, cbBits);
        uint32_t effective = rop;
        // These three records hold something other than a raster operation in that field, so they
        // draw with the fixed operation 0x00CC0020.
        if (type == EmfRecord::AlphaBlend || type == EmfRecord::TransparentBlt ||
            type == EmfRecord::MaskBlt)
            effective = 0x00CC0020;
        // AlphaBlend's SourceConstantAlpha applies to the whole source.
        const double opacity = type == EmfRecord::AlphaBlend ? ((rop >> 16) & 0xFF) / 255.0 : 1.0;
        if (type == EmfRecord::TransparentBlt && !image.isNull()) {
            // In place: a second copy of a large bitmap would double its memory.
            image.convertTo(QImage::Format_ARGB32);
            // The key is the rop field read as a colour. Pixels equal to it in red, green and blue
            // become fully transparent, whatever their alpha.
            const QRgb key = ColorRef(rop).rgb() | 0xFF000000u;
            for (int row = 0; row < image.height(); ++row) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
                for (int col = 0; col < image.width(); ++col)
                    if ((line[col] | 0xFF000000u) == key)
                        line[col] = 0;
            }
        }
        // The source rectangle is mapped through the source world transform into bitmap pixels.
        FDC.DrawImage(dst, image, SourceInBitmap(srcXform, QRectF(xs, ys, cxs, cys)), effective,
                      opacity);
        return true;
    }
    case EmfRecord::StretchDIBits: { // STRETCHDIBITS
        in.Skip(16);
        // StretchDIBits orders its fields differently: destination origin, source origin and size,
        // bitmap offsets, usage (skipped), raster operation, then destination size.
        const double x = in.I32(), y = in.I32(), xs = in.I32(), ys = in.I32(), cxs = in.I32(),
                     cys = in.I32();
        const uint32_t offBmi = in.U32(), cbBmi = in.U32(), offBits = in.U32(), cbBits = in.U32();
        in.U32();
        const uint32_t rop = in.U32();
        const double cx = in.I32(), cy = in.I32();
        const QImage image = Dib(in, offBmi, cbBmi, offBits, cbBits);
        // A pattern fill is used only when there is no header at all. A header whose bitmap fails
        // to decode still goes to DrawImage with a null image.
        if (image.isNull() && !cbBmi)
            FDC.PatBlt(QRectF(x, y, cx, cy), rop);
        else
            FDC.DrawImage(QRectF(x, y, cx, cy), image,
                          MetaFields::DibSource(image, xs, ys, cxs, cys), rop);
        return true;
    }
    case EmfRecord::SetDIBitsToDevice: { // SETDIBITSTODEVICE
        in.Skip(16);
        const double x = in.I32(), y = in.I32(), xs = in.I32(), ys = in.I32(), cx = in.I32(),
                     cy = in.I32();
        const uint32_t offBmi = in.U32(), cbBmi = in.U32(), offBits = in.U32(), cbBits = in.U32();
        const QImage image = Dib(in, offBmi, cbBmi, offBits, cbBits);
        // The source size equals the destination size, and the draw always uses the fixed copy
        // operation.
        FDC.DrawImage(QRectF(x, y, cx, cy), image, MetaFields::DibSource(image, xs, ys, cx, cy),
                      0x00CC0020);
        return true;
    }
    default:
        return false;
    }
}

void TEmfPlayer::TextItem(TMetaReader& in, qint64 at, bool wide) {
    in.Seek(at);
    // One text item holds, in order, the reference point, character count, string offset, options,
    // clip rectangle and dx offset.
    const QPointF ref = in.PointL();
    const uint32_t chars = in.U32();
    const uint32_t offString = in.U32();
    const uint32_t options = in.U32();
    const QRectF rect = in.RectL();
    const uint32_t offDx = in.U32();
    // The string reader is cut to what the record holds from offString, and NeedItems then checks
    // that every character fits: 10 wide characters need 20 bytes.
    TMetaReader str =
        in.Sub(offString, qMin<qint64>(qint64(chars) * (wide ? 2 : 1),
                                       in.Size() - qMin<qint64>(offString, in.Size())));
    str.NeedItems(chars, wide ? 2 : 1);
    QString text;
    for (uint32_t i = 0; i < chars; ++i)
        text.append(wide ? QChar(str.U16()) : QChar(str.U8()));
    QVector<double> dx;
    if (offDx && chars) {
        TMetaReader d = in.Sub(offDx, in.Size() - qMin<qint64>(offDx, in.Size()));
        const bool pdy = options & 0x2000; // ETO_PDY: x and y pairs
        d.NeedItems(chars, pdy ? 8 : 4);
        // Only the x advance of each pair is kept.
        for (uint32_t i = 0; i < chars; ++i) {
            dx.append(d.I32());
            if (pdy)
                d.I32();
        }
    }
    // A rectangle with zero width or height counts as no rectangle.
    const bool hasRect = rect.width() != 0 && rect.height() != 0;
    FDC.Text(ref, text, dx, options, hasRect ? &rect : nullptr);
}

bool TEmfPlayer::TextRecord(uint32_t type, TMetaReader& in) {
    switch (type) {
    case EmfRecord::ExtTextOutA:
    case EmfRecord::ExtTextOutW:
        // The single text item starts at byte 36 of the record.
        TextItem(in, 36, type == EmfRecord::ExtTextOutW);
        return true;
    case EmfRecord::PolyTextOutA:
    case EmfRecord::PolyTextOutW: { // POLYTEXTOUTA/W
        // Moves to byte 36, where the item count lies; items of 40 bytes each follow from byte 40.
        in.Skip(28);
        const uint32_t count = in.U32();
        in.NeedItems(count, 40);
        for (uint32_t i = 0; i < count; ++i)
            TextItem(in, 40 + qint64(i) * 40, type == EmfRecord::PolyTextOutW);
        return true;
    }
    case EmfRecord::SmallTextOut: { // SMALLTEXTOUT
        const QPointF ref = in.PointL();
        const uint32_t chars = in.U32();
        const uint32_t options = in.U32();
        // Skips three 32-bit fields between the options and the optional rectangle.
        in.Skip(12);
        QRectF rect;
        // Option 0x100 means the record has no rectangle; 0x200 means 8-bit characters.
        if (!(options & 0x100))
            rect = in.RectL();
        const bool small = options & 0x200;
        in.NeedItems(chars, small ? 1 : 2);
        QString text;
        for (uint32_t i = 0; i < chars; ++i)
            text.append(small ? QChar(in.U8()) : QChar(in.U16()));
        FDC.Text(ref, text, {}, options, (options & 0x100) ? nullptr : &rect);
        return true;
    }
    default:
        return false;
    }
}

QPainterPath TEmfPlayer::Region(TMetaReader& in, qint64 size) {
    // A reader of the size bytes at the current position; in itself is not advanced.
    TMetaReader r = in.Sub(in.Pos(), size);
    QPainterPath path;
    // Under 32 bytes there is no complete region header, so the region is empty.
    if (size < 32)
        return path;
    // Skips the header's size and type, reads the rectangle count and skips its remaining 20
    // bytes; 16-byte rectangles follow.
    r.Skip(8);
    const uint32_t count = r.U32();
    r.Skip(20);
    r.NeedItems(count, 16);
    for (uint32_t i = 0; i < count; ++i)
        path.addRect(r.RectL().normalized());
    path.setFillRule(Qt::WindingFill); // a union of its rectangles
    return path;
}

bool TEmfPlayer::ClipAndPath(uint32_t type, TMetaReader& in) {
    switch (type) {
    case EmfRecord::ExcludeClipRect:
        FDC.ExcludeClip(in.RectL());
        return true;
    case EmfRecord::IntersectClipRect:
        FDC.IntersectClip(in.RectL());
        return true;
    case EmfRecord::OffsetClipRgn:
        FDC.OffsetClip(in.PointL());
        return true;
    case EmfRecord::ExtSelectClipRgn: { // EXTSELECTCLIPRGN: region in device units
        const uint32_t size = in.U32();
        const int mode = int(in.U32());
        // An empty region matters only for mode 5, which resets the clip; with any other mode the
        // record has no effect.
        if (size == 0 || in.Left() == 0) {
            if (mode == 5)
                FDC.ResetClip();
            return true;
        }
        // The region's size is capped to the bytes left in the record.
        FDC.CombineClip(FDC.DeviceToTarget().map(Region(in, qMin<qint64>(size, in.Left()))), mode);
        return true;
    }
    case EmfRecord::FillRgn:
    case EmfRecord::FrameRgn:
    case EmfRecord::InvertRgn:
    case EmfRecord::PaintRgn: { // FILLRGN, FRAMERGN, INVERTRGN, PAINTRGN
        in.Skip(16);
        const uint32_t size = in.U32();
        // Only FillRgn and FrameRgn name a brush; PaintRgn and InvertRgn use the current one.
        uint32_t brushIndex = 0;
        if (type == EmfRecord::FillRgn || type == EmfRecord::FrameRgn)
            brushIndex = in.U32();
        QSizeF frame;
        // FrameRgn adds the frame's width and height.
        if (type == EmfRecord::FrameRgn) {
            const double w = in.I32();
            frame = QSizeF(w, in.I32());
        }
        const QPainterPath region =
            FDC.DeviceToTarget().map(Region(in, qMin<qint64>(size, in.Left())));
        TMetaBrush brush = FDC.S().Brush;
        // A stock brush is selected just long enough to read it, then the current brush is put
        // back, so the record leaves the state as it was.
        if (brushIndex & 0x80000000u) {
            const TMetaBrush saved = FDC.S().Brush;
            Select(brushIndex);
            brush = FDC.S().Brush;
            FDC.S().Brush = saved;
        } else if (type == EmfRecord::FillRgn || type == EmfRecord::FrameRgn) {
            const TMetaObject* o = Object(brushIndex);
            // A missing or non-brush object draws nothing.
            if (!o || o->Type != TMetaObject::Brush)
                return true;
            brush = o->BrushValue;
        }
        FDC.PaintRegion(region, brush,
                        type == EmfRecord::InvertRgn  ? TMetaDC::RegionInvert
                        : type == EmfRecord::FrameRgn ? TMetaDC::RegionFrame
                                                      : TMetaDC::RegionFill,
                        frame);
        return true;
    }
    case EmfRecord::BeginPath:
        FDC.BeginPath();
        return true;
    case EmfRecord::EndPath:
        FDC.EndPath();
        return true;
    case EmfRecord::CloseFigure:
        FDC.CloseFigure();
        return true;
    case EmfRecord::AbortPath:
        FDC.AbortPath();
        return true;
    case EmfRecord::FillPath:
        FDC.DrawPath(true, false);
        return true;
    case EmfRecord::StrokeAndFillPath:
        FDC.DrawPath(true, true);
        return true;
    case EmfRecord::StrokePath:
        FDC.DrawPath(false, true);
        return true;
    case EmfRecord::SelectClipPath:
        FDC.SelectClipPath(int(in.U32()));
        return true;
    // Accepted without any effect on the clip.
    case EmfRecord::SetMetaRgn:
        return true; // SETMETARGN
    default:
        return false;
    }
}
