#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <memory>

// What drawing an SVG document needs of librsvg, kept behind this interface
// so that only the programs that draw SVG documents (the picture worker, and
// tests of the drawing) link librsvg and the forty libraries it brings; the
// others start that much faster. The implementation, TRsvgRenderer, installs
// itself when the object library picture_svg is linked; the picture worker
// loads it from the module pelmora-svg instead, only for an SVG picture.
class TSvgRenderer {
  public:
    class TDocument {
      public:
        virtual ~TDocument() = default;
    };

    virtual ~TSvgRenderer() = default;
    // A document read from its text. Throws TAppError with the reason.
    virtual std::unique_ptr<TDocument> Open(const QByteArray& document) const = 0;
    // Its area in pixels at 96 dots per inch, as rsvg-convert sizes it:
    // width and height, else the viewBox scaled by their percentages, else
    // the extent of what it draws; empty when it has none.
    virtual QRectF NaturalArea(const TDocument& document) const = 0;
    // Draws area (its NaturalArea) stretched over target onto layer, a
    // premultiplied ARGB32 image covering visible. Throws TAppError when
    // librsvg fails, TDecodeMemoryError when memory runs out.
    virtual void Render(const TDocument& document, const QRectF& area, const QRect& target,
                        const QRect& visible, QImage& layer) const = 0;

    // The renderer linked into this program or installed from the module;
    // null when there is none.
    static const TSvgRenderer* Installed();
    static void Install(const TSvgRenderer* renderer);
    // Loads the module (ModuleFileName) from folder and installs its
    // renderer, unless one is installed already. Throws TAppError naming the
    // module and the reason.
    static void InstallModule(const QString& folder);
};

// The module that holds the librsvg renderer, beside the picture worker.
inline constexpr char SvgModuleFileName[] = "pelmora-svg.so";
// The one function it exports: returns its renderer.
inline constexpr char SvgModuleEntry[] = "PelmoraSvgRenderer";
