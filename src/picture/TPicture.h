#pragma once

#include "RasterRows.h"
#include "TAppError.h"
#include "TDecodeMemoryError.h"

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>

class QFile;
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

    // When a JPEG's, PNG's or run-length BMP's pixel data is checked: while
    // loading, at the cost of one more pass over it, or only as it is drawn,
    // when loading and drawing go together and the error may come from
    // either.
    enum class TDataCheck { OnLoad, OnDraw };

    // Throws TAppError naming the refused extension or the damaged file.
    static TPicture LoadFromFile(const QString& fileName, TDataCheck check = TDataCheck::OnLoad);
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
    // What a decoder may hold for a picture it cannot read a row at a time
    // (a progressive JPEG, an interlaced PNG); larger ones are refused.
    static qint64 DecodeMemoryLimit();
    static void SetDecodeMemoryLimit(qint64 bytes);

    int Width() const;
    int Height() const;
    bool IsMetafile() const;

    // Stretch-draw into target on an RGB32 image: raster pictures by nearest
    // pixel, one-bit pictures shrunk with AND (black wins), metafiles and SVG
    // documents played. JPEGs, PNGs and BMPs are decoded here, only the rows
    // sampled; with TDataCheck::OnDraw damage found then throws TAppError.
    void StretchDraw(QImage& canvas, const QRect& target) const;
    // The pass over the pixel data that TDataCheck::OnLoad makes, for a
    // picture loaded with TDataCheck::OnDraw that is then not drawn at all
    // (its target empty): damage is still refused. Throws as LoadFromFile.
    void CheckData() const;

  private:
    enum class TCodec { None, Jpeg, Png, Bmp };

    static TPicture LoadRows(const QByteArray& bytes, const QString& extension, TDataCheck check);
    // A BMP read row by row from the file (or bytes) when drawn; false for
    // one Qt's decoder reads whole (one bit a pixel, or headers it refuses).
    static bool BmpByRows(QIODevice& device, TPicture& picture, TDataCheck check);
    // The stored rows listed, whole, or for a BMP only in the stored
    // columns listed.
    std::vector<QRgb> DecodeRows(const std::vector<int>& rows,
                                 const std::vector<int>& columns) const;
    void DrawRows(QImage& canvas, const QRect& target, const QRect& visible) const;

    // The colour drawn at cell (column, row) of a picture drawn at size drawn,
    // laid over background.
    QRgb DrawnColour(int column, int row, const QSize& drawn, QRgb background) const;

    QImage FImage;
    bool FOneBit = false;
    // A JPEG, PNG or BMP kept as stored (a BMP file open, so that the bytes
    // drawn are those checked, whatever becomes of its name; a JPEG's or
    // PNG's mapped into FEncoded), decoded row by row when drawn. FFile is
    // destroyed first: FEncoded never owns mapped bytes.
    TCodec FCodec = TCodec::None;
    QByteArray FEncoded;
    std::unique_ptr<QFile> FFile;
    RasterRows::THeader FHeader;
    RasterRows::TBmpLayout FBmp;
    QString FExtension;
    QString FFileName;
    std::unique_ptr<TMetafile> FMetafile;
    std::unique_ptr<TSvgPicture> FSvg;
};
