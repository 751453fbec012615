#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>

class QIODevice;

// Checks that Qt's decoders let pass: they fill a cut-short BMP with black
// and leave libpng to print to stderr. Each throws TAppError with the reason.
namespace RasterCheck {
// An uncompressed BMP must hold all the pixel rows its header announces.
// header is the start of the file (at least its two headers when present),
// fileSize the length of the whole file.
void CheckBmpLength(const QByteArray& header, qint64 fileSize);
// Refuses a BMP whose pixels need more bytes than the file has: cut short
// when the file is also shorter than the length its header records, else
// its header is damaged.
[[noreturn]] void BmpMissingBytes(const QByteArray& header, qint64 fileSize, qint64 needed);
// The bytes CheckBmpLength needs from the start of a file.
constexpr int BmpFileHeaderBytes = 14;
constexpr int BmpCoreHeaderBytes = 12; // OS/2
constexpr int BmpInfoHeaderBytes = 40;
constexpr int BmpHeaderBytes = BmpFileHeaderBytes + BmpInfoHeaderBytes;
// A file that starts as a BMP must hold the whole header it announces
// (and the masks after a 40-byte one with bit fields); head is the start of
// the file, at least BmpLongestHeaderBytes when the file has them.
void CheckBmpHeaderWhole(const QByteArray& head, qint64 fileSize);
constexpr int BmpLongestHeaderBytes = BmpFileHeaderBytes + 124 + 12;
// A BMP's picture size from its header (core or info header); an invalid
// size when there is none.
QSize BmpSize(const QByteArray& header);
// A BMP's bits a pixel from its header; 0 when there is none.
int BmpBitsPerPixel(const QByteArray& header);
// Every chunk of a PNG must be whole with a correct CRC, up to IEND.
void CheckPngChunks(const QByteArray& bytes);
// A run-length BMP (RLE8 or RLE4) must hold the pixel bytes its header
// gives; header is the start of the file, fileSize its length.
void CheckBmpRleLength(const QByteArray& header, qint64 fileSize);
// The same, and its codes must reach the end-of-bitmap code, read from
// device a chunk at a time; other BMPs pass unchecked.
void CheckBmpRle(QIODevice& device);
// Whether the header (the first BmpHeaderBytes) is of a run-length BMP.
bool IsBmpRle(const QByteArray& header);
// A JPEG's segments and scans must run on to its end-of-image marker.
void CheckJpegEnd(const QByteArray& bytes);
// Decodes a whole PNG with libpng, our own handlers taking its errors and
// warnings: what it reports becomes the reason, never a line on stderr.
void CheckPngDecodes(const QByteArray& bytes);
// The PNG images inside an icon file (offset and length of each), which
// Qt's icon reader hands to libpng.
QList<QByteArray> IcoPngImages(const QByteArray& bytes);
// A PNG's size from its header; an invalid size when there is none.
QSize PngSize(const QByteArray& bytes);
// Whether a file ends as a whole one does (a JPEG with its end-of-image
// marker, a PNG with its end chunk): a file that does and still runs out
// early has a damaged length or size, and is not cut short.
bool JpegEndsWhole(const QByteArray& bytes);
bool PngEndsWhole(const QByteArray& bytes);
} // namespace RasterCheck
