#pragma once

#include "TSvgRenderer.h"

// SVG drawn by librsvg onto a cairo surface over the layer's pixels. Linking
// the library picture_svg installs one (TSvgRenderer::Installed).
class TRsvgRenderer : public TSvgRenderer {
  public:
    std::unique_ptr<TDocument> Open(const QByteArray& document) const override;
    QRectF NaturalArea(const TDocument& document) const override;
    void Render(const TDocument& document, const QRectF& area, const QRect& target,
                const QRect& visible, QImage& layer) const override;
};
