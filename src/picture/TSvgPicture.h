#pragma once

#include <QByteArray>
#include <QRect>
#include <memory>

class QPainter;
class QSvgRenderer;

// An SVG document played into a target rectangle like a metafile: its
// viewBox is stretched over the rectangle. Its size in pixels is the
// document's own (width and height, else the viewBox).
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
    void Play(QPainter& painter, const QRect& target) const;

private:
    std::unique_ptr<QSvgRenderer> FRenderer;
};
