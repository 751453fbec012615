// Draws the wizard's own pictures into the resources folder:
//   make-wizard-art WIZARD_RESOURCES SCREEN_RESOURCES UIKIT_RESOURCES
// The results are kept in the repository; run this again after changing it.
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <cstdio>

namespace {

// A handheld gauge seen from the front: body, display window and keys.
void DrawGauge(QPainter& p, const QRectF& body, const QColor& shell) {
    p.setPen(QPen(shell.darker(160), body.width() / 60));
    QLinearGradient shading(body.topLeft(), body.topRight());
    shading.setColorAt(0, shell.lighter(125));
    shading.setColorAt(1, shell.darker(115));
    p.setBrush(shading);
    p.drawRoundedRect(body, body.width() * 0.16, body.width() * 0.16);
    const QRectF display(body.left() + body.width() * 0.14, body.top() + body.height() * 0.1,
                         body.width() * 0.72, body.height() * 0.34);
    p.setBrush(QColor(150, 137, 135));
    p.setPen(QPen(QColor(40, 40, 40), body.width() / 50));
    p.drawRoundedRect(display, 3, 3);
    // A few dark "pixels" on the glass: a bar chart of readings.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30));
    const double bar = display.width() / 11;
    const double heights[] = {0.3, 0.55, 0.4, 0.75, 0.6};
    for (int i = 0; i < 5; ++i) {
        const double h = display.height() * 0.7 * heights[i];
        p.drawRect(QRectF(display.left() + bar * (1 + 2 * i),
                          display.bottom() - display.height() * 0.12 - h, bar, h));
    }
    p.setBrush(shell.darker(140));
    const double key = body.width() * 0.16;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawEllipse(QRectF(body.left() + body.width() * (0.17 + 0.25 * col),
                                 body.top() + body.height() * (0.56 + 0.17 * row), key, key));
}

QImage SidePicture() {
    QImage image(188, 314, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 314);
    sky.setColorAt(0, QColor(22, 62, 112));
    sky.setColorAt(1, QColor(84, 150, 196));
    p.fillRect(image.rect(), sky);
    // Signal rings spreading from the gauge towards the top.
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= 6; ++i) {
        p.setPen(QPen(QColor(255, 255, 255, 70 - 9 * i), 2));
        p.drawEllipse(QPointF(94, 150), 28.0 + 22 * i, 28.0 + 22 * i);
    }
    DrawGauge(p, QRectF(49, 120, 90, 150), QColor(230, 196, 60));
    p.setPen(QColor(255, 255, 255, 220));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(17);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(0, 24, 188, 30), Qt::AlignCenter, QStringLiteral("Pelmora"));
    return image;
}

QImage HeaderPicture() {
    QImage image(55, 55, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawGauge(p, QRectF(14, 3, 27, 49), QColor(230, 196, 60));
    return image;
}

// Grey-brown glass, a little darker towards the edges, with a fine grain.
QImage LcdTexture() {
    QImage image(128, 64, QImage::Format_RGB32);
    QRandomGenerator grain(730);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double dx = (x - 63.5) / 64.0, dy = (y - 31.5) / 32.0;
            const double shade = 1.04 - 0.09 * (dx * dx + dy * dy) + (grain.bounded(7) - 3) / 300.0;
            image.setPixel(x, y,
                           qRgb(qBound(0, int(150 * shade), 255), qBound(0, int(137 * shade), 255),
                                qBound(0, int(135 * shade), 255)));
        }
    return image;
}

// The maker's logo the gauge shows when no welcome screen is set: a dial
// with its needle and the maker's name, pure black on white.
QImage StandardScreen() {
    QImage image(128, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 3));
    p.drawArc(QRect(8, 10, 40, 40), 30 * 16, 300 * 16);
    p.setPen(QPen(Qt::black, 1));
    for (int i = 0; i <= 6; ++i) {
        p.save();
        p.translate(28, 30);
        p.rotate(-150 + i * 50);
        p.drawLine(0, -15, 0, -11);
        p.restore();
    }
    p.setPen(QPen(Qt::black, 2));
    p.drawLine(28, 30, 39, 20);
    p.fillRect(QRect(26, 28, 5, 5), Qt::black);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleStrategy(QFont::NoAntialias);
    font.setBold(true);
    // The largest size at which the name fits between the dial and the edge.
    const QRect nameBox(54, 14, 71, 16);
    for (int size = 13; size > 6; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(QStringLiteral("OSTREVAN")) <= nameBox.width())
            break;
    }
    p.setFont(font);
    p.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("OSTREVAN"));
    font.setBold(false);
    font.setPixelSize(9);
    p.setFont(font);
    p.drawText(QRect(54, 32, 74, 12), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("measuring"));
    p.drawLine(4, 56, 123, 56);
    p.end();
    // One bit in effect: anything not white becomes black.
    return image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither)
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: make-wizard-art WIZARD_RESOURCES SCREEN_RESOURCES UIKIT_RESOURCES\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/');
    // The standard screen is shared with the command-line tool.
    const QString screenFolder = QString::fromLocal8Bit(argv[2]) + QLatin1Char('/');
    // The LCD texture is shared with the designer's preview.
    const QString uikitFolder = QString::fromLocal8Bit(argv[3]) + QLatin1Char('/');
    const bool saved = SidePicture().save(folder + QStringLiteral("side.png")) &&
                       HeaderPicture().save(folder + QStringLiteral("header.png")) &&
                       LcdTexture().save(uikitFolder + QStringLiteral("lcd-texture.png")) &&
                       StandardScreen().save(screenFolder + QStringLiteral("standard-screen.png"));
    return saved ? 0 : 1;
}
