/*
 * Reads the pixels of a BMP a row at a time, as colours, from the file on its device. An
 * uncompressed BMP is read by seeking straight to each wanted stored row and converting it. A
 * run-length BMP has no row offsets, so the whole stream goes through TBmpRleDecoder, and only the
 * rows asked for are kept. CheckBmpPixels must run before BmpRows, because it sets AlphaAllZero,
 * which ConvertRow reads. The rows passed to BmpRows must be ascending with no repeats, since the
 * run-length path finds them by binary search.
 */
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

// Thrown when the device ends before a row that the layout says is there.
[[noreturn]] void CutShort() {
    throw TAppError(QCoreApplication::translate("RasterRows", "the file is cut short"));
}

// An index past the colour table reads as QImage::pixel reads it: 0.
QRgb Colour(const RasterRows::TBmpLayout& layout, uint index) {
    return index < layout.Palette.size() ? layout.Palette[index] : QRgb(0);
}

// A 16-, 24- or 32-bit pixel of bytes little-endian.
quint32 Pixel(const uchar* in, int bytes) {
    // Bytes are taken least significant first: for 16 bits, {0x34, 0x12} gives 0x1234.
    quint32 pixel = 0;
    for (int i = 0; i < bytes; ++i)
        pixel |= quint32(in[i]) << (BitsPerByte * i);
    return pixel;
}

// One uncompressed stored row into colours, width long.
void ConvertRow(const RasterRows::TBmpLayout& layout, const uchar* in, QRgb* out) {
    const int width = layout.Size.width();
    switch (layout.BitsPerPixel) {
    case FourBits:
        for (int x = 0; x < width; ++x)
            out[x] = Colour(layout, (x & 1) ? in[x / 2] & LowNibble : in[x / 2] >> NibbleBits);
        return;
    case EightBits:
        for (int x = 0; x < width; ++x)
            out[x] = Colour(layout, in[x]);
        return;
    default:
        break;
    }
    // 16, 24 or 32 bits give 2, 3 or 4 bytes a pixel, and each channel is taken out of the whole
    // value by its own mask.
    const int bytes = layout.BitsPerPixel / BitsPerByte;
    // A picture whose alpha bytes are all zero is shown opaque instead of invisible.
    const bool alpha = layout.HasAlpha && !layout.AlphaAllZero;
    for (int x = 0; x < width; ++x, in += bytes) {
        const quint32 pixel = Pixel(in, bytes);
        out[x] = qRgba(layout.Red.Of(pixel), layout.Green.Of(pixel), layout.Blue.Of(pixel),
                       alpha ? layout.Alpha.Of(pixel) : OpaqueAlpha);
    }
}

// The place of seen row index in the stored order.
qint64 StoredRow(const RasterRows::TBmpLayout& layout, int row) {
    // For a bottom-up BMP of height 10, seen row 0 is stored row 9 and seen row 9 is stored row 0.
    // The mapping is its own inverse, so it also turns a stored row into a seen row.
    return layout.TopDown ? row : layout.Size.height() - 1 - row;
}

// Whether every alpha of the picture is 0, reading it row by row.
bool AlphaAllZero(QIODevice& device, const RasterRows::TBmpLayout& layout) {
    // Reads the rows in order from the start of the pixels, without seeking per row.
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

// A run-length stream is decoded with an empty sink, which checks it whole without keeping any
// row. An uncompressed one is checked for length and then scanned for its alpha.
void CheckBmpPixels(QIODevice& device, TBmpLayout& layout) {
    if (layout.Coding != TBmpCoding::Uncompressed) {
        TBmpRleDecoder(device, layout.DataOffset, layout.Size, layout.Coding == TBmpCoding::Rle4).Run({});
        return;
    }
    // Example: pixels at 54 with 12 bytes a row and 10 rows need a file of at least 174 bytes.
    const qint64 needed = layout.DataOffset + layout.RowBytes * layout.Size.height();
    if (device.size() < needed && device.seek(0))
        RasterCheck::BmpMissingBytes(device.read(RasterCheck::BmpHeaderBytes), device.size(), needed);
    // Sets the flag that ConvertRow reads, so this must run before BmpRows.
    layout.AlphaAllZero = layout.HasAlpha && ::AlphaAllZero(device, layout);
}

std::vector<QRgb> BmpRows(QIODevice& device, const TBmpLayout& layout, const std::vector<int>& rows) {
    const size_t width = size_t(layout.Size.width());
    std::vector<QRgb> out(width * rows.size());
    if (layout.Coding != TBmpCoding::Uncompressed) {
        // The decoder hands over rows in stream order. Each is turned into a seen row and kept
        // only when it is in rows, at the slot of its place there.
        auto sink = [&](int streamRow, const uchar* indices) {
            const int row = int(StoredRow(layout, streamRow));
            const auto wanted = std::lower_bound(rows.begin(), rows.end(), row);
            if (wanted == rows.end() || *wanted != row)
                return;
            // Slot i of out belongs to rows[i], whatever the order in which the stream reaches it.
            QRgb* line = out.data() + size_t(wanted - rows.begin()) * width;
            for (size_t x = 0; x < width; ++x)
                line[x] = Colour(layout, indices[x]);
        };
        TBmpRleDecoder(device, layout.DataOffset, layout.Size, layout.Coding == TBmpCoding::Rle4).Run(sink);
        return out;
    }
    // One buffer serves every row, so the cost is the rows wanted times RowBytes, not the whole
    // picture.
    std::vector<uchar> row(size_t(layout.RowBytes));
    for (size_t i = 0; i < rows.size(); ++i) {
        // Checked once a row, so a long read of many rows can be stopped between rows.
        TCancelScope::ThrowIfCancelled();
        const qint64 at = layout.DataOffset + StoredRow(layout, rows[i]) * layout.RowBytes;
        if (!device.seek(at) ||
            device.read(reinterpret_cast<char*>(row.data()), layout.RowBytes) != layout.RowBytes)
            CutShort();
        ConvertRow(layout, row.data(), out.data() + i * width);
    }
    return out;
}

} // namespace RasterRows
