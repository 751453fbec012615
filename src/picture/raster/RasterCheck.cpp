/*
 * Checks the raw bytes of BMP, JPEG, PNG and icon files and throws TAppError through Damaged with
 * a translated reason when they fall short. The BMP checks read little-endian fields at fixed
 * offsets of the 14-byte file header and the info header that follows it. CheckBmpHeaderWhole,
 * CheckBmpLength and CheckBmpRleLength each work out the bytes the file needs and hand any
 * shortfall to BmpMissingBytes, which words the failure. The JPEG and PNG checks walk segments or
 * chunks in memory, and JpegEndsWhole and PngEndsWhole pick between a "cut short" reason and a
 * "damaged length" reason.
 */
#include "RasterCheck.h"

#include "TAppError.h"
#include "TChunkReader.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QtEndian>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <zlib.h>

namespace {

// No bound check here: every caller first checks that offset plus 4 lies within bytes, as the 16-
// and big-endian readers below also require.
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
    return uint32_t(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data), uInt(length)));
}

// Every refusal in this file ends here; it never returns.
[[noreturn]] void Damaged(const QString& reason) {
    throw TAppError(reason);
}

} // namespace

namespace RasterCheck {

void BmpMissingBytes(const QByteArray& header, qint64 fileSize, qint64 needed) {
    // The file size the header records sits at offset 2 and needs 6 bytes. For a 1000-byte file
    // whose pixels need 1500: a recorded 1500 means the file lost its tail (cut short); a recorded
    // 1000 means the file is as long as it claims, so the header's sizes are wrong. A missing or
    // zero record counts as cut short.
    const qint64 recorded = header.size() >= 6 ? qint64(LittleEndian32(header, 2)) : 0;
    if (recorded == 0 || fileSize < recorded)
        Damaged(QCoreApplication::translate("RasterCheck", "the file is cut short: %1 of %2 bytes")
                    .arg(fileSize)
                    .arg(needed));
    Damaged(QCoreApplication::translate(
                "RasterCheck", "the header is damaged: its pixels need %1 bytes, the file has %2 "
                               "as its header says")
                .arg(needed)
                .arg(fileSize));
}

void CheckBmpHeaderWhole(const QByteArray& head, qint64 fileSize) {
    static const QByteArray Signature("BM");
    constexpr int SizeFieldBytes = 4;
    constexpr qint64 Os2InfoHeaderBytes = 64;
    constexpr qint64 V4HeaderBytes = 108;
    constexpr qint64 V5HeaderBytes = 124;
    constexpr qint64 MaskBytes = 12;
    constexpr uint32_t BitFields = 3;
    // A head shorter than "BM" is still checked when it is a prefix of it (a lone 'B'), since the
    // file may simply stop there; any other start is not a BMP and passes.
    if (head.size() < Signature.size() ? !Signature.startsWith(head) : !head.startsWith(Signature))
        return;
    // 18 bytes, the file header plus the info header's own size field: a file shorter than that is
    // refused before its header size can be read.
    qint64 needed = BmpFileHeaderBytes + SizeFieldBytes;
    if (head.size() >= needed) {
        const qint64 infoBytes = LittleEndian32(head, BmpFileHeaderBytes);
        // Other sizes are refused by the decoder as they are.
        if (infoBytes != BmpCoreHeaderBytes && infoBytes != BmpInfoHeaderBytes &&
            infoBytes != Os2InfoHeaderBytes && infoBytes != V4HeaderBytes &&
            infoBytes != V5HeaderBytes)
            return;
        // For example a 40-byte info header needs 54 bytes, and with compression 3 (bit fields, at
        // offset 30) its 12 mask bytes raise that to 66.
        needed = BmpFileHeaderBytes + infoBytes;
        if (head.size() >= needed && infoBytes == BmpInfoHeaderBytes &&
            LittleEndian32(head, BmpFileHeaderBytes + 16) == BitFields)
            needed += MaskBytes;
    }
    if (fileSize < needed)
        BmpMissingBytes(head, fileSize, needed);
}

void CheckBmpLength(const QByteArray& bytes, qint64 fileSize) {
    qint64 width = 0;
    qint64 height = 0;
    qint64 bitsPerPixel = 0;
    if (bytes.size() >= BmpFileHeaderBytes + BmpCoreHeaderBytes &&
        LittleEndian32(bytes, BmpFileHeaderBytes) == BmpCoreHeaderBytes) {
        // OS/2 core header: signed 16-bit sizes (below 0: top-down), never
        // compressed.
        width = int16_t(LittleEndian16(bytes, BmpFileHeaderBytes + 4));
        // A negative core height marks a top-down picture; only its magnitude counts below.
        height = int16_t(LittleEndian16(bytes, BmpFileHeaderBytes + 6));
        bitsPerPixel = LittleEndian16(bytes, BmpFileHeaderBytes + 10);
    } else {
        // Compressed pictures are checked by CheckBmpRle or left to the decoder.
        if (bytes.size() < BmpHeaderBytes ||
            LittleEndian32(bytes, BmpFileHeaderBytes) < BmpInfoHeaderBytes)
            return;
        const uint32_t compression = LittleEndian32(bytes, BmpFileHeaderBytes + 16);
        if (compression != 0 && compression != 3)
            return;
        // Read as signed 32-bit, then widened, so negating a height cannot overflow.
        width = qint32(LittleEndian32(bytes, BmpFileHeaderBytes + 4));
        height = qint32(LittleEndian32(bytes, BmpFileHeaderBytes + 8));
        bitsPerPixel = LittleEndian16(bytes, BmpFileHeaderBytes + 14);
    }
    // Sizes the decoder will refuse anyway are left to it.
    if (width <= 0 || height == 0 || bitsPerPixel == 0 || bitsPerPixel > 32)
        return;
    // Rows are padded to 4 bytes: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12 bytes.
    const qint64 rowBytes = ((width * bitsPerPixel + 31) / 32) * 4;
    // A row longer than the file would overflow the product below.
    const qint64 rows = height < 0 ? -height : height;
    // The pixel data starts at the offset stored at byte 10; with 54 and two 12-byte rows the file
    // needs 78 bytes. A single row longer than the file already makes needed exceed fileSize, so
    // the refusal is the same without the multiplication.
    const qint64 needed =
        qint64(LittleEndian32(bytes, 10)) + (rowBytes > fileSize ? rowBytes : rowBytes * rows);
    if (fileSize < needed)
        BmpMissingBytes(bytes, fileSize, needed);
}

QSize BmpSize(const QByteArray& bytes) {
    if (bytes.size() < BmpFileHeaderBytes + BmpCoreHeaderBytes)
        return QSize();
    const uint32_t headerSize = LittleEndian32(bytes, BmpFileHeaderBytes);
    if (headerSize == BmpCoreHeaderBytes) {
        const int width = int16_t(LittleEndian16(bytes, BmpFileHeaderBytes + 4));
        const int height = int16_t(LittleEndian16(bytes, BmpFileHeaderBytes + 6));
        if (width <= 0 || height == 0)
            return QSize();
        // Top-down (negative) heights are returned as positive sizes.
        return QSize(width, height < 0 ? -height : height);
    }
    // Headers between 12 and 40 bytes give no size.
    if (headerSize < BmpInfoHeaderBytes || bytes.size() < BmpHeaderBytes)
        return QSize();
    const qint64 width = qint32(LittleEndian32(bytes, BmpFileHeaderBytes + 4));
    const qint64 height = qint32(LittleEndian32(bytes, BmpFileHeaderBytes + 8));
    // INT_MIN has no positive counterpart; the decoder refuses it.
    if (width <= 0 || height == 0 || height == INT_MIN)
        return QSize();
    return QSize(int(width), int(height < 0 ? -height : height));
}

int BmpBitsPerPixel(const QByteArray& bytes) {
    if (bytes.size() < BmpFileHeaderBytes + BmpCoreHeaderBytes)
        return 0;
    const uint32_t headerSize = LittleEndian32(bytes, BmpFileHeaderBytes);
    if (headerSize == BmpCoreHeaderBytes)
        return LittleEndian16(bytes, BmpFileHeaderBytes + 10);
    if (headerSize < BmpInfoHeaderBytes || bytes.size() < BmpHeaderBytes)
        return 0;
    return LittleEndian16(bytes, BmpFileHeaderBytes + 14);
}

bool IsBmpRle(const QByteArray& bytes) {
    constexpr int FileHeader = 14;
    // Compression sits at offset 30 of the file; 1 is 8-bit and 2 is 4-bit run-length, which
    // CheckBmpRle reads as "four".
    if (bytes.size() < BmpHeaderBytes || LittleEndian32(bytes, FileHeader) < 40)
        return false;
    const uint32_t compression = LittleEndian32(bytes, FileHeader + 16);
    return compression == 1 || compression == 2;
}

void CheckBmpRleLength(const QByteArray& header, qint64 fileSize) {
    if (!IsBmpRle(header))
        return;
    const qint64 offset = LittleEndian32(header, 10);
    // The header's image byte count at offset 34; both values fit in qint64, so the sum cannot
    // overflow.
    const qint64 imageBytes = LittleEndian32(header, 34);
    if (offset + imageBytes > fileSize)
        BmpMissingBytes(header, fileSize, offset + imageBytes);
}

void CheckBmpRle(QIODevice& device) {
    const QByteArray header = device.peek(BmpHeaderBytes);
    if (!IsBmpRle(header))
        return;
    CheckBmpRleLength(header, device.size());
    const bool four = LittleEndian32(header, 30) == 2;
    TChunkReader in(device, LittleEndian32(header, 10));
    uint8_t count = 0;
    uint8_t code = 0;
    // Codes come in byte pairs; the loop ends early only when the reader runs out, which falls
    // through to the refusal below.
    while (in.Next(count) && in.Next(code)) {
        // A nonzero count is a run of that many pixels; 0 then 0 ends a row.
        if (count != 0 || code == 0)
            continue; // a run, or the end of a row
        if (code == 1)
            return; // end of bitmap
        if (code == 2) {
            if (!in.Read(nullptr, 2)) // a move: two offset bytes
                break;
            continue;
        }
        // The byte count of a literal: with 4-bit pixels code 5 needs 3 bytes, padded to 4; with
        // 8-bit pixels it needs 5, padded to 6.
        const qint64 literal = four ? (code + 1) / 2 : code;
        if (!in.Read(nullptr, literal + (literal & 1))) // literal pixels, padded to 16 bits
            break;
    }
    Damaged(QCoreApplication::translate(
        "RasterCheck", "the file is cut short: its pixels end before the end-of-bitmap code"));
}

void CheckJpegEnd(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    const qint64 size = bytes.size();
    if (size < 2 || data[0] != 0xFF || data[1] != 0xD8)
        return; // not a JPEG at all: the decoder says so
    // The reason is chosen once: a file that ends with its end-of-image marker yet is overrun must
    // have a damaged length.
    const QString cut =
        JpegEndsWhole(bytes)
            ? QCoreApplication::translate(
                  "RasterCheck", "a segment's length is damaged: it runs past the end of the file")
            : QCoreApplication::translate("RasterCheck",
                                          "the file is cut short: no end-of-image marker");
    // Starts after the two start-of-image bytes.
    qint64 at = 2;
    while (true) {
        // Bytes between segments are tolerated, as decoders do.
        while (at < size && data[at] != 0xFF)
            ++at;
        // Runs of 0xFF are fill before a marker byte.
        while (at < size && data[at] == 0xFF)
            ++at;
        if (at >= size)
            Damaged(cut);
        const uint8_t marker = data[at++];
        if (marker == 0xD9)
            return;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a length
        if (at + 2 > size)
            Damaged(cut);
        // The length counts its own two bytes, so adding it to at (which points at them) lands on
        // the next segment: FFE0 0010 moves 16 bytes on.
        const qint64 length = (qint64(data[at]) << 8) | data[at + 1];
        at += length;
        if (at > size)
            Damaged(cut);
        // Only a start-of-scan segment (0xDA) is followed by entropy-coded data.
        if (marker != 0xDA)
            continue;
        // Entropy-coded data runs to the next marker that is neither a
        // stuffed zero nor a restart.
        while (true) {
            const void* next = std::memchr(data + at, 0xFF, size_t(size - at));
            if (!next)
                Damaged(cut);
            at = static_cast<const uint8_t*>(next) - data;
            if (at + 1 >= size)
                Damaged(cut);
            const uint8_t after = data[at + 1];
            if (after == 0x00 || after == 0xFF || (after >= 0xD0 && after <= 0xD7)) {
                // FF FF steps one byte so the second 0xFF is tested as a marker start; a stuffed
                // zero or restart steps past both bytes. On a real marker the outer loop resumes
                // at its 0xFF.
                at += after == 0xFF ? 1 : 2;
                continue;
            }
            break;
        }
    }
}

QList<QByteArray> IcoPngImages(const QByteArray& bytes) {
    QList<QByteArray> images;
    if (bytes.size() < 6)
        return images;
    const int count = LittleEndian16(bytes, 4);
    // The icon directory: count at offset 4, then 16-byte entries after the 6-byte header; entries
    // past the buffer end the loop.
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= bytes.size(); ++i) {
        const qint64 entry = 6 + 16 * i;
        const qint64 length = LittleEndian32(bytes, int(entry + 8));
        const qint64 offset = LittleEndian32(bytes, int(entry + 12));
        if (offset >= bytes.size())
            continue;
        // A length running past the buffer is cut to what is there, so a truncated image is still
        // handed on to be checked.
        const QByteArray image = bytes.mid(offset, qMin<qint64>(length, bytes.size() - offset));
        if (image.startsWith("\x89PNG"))
            images.append(image);
    }
    return images;
}

bool JpegEndsWhole(const QByteArray& bytes) {
    static const QByteArray EndOfImage("\xFF\xD9", 2);
    return bytes.endsWith(EndOfImage);
}

bool PngEndsWhole(const QByteArray& bytes) {
    // An empty end chunk: length 0, its type and its fixed checksum.
    static const QByteArray EndChunk("\0\0\0\0IEND\xAE\x42\x60\x82", 12);
    return bytes.endsWith(EndChunk);
}

QSize PngSize(const QByteArray& bytes) {
    // Signature (8), IHDR length and type (8), then width and height.
    if (bytes.size() < 24 || bytes.mid(12, 4) != "IHDR")
        return QSize();
    const qint64 width = BigEndian32(bytes, 16);
    const qint64 height = BigEndian32(bytes, 20);
    // Either side above INT_MAX gives INT_MAX for both.
    if (width > INT_MAX || height > INT_MAX)
        return QSize(INT_MAX, INT_MAX);
    return QSize(int(width), int(height));
}

void CheckPngChunks(const QByteArray& bytes) {
    static const QByteArray Signature("\x89PNG\r\n\x1a\n", 8);
    if (!bytes.startsWith(Signature))
        Damaged(QCoreApplication::translate("RasterCheck", "no PNG signature"));
    qint64 offset = Signature.size();
    while (true) {
        // Each chunk is a 4-byte length, a 4-byte type, its data and a 4-byte CRC; fewer than 12
        // bytes left means the end chunk was never reached.
        if (bytes.size() - offset < 12)
            Damaged(PngEndsWhole(bytes)
                        ? QCoreApplication::translate("RasterCheck",
                                                      "a chunk's length is damaged: the chunks "
                                                      "miss the end chunk")
                        : QCoreApplication::translate(
                              "RasterCheck", "the file is cut short before its end chunk"));
        const qint64 length = BigEndian32(bytes, offset);
        // Compared by subtraction, so a length near 2^32 cannot overflow the sum.
        if (length > bytes.size() - offset - 12)
            Damaged(PngEndsWhole(bytes)
                        ? QCoreApplication::translate("RasterCheck",
                                                      "a chunk's length is damaged: it runs past "
                                                      "the end of the file")
                        : QCoreApplication::translate("RasterCheck", "a chunk is cut short"));
        const char* typeAndData = bytes.constData() + offset + 4;
        // The CRC covers type and data, not the length field.
        if (Crc32(typeAndData, length + 4) != BigEndian32(bytes, offset + 8 + length))
            Damaged(QCoreApplication::translate("RasterCheck", "chunk \"%1\" has a wrong checksum")
                        .arg(QString::fromLatin1(typeAndData, 4).toHtmlEscaped()));
        if (QByteArray(typeAndData, 4) == "IEND")
            return;
        // Steps over length, type, data and CRC to the next chunk.
        offset += length + 12;
    }
}

} // namespace RasterCheck
