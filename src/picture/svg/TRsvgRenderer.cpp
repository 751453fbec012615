#include "TRsvgRenderer.h"

#include "TAppError.h"
#include "TDecodeMemoryError.h"

#include <QCoreApplication>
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
bool IsRelative(const RsvgLength& length) {
    return length.unit == RSVG_UNIT_PERCENT;
}

// The document's area in pixels at 96 dots per inch, the way rsvg-convert
// sizes its output: width and height, else the viewBox scaled by their
// percentages, else the extent of what the document draws.
QRectF AreaOf(RsvgHandle* handle) {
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
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &lengthWidth, &hasHeight, &lengthHeight,
                                         &hasViewBox, &viewBox);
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

struct TRsvgDocument : TSvgRenderer::TDocument {
    THandle Handle;
};

RsvgHandle* HandleOf(const TSvgRenderer::TDocument& document) {
    return static_cast<const TRsvgDocument&>(document).Handle.get();
}

#ifndef PELMORA_SVG_MODULE
// Linked in, the renderer is there before main() runs.
const TRsvgRenderer GRenderer;
const bool GInstalled = (TSvgRenderer::Install(&GRenderer), true);
#endif

} // namespace

#ifdef PELMORA_SVG_MODULE
// The module's one entry, found by name when the worker loads it.
extern "C" Q_DECL_EXPORT const TSvgRenderer* PelmoraSvgRenderer() {
    static const TRsvgRenderer renderer;
    return &renderer;
}
#endif

std::unique_ptr<TSvgRenderer::TDocument> TRsvgRenderer::Open(const QByteArray& document) const {
    GError* rawError = nullptr;
    // No base address: librsvg then loads nothing from outside the document.
    THandle handle(rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(document.constData()),
                                             gsize(document.size()), &rawError));
    const TError error(rawError);
    if (!handle)
        throw TAppError(QCoreApplication::translate("TSvgPicture", "Damaged svg picture (%1)")
                            .arg(Reason(error)));
    rsvg_handle_set_dpi(handle.get(), DotsPerInch);
    auto opened = std::make_unique<TRsvgDocument>();
    opened->Handle = std::move(handle);
    return opened;
}

QRectF TRsvgRenderer::NaturalArea(const TDocument& document) const {
    return AreaOf(HandleOf(document));
}

void TRsvgRenderer::Render(const TDocument& document, const QRectF& area, const QRect& target,
                           const QRect& visible, QImage& layer) const {
    // Cairo's ARGB32 is QImage's premultiplied ARGB32 in native byte order.
    const std::unique_ptr<cairo_surface_t, TSurfaceDestroy> surface(
        cairo_image_surface_create_for_data(layer.bits(), CAIRO_FORMAT_ARGB32, layer.width(),
                                            layer.height(), int(layer.bytesPerLine())));
    const std::unique_ptr<cairo_t, TCairoDestroy> cairo(cairo_create(surface.get()));
    // The whole document at its own size, stretched over target: the same
    // picture whether the aspect ratio is kept or not.
    cairo_translate(cairo.get(), target.x() - visible.x(), target.y() - visible.y());
    cairo_scale(cairo.get(), target.width() / area.width(), target.height() / area.height());
    cairo_translate(cairo.get(), -area.x(), -area.y());
    const RsvgRectangle viewport{0, 0, area.x() + area.width(), area.y() + area.height()};
    GError* rawError = nullptr;
    const bool drawn =
        rsvg_handle_render_document(HandleOf(document), cairo.get(), &viewport, &rawError);
    const TError error(rawError);
    cairo_surface_flush(surface.get());
    if (cairo_status(cairo.get()) == CAIRO_STATUS_NO_MEMORY)
        throw TDecodeMemoryError::AllocationFailed();
    if (!drawn)
        throw TAppError(
            QCoreApplication::translate("TSvgPicture", "Cannot draw the svg picture (%1)")
                .arg(Reason(error)));
}
