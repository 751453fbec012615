#include "RasterRows.h"

#include "RasterCheck.h"
#include "TAppError.h"
#include "TBmpRleDecoder.h"
#include "TCancelScope.h"
#include "TChunkReader.h"

#include <QCoreApplication>
#include <QIODevice>
#include <algorithm>

namespace {

constexpr int BitsPerByte = 8;
constexpr int FourBits = 4;
constexpr int EightBits = 8;
constexpr int NibbleBits = 4;
constexpr uchar LowNibble = 0x0F;
constexpr int OpaqueAlpha = 0xFF;
// Pixels read at a time from an uncompressed row; even, so that a part of
// 4-bit pixels starts on a byte.
constexpr qint64 PartPixels = 16384;

[[noreturn]] void CutShort() {
    throw TAppError(QCoreApplication::translate("RasterRows", "the file is cut short"));
}

// An index past the colour table reads as QImage::pixel reads it: 0.
QRgb Colour(const RasterRows::TBmpLayout& layout, uint index) {
    return index < layout.Palette.size() ? layout.Palette[index] : QRgb(0);
}

// A 16-, 24- or 32-bit pixel of bytes little-endian.
quint32 Pixel(const uchar* in, int bytes) {
    quint32 pixel = 0;
    for (int i = 0; i < bytes; ++i)
        pixel |= quint32(in[i]) << (BitsPerByte * i);
    return pixel;
}

// Pixel x of uncompressed pixels that start at in, as a colour.
QRgb PixelAt(const RasterRows::TBmpLayout& layout, const uchar* in, qint64 x) {
    switch (layout.BitsPerPixel) {
    case FourBits:
        return Colour(layout, (x & 1) ? in[x / 2] & LowNibble : in[x / 2] >> NibbleBits);
    case EightBits:
        return Colour(layout, in[x]);
    default:
        break;
    }
    const int bytes = layout.BitsPerPixel / BitsPerByte;
    const quint32 pixel = Pixel(in + x * bytes, bytes);
    const bool alpha = layout.HasAlpha && !layout.AlphaAllZero;
    return qRgba(layout.Red.Of(pixel), layout.Green.Of(pixel), layout.Blue.Of(pixel),
                 alpha ? layout.Alpha.Of(pixel) : OpaqueAlpha);
}

// The bytes of count uncompressed pixels (whole bytes).
qint64 PixelBytes(const RasterRows::TBmpLayout& layout, qint64 count) {
    return (count * layout.BitsPerPixel + BitsPerByte - 1) / BitsPerByte;
}

// The place of seen row index in the stored order.
qint64 StoredRow(const RasterRows::TBmpLayout& layout, int row) {
    return layout.TopDown ? row : layout.Size.height() - 1 - row;
}

// Whether every alpha of the picture is 0, reading it row by row.
bool AlphaAllZero(QIODevice& device, const RasterRows::TBmpLayout& layout) {
    TChunkReader in(device, layout.DataOffset);
    std::vector<uchar> row(size_t(layout.RowBytes));
    const int bytes = layout.BitsPerPixel / BitsPerByte;
    for (int y = 0; y < layout.Size.height(); ++y) {
        if (!in.Read(row.data(), layout.RowBytes))
            CutShort();
        const uchar* pixel = row.data();
        for (int x = 0; x < layout.Size.width(); ++x, pixel += bytes)
            if (layout.Alpha.Of(Pixel(pixel, bytes)) != 0)
                return false;
    }
    return true;
}

} // namespace

namespace RasterRows {

void CheckBmpPixels(QIODevice& device, TBmpLayout& layout) {
    if (layout.Coding != TBmpCoding::Uncompressed) {
        TBmpRleDecoder(device, layout.DataOffset, layout.Size, layout.Coding == TBmpCoding::Rle4)
            .Run({});
        return;
    }
    const qint64 needed = layout.DataOffset + layout.RowBytes * layout.Size.height();
    if (device.size() < needed && device.seek(0))
        RasterCheck::BmpMissingBytes(device.read(RasterCheck::BmpHeaderBytes), device.size(),
                                     needed);
    layout.AlphaAllZero = layout.HasAlpha && ::AlphaAllZero(device, layout);
}

std::vector<QRgb> BmpRows(QIODevice& device, const TBmpLayout& layout, const std::vector<int>& rows,
                          const std::vector<int>& columns) {
    const size_t width = columns.size();
    std::vector<QRgb> out(width * rows.size());
    if (layout.Coding != TBmpCoding::Uncompressed) {
        auto sink = [&](int streamRow, const uchar* indices) {
            const int row = int(StoredRow(layout, streamRow));
            const auto wanted = std::lower_bound(rows.begin(), rows.end(), row);
            if (wanted == rows.end() || *wanted != row)
                return;
            QRgb* line = out.data() + size_t(wanted - rows.begin()) * width;
            for (size_t x = 0; x < width; ++x)
                line[x] = Colour(layout, indices[x]);
        };
        TBmpRleDecoder(device, layout.DataOffset, layout.Size, layout.Coding == TBmpCoding::Rle4,
                       columns)
            .Run(sink);
        return out;
    }
    // A row is read a part at a time, only the parts holding a column asked
    // for: a very wide picture costs no more than a narrow one.
    std::vector<uchar> part(size_t(PixelBytes(layout, PartPixels)));
    for (size_t i = 0; i < rows.size(); ++i) {
        TCancelScope::ThrowIfCancelled();
        const qint64 rowStart = layout.DataOffset + StoredRow(layout, rows[i]) * layout.RowBytes;
        QRgb* line = out.data() + i * width;
        for (size_t c = 0; c < width;) {
            const qint64 first = columns[c] / PartPixels * PartPixels;
            const qint64 last = std::min<qint64>(first + PartPixels, layout.Size.width());
            const qint64 bytes = PixelBytes(layout, last - first);
            if (!device.seek(rowStart + PixelBytes(layout, first)) ||
                device.read(reinterpret_cast<char*>(part.data()), bytes) != bytes)
                CutShort();
            for (; c < width && columns[c] < last; ++c)
                line[c] = PixelAt(layout, part.data(), columns[c] - first);
        }
    }
    return out;
}

} // namespace RasterRows
