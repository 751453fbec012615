/*
 * Fills the screen from a picture built into the program. A pixel is on only where the picture is
 * black (red, green and blue all zero, alpha ignored). Every pixel outside the picture is off.
 */
#include "StandardScreen.h"

#include "UnitScreen730.h"

#include <QImage>

void SetStandardScreen(TScreen730& screen, int width, int height) {
    // A static library's resources are linked in only when asked for.
    Q_INIT_RESOURCE(screen);
    // Loaded and converted once for the whole process. RGB32 makes pixel() return 0xffRRGGBB, so
    // masking off the top byte leaves only the colour.
    static const QImage picture = QImage(QStringLiteral(":/screen/standard-screen.png"))
                                      .convertToFormat(QImage::Format_RGB32);
    for (int i = 0; i < width; ++i)
        for (int j = 0; j < height; ++j) {
            const bool inside = i < picture.width() && j < picture.height();
            screen.SetPixel(i, j, inside && (picture.pixel(i, j) & 0xffffff) == 0);
        }
}
