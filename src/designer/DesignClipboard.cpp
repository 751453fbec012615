/*
 * Converts between the design's 8-bit pixel store and 32-bit pictures for the clipboard. ToPicture
 * maps the on index to black and every other index to white. ToPixels draws a pasted picture over
 * white, shrinking it when it is too large. It then passes the result through ConvertDrawn into a
 * new TScreen730 and returns that screen's bitmap.
 */
#include "DesignClipboard.h"

#include "UnitDither.h"
#include "UnitScreen730.h"

#include <QPainter>

QImage DesignClipboard::ToPicture(const QImage& pixels) {
    QImage picture(pixels.size(), QImage::Format_RGB32);
    for (int y = 0; y < pixels.height(); ++y) {
        const uchar* in = pixels.constScanLine(y);
        QRgb* out = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            out[x] = in[x] == TScreen730::OnIndex ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    }
    return picture;
}

QImage DesignClipboard::ToPixels(const QImage& picture, const QSize& screen) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0 || screen.isEmpty())
        return QImage();
    // A picture that fits keeps its size, and a larger one shrinks to fit. For example, 400 x 100
    // pasted into a 200 x 200 screen gives 200 x 50. expandedTo keeps each side at least 1.
    const QSize size =
        picture.width() <= screen.width() && picture.height() <= screen.height()
            ? picture.size()
            : picture.size().scaled(screen, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    QImage drawn(size, QImage::Format_RGB32);
    // The picture is drawn over this white, so its transparent parts come out white.
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        // Smoothing is used only when the picture is actually rescaled.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, size != picture.size());
        painter.drawImage(drawn.rect(), picture);
    }
    TScreen730 converted;
    converted.SetSize(size.width(), size.height());
    ConvertDrawn(drawn, converted);
    return converted.Bitmap();
}
