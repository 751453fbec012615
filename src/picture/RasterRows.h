#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <vector>

// Reads JPEG and PNG pictures a row at a time, so that drawing one costs the
// width times the rows it samples rather than its area. Every pass reads
// the whole file and checks it: damage is found whichever rows are wanted.
// Each function throws TAppError with the reason (without the file name)
// and TOperationCancelled when the current work is cancelled.
namespace RasterRows {

// How the stored picture is turned to be seen, as EXIF orientations 1-8.
enum class TOrientation { Normal = 1, Mirror, Rotate180, Flip, Transpose, Rotate90, Transverse, Rotate270 };

struct THeader {
    QSize Stored;          // as the rows lie in the file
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

// The layout of an uncompressed 24- or 32-bit BMP with the common
// 40-byte header and its pixels right after it: read a row at a time.
// Other BMPs go to Qt's decoder whole.
struct TBmpLayout {
    QSize Size;
    int BitsPerPixel = 0;
    bool TopDown = false;
    qint64 DataOffset = 0;
    qint64 RowBytes = 0;
};
// The bytes PlainBmp needs from the start of a file.
constexpr int BmpHeadBytes = 54;
// Whether head (the start of a file) is such a BMP; layout filled when so.
bool PlainBmp(const QByteArray& head, TBmpLayout& layout);
// The stored rows listed, read from device, as JpegRows gives them.
std::vector<QRgb> BmpRows(QIODevice& device, const TBmpLayout& layout, const std::vector<int>& rows);

} // namespace RasterRows
