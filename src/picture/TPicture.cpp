#include "TPicture.h"

#include "IconDirectory.h"
#include "PictureContents.h"
#include "RasterCheck.h"
#include "TAppError.h"
#include "TDecoderMessages.h"
#include "TMetafile.h"
#include "TOperationCancelled.h"
#include "TSvgPicture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <functional>

#include <algorithm>

namespace {

// 256 megapixels: a 1 GiB picture at four bytes a pixel.
qint64 GPixelLimit = qint64(256) * 1024 * 1024;
// A progressive 24-megapixel JPEG holds about 72 MB of coefficients.
qint64 GDecodeMemoryLimit = qint64(256) * 1024 * 1024;
constexpr qint64 Megabyte = 1024 * 1024;

// Files are read whole; real pictures are far below these.
constexpr qint64 MaxMetafileBytes = qint64(256) * 1024 * 1024;
constexpr qint64 MaxFileBytes = qint64(1024) * 1024 * 1024;

bool IsMetafileExtension(const QString& extension) {
    return extension == QLatin1String("wmf") || extension == QLatin1String("emf");
}

bool IsSvgExtension(const QString& extension) {
    return extension == QLatin1String("svg") || extension == QLatin1String("svgz");
}

// Pictures decoded from the whole file held in memory.
bool IsVectorExtension(const QString& extension) {
    return IsMetafileExtension(extension) || IsSvgExtension(extension);
}

QByteArray RasterFormatFor(const QString& extension) {
    if (extension == QLatin1String("bmp"))
        return "bmp";
    if (extension == QLatin1String("ico"))
        return "ico";
    if (extension == QLatin1String("png"))
        return "png";
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg"))
        return "jpeg";
    return {};
}

QString CheckedExtension(const QString& extension) {
    if (extension.isEmpty())
        throw TAppError(QCoreApplication::translate(
                            "TPicture",
                            "The type of a picture is taken from its file name's extension, and "
                            "this name has none (supported: %1)")
                            .arg(TPicture::Extensions().join(QStringLiteral(", "))));
    const QString lower = extension.toLower();
    if (!TPicture::Extensions().contains(lower))
        throw TAppError(QCoreApplication::translate(
                            "TPicture", "Pictures of type \"%1\" are not supported (supported: %2)")
                            .arg(extension, TPicture::Extensions().join(QStringLiteral(", "))));
    return lower;
}

void CheckPixelCount(const QSize& size, const QString& extension) {
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > TPicture::PixelLimit())
        throw TAppError(
            QCoreApplication::translate(
                "TPicture", "The %1 picture is too large (%2x%3 pixels, at most %4 pixels)")
                .arg(extension)
                .arg(size.width())
                .arg(size.height())
                .arg(TPicture::PixelLimit()));
}

void CheckDecodeMemory(qint64 bytes, const QString& extension) {
    if (bytes <= TPicture::DecodeMemoryLimit())
        return;
    throw TDecodeMemoryError(
        QCoreApplication::translate(
            "TPicture", "The %1 picture needs %2 MB to decode, more than the limit of %3 MB")
            .arg(extension)
            .arg((bytes + Megabyte - 1) / Megabyte)
            .arg(TPicture::DecodeMemoryLimit() / Megabyte));
}

// The refusal of a damaged picture, naming the file when it is given. A
// memory refusal is not damage: it keeps its words and its kind.
[[noreturn]] void ThrowDamaged(const QString& extension, const TAppError& reason,
                               const QString& fileName = QString()) {
    QString message = dynamic_cast<const TDecodeMemoryError*>(&reason)
                          ? reason.Message()
                          : QCoreApplication::translate("TPicture", "Damaged %1 picture (%2)")
                                .arg(extension, reason.Message());
    if (!fileName.isEmpty())
        message = QCoreApplication::translate("TPicture", "Cannot load the picture \"%1\": %2")
                      .arg(fileName, message);
    ThrowKeepingKind(reason, message);
}

// The indices sorted, each once.
std::vector<int> SortedOnce(std::vector<int> indices) {
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

// Pictures read row by row with our own decoders.
bool IsRowExtension(const QString& extension) {
    const QByteArray format = RasterFormatFor(extension);
    return format == "jpeg" || format == "png";
}

// Decodes BMPs and icons in the format the extension names, never guessing
// from the contents; the size is checked from the header before any pixel
// is decoded. JPEGs and PNGs have decoders of their own (RasterRows).
QImage DecodeRaster(QIODevice& device, const QString& extension) {
    QImageReader reader(&device, RasterFormatFor(extension));
    reader.setAutoDetectImageFormat(false);
    const qint64 limitMegabytes = TPicture::PixelLimit() * 4 / (1024 * 1024) + 1;
    QImageReader::setAllocationLimit(int(qMin<qint64>(limitMegabytes, 2047)));
    if (!reader.canRead())
        throw TAppError(
            QCoreApplication::translate("TPicture", "Not a valid %1 picture").arg(extension));
    if (extension == QLatin1String("ico"))
        reader.jumpToImage(IconDirectory::LargestImage(device));
    const QSize size = reader.size();
    if (size.isValid())
        CheckPixelCount(size, extension);
    QImage image;
    // Qt's decoders warn about damage they pass over; the checks before
    // have refused what matters.
    const TDecoderMessages messages;
    const bool read = reader.read(&image) && !image.isNull();
    if (!read)
        throw TAppError(QCoreApplication::translate("TPicture", "Damaged %1 picture (%2)")
                            .arg(extension, reader.errorString()));
    CheckPixelCount(image.size(), extension);
    return image;
}

// Runs check, its refusal becoming one of a damaged picture.
void AsDamage(const QString& extension, const std::function<void()>& check) {
    try {
        check();
    } catch (const TOperationCancelled&) {
        throw;
    } catch (const TAppError& error) {
        ThrowDamaged(extension, error);
    }
}

// A BMP's headers: its pixel rows must be in the file, and too large a
// picture is refused before its pixels are decoded.
void CheckBmpHeader(QIODevice& device, const QString& extension) {
    const QByteArray header = device.peek(RasterCheck::BmpHeaderBytes);
    AsDamage(extension, [&] {
        RasterCheck::CheckBmpHeaderWhole(device.peek(RasterCheck::BmpLongestHeaderBytes),
                                         device.size());
        RasterCheck::CheckBmpLength(header, device.size());
    });
    const QSize size = RasterCheck::BmpSize(header);
    if (size.isValid())
        CheckPixelCount(size, extension);
}

// Reads only what the check needs, so a large file is not held in memory
// beside the picture it decodes to; leaves the device at its start.
void CheckIntegrity(QIODevice& device, const QString& extension) {
    const QByteArray format = RasterFormatFor(extension);
    if (format == "bmp") {
        CheckBmpHeader(device, extension);
        AsDamage(extension, [&] { RasterCheck::CheckBmpRle(device); });
    }
    try {
        if (format == "ico") {
            // libpng would print its complaints about an icon's PNG image.
            for (const QByteArray& png : RasterCheck::IcoPngImages(device.readAll())) {
                RasterCheck::CheckPngChunks(png);
                const QSize size = RasterCheck::PngSize(png);
                if (size.isValid())
                    CheckPixelCount(size, extension);
                RasterCheck::CheckPngDecodes(png);
            }
        }
    } catch (const TOperationCancelled&) {
        throw;
    } catch (const TAppError& error) {
        ThrowDamaged(extension, error);
    }
    device.seek(0);
}

// A picture of another supported format under this extension: the loader
// decodes by extension, so the user is told to rename it.
void CheckNotMisnamed(const QByteArray& head, const QString& extension, const QString& shownName) {
    const QString kind = PictureContents::Kind(head);
    if (kind.isEmpty() || PictureContents::Matches(kind, extension))
        return;
    throw TAppError(QCoreApplication::translate("TPicture", "%1 is %2 picture; rename it to .%3")
                        .arg(shownName, PictureContents::WithArticle(kind), kind));
}

// Loads what the file name cannot tell: says where the type comes from and,
// when the contents show it, which name would do.
QString NoExtensionMessage(const QString& fileName) {
    QString message =
        QCoreApplication::translate(
            "TPicture", "Cannot load the picture \"%1\": the type of a picture is taken from its "
                        "file name's extension, and this name has none (supported: %2)")
            .arg(fileName, TPicture::Extensions().join(QStringLiteral(", ")));
    QFile file(fileName);
    if (QFileInfo(fileName).isFile() && file.open(QIODevice::ReadOnly)) {
        const QString kind = PictureContents::Kind(file.read(PictureContents::HeadBytes));
        if (!kind.isEmpty())
            message +=
                QCoreApplication::translate("TPicture",
                                            "; it holds %1 picture, so rename it to %2.%3")
                    .arg(PictureContents::WithArticle(kind), QFileInfo(fileName).fileName(), kind);
    }
    return message;
}

TMetafile LoadMetafile(const QByteArray& bytes, const QString& extension) {
    if (bytes.size() > MaxMetafileBytes)
        throw TAppError(
            QCoreApplication::translate("TPicture", "The metafile is too large (%1 bytes)")
                .arg(bytes.size()));
    return TMetafile::Load(bytes, extension);
}

// The source column (or row) whose centre is nearest to the centre of
// target cell index out of count cells spanning sourceCount pixels.
int NearestSource(int index, int count, int sourceCount) {
    return int((qint64(2 * index + 1) * sourceCount) / (qint64(2) * count));
}

// The source pixels merged into target cell index when shrinking; when
// enlarging, the one nearest pixel, as for pictures of more bits.
struct TSpan {
    int First;
    int Last; // exclusive
};

TSpan MergedSpan(int index, int count, int sourceCount) {
    if (count >= sourceCount) {
        const int nearest = NearestSource(index, count, sourceCount);
        return {nearest, nearest + 1};
    }
    const int first = int(qint64(index) * sourceCount / count);
    const int last = int(qint64(index + 1) * sourceCount / count);
    return {first, last};
}

QRgb Over(QRgb top, QRgb bottom) {
    const int alpha = qAlpha(top);
    if (alpha == 255)
        return top;
    auto mix = [alpha](int a, int b) { return (a * alpha + b * (255 - alpha) + 127) / 255; };
    return qRgb(mix(qRed(top), qRed(bottom)), mix(qGreen(top), qGreen(bottom)),
                mix(qBlue(top), qBlue(bottom)));
}

// Which of the two indices of a Format_Mono image occur in a block.
unsigned IndicesInBlock(const QImage& image, TSpan columns, TSpan rows) {
    unsigned seen = 0;
    for (int y = rows.First; y < rows.Last && seen != 3; ++y) {
        const uchar* line = image.constScanLine(y);
        for (int x = columns.First; x < columns.Last && seen != 3; ++x)
            seen |= 1u << ((line[x >> 3] >> (7 - (x & 7))) & 1);
    }
    return seen;
}

// Black against white is decided on the colours as they show over the
// background: a transparent entry counts as the background, so an opaque
// black merged with a transparent white stays black.
QRgb AndOfIndices(const QImage& image, unsigned seen, QRgb background) {
    QRgb colour = 0xFFFFFFFFu;
    for (int index = 0; index < 2; ++index)
        if (seen & (1u << index))
            colour &=
                Over(index < image.colorCount() ? image.color(index) : qRgb(0, 0, 0), background);
    return colour;
}

} // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;
TPicture::TPicture(TPicture&&) noexcept = default;
TPicture& TPicture::operator=(TPicture&&) noexcept = default;

QStringList TPicture::Extensions() {
    return {QStringLiteral("bmp"),  QStringLiteral("wmf"), QStringLiteral("emf"),
            QStringLiteral("ico"),  QStringLiteral("png"), QStringLiteral("jpg"),
            QStringLiteral("jpeg"), QStringLiteral("svg"), QStringLiteral("svgz")};
}

qint64 TPicture::PixelLimit() {
    return GPixelLimit;
}
void TPicture::SetPixelLimit(qint64 pixels) {
    GPixelLimit = pixels;
}
qint64 TPicture::DecodeMemoryLimit() {
    return GDecodeMemoryLimit;
}
void TPicture::SetDecodeMemoryLimit(qint64 bytes) {
    GDecodeMemoryLimit = bytes;
}

bool TPicture::BmpByRows(QIODevice& device, TPicture& picture, TDataCheck check) {
    const QString extension = QStringLiteral("bmp");
    const QByteArray header = device.peek(RasterCheck::BmpHeaderBytes);
    CheckBmpHeader(device, extension);
    RasterRows::TBmpLayout layout;
    bool byRows = false;
    AsDamage(extension, [&] { byRows = RasterRows::BmpLayout(device, layout); });
    if (!byRows) {
        device.seek(0);
        return false;
    }
    CheckPixelCount(layout.Size, extension);
    AsDamage(extension, [&] {
        RasterCheck::CheckBmpRleLength(header, device.size());
        // A run-length stream is checked whole as it is drawn anyway.
        if (layout.Coding == RasterRows::TBmpCoding::Uncompressed || check == TDataCheck::OnLoad)
            RasterRows::CheckBmpPixels(device, layout);
    });
    picture.FCodec = TCodec::Bmp;
    picture.FBmp = layout;
    picture.FHeader.Stored = layout.Size;
    picture.FExtension = extension;
    return true;
}

std::vector<QRgb> TPicture::DecodeRows(const std::vector<int>& rows,
                                       const std::vector<int>& columns) const {
    if (FCodec == TCodec::Jpeg)
        return RasterRows::JpegRows(FEncoded, rows);
    if (FCodec == TCodec::Png)
        return RasterRows::PngRows(FEncoded, rows);
    if (FFile)
        return RasterRows::BmpRows(*FFile, FBmp, rows, columns);
    QByteArray shared(FEncoded);
    QBuffer buffer(&shared);
    buffer.open(QIODevice::ReadOnly);
    return RasterRows::BmpRows(buffer, FBmp, rows, columns);
}

TPicture TPicture::LoadRows(const QByteArray& bytes, const QString& extension, TDataCheck check) {
    const bool jpeg = RasterFormatFor(extension) == "jpeg";
    TPicture picture;
    picture.FExtension = extension;
    try {
        if (jpeg)
            RasterCheck::CheckJpegEnd(bytes);
        picture.FHeader = jpeg ? RasterRows::JpegHeader(bytes) : RasterRows::PngHeader(bytes);
    } catch (const TAppError& error) {
        ThrowDamaged(extension, error);
    }
    // Too large a picture is refused before anything is decoded.
    CheckPixelCount(picture.FHeader.Stored, extension);
    CheckDecodeMemory(picture.FHeader.WholeImageBytes, extension);
    try {
        if (picture.FHeader.OneBit) {
            picture.FImage = RasterRows::PngOneBit(bytes);
            picture.FOneBit = true;
            return picture;
        }
        if (check == TDataCheck::OnLoad)
            jpeg ? RasterRows::JpegRows(bytes, {}) : RasterRows::PngRows(bytes, {});
    } catch (const TAppError& error) {
        ThrowDamaged(extension, error);
    }
    picture.FCodec = jpeg ? TCodec::Jpeg : TCodec::Png;
    picture.FEncoded = bytes;
    return picture;
}

TPicture TPicture::FromImage(const QImage& image) {
    TPicture picture;
    picture.FOneBit = image.depth() == 1;
    // Mono and MonoLSB differ only in bit order; one layout keeps the AND
    // shrink simple.
    picture.FImage = picture.FOneBit ? image.convertToFormat(QImage::Format_Mono) : image;
    return picture;
}

TPicture TPicture::LoadFromBytes(const QByteArray& bytes, const QString& extension) {
    const QString format = CheckedExtension(extension);
    CheckNotMisnamed(bytes.left(PictureContents::HeadBytes), format,
                     QCoreApplication::translate("TPicture", "The file"));
    TPicture picture;
    if (IsSvgExtension(format)) {
        picture.FSvg = std::make_unique<TSvgPicture>(
            TSvgPicture::Load(bytes, format == QLatin1String("svgz"), PixelLimit()));
        return picture;
    }
    if (IsMetafileExtension(format)) {
        picture.FMetafile = std::make_unique<TMetafile>(LoadMetafile(bytes, format));
        return picture;
    }
    if (IsRowExtension(format))
        return LoadRows(bytes, format, TDataCheck::OnLoad);
    QByteArray shared(bytes);
    QBuffer buffer(&shared);
    buffer.open(QIODevice::ReadOnly);
    if (format == QLatin1String("bmp") && BmpByRows(buffer, picture, TDataCheck::OnLoad)) {
        picture.FEncoded = bytes;
        return picture;
    }
    CheckIntegrity(buffer, format);
    return FromImage(DecodeRaster(buffer, format));
}

TPicture TPicture::LoadFromFile(const QString& fileName, TDataCheck check) {
    const QFileInfo info(fileName);
    if (info.suffix().isEmpty())
        throw TAppError(NoExtensionMessage(fileName));
    const QString format = CheckedExtension(info.suffix());
    // Opening a pipe or a device could block for ever; a folder reads as nothing.
    if (info.exists() && !info.isFile())
        throw TAppError(QCoreApplication::translate(
                            "TPicture", "Cannot open the picture \"%1\": it is not a regular file")
                            .arg(fileName));
    auto opened = std::make_unique<QFile>(fileName);
    QFile& file = *opened;
    if (!file.open(QIODevice::ReadOnly))
        throw TAppError(
            QCoreApplication::translate("TPicture", "Cannot open the picture \"%1\": %2")
                .arg(fileName, file.errorString()));
    try {
        // A compressed file is far smaller than the picture it decodes to.
        if (file.size() > MaxFileBytes)
            throw TAppError(
                QCoreApplication::translate("TPicture", "The file is too large (%1 bytes)")
                    .arg(file.size()));
        if (file.size() == 0)
            throw TAppError(QCoreApplication::translate("TPicture", "the file is empty"));
        CheckNotMisnamed(file.peek(PictureContents::HeadBytes), format, info.fileName());
        if (IsVectorExtension(format))
            return LoadFromBytes(file.readAll(), format);
        if (IsRowExtension(format)) {
            // Mapped rather than read: a large file costs neither a copy nor
            // fresh pages (a fifth of a large PNG's time). The picture keeps
            // the file, and with it the mapping, for as long as it lives.
            uchar* mapped = file.map(0, file.size());
            TPicture picture = LoadRows(
                mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), file.size())
                       : file.readAll(),
                format, check);
            picture.FFileName = fileName;
            if (mapped)
                picture.FFile = std::move(opened);
            return picture;
        }
        TPicture picture;
        if (format == QLatin1String("bmp") && BmpByRows(file, picture, check)) {
            picture.FFileName = fileName;
            picture.FFile = std::move(opened);
            return picture;
        }
        // Decoded straight from the file: memory stays at one decoded picture.
        CheckIntegrity(file, format);
        return FromImage(DecodeRaster(file, format));
    } catch (const TOperationCancelled&) {
        throw;
    } catch (const TAppError& error) {
        ThrowKeepingKind(
            error, QCoreApplication::translate("TPicture", "Cannot load the picture \"%1\": %2")
                       .arg(fileName, error.Message()));
    }
}

void TPicture::CheckData() const {
    if (FCodec == TCodec::None)
        return;
    try {
        // Decoding no rows reads and checks the whole file.
        DecodeRows({}, {});
    } catch (const TAppError& error) {
        ThrowDamaged(FExtension, error, FFileName);
    }
}

int TPicture::Width() const {
    if (FCodec != TCodec::None)
        return RasterRows::IsTransposed(FHeader.Orientation) ? FHeader.Stored.height()
                                                             : FHeader.Stored.width();
    return FMetafile ? FMetafile->Width() : FSvg ? FSvg->Width() : FImage.width();
}
int TPicture::Height() const {
    if (FCodec != TCodec::None)
        return RasterRows::IsTransposed(FHeader.Orientation) ? FHeader.Stored.width()
                                                             : FHeader.Stored.height();
    return FMetafile ? FMetafile->Height() : FSvg ? FSvg->Height() : FImage.height();
}
bool TPicture::IsMetafile() const {
    return bool(FMetafile);
}

void TPicture::StretchDraw(QImage& canvas, const QRect& target) const {
    if (canvas.format() != QImage::Format_RGB32)
        canvas = canvas.convertToFormat(QImage::Format_RGB32);
    const QRect visible = target.intersected(canvas.rect());
    if (visible.isEmpty())
        return;
    if (FMetafile) {
        QPainter painter(&canvas);
        painter.setClipRect(visible);
        FMetafile->Play(painter, target);
        return;
    }
    if (FSvg) {
        FSvg->Draw(canvas, target, visible);
        return;
    }
    if (FCodec != TCodec::None) {
        DrawRows(canvas, target, visible);
        return;
    }
    if (FImage.isNull())
        return;
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        for (int x = visible.left(); x <= visible.right(); ++x)
            line[x] = DrawnColour(x - target.left(), y - target.top(), target.size(), line[x]);
    }
}

// Nearest-pixel sampling reads one source row per target row (one column
// per target row when the picture is turned a quarter): only those rows are
// decoded, and the whole file is checked on the way.
void TPicture::DrawRows(QImage& canvas, const QRect& target, const QRect& visible) const {
    const QSize shown(Width(), Height());
    const RasterRows::TOrientation orientation = FHeader.Orientation;
    const QSize stored = FHeader.Stored;
    std::vector<int> columns;
    std::vector<int> rows;
    for (int x = visible.left(); x <= visible.right(); ++x)
        columns.push_back(NearestSource(x - target.left(), target.width(), shown.width()));
    for (int y = visible.top(); y <= visible.bottom(); ++y)
        rows.push_back(NearestSource(y - target.top(), target.height(), shown.height()));
    std::vector<int> wanted;
    if (RasterRows::IsTransposed(orientation))
        for (int column : columns)
            wanted.push_back(RasterRows::StoredPoint(orientation, stored, column, 0).y());
    else
        for (int row : rows)
            wanted.push_back(RasterRows::StoredPoint(orientation, stored, 0, row).y());
    wanted = SortedOnce(std::move(wanted));
    // A BMP (never turned) is decoded only in the columns drawn, so that a
    // very wide one costs what is drawn of it.
    const std::vector<int> wantedColumns =
        FCodec == TCodec::Bmp ? SortedOnce(columns) : std::vector<int>();
    std::vector<QRgb> pixels;
    try {
        pixels = DecodeRows(wanted, wantedColumns);
    } catch (const TAppError& error) {
        ThrowDamaged(FExtension, error, FFileName);
    }
    const size_t width = wantedColumns.empty() ? size_t(stored.width()) : wantedColumns.size();
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        for (int x = visible.left(); x <= visible.right(); ++x) {
            const QPoint at =
                RasterRows::StoredPoint(orientation, stored, columns[size_t(x - visible.left())],
                                        rows[size_t(y - visible.top())]);
            const size_t index =
                size_t(std::lower_bound(wanted.begin(), wanted.end(), at.y()) - wanted.begin());
            const size_t column =
                wantedColumns.empty()
                    ? size_t(at.x())
                    : size_t(std::lower_bound(wantedColumns.begin(), wantedColumns.end(), at.x()) -
                             wantedColumns.begin());
            line[x] = Over(pixels[index * width + column], line[x]);
        }
    }
}

QRgb TPicture::DrawnColour(int column, int row, const QSize& drawn, QRgb background) const {
    if (FOneBit) {
        const TSpan columns = MergedSpan(column, drawn.width(), FImage.width());
        const TSpan rows = MergedSpan(row, drawn.height(), FImage.height());
        return AndOfIndices(FImage, IndicesInBlock(FImage, columns, rows), background);
    }
    return Over(FImage.pixel(NearestSource(column, drawn.width(), FImage.width()),
                             NearestSource(row, drawn.height(), FImage.height())),
                background);
}
