#pragma once

#include <QByteArray>

// Checks that Qt's decoders let pass: they fill a cut-short BMP with black
// and leave libpng to print to stderr. Each throws TAppError with the reason.
namespace RasterCheck {
// An uncompressed BMP must hold all the pixel rows its header announces.
// header is the start of the file (at least its two headers when present),
// fileSize the length of the whole file.
void CheckBmpLength(const QByteArray& header, qint64 fileSize);
// The bytes CheckBmpLength needs from the start of a file.
constexpr int BmpHeaderBytes = 54;
// Every chunk of a PNG must be whole with a correct CRC, up to IEND.
void CheckPngChunks(const QByteArray& bytes);
} // namespace RasterCheck
