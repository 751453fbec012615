#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>

class QPainter;
class TMetafile;
class TSvgPicture;

// A picture loaded by file extension (bmp, wmf, emf, ico, png, jpg, jpeg,
// svg, svgz, without regard to case): a raster image, a metafile or an SVG
// document.
class TPicture {
public:
    TPicture();
    ~TPicture();
    TPicture(TPicture&&) noexcept;
    TPicture& operator=(TPicture&&) noexcept;

    // Throws TAppError naming the refused extension or the damaged file.
    static TPicture LoadFromFile(const QString& fileName);
    static TPicture FromImage(const QImage& image);
    // The same from a file's contents; extension picks the format and any
    // error names it instead of a file.
    static TPicture LoadFromBytes(const QByteArray& bytes, const QString& extension);

    // The extensions the loader takes, lower case, without the dot.
    static QStringList Extensions();

    // Raster pictures above this many pixels are refused before decoding, so
    // memory stays bounded by one decoded picture of that size.
    static qint64 PixelLimit();
    static void SetPixelLimit(qint64 pixels);

    int Width() const;
    int Height() const;
    bool IsMetafile() const;

    // Stretch-draw into target on an RGB32 image: raster pictures by nearest
    // pixel, one-bit pictures shrunk with AND (black wins), metafiles and SVG
    // documents played.
    void StretchDraw(QImage& canvas, const QRect& target) const;

private:
    // The colour drawn at cell (column, row) of a picture drawn at size drawn,
    // laid over background.
    QRgb DrawnColour(int column, int row, const QSize& drawn, QRgb background) const;

    QImage FImage;
    bool FOneBit = false;
    std::unique_ptr<TMetafile> FMetafile;
    std::unique_ptr<TSvgPicture> FSvg;
};
