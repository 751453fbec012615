#pragma once

#include <QByteArray>

class TScreen730;

// The design file the wizard imports: an uncompressed bottom-up Windows
// bitmap, 8 bits a pixel, 256 colour entries (0 black, 1 white, the rest
// white), on pixels 0 and off pixels 1.
QByteArray EncodeDesignBmp(const TScreen730& screen);

namespace DesignBmp {
constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;
constexpr int PaletteEntries = 256;
constexpr int PixelOffset = FileHeaderSize + InfoHeaderSize + PaletteEntries * 4;
// 96 dots per inch.
constexpr int PixelsPerMetre = 3780;
} // namespace DesignBmp
