#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

class QPainter;

// One pixel of a TFastBitmap, in its byte order.
struct TFastColor {
    uint8_t Blue;
    uint8_t Green;
    uint8_t Red;
};
TFastColor FastColor(uint8_t red, uint8_t green, uint8_t blue);

// A 24-bit top-down copy of a picture with direct row access: rows of
// 3 x Width bytes padded to a multiple of 4, pixels blue, green, red.
class TFastBitmap {
  public:
    explicit TFastBitmap(const QImage& source);

    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    int Size() const { return int(FImage.sizeInBytes()); }
    uint8_t* Bits() { return FImage.bits(); }
    uint8_t* Row(int y) { return FRows[size_t(y)]; }

    // No bounds check: the caller keeps (x, y) inside the bitmap.
    void PutPixel(int x, int y, TFastColor color) {
        uint8_t* pixel = FRows[size_t(y)] + 3 * x;
        pixel[0] = color.Blue;
        pixel[1] = color.Green;
        pixel[2] = color.Red;
    }

    // The whole buffer, 1:1, in one call.
    void DrawTo(QPainter& canvas, int x, int y) const;

  private:
    QImage FImage;
    std::vector<uint8_t*> FRows;
};
