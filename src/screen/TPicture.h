#pragma once

#include <QImage>
#include <QRect>
#include <QString>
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

    int Width() const;
    int Height() const;
    bool IsMetafile() const;

    // Stretch-draw into target on an RGB32 image: raster pictures by nearest
    // pixel, one-bit pictures shrunk with AND (black wins), metafiles played.
    void StretchDraw(QImage& canvas, const QRect& target) const;

private:
    QImage FImage;
    bool FOneBit = false;
    std::unique_ptr<TMetafile> FMetafile;
};
