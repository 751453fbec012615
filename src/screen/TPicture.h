#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>

class QPainter;
class TMetafile;

// A picture loaded by file extension (bmp, wmf, emf, ico, png, jpg, jpeg,
// without regard to case): a raster image or a metafile.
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
    // pixel, one-bit pictures shrunk with AND (black wins), metafiles played.
    void StretchDraw(QImage& canvas, const QRect& target) const;

private:
    // The colour drawn at cell (column, row) of a picture drawn at size drawn.
    QRgb SourceColour(int column, int row, const QSize& drawn) const;

    QImage FImage;
    bool FOneBit = false;
    std::unique_ptr<TMetafile> FMetafile;
};
