#pragma once

#include <QByteArray>

// Checks that Qt's decoders let pass: they fill a cut-short BMP with black
// and leave libpng to print to stderr. Each throws TAppError with the reason.
namespace RasterCheck {
// An uncompressed BMP must hold all the pixel rows its header announces.
void CheckBmpLength(const QByteArray& bytes);
// Every chunk of a PNG must be whole with a correct CRC, up to IEND.
void CheckPngChunks(const QByteArray& bytes);
} // namespace RasterCheck
