#include "DesignBitmap.h"

#include "TAppError.h"
#include "UnitScreen730.h"

#include <cstdint>

namespace {

void AppendU16(QByteArray& out, uint16_t value) {
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

void AppendU32(QByteArray& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((value >> shift) & 0xFF));
}

void AppendPalette(QByteArray& out) {
    for (int entry = 0; entry < DesignBmp::PaletteEntries; ++entry) {
        const char level = entry == TScreen730::OnIndex ? char(0) : char(0xFF);
        out.append(level); // blue
        out.append(level); // green
        out.append(level); // red
        out.append('\0');
    }
}

} // namespace

QByteArray EncodeDesignBmp(const TScreen730& screen) {
    const int width = screen.Width();
    const int height = screen.Height();
    if (width < 1 || height < 1)
        throw TAppError(QStringLiteral("A design of %1 x %2 pixels cannot be saved").arg(width).arg(height));
    const uint32_t stride = (uint32_t(width) + 3u) & ~3u;
    const uint32_t imageSize = stride * uint32_t(height);

    QByteArray out;
    out.reserve(DesignBmp::PixelOffset + int(imageSize));
    out.append("BM", 2);
    AppendU32(out, DesignBmp::PixelOffset + imageSize);
    AppendU32(out, 0); // two reserved words
    AppendU32(out, DesignBmp::PixelOffset);

    AppendU32(out, DesignBmp::InfoHeaderSize);
    AppendU32(out, uint32_t(width));
    AppendU32(out, uint32_t(height)); // positive: bottom row first
    AppendU16(out, 1);                // planes
    AppendU16(out, 8);                // bits per pixel
    AppendU32(out, 0);                // uncompressed
    AppendU32(out, imageSize);
    AppendU32(out, DesignBmp::PixelsPerMetre);
    AppendU32(out, DesignBmp::PixelsPerMetre);
    AppendU32(out, DesignBmp::PaletteEntries);
    AppendU32(out, 0); // all colours important
    AppendPalette(out);

    QByteArray row(int(stride), '\0');
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x)
            row[x] = char(screen.GetPixel(x, y) ? TScreen730::OnIndex : TScreen730::OffIndex);
        out.append(row);
    }
    return out;
}
