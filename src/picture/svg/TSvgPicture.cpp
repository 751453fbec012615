#include "TSvgPicture.h"

#include "RasterCheck.h"
#include "SvgCheck.h"
#include "TAppError.h"
#include "TDecodeMemoryError.h"
#include "TDecoderMessages.h"
#include "TPicture.h"
#include "TSvgRenderer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPainter>
#include <QtMath>

namespace {

// A JPEG's size from its header; a damaged header is left to the decode.
QSize JpegSize(const QByteArray& bytes) {
    // Whatever the decoder says about a damaged header stays off stderr.
    const TDecoderMessages quiet;
    QByteArray shared(bytes);
    QBuffer buffer(&shared);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "jpeg").size();
}

// The embedded pictures are decoded by our own checked loader first: a
// damaged one is refused here instead of being drawn grey or left out, and
// libpng never writes to stderr. Their sizes together are bounded before any
// is decoded, as librsvg keeps each decoded while it draws.
void CheckEmbedded(const QList<SvgCheck::TEmbedded>& pictures) {
    qint64 pixels = 0;
    for (const SvgCheck::TEmbedded& picture : pictures) {
        const QSize size = picture.Format == SvgCheck::TEmbedded::TFormat::Png
                               ? RasterCheck::PngSize(picture.Bytes)
                               : JpegSize(picture.Bytes);
        if (size.isValid())
            pixels += qint64(size.width()) * size.height();
        if (pixels > SvgCheck::MaxEmbeddedPixels)
            throw TAppError(QCoreApplication::translate(
                                "TSvgPicture",
                                "The svg picture embeds pictures of more than %1 pixels "
                                "together")
                                .arg(SvgCheck::MaxEmbeddedPixels));
    }
    for (const SvgCheck::TEmbedded& picture : pictures) {
        const bool png = picture.Format == SvgCheck::TEmbedded::TFormat::Png;
        try {
            TPicture::LoadFromBytes(picture.Bytes,
                                    png ? QStringLiteral("png") : QStringLiteral("jpg"));
        } catch (const TAppError& error) {
            ThrowKeepingKind(
                error, (png ? QCoreApplication::translate(
                                  "TSvgPicture",
                                  "The svg picture embeds a PNG picture that cannot be used: %1")
                            : QCoreApplication::translate(
                                  "TSvgPicture",
                                  "The svg picture embeds a JPEG picture that cannot be used: %1"))
                           .arg(error.Message()));
        }
    }
}

// The renderer this program links; a program without one hands its SVG
// pictures to the picture worker.
const TSvgRenderer& Renderer() {
    const TSvgRenderer* renderer = TSvgRenderer::Installed();
    if (!renderer)
        throw TAppError(QCoreApplication::translate(
            "TSvgPicture", "This program does not draw svg pictures itself; the picture "
                           "worker does"));
    return *renderer;
}

} // namespace

struct TSvgPicture::TDocument {
    std::unique_ptr<TSvgRenderer::TDocument> Handle;
    QPointF Origin; // where the drawing starts: not 0 only for a document sized by what it draws
    QSizeF Size;    // in pixels, fractional as the document gives it
    QSize Pixels;   // whole pixels, as rsvg-convert rounds up
};

TSvgPicture::TSvgPicture() = default;
TSvgPicture::~TSvgPicture() = default;
TSvgPicture::TSvgPicture(TSvgPicture&&) noexcept = default;
TSvgPicture& TSvgPicture::operator=(TSvgPicture&&) noexcept = default;

TSvgPicture TSvgPicture::Load(const QByteArray& bytes, bool compressed, qint64 pixelLimit) {
    const QByteArray document = compressed ? SvgCheck::Inflate(bytes) : bytes;
    CheckEmbedded(SvgCheck::CheckDocument(document));
    const TSvgRenderer& renderer = Renderer();
    std::unique_ptr<TSvgRenderer::TDocument> handle = renderer.Open(document);
    const QRectF area = renderer.NaturalArea(*handle);
    const QSizeF size = area.size();
    const QSize pixels(qCeil(size.width()), qCeil(size.height()));
    if (!(size.width() > 0) || !(size.height() > 0) || pixels.width() <= 0 || pixels.height() <= 0)
        throw TAppError(
            QCoreApplication::translate("TSvgPicture", "The svg picture has no size (%1x%2 pixels)")
                .arg(size.width())
                .arg(size.height()));
    if (size.width() * size.height() > double(pixelLimit))
        throw TAppError(
            QCoreApplication::translate(
                "TSvgPicture", "The svg picture is too large (%1x%2 pixels, at most %3 pixels)")
                .arg(qint64(qCeil(size.width())))
                .arg(qint64(qCeil(size.height())))
                .arg(pixelLimit));
    TSvgPicture picture;
    picture.FDocument =
        std::make_unique<TDocument>(TDocument{std::move(handle), area.topLeft(), size, pixels});
    return picture;
}

int TSvgPicture::Width() const {
    return FDocument ? FDocument->Pixels.width() : 0;
}
int TSvgPicture::Height() const {
    return FDocument ? FDocument->Pixels.height() : 0;
}

void TSvgPicture::Draw(QImage& canvas, const QRect& target, const QRect& visible) const {
    if (!FDocument || visible.isEmpty())
        return;
    QImage layer(visible.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        throw TDecodeMemoryError::AllocationFailed();
    layer.fill(Qt::transparent);
    Renderer().Render(*FDocument->Handle, QRectF(FDocument->Origin, FDocument->Size), target,
                      visible, layer);
    QPainter painter(&canvas);
    painter.drawImage(visible.topLeft(), layer);
}
