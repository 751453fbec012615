#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSizeF>
#include <memory>

// An SVG document drawn by librsvg into a target rectangle like a metafile:
// the document at its own size is stretched over the rectangle. Its size in
// pixels is the document's own (width and height, else the viewBox, else
// the extent of what it draws), as rsvg-convert sizes it.
class TSvgPicture {
  public:
    TSvgPicture();
    ~TSvgPicture();
    TSvgPicture(TSvgPicture&&) noexcept;
    TSvgPicture& operator=(TSvgPicture&&) noexcept;

    // bytes are the file's contents, gzip-compressed when compressed is set
    // (".svgz"). Throws TAppError with the reason for a damaged, unsafe or
    // oversized document; pixelLimit bounds its size in pixels.
    static TSvgPicture Load(const QByteArray& bytes, bool compressed, qint64 pixelLimit);

    int Width() const;
    int Height() const;
    // Draws the document stretched over target onto canvas, only inside
    // visible (a part of target). Throws TAppError when librsvg fails.
    void Draw(QImage& canvas, const QRect& target, const QRect& visible) const;

  private:
    struct TDocument;
    std::unique_ptr<TDocument> FDocument;
};
