#include "RasterRows.h"

#include "RasterCheck.h"
#include "TAppError.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QtEndian>
#include <array>
#include <climits>

// Mirrors the header rules of Qt's BMP decoder, so that every BMP it reads
// (but one-bit ones) is read here instead, to the same colours (but for
// channels of other than 8 bits, widened to full scale), and every
// one it refuses before allocating its pixels is still refused by it.
namespace {

constexpr qint64 FileHeaderBytes = 14;
constexpr qint32 CoreHeaderBytes = 12; // OS/2: 16-bit sizes, 3-byte colours
constexpr qint32 InfoHeaderBytes = 40;
constexpr qint32 Os2InfoHeaderBytes = 64; // read as its first 40 bytes
constexpr qint32 V4HeaderBytes = 108;     // with the masks inside
constexpr qint32 V5HeaderBytes = 124;
// Uncompressed rows are padded to whole 32-bit words.
constexpr qint64 RowAlignBits = 32;
constexpr qint64 BitsPerByte = 8;
constexpr int CoreColourBytes = 3;
constexpr int InfoColourBytes = 4;
constexpr int MaxColours = 256;
// Qt's decoder refuses pictures of more pixels from the header.
constexpr quint64 DecoderPixelLimit = quint64(16384) * 16384;

// Offsets in the file.
constexpr int DataOffsetAt = 10;
constexpr int InfoSizeAt = 14;
constexpr int WidthAt = 18;
constexpr int InfoHeightAt = 22;
constexpr int InfoPlanesAt = 26;
constexpr int InfoBitsAt = 28;
constexpr int CompressionAt = 30;
constexpr int ColoursUsedAt = 46;
constexpr int RedMaskAt = 54; // then green, blue and alpha
constexpr int MaskFieldBytes = 4;
constexpr int ColourMasks = 3; // red, green and blue only after a shorter header
constexpr int CoreHeightAt = 20;
constexpr int CorePlanesAt = 22;
constexpr int CoreBitsAt = 24;

// The masks in the order they are stored.
enum TMask : size_t { RedMask, GreenMask, BlueMask, AlphaMask, MaskCount };

enum TCompression : qint32 { Uncompressed = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

constexpr quint32 OpaqueAlphaMask = 0xFF000000u;
constexpr quint32 ByteMask = 0xFFu;
constexpr int ByteBits = 8;
// 16-bit pixels without masks: 5 bits each.
constexpr RasterRows::TBmpChannel Red555{0x7C00, 10, 5};
constexpr RasterRows::TBmpChannel Green555{0x03E0, 5, 5};
constexpr RasterRows::TBmpChannel Blue555{0x001F, 0, 5};

quint32 Le32(const QByteArray& bytes, int at) {
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}
qint16 Le16(const QByteArray& bytes, int at) {
    return qFromLittleEndian<qint16>(bytes.constData() + at);
}

QByteArray ReadAt(QIODevice& device, qint64 at, qint64 count) {
    if (!device.seek(at))
        return QByteArray();
    return device.read(count);
}

[[noreturn]] void CutShort() {
    throw TAppError(QCoreApplication::translate("RasterRows", "the file is cut short"));
}

// The channel of a mask; false for a mask of all 32 bits, which Qt refuses.
bool Channel(quint32 mask, RasterRows::TBmpChannel& channel) {
    int shift = 0;
    while (mask && !((mask >> shift) & 1))
        ++shift;
    const quint32 largest = mask >> shift;
    if (largest == UINT_MAX)
        return false;
    int bits = 0;
    while (bits < 32 && (largest >> bits))
        ++bits;
    channel = {mask, shift, bits};
    return true;
}

} // namespace

namespace RasterRows {

bool BmpLayout(QIODevice& device, TBmpLayout& layout) {
    const qint64 fileSize = device.size();
    const QByteArray head = ReadAt(device, 0, FileHeaderBytes + V5HeaderBytes);
    if (head.size() < FileHeaderBytes + CoreHeaderBytes || !head.startsWith("BM"))
        return false;
    const qint32 dataOffset = qint32(Le32(head, DataOffsetAt));
    const qint32 infoBytes = qint32(Le32(head, InfoSizeAt));
    // Headers of other sizes are taken as OS/2 core headers, as Qt does.
    const bool info = infoBytes == InfoHeaderBytes || infoBytes == Os2InfoHeaderBytes ||
                      infoBytes == V4HeaderBytes || infoBytes == V5HeaderBytes;
    const qint64 fieldBytes = !info                        ? CoreHeaderBytes
                              : infoBytes >= V4HeaderBytes ? infoBytes
                                                           : InfoHeaderBytes;
    if (head.size() < FileHeaderBytes + fieldBytes)
        return false;
    qint32 width = 0;
    qint32 height = 0;
    qint32 planes = 0;
    qint32 bits = 0;
    qint32 compression = Uncompressed;
    qint32 coloursUsed = 0;
    std::array<quint32, MaskCount> masks{};
    if (info) {
        width = qint32(Le32(head, WidthAt));
        height = qint32(Le32(head, InfoHeightAt));
        planes = Le16(head, InfoPlanesAt);
        bits = Le16(head, InfoBitsAt);
        compression = qint32(Le32(head, CompressionAt));
        coloursUsed = qint32(Le32(head, ColoursUsedAt));
        if (infoBytes >= V4HeaderBytes)
            for (size_t i = 0; i < masks.size(); ++i)
                masks[i] = Le32(head, RedMaskAt + MaskFieldBytes * int(i));
    } else {
        width = Le16(head, WidthAt);
        height = Le16(head, CoreHeightAt);
        planes = Le16(head, CorePlanesAt);
        bits = Le16(head, CoreBitsAt);
    }
    const bool paletted = bits == 4 || bits == 8;
    const bool direct = bits == 16 || bits == 24 || bits == 32;
    if ((!paletted && !direct && bits != 1) || planes != 1)
        return false;
    if (!(compression == Uncompressed || (bits == 4 && compression == Rle4) ||
          (bits == 8 && compression == Rle8) ||
          ((bits == 16 || bits == 32) && compression == BitFields)))
        return false;
    if (height == INT_MIN || width <= 0 || height == 0 ||
        quint64(width) * quint64(qAbs(height)) > DecoderPixelLimit)
        return false;
    // One-bit pictures stay whole: small as a one-bit image, and shrunk by
    // a rule of their own.
    if (bits == 1 || FileHeaderBytes + fieldBytes >= fileSize)
        return false;
    // The masks or colours follow the header as its size gives it.
    qint64 at = FileHeaderBytes + infoBytes;
    if (at < 0)
        throw TAppError(QCoreApplication::translate("RasterRows",
                                                    "the header is damaged: its size says %1 bytes")
                            .arg(infoBytes));
    if (at > fileSize)
        CutShort();
    const bool bitFields = compression == BitFields;
    if (bitFields && infoBytes < V4HeaderBytes) {
        const QByteArray after = ReadAt(device, at, ColourMasks * MaskFieldBytes);
        if (after.size() < ColourMasks * MaskFieldBytes)
            return false;
        for (int i = 0; i < ColourMasks; ++i)
            masks[size_t(i)] = Le32(after, MaskFieldBytes * i);
        at += ColourMasks * MaskFieldBytes;
    }
    const quint32 alphaMask = masks[AlphaMask];
    layout.HasAlpha = (bitFields || (compression == Uncompressed && bits == 32 &&
                                     alphaMask == OpaqueAlphaMask)) &&
                      alphaMask;
    int colours = 0;
    if (paletted) {
        colours = coloursUsed ? coloursUsed : 1 << bits;
        if (colours < 1 || colours > MaxColours)
            return false;
    }
    // From here on Qt's decoder has allocated the picture before it fails.
    if (paletted) {
        const int colourBytes = infoBytes == CoreHeaderBytes ? CoreColourBytes : InfoColourBytes;
        const QByteArray table = ReadAt(device, at, qint64(colours) * colourBytes);
        at += qint64(colours) * colourBytes;
        // Qt wants a byte after the table, as every picture has.
        if (table.size() < qint64(colours) * colourBytes || at >= fileSize)
            RasterCheck::BmpMissingBytes(head, fileSize, at + 1);
        layout.Palette.resize(size_t(colours));
        const auto* entry = reinterpret_cast<const uchar*>(table.constData());
        // Stored blue, green, red.
        for (int i = 0; i < colours; ++i, entry += colourBytes)
            layout.Palette[size_t(i)] = qRgb(entry[2], entry[1], entry[0]);
    } else if (bitFields) {
        if (!Channel(masks[RedMask], layout.Red) || !Channel(masks[GreenMask], layout.Green) ||
            !Channel(masks[BlueMask], layout.Blue) || !Channel(alphaMask, layout.Alpha))
            throw TAppError(QCoreApplication::translate(
                "RasterRows", "the header is damaged: a colour mask covers all 32 bits"));
    } else if (bits == 16) {
        layout.Red = Red555;
        layout.Green = Green555;
        layout.Blue = Blue555;
    } else {
        constexpr int GreenShift = 8;
        constexpr int RedShift = 16;
        layout.Red = {ByteMask << RedShift, RedShift, ByteBits};
        layout.Green = {ByteMask << GreenShift, GreenShift, ByteBits};
        layout.Blue = {ByteMask, 0, ByteBits};
        if (layout.HasAlpha)
            Channel(alphaMask, layout.Alpha);
    }
    // A data offset inside the headers or colours is passed over.
    if (dataOffset > at)
        at = dataOffset;
    layout.Size = QSize(width, qAbs(height));
    layout.BitsPerPixel = bits;
    layout.TopDown = height < 0;
    layout.Coding = compression == Rle8   ? TBmpCoding::Rle8
                    : compression == Rle4 ? TBmpCoding::Rle4
                                          : TBmpCoding::Uncompressed;
    layout.DataOffset = at;
    layout.RowBytes =
        (qint64(width) * bits + RowAlignBits - 1) / RowAlignBits * (RowAlignBits / BitsPerByte);
    return true;
}

} // namespace RasterRows
