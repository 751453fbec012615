#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>

class QPainter;

// The gauge's 1-bit welcome screen. The pixel store is an 8-bit indexed image
// whose index 0 (black) means on and index 1 (white) means off; any other
// index reads as off.
class TScreen730 {
  public:
    TScreen730();

    static constexpr uchar OnIndex = 0;
    static constexpr uchar OffIndex = 1;

    // Direct access to the pixel store; callers keep its size equal to Width x Height.
    QImage& Bitmap() { return FBitmap; }
    const QImage& Bitmap() const { return FBitmap; }

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    bool Modified = false;

    void SetSize(int width, int height);
    void Clear();
    bool GetPixel(int x, int y) const;
    void SetPixel(int x, int y, bool on);

    // Packed byte image: bands of 8 rows, one byte per column, bit J = row 8B+J.
    int PackedSize() const;
    void PackTo(uint8_t* buffer) const;
    void UnpackFrom(const uint8_t* buffer);
    QByteArray Packed() const;

    void Assign(const TScreen730& source);

    // Whole picture stretched into rect without smoothing.
    void Draw(const QRect& rect, QPainter& canvas) const;
    // Only the cell of pixel (x, y) of a picture drawn into rect.
    void DrawPixel(int x, int y, const QRect& rect, QPainter& canvas) const;
    // The device cell of pixel (x, y) when the picture is drawn into rect.
    QRect CellRect(int x, int y, const QRect& rect) const;

    // Painting happens on an RGB copy: QPainter cannot draw on indexed images.
    QImage ToRgb() const;
    // Takes a same-sized picture back: black (or dark) pixels become on.
    void SetFromRgb(const QImage& picture);

    static QImage NewPixelStore(int width, int height);

  private:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < FWidth && y < FHeight; }

    QImage FBitmap;
    int FWidth = 0;
    int FHeight = 0;
};
