/*
 * Plays a 16-bit Windows metafile record by record into a TMetaDC. ReadHeader parses the optional
 * placeable header and then the standard one. Play walks the records from RecordsAt, checks each
 * size against the file, and passes Record a sub-reader positioned past the 6-byte size and
 * function fields. Record offers it to the shape, state, object, bitmap, text and region handlers
 * in turn until one claims the function. Objects live in a table indexed by slot, with
 * TObjectSlots choosing the lowest free slot, and any TAppError from a record is rethrown tagged
 * with the record's function and offset.
 */
#include "TWmfPlayer.h"

#include "MetaFields.h"
#include "MetaRecords.h"
#include "TAppError.h"
#include "TCancelScope.h"
#include "TMetaDC.h"
#include "TMetaDib.h"
#include "TMetaReader.h"
#include "TOperationCancelled.h"

#include <QCoreApplication>
#include <QPainterPath>
#include <cmath>

namespace {

using MetaFields::ColorRef;

// Fixed-parameter records store points as (y, x).
QPointF YX(TMetaReader& in) {
    // y is read before x, the reverse of TMetaReader::PointS.
    const double y = in.I16();
    return {double(in.I16()), y};
}

// Rectangles as bottom, right, top, left.
QRectF BRTL(TMetaReader& in) {
    // The declarations run in order, so the fields are read bottom first; the rectangle is not
    // normalized here.
    const double bottom = in.I16(), right = in.I16(), top = in.I16(), left = in.I16();
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QString Latin1(TMetaReader& in, int count) {
    // All count bytes are checked up front so a huge count fails before the loop; a negative count
    // reads nothing.
    in.NeedItems(uint64_t(qMax(count, 0)), 1);
    QString text;
    for (int i = 0; i < count; ++i) {
        const uint8_t c = in.U8();
        // Each byte becomes the code point of the same value, which is Latin-1 whatever the font's
        // charset.
        text.append(QChar(c));
    }
    return text;
}

} // namespace

bool TWmfPlayer::IsWmf(const QByteArray& bytes) {
    // The placeable key alone is enough; otherwise the standard header must give type 1 or 2, 9
    // header words and version 0x100 or 0x300.
    if (bytes.startsWith(QByteArray("\xD7\xCD\xC6\x9A", 4)))
        return true;
    TMetaReader in(bytes.constData(), bytes.size());
    if (in.Left() < 6)
        return false;
    const uint16_t type = in.U16();
    const uint16_t headerWords = in.U16();
    const uint16_t version = in.U16();
    return (type == 1 || type == 2) && headerWords == 9 && (version == 0x300 || version == 0x100);
}

TWmfPlayer::THeader TWmfPlayer::ReadHeader(const QByteArray& bytes) {
    TMetaReader in(bytes.constData(), bytes.size());
    THeader h;
    // With fewer than 4 bytes the key is not read, and the standard header read below then fails
    // for lack of bytes.
    if (in.Left() >= 4 && in.U32() == 0x9AC6CDD7u) {
        h.Placeable = true;
        // A 16-bit field that is read and ignored.
        in.U16();
        const double left = in.I16(), top = in.I16(), right = in.I16(), bottom = in.I16();
        h.Box = QRectF(QPointF(left, top), QPointF(right, bottom)).normalized();
        h.UnitsPerInch = in.U16();
        // Six more bytes are skipped so that the standard header starts at byte 22.
        in.Skip(6);
        h.RecordsAt = 22;
    } else {
        in.Seek(0);
    }
    const uint16_t type = in.U16();
    const uint16_t headerWords = in.U16();
    const uint16_t version = in.U16();
    if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x300 && version != 0x100))
        TMetaReader::Fail(
            QCoreApplication::translate("TWmfPlayer", "the header is not a WMF header"));
    // In 16-bit words; writers differ on whether the placeable header counts,
    // so the smaller reading is taken (a file cut within those 22 bytes
    // still lacks its end record).
    h.FileBytes = qint64(in.U32()) * 2;
    h.Objects = in.U16();
    // The standard header is 9 words, or 18 bytes, so records start at byte 18, or at 40 after a
    // placeable header.
    h.RecordsAt += 18;
    // A file shorter than its header claims is refused here, before any record is played.
    if (h.FileBytes > bytes.size())
        TMetaReader::Fail(
            QCoreApplication::translate(
                "TWmfPlayer", "the file is cut short: its header gives %1 bytes, the file has %2")
                .arg(h.FileBytes)
                .arg(bytes.size()));
    // An empty box or zero units per inch would make Load's size zero or divide by zero.
    if (h.Placeable && (h.Box.isEmpty() || h.UnitsPerInch == 0))
        TMetaReader::Fail(
            QCoreApplication::translate("TWmfPlayer", "the placeable header has an empty box"));
    return h;
}

TWmfPlayer::TWmfPlayer(const QByteArray& bytes, TMetaDC& dc, const QRectF& frame)
    : FBytes(bytes), FDC(dc), FHeader(ReadHeader(bytes)), FObjects(size_t(FHeader.Objects)),
      FFreeSlots(FHeader.Objects) {
    TMetaState& s = FDC.S();
    // Anisotropic mapping lets the window and viewport extents scale x and y independently.
    FDC.SetMapMode(MapMode::Anisotropic);
    // A frame with area becomes the window, and the viewport takes its absolute size; a window at
    // (0,0) of 1000×-500 maps onto a 1000×500 viewport, which flips y.
    if (frame.width() != 0 && frame.height() != 0) {
        s.WindowOrg = frame.topLeft();
        s.WindowExt = QPointF(frame.width(), frame.height());
        s.ViewportExt = QPointF(std::fabs(frame.width()), std::fabs(frame.height()));
    }
}

void TWmfPlayer::Play() {
    TMetaReader file(FBytes.constData(), FBytes.size());
    file.Seek(FHeader.RecordsAt);
    // Fewer than 6 bytes cannot hold a record's size and function.
    while (file.Left() >= 6) {
        // Cancellation is polled once per record so a long file can be stopped.
        TCancelScope::ThrowIfCancelled();
        const qint64 start = file.Pos();
        const uint32_t words = file.U32();
        const uint16_t function = file.U16();
        // Left has already lost the 6 header bytes, hence the +6. A size under 2^28 words that
        // runs past the end is reported as a cut-short file, while a larger one falls through to
        // the bad-size message below.
        if (words >= 3 && uint64_t(words) * 2 > uint64_t(file.Left() + 6) &&
            uint64_t(words) < (uint64_t(1) << 28))
            TMetaReader::Fail(
                QCoreApplication::translate(
                    "TWmfPlayer", "the file is cut short: record %1 at byte %2 needs %3 bytes")
                    .arg(function, 0, 16)
                    .arg(start)
                    .arg(qint64(words) * 2));
        // Three words is the smallest record, just the size and function fields.
        if (words < 3 || uint64_t(words) * 2 > uint64_t(file.Left() + 6))
            TMetaReader::Fail(
                QCoreApplication::translate("TWmfPlayer", "record %1 at byte %2 has a bad size")
                    .arg(function, 0, 16)
                    .arg(start));
        // Each record gets its own reader so a handler cannot read past it, and the file cursor
        // moves past the whole record however much the handler reads.
        TMetaReader record = file.Sub(start, qint64(words) * 2);
        file.Seek(start + qint64(words) * 2);
        // The end record stops playback before its contents are read; every other way out of the
        // loop throws.
        if (function == WmfRecord::Eof)
            return;
        record.Seek(6);
        try {
            Record(function, record, words);
        } catch (const TOperationCancelled&) {
            throw;
        } catch (const TAppError& error) {
            // The record's function in hexadecimal and its byte offset are put before the
            // handler's reason.
            TMetaReader::Fail(QCoreApplication::translate("TWmfPlayer", "record %1 at byte %2: %3")
                                  .arg(function, 0, 16)
                                  .arg(start)
                                  .arg(error.Message()));
        }
    }
    TMetaReader::Fail(QCoreApplication::translate(
        "TWmfPlayer", "the file is cut short: it has no end-of-file record"));
}

void TWmfPlayer::Record(uint16_t function, TMetaReader& in, qint64 words) {
    // Each handler returns false for a function it does not know; a record that none claims is
    // skipped without error.
    if (Shapes(function, in) || StateRecord(function, in) || Objects(function, in) ||
        Bitmaps(function, in, words) || TextRecord(function, in) || Regions(function, in))
        return;
}

bool TWmfPlayer::Shapes(uint16_t function, TMetaReader& in) {
    switch (function) {
    case WmfRecord::LineTo:
        FDC.PolyTo({YX(in)}, false);
        return true;
    case WmfRecord::MoveTo:
        FDC.MoveTo(YX(in));
        return true;
    case WmfRecord::Polygon:
    case WmfRecord::Polyline: { // POLYGON, POLYLINE
        // A negative count reads no points and draws an empty path.
        const int count = in.I16();
        in.NeedItems(uint64_t(qMax(count, 0)), 4);
        QPainterPath path;
        for (int i = 0; i < count; ++i) {
            const QPointF p = in.PointS();
            if (i)
                path.lineTo(p);
            else
                path.moveTo(p);
        }
        if (function == WmfRecord::Polygon)
            path.closeSubpath();
        FDC.DrawShape(path, function == WmfRecord::Polygon, true);
        return true;
    }
    case WmfRecord::PolyPolygon: { // POLYPOLYGON
        const int polys = in.U16();
        // Room for every per-polygon count is checked before they are read, and each polygon's
        // points are checked again before its own loop.
        in.NeedItems(uint64_t(polys), 2);
        QVector<int> counts;
        for (int i = 0; i < polys; ++i)
            counts.append(in.U16());
        QPainterPath path;
        for (int n : counts) {
            in.NeedItems(uint64_t(n), 4);
            for (int i = 0; i < n; ++i) {
                const QPointF p = in.PointS();
                if (i)
                    path.lineTo(p);
                else
                    path.moveTo(p);
            }
            // An empty polygon adds no subpath.
            if (n)
                path.closeSubpath();
        }
        FDC.DrawShape(path, true, true);
        return true;
    }
    case WmfRecord::Ellipse:
    case WmfRecord::Rectangle: { // ELLIPSE, RECTANGLE
        QPainterPath path;
        const QRectF box = BRTL(in).normalized();
        if (function == WmfRecord::Ellipse)
            path.addEllipse(box);
        else
            path.addRect(box);
        FDC.DrawShape(path, true, true);
        return true;
    }
    case WmfRecord::RoundRect: { // ROUNDRECT
        // The corner ellipse's height and width come first, and half of each becomes Qt's corner
        // radius.
        const double h = in.I16(), w = in.I16();
        QPainterPath path;
        path.addRoundedRect(BRTL(in).normalized(), std::fabs(w) / 2, std::fabs(h) / 2);
        FDC.DrawShape(path, true, true);
        return true;
    }
    case WmfRecord::Arc:
    case WmfRecord::Pie:
    case WmfRecord::Chord: { // ARC, PIE, CHORD
        // The fields are stored in reverse: end point, start point, then the bounding box.
        const QPointF end = YX(in), start = YX(in);
        const QRectF box = BRTL(in);
        // kind selects what ArcPath builds: 0 for Arc, 1 for Chord, 2 for Pie. Only Arc passes
        // false as DrawShape's second argument, as Polyline does.
        const int kind = function == WmfRecord::Arc ? 0 : function == WmfRecord::Pie ? 2 : 1;
        FDC.DrawShape(FDC.ArcPath(box, start, end, kind), kind != 0, true);
        return true;
    }
    case WmfRecord::SetPixel: { // SETPIXEL
        // In this record the colour comes before the point.
        const QColor colour = ColorRef(in.U32());
        FDC.SetPixel(YX(in), colour);
        return true;
    }
    default:
        return false;
    }
}

bool TWmfPlayer::StateRecord(uint16_t function, TMetaReader& in) {
    TMetaState& s = FDC.S();
    switch (function) {
    case WmfRecord::SetWindowOrg:
        s.WindowOrg = YX(in);
        // FFileWindow keeps the first origin and the first nonzero extent the file sets; Load uses
        // it as the frame of a non-placeable file.
        if (!FWindowOrgSeen)
            FFileWindow.moveTopLeft(s.WindowOrg);
        FWindowOrgSeen = true;
        return true;
    case WmfRecord::SetWindowExt: {
        const QPointF e = YX(in);
        // A zero extent would collapse the mapping, so it is ignored.
        if (e.x() && e.y())
            s.WindowExt = e;
        if (!FWindowExtSeen && e.x() && e.y())
            FFileWindow.setSize(QSizeF(e.x(), e.y()));
        FWindowExtSeen = FWindowExtSeen || (e.x() && e.y());
        return true;
    }
    case WmfRecord::SetViewportOrg:
        s.ViewportOrg = YX(in);
        return true;
    case WmfRecord::SetViewportExt: {
        const QPointF e = YX(in);
        if (e.x() && e.y())
            s.ViewportExt = e;
        return true;
    }
    case WmfRecord::OffsetWindowOrg:
        s.WindowOrg += YX(in);
        return true;
    case WmfRecord::OffsetViewportOrg:
        s.ViewportOrg += YX(in);
        return true;
    case WmfRecord::ScaleWindowExt:
    case WmfRecord::ScaleViewportExt: { // SCALEWINDOWEXT, SCALEVIEWPORTEXT
        const double yd = in.I16(), yn = in.I16(), xd = in.I16(), xn = in.I16();
        QPointF& e = function == WmfRecord::ScaleWindowExt ? s.WindowExt : s.ViewportExt;
        // The extent is multiplied by numerator over denominator, so 1000 scaled by 1/2 becomes
        // 500. A zero in any of the four fields leaves the extent unchanged.
        if (xd && yd && xn && yn)
            e = QPointF(e.x() * xn / xd, e.y() * yn / yd);
        return true;
    }
    case WmfRecord::SetMapMode:
        return true; // the player owns the mapping: anisotropic onto the frame
    case WmfRecord::SetBkMode:
        s.BkMode = in.U16();
        return true;
    case WmfRecord::SetRop2:
        s.Rop2 = in.U16();
        return true;
    case WmfRecord::SetPolyFillMode:
        s.PolyFillMode = in.U16();
        return true;
    case WmfRecord::SetTextAlign:
        s.TextAlign = in.U16();
        return true;
    case WmfRecord::SetBkColor:
        s.BkColor = ColorRef(in.U32());
        return true;
    case WmfRecord::SetTextColor:
        s.TextColor = ColorRef(in.U32());
        return true;
    case WmfRecord::SaveDC:
        FDC.Save();
        return true;
    case WmfRecord::RestoreDC:
        FDC.Restore(in.I16());
        return true;
    default:
        return false;
    }
}

void TWmfPlayer::Add(const TMetaObject& object) {
    // A new object takes the lowest free slot; with none free it is dropped.
    const int slot = FFreeSlots.Take();
    if (slot >= 0)
        FObjects[size_t(slot)] = object;
}

void TWmfPlayer::Delete(uint16_t index) {
    // An index past the table is ignored, and deleting an already empty slot just clears it again.
    if (index < FObjects.size()) {
        FObjects[index] = TMetaObject();
        FFreeSlots.Release(index);
    }
}

const TMetaObject* TWmfPlayer::Object(uint16_t index) const {
    // Gives null for an index past the table; an empty slot gives an object of type None, which
    // every caller here ignores.
    return index < FObjects.size() ? &FObjects[index] : nullptr;
}

bool TWmfPlayer::Objects(uint16_t function, TMetaReader& in) {
    TMetaState& s = FDC.S();
    TMetaObject o;
    switch (function) {
    case WmfRecord::SelectObject: { // SELECTOBJECT
        // A selected region replaces the clip (mode 5). It is stored in logical units and mapped
        // with the mapping current at selection, so later mapping changes do not move a clip
        // already set.
        const TMetaObject* sel = Object(in.U16());
        if (!sel)
            return true;
        if (sel->Type == TMetaObject::Pen)
            s.Pen = sel->PenValue;
        else if (sel->Type == TMetaObject::Brush)
            s.Brush = sel->BrushValue;
        else if (sel->Type == TMetaObject::Font)
            s.Font = sel->FontValue;
        else if (sel->Type == TMetaObject::Region) {
            QPainterPath p = FDC.LogicalToTarget().map(sel->RegionValue);
            FDC.CombineClip(p, 5);
        }
        return true;
    }
    case WmfRecord::DeleteObject:
        Delete(in.U16());
        return true;
    case WmfRecord::CreatePenIndirect: { // CREATEPENINDIRECT
        o.Type = TMetaObject::Pen;
        const uint16_t style = in.U16();
        // The low nibble is the line style, bits 8 to 11 the end cap and bits 12 to 15 the join,
        // each kept unshifted in place.
        o.PenValue.Style = style & 0xF;
        o.PenValue.EndCap = style & 0xF00;
        o.PenValue.Join = style & 0xF000;
        o.PenValue.Width = std::fabs(double(in.I16()));
        // A second 16-bit width field is read and ignored.
        in.I16();
        o.PenValue.Color = ColorRef(in.U32());
        // Widths of 0 or 1 logical unit make the pen cosmetic.
        o.PenValue.Cosmetic = o.PenValue.Width <= 1;
        Add(o);
        return true;
    }
    case WmfRecord::CreateBrushIndirect: { // CREATEBRUSHINDIRECT
        o.Type = TMetaObject::Brush;
        o.BrushValue.Style = in.U16();
        o.BrushValue.Color = ColorRef(in.U32());
        o.BrushValue.Hatch = in.U16();
        // Only null (1) and hatched (2) are kept; any other style from this record becomes solid,
        // since pattern brushes come from their own records.
        if (o.BrushValue.Style != 1 && o.BrushValue.Style != 2)
            o.BrushValue.Style = 0;
        Add(o);
        return true;
    }
    case WmfRecord::CreateFontIndirect: { // CREATEFONTINDIRECT
        o.Type = TMetaObject::Font;
        o.FontValue = MetaFields::LogFont(in, false);
        Add(o);
        return true;
    }
    case WmfRecord::DibCreatePatternBrush:
    case WmfRecord::CreatePatternBrush: { // DIBCREATEPATTERNBRUSH, CREATEPATTERNBRUSH
        o.Type = TMetaObject::Brush;
        // Style 5 marks a DIB pattern brush.
        o.BrushValue.Style = 5;
        if (function == WmfRecord::DibCreatePatternBrush) {
            const uint16_t style = in.U16();
            in.U16();
            // The rest of the record is the bitmap.
            const QByteArray rest = in.Bytes(in.Left());
            // Writers put a DIB here even for BS_PATTERN; its header size tells.
            const bool dib = rest.size() >= 4 && (rest.startsWith(QByteArray("\x28\0\0\0", 4)) ||
                                                  rest.startsWith(QByteArray("\x0c\0\0\0", 4)));
            o.BrushValue.Pattern =
                style == 3 && !dib ? TMetaDib::DecodeBitmap16(rest, FDC.Budget(), FDC.Painting())
                                   : TMetaDib::DecodePacked(rest, FDC.Budget(), FDC.Painting());
        } else {
            // The bitmap in this record has 22 bytes between its 10-byte header and the pixels.
            o.BrushValue.Pattern =
                TMetaDib::DecodeBitmap16(in.Bytes(in.Left()), FDC.Budget(), FDC.Painting(), 22);
        }
        // A pattern that did not decode becomes a solid grey brush.
        if (o.BrushValue.Pattern.isNull()) {
            o.BrushValue.Style = 0;
            o.BrushValue.Color = Qt::gray;
        }
        // The object is added even when its bitmap did not decode, so the slot numbers the file
        // relies on stay in step.
        Add(o);
        return true;
    }
    case WmfRecord::CreatePalette:
    case WmfRecord::CreateRegion: { // CREATEPALETTE, CREATEREGION
        // A palette only occupies its slot; selecting it changes nothing.
        o.Type = TMetaObject::Other;
        if (function == WmfRecord::CreateRegion) {
            o.Type = TMetaObject::Region;
            // Some writers cut the region short; it then stays empty.
            if (in.Left() < 22) {
                // A short region is still added, so slot numbering stays in step.
                Add(o);
                return true;
            }
            // Ten bytes are skipped, then the scan count is read, then ten more bytes, which
            // passes the 22-byte region header the length test above requires.
            in.Skip(10);
            const int scans = in.I16();
            in.Skip(2 + 8);
            // Each scan holds a word count, top, bottom, count/2 left-right pairs and a repeated
            // count; a scan cut before its first 6 bytes ends the loop.
            for (int i = 0; i < scans && in.Left() >= 6; ++i) {
                const int count = in.U16();
                const double top = in.I16(), bottom = in.I16();
                // count/2 pairs of 4 bytes must fit, so count 4 needs 8 bytes.
                if (uint64_t(count / 2) * 4 > uint64_t(in.Left()))
                    break; // a cut scan ends the region, as far as it goes
                for (int k = 0; k < count / 2; ++k) {
                    const double left = in.I16(), right = in.I16();
                    o.RegionValue.addRect(
                        QRectF(QPointF(left, top), QPointF(right, bottom)).normalized());
                }
                if (in.Left() >= 2)
                    in.U16(); // the scan's count again
            }
            o.RegionValue.setFillRule(Qt::WindingFill); // a union of its rectangles
        }
        Add(o);
        return true;
    }
    default:
        return false;
    }
}

bool TWmfPlayer::Bitmaps(uint16_t function, TMetaReader& in, qint64 words) {
    // The function's high byte is taken as the parameter word count of the bitmap-less form, so a
    // record of exactly that many words plus its 3 header words carries no bitmap.
    const bool noBitmap = words == (function >> 8) + 3;
    switch (function) {
    case WmfRecord::PatBlt: { // PATBLT
        const uint32_t rop = in.U32();
        const double h = in.I16(), w = in.I16();
        const QPointF p = YX(in);
        FDC.PatBlt(QRectF(p.x(), p.y(), w, h), rop);
        return true;
    }
    case WmfRecord::DibBitBlt:
    case WmfRecord::DibStretchBlt:
    case WmfRecord::BitBlt:
    case WmfRecord::StretchBlt: { // (DIB)BITBLT, (DIB)STRETCHBLT
        const bool stretch =
            function == WmfRecord::DibStretchBlt || function == WmfRecord::StretchBlt;
        const uint32_t rop = in.U32();
        double sh = 0, sw = 0;
        if (stretch) {
            sh = in.I16();
            sw = in.I16();
        }
        const QPointF src = YX(in);
        // The bitmap-less form has one extra 16-bit field here, read and ignored.
        if (noBitmap)
            in.I16();
        const double h = in.I16(), w = in.I16();
        const QPointF dst = YX(in);
        // A plain blit copies without scaling, so the source is the size of the destination.
        if (!stretch) {
            sh = h;
            sw = w;
        }
        if (noBitmap) {
            FDC.PatBlt(QRectF(dst.x(), dst.y(), w, h), rop);
            return true;
        }
        const QByteArray rest = in.Bytes(in.Left());
        // Bit 0x40 of the function marks the DIB forms, whose bitmaps are packed DIBs; the others
        // carry a BITMAP16.
        const QImage image = function & 0x40
                                 ? TMetaDib::DecodePacked(rest, FDC.Budget(), FDC.Painting())
                                 : TMetaDib::DecodeBitmap16(rest, FDC.Budget(), FDC.Painting());
        FDC.DrawImage(QRectF(dst.x(), dst.y(), w, h), image, QRectF(src.x(), src.y(), sw, sh), rop);
        return true;
    }
    case WmfRecord::StretchDib: { // STRETCHDIB
        const uint32_t rop = in.U32();
        // A 16-bit field that is read and ignored.
        in.U16();
        const double sh = in.I16(), sw = in.I16();
        const QPointF src = YX(in);
        const double h = in.I16(), w = in.I16();
        const QPointF dst = YX(in);
        const QImage image =
            TMetaDib::DecodePacked(in.Bytes(in.Left()), FDC.Budget(), FDC.Painting());
        FDC.DrawImage(QRectF(dst.x(), dst.y(), w, h), image,
                      MetaFields::DibSource(image, src.x(), src.y(), sw, sh), rop);
        return true;
    }
    case WmfRecord::SetDibToDev: { // SETDIBTODEV
        // Three 16-bit fields before the source point are read and ignored.
        in.U16();
        in.U16();
        in.U16();
        const QPointF src = YX(in);
        const double h = in.I16(), w = in.I16();
        const QPointF dst = YX(in);
        const QImage image =
            TMetaDib::DecodePacked(in.Bytes(in.Left()), FDC.Budget(), FDC.Painting());
        FDC.DrawImage(QRectF(dst.x(), dst.y(), w, h), image,
                      MetaFields::DibSource(image, src.x(), src.y(), w, h), 0x00CC0020);
        return true;
    }
    default:
        return false;
    }
}

bool TWmfPlayer::TextRecord(uint16_t function, TMetaReader& in) {
    switch (function) {
    case WmfRecord::TextOut: { // TEXTOUT
        const int count = in.I16();
        const QString text = Latin1(in, count);
        // Strings are padded to whole words, so an odd count leaves one pad byte before the point.
        if (count & 1)
            in.U8();
        const QPointF p = YX(in);
        FDC.Text(p, text, {}, 0, nullptr);
        return true;
    }
    case WmfRecord::ExtTextOut: { // EXTTEXTOUT
        const QPointF p = YX(in);
        const int count = in.I16();
        const uint16_t options = in.U16();
        QRectF rect;
        // Option bits 2 and 4 (ETO_OPAQUE, ETO_CLIPPED) each mean that a rectangle follows.
        const bool hasRect = options & 6;
        if (hasRect) {
            const double l = in.I16(), t = in.I16(), r = in.I16(), b = in.I16();
            rect = QRectF(QPointF(l, t), QPointF(r, b));
        }
        const QString text = Latin1(in, count);
        // The pad byte is skipped only when a byte is left.
        if (count & 1 && in.Left() > 0)
            in.U8();
        QVector<double> dx;
        // Advances are read only when room for all count of them remains; otherwise dx stays
        // empty.
        if (in.Left() >= qint64(count) * 2)
            for (int i = 0; i < count; ++i)
                dx.append(in.I16());
        FDC.Text(p, text, dx, options, hasRect ? &rect : nullptr);
        return true;
    }
    default:
        return false;
    }
}

bool TWmfPlayer::Regions(uint16_t function, TMetaReader& in) {
    switch (function) {
    case WmfRecord::ExcludeClipRect:
        FDC.ExcludeClip(BRTL(in));
        return true;
    case WmfRecord::IntersectClipRect:
        FDC.IntersectClip(BRTL(in));
        return true;
    case WmfRecord::OffsetClipRgn:
        FDC.OffsetClip(YX(in));
        return true;
    case WmfRecord::SelectClipRegion: { // SELECTCLIPREGION
        const TMetaObject* o = Object(in.U16());
        // Any index that is not a region, including an empty slot, clears the clip.
        if (o && o->Type == TMetaObject::Region)
            FDC.CombineClip(FDC.LogicalToTarget().map(o->RegionValue), 5);
        else
            FDC.ResetClip();
        return true;
    }
    case WmfRecord::FillRegion:
    case WmfRecord::FrameRegion:
    case WmfRecord::InvertRegion:
    case WmfRecord::PaintRegion: { // FILL, FRAME, INVERT, PAINT REGION
        const TMetaObject* region = Object(in.U16());
        TMetaBrush brush = FDC.S().Brush;
        // Fill and frame give their brush index after the region index; invert and paint use the
        // selected brush.
        if (function == WmfRecord::FillRegion || function == WmfRecord::FrameRegion) {
            const TMetaObject* b = Object(in.U16());
            // A missing brush, or below a missing region, makes the record draw nothing.
            if (!b || b->Type != TMetaObject::Brush)
                return true;
            brush = b->BrushValue;
        }
        if (!region || region->Type != TMetaObject::Region)
            return true;
        const QPainterPath target = FDC.LogicalToTarget().map(region->RegionValue);
        if (function == WmfRecord::InvertRegion) {
            FDC.PaintRegion(target, brush, TMetaDC::RegionInvert);
        } else if (function == WmfRecord::FrameRegion) {
            // The frame's height comes before its width.
            const double h = in.I16(), w = in.I16();
            FDC.PaintRegion(target, brush, TMetaDC::RegionFrame, QSizeF(w, h));
        } else {
            FDC.PaintRegion(target, brush, TMetaDC::RegionFill);
        }
        return true;
    }
    default:
        return false;
    }
}
