/*
 * Packs a screen's palette indexes into one bit a pixel and unpacks them again. Take sets bit x &
 * 7 of byte x >> 3 in each row when the pixel equals OnIndex. RestoreTo expands each byte back
 * into eight indexes through a lookup table built once.
 */
#include "TScreenSnapshot.h"

#include "UnitScreen730.h"

#include <array>
#include <cstring>

namespace {

// The eight pixel indexes of each packed byte, least significant bit first.
using TPixelsOfByte = std::array<std::array<uchar, 8>, 256>;

const TPixelsOfByte& PixelsOfByte() {
    // Built on first use as a function-local static; entry [byte][b] is OnIndex when bit b of byte
    // is set, else OffIndex.
    static const TPixelsOfByte table = [] {
        TPixelsOfByte pixels{};
        for (size_t byte = 0; byte < 256; ++byte)
            for (size_t bit = 0; bit < 8; ++bit)
                pixels[byte][bit] = (byte >> bit) & 1u ? TScreen730::OnIndex : TScreen730::OffIndex;
        return pixels;
    }();
    return table;
}

} // namespace

TScreenSnapshot TScreenSnapshot::Take(const TScreen730& screen) {
    TScreenSnapshot snapshot;
    snapshot.FWidth = screen.Width();
    snapshot.FHeight = screen.Height();
    snapshot.FModified = screen.Modified;
    const int rowBytes = snapshot.RowBytes();
    // Zero-filled, so Take only ORs in the on bits and the padding bits past the width stay 0.
    snapshot.FBits = QByteArray(qsizetype(rowBytes) * snapshot.FHeight, '\0');
    const QImage& bitmap = screen.Bitmap();
    const int width = snapshot.FWidth;
    for (int y = 0; y < snapshot.FHeight; ++y) {
        const uchar* pixels = bitmap.constScanLine(y);
        uchar* bits = reinterpret_cast<uchar*>(snapshot.FBits.data()) + qsizetype(y) * rowBytes;
        // Without branches: a drawn design is no predictable pattern.
        for (int x = 0; x < width; ++x)
            bits[x >> 3] |= uchar(unsigned(pixels[x] == TScreen730::OnIndex) << (x & 7));
    }
    return snapshot;
}

void TScreenSnapshot::RestoreTo(TScreen730& screen) const {
    // Resizing comes first so the scan lines written below have FWidth pixels in FHeight rows.
    if (screen.Width() != FWidth || screen.Height() != FHeight)
        screen.SetSize(FWidth, FHeight);
    const int rowBytes = RowBytes();
    const int width = FWidth;
    const int wholeBytes = width / 8;
    const auto& pixelsOf = PixelsOfByte();
    QImage& bitmap = screen.Bitmap();
    for (int y = 0; y < FHeight; ++y) {
        uchar* pixels = bitmap.scanLine(y);
        const uchar* bits =
            reinterpret_cast<const uchar*>(FBits.constData()) + qsizetype(y) * rowBytes;
        // Whole bytes are copied eight indexes at once; for a width of 13, byte 0 fills pixels 0
        // to 7 and pixels 8 to 12 then come one by one from byte 1.
        for (int i = 0; i < wholeBytes; ++i)
            std::memcpy(pixels + 8 * i, pixelsOf[bits[i]].data(), 8);
        for (int x = 8 * wholeBytes; x < width; ++x)
            pixels[x] = pixelsOf[bits[x >> 3]][size_t(x & 7)];
    }
    screen.Modified = FModified;
}
