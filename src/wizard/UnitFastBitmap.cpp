/*
 * Keeps a 24-bit blue-green-red copy of a picture and a pointer to the start of each row, so
 * PutPixel can write bytes directly. DrawTo paints the whole buffer at a given position.
 */
#include "UnitFastBitmap.h"

#include <QPainter>

TFastColor FastColor(uint8_t red, uint8_t green, uint8_t blue) {
    // The struct's fields run blue, green, red to match the bytes in memory, while the arguments
    // come in red, green, blue order.
    return {blue, green, red};
}

TFastBitmap::TFastBitmap(const QImage& source)
    : FImage(source.convertToFormat(QImage::Format_BGR888)) {
    // convertToFormat shares nothing writable with source; detach once here.
    uint8_t* bits = FImage.bits();
    FRows.reserve(size_t(FImage.height()));
    for (int y = 0; y < FImage.height(); ++y)
        FRows.push_back(bits + qsizetype(y) * FImage.bytesPerLine());
}

void TFastBitmap::DrawTo(QPainter& canvas, int x, int y) const {
    canvas.drawImage(x, y, FImage);
}
