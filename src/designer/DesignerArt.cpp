/*
 * Renders the designer's SVG resources into icons and the about picture. Every render first makes
 * sure the resource bundle is registered, then paints the SVG onto a transparent image of the
 * requested size. Icons come out at 32 x 32 and the about picture at 427 x 243.
 */
#include "DesignerArt.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The pictures live in a static library: nothing else pulls them in.
static void LoadDesignerResources() {
    // A function-local static runs the registration only once, the first time any picture is
    // rendered.
    static const bool loaded = [] {
        Q_INIT_RESOURCE(designer);
        return true;
    }();
    Q_UNUSED(loaded);
}

namespace {

QImage Rendered(const QString& resource, const QSize& size) {
    LoadDesignerResources();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // Starting from transparent means areas the SVG leaves blank stay see-through.
    image.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    QPainter painter(&image);
    // The renderer draws the SVG over the whole image, whatever size the SVG itself declares.
    renderer.render(&painter);
    return image;
}

QString IconResource(DesignerArt::TIcon which) {
    switch (which) {
    case DesignerArt::TIcon::Import:
        return QStringLiteral(":/designer/import.svg");
    case DesignerArt::TIcon::Save:
        return QStringLiteral(":/designer/save.svg");
    case DesignerArt::TIcon::Clear:
        return QStringLiteral(":/designer/clear.svg");
    case DesignerArt::TIcon::Pencil:
        return QStringLiteral(":/designer/pencil.svg");
    case DesignerArt::TIcon::Line:
        return QStringLiteral(":/designer/line.svg");
    case DesignerArt::TIcon::Rectangle:
        return QStringLiteral(":/designer/rectangle.svg");
    case DesignerArt::TIcon::Ellipse:
        return QStringLiteral(":/designer/ellipse.svg");
    case DesignerArt::TIcon::Fill:
        return QStringLiteral(":/designer/fill.svg");
    case DesignerArt::TIcon::Select:
        return QStringLiteral(":/designer/select.svg");
    case DesignerArt::TIcon::Text:
        // Text breaks out to the shared return below, which gives the text icon.
        break;
    }
    return QStringLiteral(":/designer/text.svg");
}

} // namespace

QIcon DesignerArt::Icon(TIcon which) {
    return QIcon(QPixmap::fromImage(Rendered(IconResource(which), QSize(32, 32))));
}

QImage DesignerArt::AboutPicture() {
    return Rendered(QStringLiteral(":/designer/about.svg"), QSize(427, 243));
}
