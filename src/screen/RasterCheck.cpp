#include "RasterCheck.h"

#include "TAppError.h"

#include <QtEndian>
#include <cstdint>
#include <zlib.h>

namespace {

uint32_t LittleEndian32(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<quint32>(bytes.constData() + offset);
}

uint16_t LittleEndian16(const QByteArray& bytes, int offset) {
    return qFromLittleEndian<quint16>(bytes.constData() + offset);
}

uint32_t BigEndian32(const QByteArray& bytes, qint64 offset) {
    return qFromBigEndian<quint32>(bytes.constData() + offset);
}

// PNG's chunk CRC is zlib's CRC-32; a chunk is below 2^31 bytes.
uint32_t Crc32(const char* data, qint64 length) {
    return uint32_t(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data), uInt(length)));
}

[[noreturn]] void Damaged(const QString& reason) { throw TAppError(reason); }

} // namespace

namespace RasterCheck {

void CheckBmpLength(const QByteArray& bytes, qint64 fileSize) {
    constexpr int FileHeader = 14;
    constexpr int InfoHeader = 40;
    static_assert(FileHeader + InfoHeader == BmpHeaderBytes);
    // Older core headers and compressed pictures are left to the decoder.
    if (bytes.size() < FileHeader + InfoHeader || LittleEndian32(bytes, FileHeader) < InfoHeader)
        return;
    const uint32_t compression = LittleEndian32(bytes, FileHeader + 16);
    if (compression != 0 && compression != 3)
        return;
    const qint64 width = qint32(LittleEndian32(bytes, FileHeader + 4));
    const qint64 height = qint32(LittleEndian32(bytes, FileHeader + 8));
    const qint64 bitsPerPixel = LittleEndian16(bytes, FileHeader + 14);
    if (width <= 0 || height == 0 || bitsPerPixel == 0 || bitsPerPixel > 32)
        return;
    const qint64 rowBytes = ((width * bitsPerPixel + 31) / 32) * 4;
    // A row longer than the file would overflow the product below.
    const qint64 rows = height < 0 ? -height : height;
    const qint64 needed = qint64(LittleEndian32(bytes, 10)) + (rowBytes > fileSize ? rowBytes : rowBytes * rows);
    if (fileSize < needed)
        Damaged(QStringLiteral("the file is cut short: %1 of %2 bytes").arg(fileSize).arg(needed));
}

void CheckPngChunks(const QByteArray& bytes) {
    static const QByteArray Signature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.startsWith(Signature))
        Damaged(QStringLiteral("no PNG signature"));
    qint64 offset = Signature.size();
    while (true) {
        if (bytes.size() - offset < 12)
            Damaged(QStringLiteral("the file is cut short before its end chunk"));
        const qint64 length = BigEndian32(bytes, offset);
        if (length > bytes.size() - offset - 12)
            Damaged(QStringLiteral("a chunk is cut short"));
        const char* typeAndData = bytes.constData() + offset + 4;
        if (Crc32(typeAndData, length + 4) != BigEndian32(bytes, offset + 8 + length))
            Damaged(QStringLiteral("chunk \"%1\" has a wrong checksum")
                        .arg(QString::fromLatin1(typeAndData, 4).toHtmlEscaped()));
        if (QByteArray(typeAndData, 4) == "IEND")
            return;
        offset += length + 12;
    }
}

} // namespace RasterCheck
