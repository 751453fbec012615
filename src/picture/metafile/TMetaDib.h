#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>

class TMetaBudget;

// Device-independent bitmaps as metafiles carry them (header, colour table,
// pixels), decoded into a QImage. Sizes are checked against the bytes given,
// so a damaged bitmap never makes us read or allocate beyond its record.
// Every decode first charges its pixels to budget; with pixels false it
// stops there, after all the checks, so a dry run costs no decoding.
class TMetaDib {
  public:
    // header: the BITMAPINFO (header and colour table); bits: the pixels.
    // Throws TAppError for inconsistent data; returns a null image for a
    // valid but unsupported kind.
    static QImage Decode(const QByteArray& header, const QByteArray& bits, TMetaBudget& budget,
                         bool pixels);
    // A packed DIB: header, colour table and pixels in one block.
    static QImage DecodePacked(const QByteArray& packed, TMetaBudget& budget, bool pixels);
    // An old device-dependent BITMAP16 (WMF); null image when unsupported.
    // gap: bytes between its 10-byte header and the pixels.
    static QImage DecodeBitmap16(const QByteArray& bytes, TMetaBudget& budget, bool pixels,
                                 int gap = 0);

    // Larger bitmaps are refused: far beyond any picture a gauge screen needs.
    static constexpr qint64 MaxPixels = qint64(64) * 1024 * 1024;

  private:
    struct THeader;
    static THeader ReadHeader(const QByteArray& header);
    static qint64 ColourCount(const THeader& h);
    static qint64 ColourTableBytes(const THeader& h);
    static QImage DecodeCompressed(const THeader& h, const QByteArray& bits, TMetaBudget& budget,
                                   bool pixels);
};
