/*
 * Keeps the welcome screen's pixels in an indexed image and converts them to and from the packed
 * byte form, RGB copies and painted cells. Single pixels are read and written through GetPixel and
 * SetPixel, which ignore coordinates outside Width x Height. The clearing, packing and copying
 * loops rely on that for partial bands and mismatched sizes. SetSize replaces the store but keeps
 * the overlapping pixels, and leaves FWidth and FHeight matching the new store. Drawing maps each
 * pixel to a device cell, either through the painter's scaling or through CellRect's rounding.
 */
#include "UnitScreen730.h"

#include "TAppError.h"

#include <QCoreApplication>
#include <QPainter>
#include <cmath>

namespace {

QVector<QRgb> ScreenPalette() {
    // Entries past 1 never come from this class; showing them white keeps
    // them consistent with reading as off.
    QVector<QRgb> palette(256, qRgb(255, 255, 255));
    palette[TScreen730::OnIndex] = qRgb(0, 0, 0);
    palette[TScreen730::OffIndex] = qRgb(255, 255, 255);
    return palette;
}

// Nearest integer, halves to the even neighbour, in extended precision.
int RoundHalfEven(long double v) {
    return static_cast<int>(std::nearbyintl(v));
}

int BandCount(int height) {
    // Rounds up to whole bands of 8 rows: height 64 gives 8 bands, height 10 gives 2, and zero or
    // negative heights give none.
    return height <= 0 ? 0 : (height - 1) / 8 + 1;
}

} // namespace

TScreen730::TScreen730() : FBitmap(NewPixelStore(0, 0)) {
    SetSize(16, 16); // a new store starts with every pixel off
}

QImage TScreen730::NewPixelStore(int width, int height) {
    // Negative sizes are clamped to zero; a zero side gives a null image, which must not be
    // filled.
    QImage image(qMax(width, 0), qMax(height, 0), QImage::Format_Indexed8);
    image.setColorTable(ScreenPalette());
    if (!image.isNull())
        image.fill(OffIndex);
    return image;
}

void TScreen730::SetSize(int width, int height) {
    QImage grown = NewPixelStore(width, height);
    // Qt answers a store it cannot make with a null image; keep the old one.
    if (grown.isNull() && width > 0 && height > 0)
        throw TAppError(
            QCoreApplication::translate("TScreen730",
                                        "There is not enough memory for a screen of %1 x %2 pixels")
                .arg(width)
                .arg(height));
    // Only the overlap of the old and new sizes is copied, one index byte per pixel: growing 16x16
    // to 128x64 copies 16 bytes of each of 16 rows and leaves the rest off.
    const int keepWidth = qMin(qMax(width, 0), FBitmap.width());
    // A zero-width store has no scan lines at all: nothing to copy.
    const int keepHeight = keepWidth > 0 ? qMin(qMax(height, 0), FBitmap.height()) : 0;
    for (int y = 0; y < keepHeight; ++y)
        memcpy(grown.scanLine(y), FBitmap.constScanLine(y), size_t(keepWidth));
    FBitmap = grown;
    // The sizes are clamped like the store, so Width and Height are never negative.
    FWidth = qMax(width, 0);
    FHeight = qMax(height, 0);
}

void TScreen730::Clear() {
    for (int x = 0; x < FWidth; ++x)
        for (int y = 0; y < FHeight; ++y)
            SetPixel(x, y, false);
}

bool TScreen730::GetPixel(int x, int y) const {
    // Out-of-range coordinates read as off without touching the store.
    return Inside(x, y) && FBitmap.constScanLine(y)[x] == OnIndex;
}

void TScreen730::SetPixel(int x, int y, bool on) {
    if (Inside(x, y))
        FBitmap.scanLine(y)[x] = on ? OnIndex : OffIndex;
}

// Counts every started band, so a buffer of this size always holds what
// PackTo writes, also for heights that are not a multiple of 8.
int TScreen730::PackedSize() const {
    return BandCount(FHeight) * FWidth;
}

void TScreen730::PackTo(uint8_t* buffer) const {
    int offset = 0;
    // Each band yields Width bytes in column order, so the buffer must hold PackedSize bytes. Rows
    // past Height read as off, so with height 10 the second band uses only bits 0 and 1.
    for (int band = 0; band < BandCount(FHeight); ++band)
        for (int x = 0; x < FWidth; ++x) {
            uint8_t byte = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (GetPixel(x, band * 8 + bit))
                    byte |= uint8_t(1u << bit);
            buffer[offset++] = byte;
        }
}

void TScreen730::UnpackFrom(const uint8_t* buffer) {
    int offset = 0;
    // Reads exactly PackedSize bytes, so the size must be set before unpacking; bits for rows past
    // Height are dropped because SetPixel ignores them.
    for (int band = 0; band < BandCount(FHeight); ++band)
        for (int x = 0; x < FWidth; ++x) {
            const uint8_t byte = buffer[offset++];
            for (int bit = 0; bit < 8; ++bit)
                SetPixel(x, band * 8 + bit, (byte >> bit) & 1u);
        }
}

QByteArray TScreen730::Packed() const {
    QByteArray bytes(PackedSize(), '\0');
    PackTo(reinterpret_cast<uint8_t*>(bytes.data()));
    return bytes;
}

void TScreen730::Assign(const TScreen730& source) {
    if (&source == this)
        return;
    // Modified is taken from the source; LoadSetupFile saves its own flag and puts it back
    // afterwards.
    Modified = source.Modified;
    SetSize(source.Width(), source.Height());
    for (int x = 0; x < FWidth; ++x)
        for (int y = 0; y < FHeight; ++y)
            SetPixel(x, y, source.GetPixel(x, y));
}

void TScreen730::Draw(const QRect& rect, QPainter& canvas) const {
    canvas.save();
    // With smoothing off, every pixel stays a sharp block when stretched; save and restore hand
    // the painter back with its own hints.
    canvas.setRenderHint(QPainter::SmoothPixmapTransform, false);
    canvas.drawImage(rect, FBitmap);
    canvas.restore();
}

QRect TScreen730::CellRect(int x, int y, const QRect& rect) const {
    const long double w = rect.width();
    const long double h = rect.height();
    // Each edge uses the same formula as the matching edge of the neighbouring cell, so cells tile
    // the rect without gaps: with 128 columns in a 300-wide rect at 0, column 1 gets edges 2 and 5
    // (rounded from 2.34375 and 4.6875).
    const int left = RoundHalfEven(w / FWidth * x + rect.left());
    const int right = RoundHalfEven(w / FWidth * (x + 1) + rect.left());
    const int top = RoundHalfEven(h / FHeight * y + rect.top());
    const int bottom = RoundHalfEven(h / FHeight * (y + 1) + rect.top());
    // QRect's corners are inclusive, hence right - 1 and bottom - 1: the cell ends just before the
    // next one starts.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void TScreen730::DrawPixel(int x, int y, const QRect& rect, QPainter& canvas) const {
    // The guard also keeps CellRect from dividing by a zero Width or Height.
    if (!Inside(x, y))
        return;
    canvas.fillRect(CellRect(x, y, rect), GetPixel(x, y) ? Qt::black : Qt::white);
}

QImage TScreen730::ToRgb() const {
    // Conversion goes through the palette: on becomes black and off white.
    return FBitmap.convertToFormat(QImage::Format_RGB32);
}

void TScreen730::SetFromRgb(const QImage& picture) {
    // Any source format is converted first so that rows can be read as 32-bit QRgb values.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    // Only the area both images cover is taken, and pixels outside it keep their state. A grey of
    // 127 or darker turns a pixel on; 128 and above turns it off.
    for (int y = 0; y < qMin(FHeight, rgb.height()); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < qMin(FWidth, rgb.width()); ++x)
            SetPixel(x, y, qGray(row[x]) < 128);
    }
}
