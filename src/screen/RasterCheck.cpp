#include "RasterCheck.h"

#include "TAppError.h"

#include <array>
#include <cstdint>

namespace {

uint32_t LittleEndian32(const QByteArray& bytes, int offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | uint8_t(bytes[offset + i]);
    return value;
}

uint16_t LittleEndian16(const QByteArray& bytes, int offset) {
    return uint16_t(uint8_t(bytes[offset]) | (uint8_t(bytes[offset + 1]) << 8));
}

uint32_t BigEndian32(const QByteArray& bytes, qint64 offset) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | uint8_t(bytes[int(offset + i)]);
    return value;
}

const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> entries{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
        return entries;
    }();
    return table;
}

uint32_t Crc32(const char* data, qint64 length) {
    const std::array<uint32_t, 256>& table = CrcTable();
    uint32_t crc = 0xFFFFFFFFu;
    for (qint64 i = 0; i < length; ++i)
        crc = table[(crc ^ uint8_t(data[i])) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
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
