#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <vector>

// Reads JPEG, PNG and BMP pictures a row at a time, so that drawing one
// costs the width times the rows it samples rather than its area. Every
// pass over compressed data reads all of it and checks it: damage is found
// whichever rows are wanted.
// Each function throws TAppError with the reason (without the file name)
// and TOperationCancelled when the current work is cancelled.
namespace RasterRows {

// How the stored picture is turned to be seen, as EXIF orientations 1-8.
enum class TOrientation {
    Normal = 1,
    Mirror,
    Rotate180,
    Flip,
    Transpose,
    Rotate90,
    Transverse,
    Rotate270
};

struct THeader {
    QSize Stored; // as the rows lie in the file
    TOrientation Orientation = TOrientation::Normal;
    // What the decoder holds whatever rows are read: a progressive JPEG's
    // coefficients, an interlaced PNG's whole image.
    qint64 WholeImageBytes = 0;
    // A PNG of one bit a pixel, read whole as a one-bit image instead.
    bool OneBit = false;
};

// Whether a stored row of the picture lies across its seen columns.
bool IsTransposed(TOrientation orientation);
// The stored pixel shown at column x, row y of the seen picture.
QPoint StoredPoint(TOrientation orientation, const QSize& stored, int x, int y);

THeader JpegHeader(const QByteArray& bytes);
THeader PngHeader(const QByteArray& bytes);

// Decodes and checks the whole file, keeping the stored rows listed (in
// ascending order, no repeats) as ARGB32 colours one after the other, each
// the stored width long; rows empty only checks.
std::vector<QRgb> JpegRows(const QByteArray& bytes, const std::vector<int>& rows);
std::vector<QRgb> PngRows(const QByteArray& bytes, const std::vector<int>& rows);
// A one-bit PNG (see THeader::OneBit) whole, as a Format_Mono image.
QImage PngOneBit(const QByteArray& bytes);

} // namespace RasterRows

class QIODevice;

namespace RasterRows {

// How a BMP's pixels are stored.
enum class TBmpCoding { Uncompressed, Rle8, Rle4 };

// One colour channel of a 16-, 24- or 32-bit BMP pixel: the masked bits
// moved down to the mask's lowest bit, Bits wide (up to its highest bit),
// made 8 bits wide so that the channel's full scale is 255: a narrower
// value has its bits repeated below it (5 bits: 31 reads as 255, 16 as
// 132), a wider one keeps its top 8 bits. Qt's decoder multiplies instead,
// leaving white 16-bit pictures grey and masks over 8 bits at 0.
struct TBmpChannel {
    quint32 Mask = 0;
    int Shift = 0;
    int Bits = 0; // 0: no channel, reads as 0
    int Of(quint32 pixel) const {
        const quint32 value = (pixel & Mask) >> Shift;
        if (Bits == 0)
            return 0;
        if (Bits >= 8)
            return int(value >> (Bits - 8));
        quint32 wide = 0;
        for (int filled = 0; filled < 8; filled += Bits)
            wide |= value << (8 - Bits) >> filled;
        return int(wide);
    }
};

// What reading a BMP row by row needs to know, taken from its headers,
// masks and colour table.
struct TBmpLayout {
    QSize Size;
    int BitsPerPixel = 0;
    bool TopDown = false;
    TBmpCoding Coding = TBmpCoding::Uncompressed;
    qint64 DataOffset = 0; // where the pixels begin
    qint64 RowBytes = 0;   // of an uncompressed row
    // 4 and 8 bits a pixel; an index past its end reads as transparent black.
    std::vector<QRgb> Palette;
    TBmpChannel Red, Green, Blue, Alpha;
    bool HasAlpha = false;
    // Many programs write 32-bit BMPs with an alpha mask but every alpha 0;
    // Windows and web browsers show them opaque, and so do we.
    bool AlphaAllZero = false;
};

// Reads the layout of the BMP on device as Qt's decoder takes it; false for
// the ones left to that decoder: one bit a pixel (a one-bit image, shrunk
// by its own rule) and headers it refuses before allocating any pixels.
// Throws TAppError for damage Qt's decoder finds only later (a colour
// table cut short, an unusable mask).
bool BmpLayout(QIODevice& device, TBmpLayout& layout);
// Checks the pixel data whichever rows are later read (a run-length
// stream whole; uncompressed rows all present) and finds whether every
// alpha is 0.
void CheckBmpPixels(QIODevice& device, TBmpLayout& layout);
// The stored rows listed, read from device, as JpegRows gives them but
// only in the columns listed (ascending, no repeats), each row that many
// long: the colours QImage::pixel gives for Qt's decode of the picture,
// but for channels other than 8 bits wide (see TBmpChannel).
std::vector<QRgb> BmpRows(QIODevice& device, const TBmpLayout& layout, const std::vector<int>& rows,
                          const std::vector<int>& columns);

} // namespace RasterRows
