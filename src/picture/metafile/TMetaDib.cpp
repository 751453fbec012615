/*
 * Turns the bitmaps that metafile records carry into Format_RGB32 QImages. DecodePacked splits a
 * single block into header-plus-colour-table and pixel bytes and hands them to Decode. Decode
 * reads the header with ReadHeader, then sends JPEG and PNG to DecodeCompressed, or builds the
 * colour table and unpacks run-length, indexed, 16-, 24- or 32-bit rows itself. DecodeBitmap16
 * handles the older device-dependent layout of a 16-bit metafile. Each path charges the pixel
 * count to the TMetaBudget before allocating, and when pixels is false it returns a null image
 * after that charge, so a dry run still validates and counts.
 */
#include "TMetaDib.h"

#include "RasterCheck.h"
#include "TAppError.h"
#include "TDecodeMemoryError.h"
#include "TMetaBudget.h"
#include "TMetaReader.h"
#include "TOperationCancelled.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QVector>
#include <QtEndian>

namespace {

enum : uint32_t { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_JPEG = 4, BI_PNG = 5 };

// The lowest set bit and width of a colour mask, to scale a channel to 8 bits.
struct TMask {
    uint32_t Mask = 0;
    int Shift = 0;
    int Bits = 0;
    explicit TMask(uint32_t mask = 0) : Mask(mask) {
        if (!mask)
            return;
        while (!((mask >> Shift) & 1))
            ++Shift;
        while (Shift + Bits < 32 && ((mask >> (Shift + Bits)) & 1))
            ++Bits;
    }
    int Channel(uint32_t pixel) const {
        if (!Bits)
            return 0;
        const uint32_t value = (pixel & Mask) >> Shift;
        // Bits is capped at 31 so the shift stays defined for a full 32-bit mask.
        const uint32_t top = (uint32_t(1) << (Bits > 31 ? 31 : Bits)) - 1;
        return int(value * 255u / (top ? top : 1));
    }
};

// Runs straight into the image's rows (bottom-up unless topDown); pixels
// the runs skip keep colour index 0, as Windows leaves them.
void DecodeRle(TMetaReader& in, QImage& image, const QVector<QRgb>& table, bool topDown,
               bool four) {
    const int width = image.width();
    const int height = image.height();
    image.fill(table.value(0));
    int x = 0;
    int y = 0;
    QRgb* line = nullptr;
    auto row = [&] {
        line = reinterpret_cast<QRgb*>(image.scanLine(topDown ? y : height - 1 - y));
    };
    row();
    auto put = [&](uint8_t value) {
        if (x < width)
            line[x] = table.value(value);
        ++x;
    };
    // A two-byte pair is either a run of count copies of value, or, when count is zero, an escape
    // chosen by value: 0 ends the line, 1 ends the bitmap, 2 is a delta, and any other value is an
    // absolute run of that many pixels.
    while (in.Left() >= 2 && y < height) {
        const uint8_t count = in.U8();
        const uint8_t value = in.U8();
        if (count) {
            for (int i = 0; i < count && x < width; ++i)
                put(four ? ((i & 1) ? value & 15 : value >> 4) : value);
            continue;
        }
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            x += in.U8();
            y += in.U8();
        } else {
            const int bytes = four ? (value + 1) / 2 : value;
            // A run that the data cannot hold ends decoding and leaves the rest of the image as it
            // is.
            if (bytes > in.Left())
                return;
            const auto* run = reinterpret_cast<const uint8_t*>(in.Data() + in.Pos());
            for (int i = 0; i < value && x < width; ++i)
                put(four ? ((i & 1) ? run[i / 2] & 15 : run[i / 2] >> 4) : run[i]);
            in.Skip(qMin<qint64>(in.Left(), bytes + (bytes & 1)));
        }
        // A delta or end of line can move y past the last row; the scan line is fetched only while
        // it exists, and the loop then stops.
        if (y < height)
            row();
    }
}

} // namespace

struct TMetaDib::THeader {
    qint64 Size = 0;
    qint64 Width = 0;
    qint64 Height = 0;
    bool TopDown = false;
    int BitCount = 0;
    uint32_t Compression = BI_RGB;
    uint32_t ColoursUsed = 0;
    uint32_t Masks[3] = {0, 0, 0};
    bool HasMasks = false;
};

TMetaDib::THeader TMetaDib::ReadHeader(const QByteArray& bytes) {
    TMetaReader in(bytes.constData(), bytes.size());
    THeader h;
    h.Size = in.U32();
    // A 12-byte header stores 16-bit dimensions and has no compression field, so it stays BI_RGB.
    if (h.Size == 12) {
        h.Width = in.U16();
        h.Height = in.I16();
        in.U16();
        h.BitCount = in.U16();
    } else if (h.Size >= 40 && h.Size <= bytes.size()) {
        h.Width = in.I32();
        h.Height = in.I32();
        in.U16();
        h.BitCount = in.U16();
        h.Compression = in.U32();
        // Skips the image size and the two resolution fields, which the decoder does not use.
        in.Skip(12);
        h.ColoursUsed = in.U32();
        // The three masks sit at offset 40 either after a 40-byte BI_BITFIELDS header or inside a
        // larger header. They are used only under BI_BITFIELDS.
        if (h.Compression == BI_BITFIELDS || h.Size >= 52) {
            in.Seek(40);
            if (in.Left() >= 12) {
                for (uint32_t& mask : h.Masks)
                    mask = in.U32();
                h.HasMasks = h.Compression == BI_BITFIELDS;
            }
        }
    } else {
        TMetaReader::Fail(
            QCoreApplication::translate("TMetaDib", "a bitmap header has an unknown size"));
    }
    // A negative height marks rows stored top to bottom; the magnitude is the real height.
    if (h.Height < 0) {
        h.TopDown = true;
        h.Height = -h.Height;
    }
    // Both sides are limited to 65535, and their product to MaxPixels, before anything is
    // allocated from them.
    if (h.Width <= 0 || h.Height <= 0 || h.Width > 65535 || h.Height > 65535 ||
        h.Width * h.Height > MaxPixels)
        TMetaReader::Fail(
            QCoreApplication::translate("TMetaDib", "a bitmap has an impossible size"));
    return h;
}

namespace {
// libpng prints its complaints to stderr; a damaged embedded PNG is drawn as
// nothing before it gets that far. The chunk check is cheap; the decode
// check runs only when the picture is about to be decoded anyway.
template <typename Check> bool PngPasses(const QByteArray& bytes, Check check) {
    try {
        check(bytes);
        return true;
    } catch (const TOperationCancelled&) {
        throw;
    } catch (const TDecodeMemoryError&) {
        throw; // not damage: drawing it as nothing would hide the refusal
    } catch (const TAppError&) {
        return false;
    }
}

// Charges a bitmap to the budget and allocates its canvas; a null image when
// only the charge was asked for.
QImage ChargedCanvas(TMetaBudget& budget, int width, int height, bool pixels) {
    // The charge comes before allocation, so a dry run counts the same pixels as a real one.
    budget.AddBitmapPixels(qint64(width) * height);
    if (!pixels)
        return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    // A null QImage here means Qt could not allocate the canvas.
    if (image.isNull())
        TMetaReader::Fail(QCoreApplication::translate("TMetaDib", "a bitmap is too large"));
    return image;
}
} // namespace

// Only bit depths up to 8 have a table. ColoursUsed may shorten it but never lengthen it: 4 bpp
// with ColoursUsed 0 gives 16 entries, and 8 bpp with 300 gives 256.
qint64 TMetaDib::ColourCount(const THeader& h) {
    if (h.BitCount > 8)
        return 0;
    const qint64 full = qint64(1) << h.BitCount;
    return h.ColoursUsed ? qMin<qint64>(h.ColoursUsed, full) : full;
}

qint64 TMetaDib::ColourTableBytes(const THeader& h) {
    // Example: an 8 bpp 40-byte header takes 256 * 4 = 1024 table bytes; a BI_BITFIELDS 40-byte
    // header adds the 12 mask bytes that follow it.
    const qint64 entry = h.Size == 12 ? 3 : 4;
    const qint64 count = ColourCount(h);
    qint64 masks = (h.Compression == BI_BITFIELDS && h.Size == 40) ? 12 : 0;
    return count * entry + masks;
}

QImage TMetaDib::DecodeCompressed(const THeader& h, const QByteArray& bits, TMetaBudget& budget,
                                  bool pixels) {
    const bool png = h.Compression == BI_PNG;
    // The cheap chunk check runs before the reader is ever asked for a size.
    if (png && !PngPasses(bits, RasterCheck::CheckPngChunks))
        return QImage();
    QByteArray data(bits);
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, png ? "png" : "jpeg");
    reader.setAutoDetectImageFormat(false);
    // The embedded picture's own header counts, not the bitmap header around it.
    const QSize size = png ? RasterCheck::PngSize(bits) : reader.size();
    if (!size.isValid() || size.isEmpty())
        return QImage();
    // The budget is charged with the embedded picture's own dimensions, which can differ from
    // those in the bitmap header.
    budget.AddBitmapPixels(qint64(size.width()) * size.height());
    if (!pixels || (png && !PngPasses(bits, RasterCheck::CheckPngDecodes)))
        return QImage();
    QImage image;
    if (!reader.read(&image))
        return QImage();
    return image;
}

QImage TMetaDib::Decode(const QByteArray& header, const QByteArray& bits, TMetaBudget& budget,
                        bool pixels) {
    const THeader h = ReadHeader(header);
    if (h.Compression == BI_JPEG || h.Compression == BI_PNG)
        return DecodeCompressed(h, bits, budget, pixels);
    // Colour table (DIB_RGB_COLORS); a table of palette indices shows grey.
    QVector<QRgb> table;
    if (h.BitCount <= 8) {
        const qint64 count = ColourCount(h);
        TMetaReader in(header.constData(), header.size());
        in.Seek(qMin<qint64>(h.Size, header.size()));
        for (qint64 i = 0; i < count; ++i) {
            if (in.Left() < (h.Size == 12 ? 3 : 4)) {
                const int grey = int(i * 255 / qMax<qint64>(1, count - 1));
                table.append(qRgb(grey, grey, grey));
                continue;
            }
            const int b = in.U8(), g = in.U8(), r = in.U8();
            if (h.Size != 12)
                in.U8();
            table.append(qRgb(r, g, b));
        }
        // Padding to 256 entries keeps every 1-, 4- and 8-bit index in range for the unchecked
        // table[] lookups below.
        table.resize(256);
    }
    const int width = int(h.Width);
    const int height = int(h.Height);
    const bool rle = h.Compression == BI_RLE8 || h.Compression == BI_RLE4;
    if (!rle && h.Compression != BI_RGB && h.Compression != BI_BITFIELDS)
        return QImage();
    const int bpp = h.BitCount;
    if (!rle && bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return QImage();
    // Rows are padded to 4 bytes: 10 pixels at 24 bpp take 240 bits, rounded up to 32 bytes.
    const qint64 stride = ((qint64(width) * bpp + 31) / 32) * 4;
    // The pixels must be there before the image is allocated. Some writers
    // leave out the padding of the last row. A run-length bitmap may skip
    // pixels, but not without bound: a few bytes never make a huge image.
    if (!rle && stride * (height - 1) + (qint64(width) * bpp + 7) / 8 > bits.size())
        TMetaReader::Fail(
            QCoreApplication::translate("TMetaDib", "a bitmap has fewer pixels than its size"));
    // With at least 64 bytes assumed, a run-length bitmap may claim up to 64 * 1024 pixels for
    // each byte of data.
    if (rle && qint64(width) * height > qMax<qint64>(bits.size(), 64) * 1024)
        TMetaReader::Fail(QCoreApplication::translate(
            "TMetaDib", "a compressed bitmap is too small for its size"));
    QImage image = ChargedCanvas(budget, width, height, pixels);
    if (image.isNull())
        return image;

    if (rle) {
        TMetaReader in(bits.constData(), bits.size());
        DecodeRle(in, image, table, h.TopDown, h.Compression == BI_RLE4);
        return image;
    }
    TMask masks[3];
    // Without BI_BITFIELDS, 16 bpp means 5-5-5 and 32 bpp means 8-8-8. These masks are not used at
    // 24 bpp.
    if (bpp == 16)
        masks[0] = TMask(0x7C00), masks[1] = TMask(0x03E0), masks[2] = TMask(0x001F);
    else
        masks[0] = TMask(0xFF0000), masks[1] = TMask(0xFF00), masks[2] = TMask(0xFF);
    if (h.HasMasks && (bpp == 16 || bpp == 32))
        for (int i = 0; i < 3; ++i)
            masks[i] = TMask(h.Masks[i]);

    const auto* data = reinterpret_cast<const uint8_t*>(bits.constData());
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = data + stride * y;
        // Bottom-up files store the last image row first, so row y of the data goes to scan line
        // height - 1 - y.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(h.TopDown ? y : height - 1 - y));
        for (int x = 0; x < width; ++x) {
            switch (bpp) {
            case 1:
                line[x] = table[(row[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            case 4:
                line[x] = table[(x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4];
                break;
            case 8:
                line[x] = table[row[x]];
                break;
            case 24:
                line[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                break;
            default: {
                const uint32_t pixel = bpp == 16 ? uint32_t(qFromLittleEndian<quint16>(row + 2 * x))
                                                 : qFromLittleEndian<quint32>(row + 4 * x);
                line[x] =
                    qRgb(masks[0].Channel(pixel), masks[1].Channel(pixel), masks[2].Channel(pixel));
            }
            }
        }
    }
    return image;
}

QImage TMetaDib::DecodePacked(const QByteArray& packed, TMetaBudget& budget, bool pixels) {
    const THeader h = ReadHeader(packed);
    qint64 headerBytes = h.Size + ColourTableBytes(h);
    // This assumes uncompressed rows; it is used only to recover from a short colour table under
    // BI_RGB.
    const qint64 imageBytes = ((h.Width * h.BitCount + 31) / 32) * 4 * h.Height;
    // Some writers store a shorter colour table than the header implies;
    // the pixels then sit at the end of the block.
    if (h.Compression == BI_RGB && headerBytes + imageBytes > packed.size() &&
        packed.size() - imageBytes >= h.Size)
        headerBytes = packed.size() - imageBytes;
    if (headerBytes > packed.size())
        TMetaReader::Fail(
            QCoreApplication::translate("TMetaDib", "a bitmap's colour table is cut short"));
    return Decode(packed.left(headerBytes), packed.mid(headerBytes), budget, pixels);
}

QImage TMetaDib::DecodeBitmap16(const QByteArray& bytes, TMetaBudget& budget, bool pixels,
                                int gap) {
    TMetaReader in(bytes.constData(), bytes.size());
    // The first field is read and ignored. Then come width, height, bytes per row, planes and bits
    // per pixel; gap skips whatever lies between these fields and the pixels.
    in.I16();
    const int width = in.I16();
    const int height = in.I16();
    const int widthBytes = in.I16();
    const int planes = in.U8();
    const int bitsPixel = in.U8();
    in.Skip(gap);
    if (width <= 0 || height <= 0 || widthBytes <= 0 || planes != 1 ||
        qint64(width) * height > MaxPixels)
        TMetaReader::Fail(
            QCoreApplication::translate("TMetaDib", "a bitmap has an impossible size"));
    // Some writers pack the rows tighter than widthBytes says.
    qint64 rowBytes = widthBytes;
    // When widthBytes overstates the row size, the bytes that are present are shared equally among
    // the rows, and each row must still hold width * bitsPixel bits.
    if (rowBytes * height > in.Left())
        rowBytes = in.Left() / height;
    if (rowBytes * 8 < qint64(width) * bitsPixel)
        TMetaReader::Fail(
            QCoreApplication::translate("TMetaDib", "a bitmap has fewer pixels than its size"));
    if (bitsPixel != 1 && bitsPixel != 24 && bitsPixel != 32)
        return QImage();
    QImage image = ChargedCanvas(budget, width, height, pixels);
    if (image.isNull())
        return image;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData() + in.Pos());
    // These rows are stored top to bottom and go straight to scan line y.
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = data + rowBytes * y;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // One bit per pixel: a set bit is white and a clear bit is black. At 24 and 32 bits,
            // each pixel is blue, green, red, with one extra ignored byte at 32 bits.
            if (bitsPixel == 1)
                line[x] =
                    ((row[x >> 3] >> (7 - (x & 7))) & 1) ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            else {
                const int step = bitsPixel / 8;
                line[x] = qRgb(row[step * x + 2], row[step * x + 1], row[step * x]);
            }
        }
    }
    return image;
}
