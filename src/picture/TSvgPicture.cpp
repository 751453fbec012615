#include "TSvgPicture.h"

#include "RasterCheck.h"
#include "SvgCheck.h"
#include "TAppError.h"
#include "TDecoderMessages.h"
#include "TDecodeMemoryError.h"
#include "TPicture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPainter>
#include <QtMath>
#include <cairo.h>
// GLib names a structure member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <librsvg/rsvg.h>
#pragma pop_macro("signals")

namespace {

// CSS pixels; the unit every size in the document is resolved to, as
// rsvg-convert does by default.
constexpr double DotsPerInch = 96.0;

struct TObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using THandle = std::unique_ptr<RsvgHandle, TObjectUnref>;

struct TErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using TError = std::unique_ptr<GError, TErrorFree>;

struct TSurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct TCairoDestroy {
    void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};

QString Reason(const TError& error) {
    return error && error->message ? QString::fromUtf8(error->message).simplified()
                                   : QCoreApplication::translate("TSvgPicture", "no reason given");
}

// A percentage of nothing: width and height that say nothing of their own
// leave the size to the viewBox.
bool IsRelative(const RsvgLength& length) { return length.unit == RSVG_UNIT_PERCENT; }

// The document's area in pixels at 96 dots per inch, the way rsvg-convert
// sizes its output: width and height, else the viewBox scaled by their
// percentages, else the extent of what the document draws.
QRectF NaturalArea(RsvgHandle* handle) {
    gdouble width = 0;
    gdouble height = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height))
        return QRectF(0, 0, width, height);
    gboolean hasWidth = FALSE;
    gboolean hasHeight = FALSE;
    gboolean hasViewBox = FALSE;
    RsvgLength lengthWidth{};
    RsvgLength lengthHeight{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &lengthWidth, &hasHeight, &lengthHeight, &hasViewBox,
                                         &viewBox);
    if (hasViewBox) {
        const double xScale = IsRelative(lengthWidth) ? lengthWidth.length : 1.0;
        const double yScale = IsRelative(lengthHeight) ? lengthHeight.length : 1.0;
        return QRectF(0, 0, viewBox.width * xScale, viewBox.height * yScale);
    }
    RsvgRectangle viewport{0, 0, 1, 1};
    RsvgRectangle ink{};
    RsvgRectangle logical{};
    if (!rsvg_handle_get_geometry_for_layer(handle, nullptr, &viewport, &ink, &logical, nullptr))
        return QRectF();
    return QRectF(ink.x, ink.y, ink.width, ink.height);
}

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
        const QSize size = picture.Format == SvgCheck::TEmbedded::TFormat::Png ? RasterCheck::PngSize(picture.Bytes)
                                                                              : JpegSize(picture.Bytes);
        if (size.isValid())
            pixels += qint64(size.width()) * size.height();
        if (pixels > SvgCheck::MaxEmbeddedPixels)
            throw TAppError(QCoreApplication::translate("TSvgPicture",
                                                        "The svg picture embeds pictures of more than %1 pixels "
                                                        "together")
                                .arg(SvgCheck::MaxEmbeddedPixels));
    }
    for (const SvgCheck::TEmbedded& picture : pictures) {
        const bool png = picture.Format == SvgCheck::TEmbedded::TFormat::Png;
        try {
            TPicture::LoadFromBytes(picture.Bytes, png ? QStringLiteral("png") : QStringLiteral("jpg"));
        } catch (const TAppError& error) {
            ThrowKeepingKind(error,
                (png ? QCoreApplication::translate("TSvgPicture", "The svg picture embeds a PNG picture that cannot be used: %1")
                     : QCoreApplication::translate("TSvgPicture", "The svg picture embeds a JPEG picture that cannot be used: %1"))
                    .arg(error.Message()));
        }
    }
}

} // namespace

struct TSvgPicture::TDocument {
    THandle Handle;
    QPointF Origin; // where the drawing starts: not 0 only for a document sized by what it draws
    QSizeF Size;    // in pixels, fractional as the document gives it
    QSize Pixels;  // whole pixels, as rsvg-convert rounds up
};

TSvgPicture::TSvgPicture() = default;
TSvgPicture::~TSvgPicture() = default;
TSvgPicture::TSvgPicture(TSvgPicture&&) noexcept = default;
TSvgPicture& TSvgPicture::operator=(TSvgPicture&&) noexcept = default;

TSvgPicture TSvgPicture::Load(const QByteArray& bytes, bool compressed, qint64 pixelLimit) {
    const QByteArray document = compressed ? SvgCheck::Inflate(bytes) : bytes;
    CheckEmbedded(SvgCheck::CheckDocument(document));
    GError* rawError = nullptr;
    // No base address: librsvg then loads nothing from outside the document.
    THandle handle(rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(document.constData()),
                                             gsize(document.size()), &rawError));
    const TError error(rawError);
    if (!handle)
        throw TAppError(QCoreApplication::translate("TSvgPicture", "Damaged svg picture (%1)").arg(Reason(error)));
    rsvg_handle_set_dpi(handle.get(), DotsPerInch);
    const QRectF area = NaturalArea(handle.get());
    const QSizeF size = area.size();
    const QSize pixels(qCeil(size.width()), qCeil(size.height()));
    if (!(size.width() > 0) || !(size.height() > 0) || pixels.width() <= 0 || pixels.height() <= 0)
        throw TAppError(QCoreApplication::translate("TSvgPicture", "The svg picture has no size (%1x%2 pixels)")
                            .arg(size.width())
                            .arg(size.height()));
    if (size.width() * size.height() > double(pixelLimit))
        throw TAppError(QCoreApplication::translate("TSvgPicture",
                                                    "The svg picture is too large (%1x%2 pixels, at most %3 pixels)")
                            .arg(qint64(qCeil(size.width())))
                            .arg(qint64(qCeil(size.height())))
                            .arg(pixelLimit));
    TSvgPicture picture;
    picture.FDocument = std::make_unique<TDocument>(TDocument{std::move(handle), area.topLeft(), size, pixels});
    return picture;
}

int TSvgPicture::Width() const { return FDocument ? FDocument->Pixels.width() : 0; }
int TSvgPicture::Height() const { return FDocument ? FDocument->Pixels.height() : 0; }

void TSvgPicture::Draw(QImage& canvas, const QRect& target, const QRect& visible) const {
    if (!FDocument || visible.isEmpty())
        return;
    // Cairo's ARGB32 is QImage's premultiplied ARGB32 in native byte order.
    QImage layer(visible.size(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        throw TDecodeMemoryError::AllocationFailed();
    layer.fill(Qt::transparent);
    const std::unique_ptr<cairo_surface_t, TSurfaceDestroy> surface(cairo_image_surface_create_for_data(
        layer.bits(), CAIRO_FORMAT_ARGB32, layer.width(), layer.height(), int(layer.bytesPerLine())));
    const std::unique_ptr<cairo_t, TCairoDestroy> cairo(cairo_create(surface.get()));
    // The whole document at its own size, stretched over target: the same
    // picture whether the aspect ratio is kept or not.
    cairo_translate(cairo.get(), target.x() - visible.x(), target.y() - visible.y());
    cairo_scale(cairo.get(), target.width() / FDocument->Size.width(), target.height() / FDocument->Size.height());
    cairo_translate(cairo.get(), -FDocument->Origin.x(), -FDocument->Origin.y());
    const RsvgRectangle viewport{0, 0, FDocument->Origin.x() + FDocument->Size.width(),
                                 FDocument->Origin.y() + FDocument->Size.height()};
    GError* rawError = nullptr;
    const bool drawn = rsvg_handle_render_document(FDocument->Handle.get(), cairo.get(), &viewport, &rawError);
    const TError error(rawError);
    cairo_surface_flush(surface.get());
    if (cairo_status(cairo.get()) == CAIRO_STATUS_NO_MEMORY)
        throw TDecodeMemoryError::AllocationFailed();
    if (!drawn)
        throw TAppError(
            QCoreApplication::translate("TSvgPicture", "Cannot draw the svg picture (%1)").arg(Reason(error)));
    QPainter painter(&canvas);
    painter.drawImage(visible.topLeft(), layer);
}
