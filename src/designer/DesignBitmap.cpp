/*
 * Encodes the design screen as an 8-bit indexed bitmap held in memory, using QImage and
 * QImageWriter. Each pixel becomes the on or off palette index. A zero size, a failed allocation
 * or a failed encode each raise a TAppError with a translated message.
 */
#include "DesignBitmap.h"

#include "TAppError.h"
#include "UnitScreen730.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageWriter>
#include <cstring>

QByteArray EncodeDesignBmp(const TScreen730& screen) {
    const int width = screen.Width();
    const int height = screen.Height();
    if (width < 1 || height < 1)
        throw TAppError(QCoreApplication::translate("DesignBitmap",
                                                    "A design of %1 x %2 pixels cannot be saved")
                            .arg(width)
                            .arg(height));

    QImage image(width, height, QImage::Format_Indexed8);
    // A null image means the allocation failed, which is reported as out of memory.
    if (image.isNull())
        throw TAppError(
            QCoreApplication::translate("DesignBitmap",
                                        "A design of %1 x %2 pixels cannot be saved: out of memory")
                .arg(width)
                .arg(height));
    // Every entry starts white and then only the on index turns black, so every other index shows
    // white.
    QVector<QRgb> palette(DesignBmp::PaletteEntries, qRgb(0xFF, 0xFF, 0xFF));
    palette[TScreen730::OnIndex] = qRgb(0, 0, 0);
    image.setColorTable(palette);
    // This resolution goes into the bitmap header for both axes.
    image.setDotsPerMeterX(DesignBmp::PixelsPerMetre);
    image.setDotsPerMeterY(DesignBmp::PixelsPerMetre);
    // The writer saves whole scan lines: the padding at their ends must be zeros.
    std::memset(image.bits(), 0, size_t(image.sizeInBytes()));
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width; ++x)
            line[x] = screen.GetPixel(x, y) ? TScreen730::OnIndex : TScreen730::OffIndex;
    }

    QByteArray out;
    // The buffer writes into out, so the encoded bytes come back without touching any file.
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    if (!writer.write(image))
        throw TAppError(
            QCoreApplication::translate("DesignBitmap", "The design could not be encoded: %1")
                .arg(writer.errorString()));
    return out;
}
