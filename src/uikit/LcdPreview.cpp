/*
 * Draws a screen onto the LCD texture stretched to a requested size, making each lit screen pixel
 * near-black; TLcdPreview holds a screen pointer, sizes itself to that screen and paints this
 * image at actual size.
 */
#include "LcdPreview.h"

#include "UnitScreen730.h"

#include <QPainter>

// The pictures live in a static library: nothing else pulls them in.
// Q_INIT_RESOURCE declares its function where it is used: not in a namespace.
static const QImage& Texture() {
    static const QImage texture = [] {
        Q_INIT_RESOURCE(uikit);
        return QImage(QStringLiteral(":/uikit/lcd-texture.png"))
            .convertToFormat(QImage::Format_RGB32);
    }();
    return texture;
}

namespace {

constexpr QRgb DarkPixel = 0xFF101010u;

} // namespace

QImage LcdPreview::Render(const TScreen730& screen, const QSize& lcdSize) {
    // A null image, as from a zero or negative size, is returned at once, since painting and
    // scanLine need a valid image.
    QImage lcd(lcdSize, QImage::Format_RGB32);
    if (lcd.isNull())
        return lcd;
    {
        QPainter painter(&lcd);
        // The painter is scoped so it has ended before pixels are written directly into scanLine
        // memory.
        painter.drawImage(lcd.rect(), Texture());
    }
    // Clipped to both sizes: a 128x64 screen on a 100x50 LCD draws only its top-left 100x50
    // pixels.
    const int width = qMin(screen.Width(), lcd.width());
    const int height = qMin(screen.Height(), lcd.height());
    for (int y = 0; y < height; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(lcd.scanLine(y));
        for (int x = 0; x < width; ++x)
            if (screen.GetPixel(x, y))
                row[x] = DarkPixel;
    }
    return lcd;
}

TLcdPreview::TLcdPreview(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TLcdPreview::SetScreen(const TScreen730* screen) {
    FScreen = screen;
    updateGeometry();
    update();
}

QSize TLcdPreview::sizeHint() const {
    return FScreen ? QSize(FScreen->Width(), FScreen->Height()) : QSize(0, 0);
}

QImage TLcdPreview::Rendered() const {
    return FScreen ? LcdPreview::Render(*FScreen, sizeHint()) : QImage();
}

void TLcdPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (FScreen)
        painter.drawImage(0, 0, Rendered());
}
