#pragma once

#include <QImage>
#include <QRect>
#include <array>
#include <cstdint>

class TScreen730;
class TPicture;

// Serpentine error diffusion of a picture at screen size to grey levels.
class TDither {
  public:
    QImage Source; // drawn by the caller before Dither
    QImage Output; // one grey level a pixel after Dither

    int GetGrey(int x, int y) const;
    void SetLevel(int x, int y, unsigned level);
    static long double Power(double base, double exponent);
    // Entry I is the level for grey I under the given gamma.
    static std::array<uint8_t, 256> GammaTable(double gamma);
    // Throws TAppError("Invalid number of bits") for bits outside 1..8.
    void Dither(int bits);
};

// The rectangle the picture is drawn into (right and bottom exclusive, as a
// QRect built from left/top and width/height). Throws TAppError for a picture
// of width or height 0 when keepAspect is set.
QRect ConversionTarget(int width, int height, int pictureWidth, int pictureHeight, bool keepAspect);

// Draws picture at width x height (aspect kept and centred, or stretched),
// dithers it and writes every pixel of screen; on an error the screen keeps
// its previous picture.
void ConvertPicture(const TPicture& picture, int width, int height, bool keepAspect,
                    TScreen730& screen);

// Dithers a picture already drawn at screen size (RGB32, as ConvertPicture
// draws it) and writes every pixel of that area of screen.
void ConvertDrawn(const QImage& drawn, TScreen730& screen);
