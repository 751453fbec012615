/*
 * Turns a picture into a one-bit screen image. ConvertPicture works out the target rectangle with
 * ConversionTarget, draws the picture onto a white RGB32 canvas of screen size, and passes it to
 * ConvertDrawn. ConvertDrawn runs TDither at one bit and sets each screen pixel whose dithered
 * value is black. TDither::Dither converts its Source to RGB32, prepares a white Output of the
 * same size and picks a gamma and level step for the bit count. TDiffusion then walks the rows in
 * serpentine order, carrying quantisation error to neighbours through two TErrorRow buffers.
 * Cancellation is checked once per dithered row and after drawing.
 */
#include "UnitDither.h"

#include "TAppError.h"
#include "TCancelScope.h"
#include "TPicture.h"
#include "UnitScreen730.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Nearest integer, halves to the even neighbour (the default rounding mode).
long double RoundHalfEven(long double value) {
    // std::nearbyintl follows the current floating-point rounding mode; under the default mode 2.5
    // gives 2 and 3.5 gives 4.
    return std::nearbyintl(value);
}

// The chosen size is within about one pixel of the screen's; the bound only
// keeps a nonsensical screen size from overflowing.
int ToInt(long double value) {
    // The clamp comes before the conversion, because converting a long double outside the int
    // range to int is undefined.
    constexpr long double Bound = 1 << 29;
    return int(std::max(-Bound, std::min(Bound, value)));
}

// Gamma shapes the grey curve in GammaTable, and Step is the distance between output levels;
// levels are multiples of Step capped at 255.
struct TBitsParameters {
    double Gamma;
    uint16_t Step;
};

// The grey of a colour: the plain mean of its channels.
int Grey(QRgb colour) {
    // Integer division truncates: pure red (255, 0, 0) gives 85.
    return (qRed(colour) + qGreen(colour) + qBlue(colour)) / 3;
}

bool ValidBits(int bits) {
    // Unsigned wrap lets one comparison cover 1..8. Bits 1 gives 0 and passes; bits 0 or any
    // negative value wraps to a huge number, and bits 9 gives 8, so both fail.
    return unsigned(bits) - 1u < 8u;
}

TBitsParameters ParametersFor(int bits) {
    if (!ValidBits(bits))
        throw TAppError(QCoreApplication::translate("UnitDither", "Invalid number of bits"));
    // One bit uses a step of 255, so the only levels are 0 and 255, and a gamma of 1.6 darkens mid
    // greys before dithering.
    if (bits == 1)
        return {1.6, 255};
    const double gamma = bits == 2 ? 1.15 : 1.0;
    // Step is 2^(9 - bits). With 3 bits the step is 64, giving levels 0, 64, 128, 192 and 256, the
    // last capped to 255. With 8 bits the step is 2. Two bits get a gamma of 1.15; more bits keep
    // gamma 1.
    return {gamma, uint16_t(1u << (9 - bits))};
}

// One error row with a guard entry on each side, so X - 1 and X + 1 are
// always valid indices; sized from the picture's width.
class TErrorRow {
  public:
    // Width plus two entries, all zero; the guards are at index 0 and width + 1.
    explicit TErrorRow(int width) : FEntries(size_t(width) + 2, 0) {}
    // x runs from -1 to width and is shifted by one past the left guard.
    uint16_t& operator[](int x) { return FEntries[size_t(x + 1)]; }

  private:
    std::vector<uint16_t> FEntries;
};

// Moves the row below up as the new current row and clears it for the next one. Guard entries are
// neither copied nor cleared, so error pushed past an edge is dropped.
void EndRow(TErrorRow& current, TErrorRow& next, int width) {
    for (int x = 0; x < width; ++x) {
        current[x] = next[x];
        next[x] = 0;
    }
}

} // namespace

int TDither::GetGrey(int x, int y) const {
    // Reads through QImage::pixel, whatever Source's format is.
    return Grey(Source.pixel(x, y));
}

void TDither::SetLevel(int x, int y, unsigned level) {
    // Only the low byte of level is used, written as an equal-channel grey.
    const int grey = int(level & 0xFFu);
    Output.setPixel(x, y, qRgb(grey, grey, grey));
}

long double TDither::Power(double base, double exponent) {
    // Zero, negative and tiny bases return 0 instead of having their logarithm taken.
    if (base <= 1e-30)
        return 0;
    // b^e is computed as exp(e * ln b) in long double.
    return std::exp(static_cast<long double>(exponent) * std::log(static_cast<long double>(base)));
}

std::array<uint8_t, 256> TDither::GammaTable(double gamma) {
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        // Entry i is round(255 * (i / 255)^gamma). With gamma 1.6, i = 128 gives about 84.65,
        // stored as 85; gamma 1.0 keeps each entry equal to its index.
        const double power = double(Power(i / 255.0, gamma));
        table[size_t(i)] = uint8_t(RoundHalfEven(255.0L * power));
    }
    return table;
}

namespace {

// The working state of one Dither call over an RGB32 source.
class TDiffusion {
  public:
    // FWidth must be initialised before the error rows, which are sized from it; the members are
    // declared in that order.
    TDiffusion(TDither& dither, const std::array<uint8_t, 256>& table, uint16_t step)
        : FDither(dither), FTable(table), FStep(step), FWidth(dither.Source.width()),
          FCurrent(FWidth), FNext(FWidth) {}

    void Run() {
        const int height = FDither.Source.height();
        for (int y = 0; y < height; ++y) {
            // A designer screen may be large; a cancelled load stops here.
            TCancelScope::ThrowIfCancelled();
            // Even rows run left to right and odd rows right to left, so error is not always
            // pushed the same way.
            const bool leftToRight = y % 2 == 0;
            if (leftToRight)
                for (int x = 0; x < FWidth; ++x)
                    Process(x, y, 1);
            else
                for (int x = FWidth - 1; x >= 0; --x)
                    Process(x, y, -1);
            // After each row, the error gathered for the row below becomes the current row's
            // carried error.
            EndRow(FCurrent, FNext, FWidth);
        }
    }

  private:
    // direction is +1 moving right, -1 moving left; "ahead" is the next pixel
    // in the row, "behind" the one already done.
    void Process(int x, int y, int direction) {
        // Source is RGB32 here because Dither converted it, so the scan line can be read as QRgb.
        const int grey = Grey(reinterpret_cast<const QRgb*>(FDither.Source.constScanLine(y))[x]);
        // The carried error is added to the gamma-mapped grey. Error is never negative, so
        // neighbours only ever add brightness.
        const uint16_t sum = uint16_t(FCurrent[x] + FTable[size_t(grey)]);
        // Truncates to a multiple of FStep and caps at 255. With step 255, a sum of 200 gives
        // level 0 and error 200, while 300 gives level 255 and error 45.
        uint16_t level = uint16_t((sum / FStep) * FStep);
        if (level > 255)
            level = 255;
        const uint16_t error = uint16_t(sum - level);
        // An error of 200 splits as 87 ahead (7/16), 37 behind-below (3/16), 62 below (5/16) and
        // the remaining 14 ahead-below, so truncation loses none of it.
        const uint16_t ahead = uint16_t((7u * error) >> 4);
        const uint16_t behindBelow = uint16_t((3u * error) >> 4);
        const uint16_t below = uint16_t((5u * error) >> 4);
        const uint16_t aheadBelow = uint16_t(error - ahead - behindBelow - below);
        // At a row end, x + direction and x - direction reach -1 or width, which are the guard
        // entries.
        FCurrent[x + direction] = uint16_t(FCurrent[x + direction] + ahead);
        FNext[x - direction] = uint16_t(FNext[x - direction] + behindBelow);
        FNext[x] = uint16_t(FNext[x] + below);
        FNext[x + direction] = uint16_t(FNext[x + direction] + aheadBelow);
        // Output was created as RGB32 in Dither, so the level is written straight into its scan
        // line.
        reinterpret_cast<QRgb*>(FDither.Output.scanLine(y))[x] =
            qRgb(level & 0xFF, level & 0xFF, level & 0xFF);
    }

    TDither& FDither;
    const std::array<uint8_t, 256>& FTable;
    const uint16_t FStep;
    const int FWidth;
    TErrorRow FCurrent;
    TErrorRow FNext;
};

} // namespace

void TDither::Dither(int bits) {
    const QSize size = Source.size();
    // Output takes Source's size and is filled white before Source is converted.
    Output = QImage(size, QImage::Format_RGB32);
    Output.fill(Qt::white);
    // Source is replaced by its RGB32 copy, which TDiffusion reads directly.
    Source = Source.convertToFormat(QImage::Format_RGB32);
    // An empty size makes null images normal, so only a non-empty picture reports a memory
    // shortage.
    if (!size.isEmpty() && (Output.isNull() || Source.isNull()))
        throw TAppError(
            QCoreApplication::translate("UnitDither", "Not enough memory to dither a %1x%2 picture")
                .arg(size.width())
                .arg(size.height()));
    // The bit count is checked after the images are made, so an invalid count still leaves a white
    // Output at Source's size.
    const TBitsParameters parameters = ParametersFor(bits);
    const std::array<uint8_t, 256> table = GammaTable(parameters.Gamma);
    // TDiffusion holds a reference to the table on this stack frame, so Run must finish before
    // Dither returns.
    TDiffusion(*this, table, parameters.Step).Run();
}

QRect ConversionTarget(int width, int height, int pictureWidth, int pictureHeight,
                       bool keepAspect) {
    // Stretching ignores the picture's size, so an empty picture is accepted here.
    if (!keepAspect)
        return QRect(0, 0, width, height);
    if (pictureWidth <= 0 || pictureHeight <= 0)
        throw TAppError(QCoreApplication::translate(
                            "UnitDither",
                            "The picture has no pixels (it is %1x%2), so its aspect ratio "
                            "cannot be kept")
                            .arg(pictureWidth)
                            .arg(pictureHeight));
    // Kept in long double until chosen: for extreme pictures the unused one
    // can be far outside the int range.
    const long double fillWidthHeight =
        RoundHalfEven(static_cast<long double>(width) / pictureWidth * pictureHeight);
    const long double fillHeightWidth =
        RoundHalfEven(static_cast<long double>(height) / pictureHeight * pictureWidth);
    int drawnHeight = height;
    int drawnWidth = width;
    // Fit the width whenever the height that needs is smaller than the screen's. On a 200x100
    // screen, a 400x100 picture gives height 50 and the rectangle (0, 25, 200, 50). A 100x400
    // picture instead gives width 25 at left 100 - 12 = 88.
    if (fillWidthHeight < height)
        drawnHeight = ToInt(fillWidthHeight);
    else
        drawnWidth = ToInt(fillHeightWidth);
    // Integer halves centre the drawn area, rounding left and top down.
    const int left = width / 2 - drawnWidth / 2;
    const int top = height / 2 - drawnHeight / 2;
    return QRect(left, top, drawnWidth, drawnHeight);
}

void ConvertPicture(const TPicture& picture, int width, int height, bool keepAspect,
                    TScreen730& screen) {
    // The target is worked out before the size check, so keepAspect with an empty picture throws
    // even for an empty screen.
    const QRect target =
        ConversionTarget(width, height, picture.Width(), picture.Height(), keepAspect);
    // A screen with no pixels is left untouched.
    if (width <= 0 || height <= 0)
        return;
    TDither dither;
    dither.Source = QImage(width, height, QImage::Format_RGB32);
    if (dither.Source.isNull())
        throw TAppError(
            QCoreApplication::translate("UnitDither", "Not enough memory for a %1x%2 screen")
                .arg(width)
                .arg(height));
    // Areas outside the target stay white: grey 255 maps to level 255, which never sets a screen
    // pixel.
    dither.Source.fill(Qt::white);
    picture.StretchDraw(dither.Source, target);
    // Cancellation is checked after the possibly slow draw and before dithering.
    TCancelScope::ThrowIfCancelled();
    ConvertDrawn(dither.Source, screen);
}

void ConvertDrawn(const QImage& drawn, TScreen730& screen) {
    TDither dither;
    dither.Source = drawn;
    dither.Dither(1);
    // A screen pixel is set exactly when its dithered RGB is black; alpha is ignored.
    for (int x = 0; x < drawn.width(); ++x)
        for (int y = 0; y < drawn.height(); ++y)
            screen.SetPixel(x, y, (dither.Output.pixel(x, y) & 0xFFFFFFu) == 0);
}
