/*
 * Tests TPicture's BMP loading against Qt's own BMP decoder. Bmp assembles files byte by byte from
 * a TBmpFields, with pixels from Rows, Rows32 or RleStream. For masked 16- and 32-bit pixels,
 * EightBitChannels writes a reference of 8-bit channels instead. drawsAsQtDecodes decodes the
 * bytes, or that reference, through QtDecode and requires pictures loaded from a file and from
 * bytes to draw the same pixels at several sizes and on two backgrounds. The other slots check
 * that channels reach full scale, that a picture checked on draw still draws the file it checked
 * after its name is replaced, that every truncation is refused as cut short, and that damage gives
 * one line, the same whether found at load or at draw.
 */
#include "PictureTestKit.h"
#include "TAppError.h"
#include "TPicture.h"

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <array>
#include <sys/stat.h>

namespace {

// Header sizes and compressions as BMP files write them.
constexpr int CoreHeader = 12;
// Header sizes as the header-size field at the start of the info header stores them.
constexpr int InfoHeader = 40;
constexpr int Os2InfoHeader = 64;
constexpr int V4Header = 108;
constexpr int V5Header = 124;
// Values of the info header's compression field.
constexpr quint32 Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3;

// A value that looks random enough to show a wrong row, column or channel.
quint32 Sample(int x, int y, int channel, int bits) {
    // Unsigned arithmetic that wraps mixes x, y and channel so neighbouring values differ. Below
    // 32 bits, the low 7 bits are dropped and the next bits wide are kept; bits must stay under 32
    // for that shift.
    const quint32 mixed =
        (quint32(x) * 7919u + quint32(y) * 104729u + quint32(channel) * 613u) * 2654435761u;
    return bits >= 32 ? mixed : (mixed >> 7) & ((1u << bits) - 1);
}

void Append16(QByteArray& bytes, quint16 value) {
    // Little-endian, as every BMP field is stored.
    bytes.append(char(value & 0xFF)).append(char(value >> 8));
}

void Append32(QByteArray& bytes, quint32 value) {
    for (int shift = 0; shift < 32; shift += 8)
        bytes.append(char((value >> shift) & 0xFF));
}

struct TBmpFields {
    // The defaults describe an uncompressed 8-bit picture, 37 by 23, with a 40-byte header.
    int HeaderBytes = InfoHeader;
    int Width = 37;
    int Height = 23; // below 0: top-down
    int Bits = 8;
    quint32 Compression = Rgb;
    quint32 ColoursUsed = 0;
    // Palette entries actually written, apart from the ColoursUsed the header claims, so the two
    // can disagree.
    int ColoursWritten = 0;
    // Red, green, blue, alpha: in a V4 or V5 header, or the first three
    // after a 40-byte one when WithMasksAfter.
    std::array<quint32, 4> Masks{};
    bool WithMasksAfter = false;
    QByteArray Pixels;
    qint64 DataOffset = -1; // where the pixels are said to begin; -1: after the colours
};

// Builds the info header, then any masks after it, then the palette, and puts the 14-byte file
// header in front.
QByteArray Bmp(const TBmpFields& fields) {
    QByteArray info;
    Append32(info, quint32(fields.HeaderBytes));
    // The core header has 16-bit width and height and no compression, size or colour fields.
    if (fields.HeaderBytes == CoreHeader) {
        Append16(info, quint16(fields.Width));
        Append16(info, quint16(fields.Height));
        Append16(info, 1);
        Append16(info, quint16(fields.Bits));
    } else {
        // In order: width, height, one plane, bits, compression, the pixel bytes' count, two
        // resolution fields, colours used, and colours important set to 0.
        Append32(info, quint32(fields.Width));
        Append32(info, quint32(fields.Height));
        Append16(info, 1);
        Append16(info, quint16(fields.Bits));
        Append32(info, fields.Compression);
        Append32(info, quint32(fields.Pixels.size()));
        Append32(info, 2835);
        Append32(info, 2835);
        Append32(info, fields.ColoursUsed);
        Append32(info, 0);
        // V4 and V5 headers carry the four masks and a colour-space tag; the rest of any header
        // longer than what was written, the 64-byte one included, is zero-filled up to
        // HeaderBytes.
        if (fields.HeaderBytes >= V4Header)
            for (quint32 mask : fields.Masks)
                Append32(info, mask);
        if (fields.HeaderBytes >= V4Header)
            Append32(info, 0x73524742); // sRGB
        info.append(QByteArray(fields.HeaderBytes - info.size(), '\0'));
    }
    if (fields.WithMasksAfter)
        for (int i = 0; i < 3; ++i)
            Append32(info, fields.Masks[size_t(i)]);
    // Entries are 3 bytes in a core header and 4, with a zero fourth byte, otherwise; each entry's
    // colour comes from Sample of its index.
    for (int i = 0; i < fields.ColoursWritten; ++i) {
        info.append(char(Sample(i, 0, 0, 8)))
            .append(char(Sample(i, 0, 1, 8)))
            .append(char(Sample(i, 0, 2, 8)));
        if (fields.HeaderBytes != CoreHeader)
            info.append('\0');
    }
    // By default the pixels start straight after the palette.
    const quint32 offset =
        fields.DataOffset < 0 ? quint32(14 + info.size()) : quint32(fields.DataOffset);
    QByteArray bytes("BM");
    // The file size field counts the file header, the info block and every pixel byte.
    Append32(bytes, quint32(14 + info.size() + fields.Pixels.size()));
    Append32(bytes, 0);
    Append32(bytes, offset);
    return bytes + info + fields.Pixels;
}

// Uncompressed rows as stored, each padded to 32 bits.
QByteArray Rows(int width, int height, int bits) {
    // Each row rounds up to whole 32-bit words: 37 pixels at 24 bits are 888 bits, so (888 + 31) /
    // 32 * 4 = 112 bytes, 111 of pixels and 1 of padding.
    const int stride = (width * bits + 31) / 32 * 4;
    QByteArray pixels;
    for (int y = 0; y < height; ++y) {
        QByteArray row;
        // Two pixels per byte, high nibble first; an odd width leaves the last low nibble 0.
        if (bits == 4) {
            for (int x = 0; x < width; x += 2)
                row.append(
                    char(Sample(x, y, 0, 4) << 4 | (x + 1 < width ? Sample(x + 1, y, 0, 4) : 0)));
        } else {
            // One Sample byte per channel byte; at one bit a pixel this writes only padding, which
            // the callers replace.
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < bits / 8; ++c)
                    row.append(char(Sample(x, y, c, 8)));
        }
        pixels += row + QByteArray(stride - row.size(), '\0');
    }
    return pixels;
}

// 32-bit rows whose alpha byte (the highest) is alpha, or a sample when
// alpha is below 0.
QByteArray Rows32(int width, int height, int alpha) {
    // Rows of 32-bit pixels are always whole words, so no padding is added; the low 24 bits come
    // from the pixel's 32-bit sample.
    QByteArray pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Append32(pixels, (Sample(x, y, 0, 32) & 0xFFFFFFu) |
                                 quint32(alpha < 0 ? Sample(x, y, 3, 8) : quint32(alpha)) << 24);
    return pixels;
}

// A channel value bits wide on the 8-bit scale, built bit by bit: the
// value's bits over and over from the top, or its top 8 bits.
quint32 EightBitValue(quint32 value, int bits) {
    // A channel with no mask is 0.
    if (bits == 0)
        return 0;
    quint32 wide = 0;
    // Output bit i takes the value's bit i from the top, cycling through a narrow value. A 5-bit
    // 16 (10000) becomes 10000100 = 132, and a 6-bit 32 becomes 10000010 = 130.
    for (int i = 0; i < 8; ++i)
        wide |= ((value >> (bits - 1 - (bits > 8 ? i : i % bits))) & 1u) << (7 - i);
    return wide;
}

// The value of a channel under mask, and the width of that value.
quint32 Field(quint32 pixel, quint32 mask, int& bits) {
    // shift is the mask's lowest set bit. bits then runs up to its highest set bit, gaps included,
    // so 0x0A40 gives shift 6 and 6 bits; a zero mask gives 0 bits and the value 0.
    int shift = 0;
    while (mask && !((mask >> shift) & 1))
        ++shift;
    bits = 0;
    while (bits + shift < 32 && (mask >> shift >> bits))
        ++bits;
    return (pixel & mask) >> shift;
}

// 16- or 32-bit pixels of the given masks (red, green, blue, alpha) written
// again as a 32-bit BMP of 8-bit channels: what Qt decodes of it is what
// the original must draw as.
QByteArray EightBitChannels(int width, int height, int bits, const std::array<quint32, 4>& masks,
                            const QByteArray& pixels) {
    // Reads each pixel with the source's stride, scales its four channels to 8 bits, and packs red
    // at bit 16, green at 8, blue at 0 and alpha at 24.
    const int stride = (width * bits + 31) / 32 * 4;
    QByteArray wide;
    // Rows are walked in stored order and the height keeps its sign, so a top-down source gives a
    // top-down reference.
    for (int y = 0; y < qAbs(height); ++y)
        for (int x = 0; x < width; ++x) {
            const auto* at =
                reinterpret_cast<const uchar*>(pixels.constData()) + y * stride + x * bits / 8;
            const quint32 pixel =
                bits == 16 ? quint32(at[0] | at[1] << 8) : qFromLittleEndian<quint32>(at);
            quint32 out = 0;
            for (int c = 0; c < 4; ++c) {
                int channelBits = 0;
                const quint32 value = Field(pixel, masks[size_t(c)], channelBits);
                out |= EightBitValue(value, channelBits) << (c == 3 ? 24 : 16 - 8 * c);
            }
            Append32(wide, out);
        }
    TBmpFields fields;
    fields.HeaderBytes = V5Header;
    fields.Width = width;
    fields.Height = height;
    fields.Bits = 32;
    fields.Compression = BitFields;
    // The alpha mask is kept only when the source had one, so a picture without alpha stays opaque
    // in the reference.
    fields.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, masks[3] ? 0xFF000000u : 0u};
    fields.Pixels = wide;
    return Bmp(fields);
}

// A run-length stream of runs, literals, moves within and across rows and
// ends of line before the row's end; stops with the end-of-bitmap code at
// stopRow (the height for a whole picture). No run passes its row; with
// padded, full rows go on to a multiple of 4 pixels, as some encoders
// write them.
QByteArray RleStream(int width, int stopRow, bool four, bool padded = false) {
    QByteArray stream;
    int x = 0;
    int y = 0;
    for (int step = 0; y < stopRow; ++step) {
        // Pixels left in the row; every run, literal and move is bounded by it.
        const int left = width - x;
        // A 4-bit choice from 0 to 15 picks the step. A choice that cannot apply (a literal with
        // fewer than 3 pixels left, a move down too near stopRow) writes nothing and the next step
        // chooses again.
        const quint32 choice = Sample(x, y, step, 4);
        // Only a full row is padded, up to the next multiple of 4 pixels: 37 wide gets a run of 3
        // more.
        if (padded && left == 0 && width % 4) {
            stream.append(char(4 - width % 4)).append(char(Sample(x, y, step, 8)));
            x += 4 - width % 4;
        }
        // Choice 0 ends a row early, leaving its remaining pixels unreached.
        if (left == 0 || choice == 0) {
            stream.append('\0').append('\0'); // end of line
            x = 0;
            ++y;
        } else if (choice < 7) {
            // A run of 1 to min(left, 40) pixels of one sampled index byte.
            const int count = 1 + int(Sample(x, y, step + 1, 8)) % qMin(left, 40);
            stream.append(char(count)).append(char(Sample(x, y, step + 2, 8)));
            x += count;
        } else if (choice < 12 && left >= 3) {
            // A literal needs at least 3 pixels, since counts 0 to 2 after a zero byte are the
            // end-of-line, end-of-bitmap and move codes. At 4 bits, count pixels take (count + 1)
            // / 2 bytes, and the literal is padded to an even length.
            const int count = 3 + int(Sample(x, y, step + 1, 8)) % qMin(left - 2, 30);
            const int bytes = four ? (count + 1) / 2 : count;
            stream.append('\0').append(char(count));
            for (int i = 0; i < bytes; ++i)
                stream.append(char(Sample(x + i, y, step + 3, 8)));
            if (bytes & 1)
                stream.append('\0');
            x += count;
        } else if (choice < 14) {
            // A right move of 0 to left pixels on the same row; 0 is a move of nothing.
            const int right = int(Sample(x, y, step + 1, 8)) % (left + 1);
            stream.append('\0').append('\2').append(char(right)).append('\0');
            x += right;
        } else if (y + 2 < stopRow) {
            const int right = int(Sample(x, y, step + 1, 8)) % (left + 1);
            stream.append('\0').append('\2').append(char(right)).append('\2');
            x += right;
            y += 2;
        }
    }
    // Zero then one ends the bitmap.
    return stream.append('\0').append('\1');
}

// Qt's decode of the whole picture, as the loader used it: run-length
// pixels that no run reaches read as index 0, as they do in the freshly
// allocated memory of a large picture (Qt leaves them as it finds them),
// and a picture with an alpha mask but every alpha 0 is opaque.
QImage QtDecode(const QByteArray& bytes, bool runLength) {
    QByteArray copy(bytes);
    // Read from a copy in memory, with the format forced to BMP rather than detected.
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setAutoDetectImageFormat(false);
    QImage image;
    if (runLength) {
        // A top-down picture's header gives a height below 0.
        const QSize size = reader.size();
        // The header's height is negative for a top-down picture; the canvas handed to the reader
        // is filled with index 0 first.
        image = QImage(size.width(), qAbs(size.height()), QImage::Format_Indexed8);
        image.fill(0);
    }
    // A fixture Qt cannot read stops the whole run.
    if (!reader.read(&image))
        qFatal("Qt cannot read a fixture: %s", qPrintable(reader.errorString()));
    // Only an ARGB32 decode is checked: the first nonzero alpha returns it as it is.
    if (image.format() != QImage::Format_ARGB32)
        return image;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return image;
    // The bytes stay as they are and only the alpha is ignored, so a picture whose every alpha is
    // 0 draws opaque.
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

QImage FilledCanvas(int width, int height, QRgb colour) {
    // An opaque canvas of one colour to draw on.
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(colour);
    return canvas;
}

} // namespace

class TestBmpRows : public QObject {
    Q_OBJECT
    QTemporaryDir FDir;

    QString Write(const QString& name, const QByteArray& bytes) {
        return WriteTestFile(FDir, name, bytes);
    }

  private slots:
    // Every kind of BMP Qt's decoder reads (but one bit a pixel) is read a
    // row at a time to exactly what that decoder gave: every pixel at the
    // picture's own size over white and black, then shrunk, enlarged and
    // partly off the canvas.
    void drawsAsQtDecodes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("runLength");
        // What Qt decodes to the colours expected, when not the picture itself.
        QTest::addColumn<QByteArray>("reference");
        // Palette pictures: the header claims used colours, written entries are actually present,
        // and the rows come from Rows at the height's absolute value.
        auto paletted = [](int header, int width, int height, int bits, quint32 used, int written) {
            TBmpFields fields;
            fields.HeaderBytes = header;
            fields.Width = width;
            fields.Height = height;
            fields.Bits = bits;
            fields.ColoursUsed = used;
            fields.ColoursWritten = written;
            fields.Pixels = Rows(width, qAbs(height), bits);
            return Bmp(fields);
        };
        // Pixels of 16 or 32 bits by masks: drawn as the same picture with
        // 8-bit channels, a narrower channel's bits repeated below it, a
        // wider one's top 8 bits kept.
        auto direct = [](const char* name, int header, int height, int bits, quint32 compression,
                         std::array<quint32, 4> masks, const QByteArray& pixels = QByteArray()) {
            // The file keeps the given masks; after 40-byte or shorter headers, bit-field masks
            // follow the header.
            TBmpFields fields;
            fields.HeaderBytes = header;
            fields.Height = height;
            fields.Bits = bits;
            fields.Compression = compression;
            fields.Masks = masks;
            fields.WithMasksAfter = compression == BitFields && header < V4Header;
            fields.Pixels = pixels.isEmpty() ? Rows(fields.Width, qAbs(height), bits) : pixels;
            // An uncompressed file ignores its masks, so the reference uses the fixed layouts:
            // 5-5-5 at 16 bits, 8-bit channels at 32, with alpha only from a V4 or V5 header's
            // mask.
            if (bits == 16 && compression == Rgb)
                masks = {0x7C00, 0x03E0, 0x001F, 0};
            else if (compression == Rgb)
                masks = {0x00FF0000, 0x0000FF00, 0x000000FF, header >= V4Header ? masks[3] : 0};
            // At 24 bits Qt decodes the picture itself, so no reference is built.
            const QByteArray reference =
                bits == 24 ? QByteArray()
                           : EightBitChannels(fields.Width, height, bits, masks, fields.Pixels);
            QTest::newRow(name) << Bmp(fields) << false << reference;
        };
        auto rle = [](int width, int height, bool four, int stopRow, quint32 used,
                      bool padded = false) {
            TBmpFields fields;
            fields.Width = width;
            fields.Height = height;
            fields.Bits = four ? 4 : 8;
            fields.Compression = four ? Rle4 : Rle8;
            fields.ColoursUsed = used;
            // The palette has exactly as many entries as the header claims.
            fields.ColoursWritten = int(used);
            fields.Pixels = RleStream(width, stopRow, four, padded);
            return Bmp(fields);
        };
        const std::array<quint32, 4> noMasks{};
        QTest::newRow("8 bits, bottom-up")
            << paletted(InfoHeader, 37, 23, 8, 0, 256) << false << QByteArray();
        QTest::newRow("8 bits, top-down, short palette")
            << paletted(InfoHeader, 37, -23, 8, 100, 100) << false << QByteArray();
        QTest::newRow("4 bits, odd width, short palette")
            << paletted(InfoHeader, 37, 23, 4, 11, 11) << false << QByteArray();
        QTest::newRow("4 bits, top-down")
            << paletted(InfoHeader, 36, -9, 4, 0, 16) << false << QByteArray();
        QTest::newRow("os2 core, 8 bits")
            << paletted(CoreHeader, 37, 23, 8, 0, 256) << false << QByteArray();
        QTest::newRow("os2 core, 4 bits")
            << paletted(CoreHeader, 13, 5, 4, 0, 16) << false << QByteArray();
        QTest::newRow("os2 core, 24 bits")
            << paletted(CoreHeader, 37, 23, 24, 0, 0) << false << QByteArray();
        // A 16-bit core picture is read as 5-5-5.
        QTest::newRow("os2 core, 16 bits")
            << paletted(CoreHeader, 37, 23, 16, 0, 0) << false
            << EightBitChannels(37, 23, 16, {0x7C00, 0x03E0, 0x001F, 0}, Rows(37, 23, 16));
        QTest::newRow("os2 core, 8 bits, top-down")
            << paletted(CoreHeader, 37, -23, 8, 0, 256) << false << QByteArray();
        QTest::newRow("os2 64-byte header, 8 bits")
            << paletted(Os2InfoHeader, 37, 23, 8, 0, 256) << false << QByteArray();
        QTest::newRow("v4 header, 8 bits")
            << paletted(V4Header, 37, 23, 8, 40, 40) << false << QByteArray();
        direct("16 bits 5-5-5", InfoHeader, 23, 16, Rgb, noMasks);
        // Unusual masks: 3, 2 and 9 bits wide, red above blue, and a green with gaps between its
        // bits.
        direct("16 bits 5-6-5 masks", InfoHeader, -23, 16, BitFields, {0xF800, 0x07E0, 0x001F, 0});
        direct("16 bits, masks of 3, 2 and 9 bits", InfoHeader, 23, 16, BitFields,
               {0xE000, 0x1800, 0x07FC, 0});
        direct("16 bits, masks out of order and gapped", InfoHeader, 23, 16, BitFields,
               {0x001F, 0x0A40, 0xF000, 0});
        direct("32 bits, 10-bit masks", InfoHeader, 23, 32, BitFields,
               {0x3FF00000, 0xFFC00, 0x3FF, 0});
        direct("32 bits, uneven masks", InfoHeader, 23, 32, BitFields,
               {0x0000FF00, 0x7F000000, 0x00F0000F, 0});
        direct("32 bits without masks", InfoHeader, 23, 32, Rgb, noMasks);
        direct("24 bits, v5 header", V5Header, -23, 24, Rgb, noMasks);
        direct("16 bits 4-4-4-4, v4 header", V4Header, 23, 16, BitFields,
               {0x0F00, 0x00F0, 0x000F, 0xF000});
        const std::array<quint32, 4> argb{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
        // Rows32 with -1 samples alpha, with 0 makes every alpha zero, and with 0xFC leaves a
        // 2-bit alpha mask at zero.
        direct("32 bits, v5, some alpha", V5Header, 23, 32, BitFields, argb, Rows32(37, 23, -1));
        direct("32 bits, v5, alpha all 0", V5Header, -23, 32, BitFields, argb, Rows32(37, 23, 0));
        direct("32 bits, v4, alpha mask of 2 bits, all 0", V4Header, 23, 32, BitFields,
               {0x00FF0000, 0x0000FF00, 0x000000FF, 0x03000000}, Rows32(37, 23, 0xFC));
        direct("32 bits uncompressed, v5 alpha mask, some alpha", V5Header, 23, 32, Rgb, argb,
               Rows32(37, 23, -1));
        direct("32 bits uncompressed, v5 alpha mask, alpha all 0", V5Header, 23, 32, Rgb, argb,
               Rows32(37, 23, 0));
        // Wider than a row is read at a time.
        QTest::newRow("24 bits, 40000 wide")
            << paletted(InfoHeader, 40000, 3, 24, 0, 0) << false << QByteArray();
        QTest::newRow("4 bits, 33333 wide, top-down")
            << paletted(InfoHeader, 33333, -2, 4, 0, 16) << false << QByteArray();
        QTest::newRow("rle8, short palette") << rle(37, 23, false, 23, 200) << true << QByteArray();
        QTest::newRow("rle8, 40000 wide") << rle(40000, 3, false, 3, 256) << true << QByteArray();
        // The bitmap ends at row 17 of 30, so rows 17 to 29 stay index 0 in Qt's decode.
        QTest::newRow("rle8, end of bitmap early")
            << rle(40, 30, false, 17, 256) << true << QByteArray();
        QTest::newRow("rle8, top-down") << rle(37, -23, false, 23, 256) << true << QByteArray();
        QTest::newRow("rle4, odd width, short palette")
            << rle(37, 23, true, 23, 12) << true << QByteArray();
        QTest::newRow("rle4, end of bitmap early, top-down")
            << rle(21, -30, true, 11, 16) << true << QByteArray();
        // Padded runs carry each full row past its width to a multiple of 4 pixels, inside the
        // row's stored bytes.
        QTest::newRow("rle8, rows padded to 32 bits")
            << rle(37, 23, false, 23, 256, true) << true << QByteArray();
        QTest::newRow("rle4, rows padded to 32 bits, top-down")
            << rle(21, -19, true, 19, 16, true) << true << QByteArray();
        // Qt's decoder cuts a literal at the end of the first row and reads
        // on from there: the literal's last two bytes become an end of line.
        TBmpFields cutLiteral;
        // 4 by 3 at 8 bits, with 4 palette entries.
        cutLiteral.Width = 4;
        cutLiteral.Height = 3;
        cutLiteral.Compression = Rle8;
        cutLiteral.ColoursUsed = 4;
        cutLiteral.ColoursWritten = 4;
        cutLiteral.Pixels = QByteArray("\0\x06\x01\x02\x03\x01\0\0\x04\x02\0\x01", 12);
        QTest::newRow("rle8, literal past the first row's end")
            << Bmp(cutLiteral) << true << QByteArray();
        // A move past the picture's last row or column stops at it.
        cutLiteral.Pixels = QByteArray("\x02\x01\0\x02\x07\x05\x01\x03\0\x01", 10);
        QTest::newRow("rle8, move past the picture's corner")
            << Bmp(cutLiteral) << true << QByteArray();
        // A run into the second row's padding, then a move of nothing that
        // brings it back to the last column, written over.
        cutLiteral.Width = 5;
        // Five-pixel rows take 8 bytes each, so a run of 7 stays inside the row's stored bytes.
        cutLiteral.Pixels = QByteArray("\0\0\x07\x01\0\x02\0\0\x01\x02\0\x01", 12);
        QTest::newRow("rle8, move back from a row's padding")
            << Bmp(cutLiteral) << true << QByteArray();
        TBmpFields inside;
        inside.Bits = 8;
        inside.Compression = Rle8;
        inside.ColoursUsed = 256;
        inside.ColoursWritten = 256;
        inside.Pixels = RleStream(37, 23, false);
        // 60 is 14 + 40 + 6, six bytes into a 1024-byte palette.
        inside.DataOffset = 60; // inside the colours: the pixels follow them
        QTest::newRow("rle8, data offset inside the colours")
            << Bmp(inside) << true << QByteArray();
        TBmpFields gap;
        // 24 bits with no palette: six filler bytes sit between the header and the rows, and the
        // offset points past them.
        gap.Bits = 24;
        gap.Pixels = QByteArray(6, '\x55') + Rows(37, 23, 24);
        gap.DataOffset = 14 + 40 + 6;
        QTest::newRow("24 bits, a gap before the pixels") << Bmp(gap) << false << QByteArray();
    }
    void drawsAsQtDecodes() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, runLength);
        QFETCH(QByteArray, reference);
        // The expected picture is Qt's decode of the reference if there is one, else of the bytes
        // themselves.
        const TPicture expected =
            TPicture::FromImage(QtDecode(reference.isEmpty() ? bytes : reference, runLength));
        const QString path = Write(QStringLiteral("a.bmp"), bytes);
        TPicture fromFile;
        TPicture fromBytes;
        // An empty message means neither load, from the file or from the bytes, was refused.
        const QString refused = Message([&] {
            fromFile = TPicture::LoadFromFile(path);
            fromBytes = TPicture::LoadFromBytes(bytes, QStringLiteral("bmp"));
        });
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        const QSize size(expected.Width(), expected.Height());
        // The picture's own size, shrunk to 17 by 11, enlarged to 160 by 130, and 40 by 30 at (-9,
        // 5) on a 32 by 24 canvas, which is partly off it.
        const QList<QPair<QSize, QRect>> draws = {
            {size, QRect(QPoint(0, 0), size)},
            {QSize(17, 11), QRect(0, 0, 17, 11)},
            {QSize(160, 130), QRect(0, 0, 160, 130)},
            {QSize(32, 24), QRect(-9, 5, 40, 30)},
        };
        for (const TPicture* picture : {&fromFile, &fromBytes}) {
            QCOMPARE(QSize(picture->Width(), picture->Height()), size);
            for (const auto& draw : draws)
                for (QRgb background : {qRgb(255, 255, 255), qRgb(0, 0, 0)}) {
                    QImage canvas =
                        FilledCanvas(draw.first.width(), draw.first.height(), background);
                    // Starts equal to the canvas, so both drawings begin on the same background.
                    QImage reference = canvas;
                    picture->StretchDraw(canvas, draw.second);
                    expected.StretchDraw(reference, draw.second);
                    // Every pixel must match, and a failure names the target size and background.
                    QVERIFY2(canvas == reference, qPrintable(QStringLiteral("target %1x%2 on %3")
                                                                 .arg(draw.second.width())
                                                                 .arg(draw.second.height())
                                                                 .arg(background, 0, 16)));
                }
        }
    }

    // A channel's largest value is full scale, whatever the width of its
    // mask: a white 16-bit or 10-bit picture is white.
    void channelsReachFullScale_data() {
        QTest::addColumn<int>("bits");
        // Columns: the bits per pixel, the compression, the four masks, the one pixel value
        // filling the picture, and the colour it must draw.
        QTest::addColumn<quint32>("compression");
        QTest::addColumn<QVector<quint32>>("masks");
        QTest::addColumn<quint32>("pixel");
        QTest::addColumn<QRgb>("colour");
        const QVector<quint32> none{0, 0, 0, 0};
        const QVector<quint32> fields565{0xF800, 0x07E0, 0x001F, 0};
        const QVector<quint32> fields1010102{0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000};
        QTest::newRow("5-5-5 white") << 16 << Rgb << none << 0x7FFFu << qRgb(255, 255, 255);
        // 16, 8 and 1 in 5 bits become 132, 66 and 8 by repeating each value's bits.
        QTest::newRow("5-5-5 16, 8, 1")
            << 16 << Rgb << none << (16u << 10 | 8u << 5 | 1u) << qRgb(132, 66, 8);
        QTest::newRow("5-6-5 white")
            << 16 << BitFields << fields565 << 0xFFFFu << qRgb(255, 255, 255);
        QTest::newRow("5-6-5 green 32")
            << 16 << BitFields << fields565 << (32u << 5) << qRgb(0, 130, 0);
        QTest::newRow("10-10-10-2 white")
            << 32 << BitFields << fields1010102 << 0xFFFFFFFFu << qRgb(255, 255, 255);
        // 10-bit 0x200 keeps its top 8 bits as 128 and 0x1FF as 127; a blue of 3 keeps none, so 0.
        QTest::newRow("10-10-10-2 halves")
            << 32 << BitFields << fields1010102
            << (0xC0000000u | 0x200u << 20 | 0x1FFu << 10 | 0x3u) << qRgb(128, 127, 0);
        QTest::newRow("1-bit channels")
            << 16 << BitFields << QVector<quint32>{0x4, 0x2, 0x1, 0} << 0x5u << qRgb(255, 0, 255);
    }
    void channelsReachFullScale() {
        QFETCH(int, bits);
        QFETCH(quint32, compression);
        QFETCH(QVector<quint32>, masks);
        QFETCH(quint32, pixel);
        QFETCH(QRgb, colour);
        TBmpFields fields;
        fields.HeaderBytes = V5Header;
        fields.Width = 4;
        fields.Height = 2;
        // Rows of 4 pixels at 16 or 32 bits fill whole words, so the pixels need no padding.
        fields.Bits = bits;
        fields.Compression = compression;
        std::copy(masks.begin(), masks.end(), fields.Masks.begin());
        for (int i = 0; i < fields.Width * fields.Height; ++i)
            bits == 16 ? Append16(fields.Pixels, quint16(pixel)) : Append32(fields.Pixels, pixel);
        const TPicture picture = TPicture::LoadFromBytes(Bmp(fields), QStringLiteral("bmp"));
        // Drawn on black, so missing alpha or a dim channel shows.
        QImage canvas = FilledCanvas(4, 2, qRgb(0, 0, 0));
        picture.StretchDraw(canvas, canvas.rect());
        // Compared as hex text so a failure shows both colours legibly.
        QCOMPARE(QString::number(canvas.pixel(1, 1), 16), QString::number(colour, 16));
    }

    // Loaded to be drawn later, a BMP is drawn from the file that was
    // checked, whatever has become of its name since.
    void drawsTheFileItChecked_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("replacement");
        TBmpFields plain;
        plain.Bits = 24;
        plain.Pixels = Rows(37, 23, 24);
        TBmpFields runs;
        runs.Compression = Rle8;
        runs.ColoursUsed = 256;
        runs.ColoursWritten = 256;
        runs.Pixels = RleStream(37, 23, false);
        // Both an uncompressed and a run-length picture meet each of the four replacements of the
        // file's name.
        for (const QString& replacement : {QStringLiteral("deleted"), QStringLiteral("folder"),
                                           QStringLiteral("pipe"), QStringLiteral("damaged")}) {
            QTest::addRow("24 bits, %s", qPrintable(replacement)) << Bmp(plain) << replacement;
            QTest::addRow("rle8, %s", qPrintable(replacement)) << Bmp(runs) << replacement;
        }
    }
    void drawsTheFileItChecked() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, replacement);
        const QString path = Write(QStringLiteral("swapped.bmp"), bytes);
        // Checked on draw, so the pixels are read when drawing; the name is then removed and taken
        // by a folder, a named pipe, or half of the original bytes.
        const TPicture picture = TPicture::LoadFromFile(path, TPicture::TDataCheck::OnDraw);
        QVERIFY(QFile::remove(path));
        if (replacement == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(path));
        else if (replacement == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (replacement == QLatin1String("damaged"))
            Write(QStringLiteral("swapped.bmp"), bytes.left(bytes.size() / 2));
        QImage canvas = FilledCanvas(64, 32, qRgb(255, 255, 255));
        QImage expected = canvas;
        // Drawing must report nothing and give what the original bytes draw.
        const QString refused = Message([&] { picture.StretchDraw(canvas, canvas.rect()); });
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        TPicture::LoadFromBytes(bytes, QStringLiteral("bmp"))
            .StretchDraw(expected, expected.rect());
        QCOMPARE(canvas, expected);
        // A folder is removed with rmdir; the deleted case leaves nothing to remove.
        if (QFileInfo(path).isDir())
            QVERIFY(QDir().rmdir(path));
        else if (replacement != QLatin1String("deleted"))
            QVERIFY(QFile::remove(path));
    }

    // A BMP cut anywhere, in its headers, masks, colours or pixels, is
    // refused as cut short.
    void everyCutIsCutShort_data() {
        QTest::addColumn<QByteArray>("bytes");
        // Seven pixels wide. Masks are 5-6-5, placed after short headers for bit fields, and
        // run-length pixels come from RleStream.
        auto picture = [](int header, int bits, quint32 compression, int colours, int height = 3) {
            TBmpFields fields;
            fields.HeaderBytes = header;
            fields.Width = 7;
            fields.Height = height;
            fields.Bits = bits;
            fields.Compression = compression;
            fields.ColoursWritten = colours;
            fields.Masks = {0xF800, 0x07E0, 0x001F, 0};
            fields.WithMasksAfter = compression == BitFields && header < V4Header;
            fields.Pixels = compression == Rle8 ? RleStream(7, qAbs(height), false)
                                                : Rows(7, qAbs(height), bits);
            // One bit a pixel: 7 pixels round up to a 4-byte row, filled with a fixed byte.
            if (bits == 1)
                fields.Pixels = QByteArray(4 * qAbs(height), '\x5A');
            return Bmp(fields);
        };
        QTest::newRow("24 bits") << picture(InfoHeader, 24, Rgb, 0);
        QTest::newRow("16 bits, masks after the header") << picture(InfoHeader, 16, BitFields, 0);
        QTest::newRow("16 bits, v5 header") << picture(V5Header, 16, BitFields, 0);
        QTest::newRow("8 bits, v4 header") << picture(V4Header, 8, Rgb, 256);
        QTest::newRow("rle8") << picture(InfoHeader, 8, Rle8, 256);
        QTest::newRow("one bit") << picture(InfoHeader, 1, Rgb, 2);
        QTest::newRow("os2 core, 8 bits") << picture(CoreHeader, 8, Rgb, 256);
        QTest::newRow("os2 core, 24 bits, top-down") << picture(CoreHeader, 24, Rgb, 0, -3);
        QTest::newRow("os2 core, one bit") << picture(CoreHeader, 1, Rgb, 2);
    }
    void everyCutIsCutShort() {
        QFETCH(QByteArray, bytes);
        // The whole file must load without a message before any prefix is tried.
        const QString whole =
            Message([&] { TPicture::LoadFromBytes(bytes, QStringLiteral("bmp")); });
        QVERIFY2(whole.isEmpty(), qPrintable(whole));
        // Every prefix from 1 byte to one short of the whole is refused as cut short, and a
        // failure names the length.
        for (int length = 1; length < bytes.size(); ++length) {
            const QString message = Message(
                [&] { TPicture::LoadFromBytes(bytes.left(length), QStringLiteral("bmp")); });
            QVERIFY2(message.contains(QStringLiteral("cut short")),
                     qPrintable(QStringLiteral("%1 of %2 bytes: %3")
                                    .arg(length)
                                    .arg(bytes.size())
                                    .arg(message)));
        }
    }

    // Damage is refused in one line that says what is wrong, whichever
    // rows a drawing would want and whether found loading or drawing.
    void damageRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // 4 by height at 8 bits with 4 colours; 4-pixel rows are exactly 4 bytes, so there is no
        // padding for a run to spill into.
        auto rle8 = [](const QByteArray& stream, int height = 3) {
            TBmpFields fields;
            fields.Width = 4;
            fields.Height = height;
            fields.Compression = Rle8;
            fields.ColoursUsed = 4;
            fields.ColoursWritten = 4;
            fields.Pixels = stream;
            return Bmp(fields);
        };
        const QByteArray whole = RleStream(37, 23, false);
        TBmpFields cut;
        cut.Compression = Rle8;
        cut.ColoursUsed = 256;
        cut.ColoursWritten = 256;
        // Half of a whole stream stops before its end-of-bitmap code.
        cut.Pixels = whole.left(whole.size() / 2);
        QTest::newRow("rle8 cut short") << Bmp(cut) << "cut short";
        TBmpFields cut4 = cut;
        cut4.Bits = 4;
        cut4.Compression = Rle4;
        cut4.ColoursUsed = 16;
        cut4.ColoursWritten = 16;
        // A literal of 7 nibbles needs 4 bytes but only 2 follow.
        cut4.Pixels = QByteArray("\x04\x12\0\0\0\x07\x12\x34", 8); // a literal cut in its bytes
        QTest::newRow("rle4 literal cut short") << Bmp(cut4) << "cut short";
        // After an end of line, a run of 6 starts row 1 of a 4-wide picture and passes its end.
        QTest::newRow("run past the end of a later row")
            << rle8(QByteArray("\x02\x01\0\0\x06\x02\0\0\0\x01", 10))
            << "a run passes the end of its row";
        // A literal of 4 starting at column 1 of row 1 would end at column 5.
        QTest::newRow("literal past the end of a later row")
            << rle8(QByteArray("\0\0\x01\x01\0\x04\x01\x02\x03\x00\0\x01", 12))
            << "a run passes the end of its row";
        // Two ends of line move to row 2 of a 2-row picture, where the run lies.
        QTest::newRow("run past the last row")
            << rle8(QByteArray("\0\0\0\0\x02\x01\0\0\x01\x01\0\x01", 12), 2)
            << "a run lies past its last row";
        TBmpFields os2;
        os2.HeaderBytes = CoreHeader;
        // 8 bits in a core header: 256 three-byte entries, 768 bytes of palette.
        os2.Bits = 8;
        os2.ColoursWritten = 256;
        os2.Pixels = Rows(37, 23, 8);
        const QByteArray wholeOs2 = Bmp(os2);
        QTest::newRow("os2 cut in its rows") << wholeOs2.left(wholeOs2.size() - 100) << "cut short";
        // 14 + 12 + 300 ends inside that palette.
        QTest::newRow("os2 cut in its colours") << wholeOs2.left(14 + 12 + 300) << "cut short";
        os2.DataOffset = 14 + 12; // said to be before the colours
        QTest::newRow("os2 pixels after the colours cut short")
            << Bmp(os2).left(Bmp(os2).size() - 100) << "cut short";
        // More colours than written: the table runs into the pixels, which
        // then end past the file, whose length is as its header says.
        TBmpFields colours;
        colours.ColoursUsed = 100;
        colours.ColoursWritten = 100;
        colours.Pixels = Rows(37, 23, 8);
        QByteArray flipped = Bmp(colours);
        // Byte 46 is the low byte of the colours-used field, 14 bytes of file header plus 32 into
        // the info header; flipping 0x80 turns 100 into 228.
        flipped[46] = char(flipped[46] ^ 0x80);
        QTest::newRow("colours used byte flipped") << flipped << "the header is damaged";
        QTest::newRow("colours used byte flipped, cut short")
            << flipped.left(flipped.size() - 10) << "the file is cut short";
        TBmpFields allOnes;
        allOnes.Bits = 32;
        allOnes.Compression = BitFields;
        allOnes.WithMasksAfter = true;
        // A red mask covering all 32 bits is refused with its own reason.
        allOnes.Masks = {0xFFFFFFFF, 0xFF00, 0xFF, 0};
        allOnes.Pixels = Rows(37, 23, 32);
        QTest::newRow("mask of all 32 bits") << Bmp(allOnes) << "a colour mask covers all 32 bits";
        // Refused by Qt's decoder from the header, as before.
        TBmpFields tooMany;
        // 300 colours, more than 256, and a 52-byte header are expected to be refused with Qt's
        // wording.
        tooMany.ColoursUsed = 300;
        tooMany.ColoursWritten = 300;
        tooMany.Pixels = Rows(37, 23, 8);
        QTest::newRow("300 colours") << Bmp(tooMany) << "Damaged bmp picture";
        TBmpFields v2;
        v2.HeaderBytes = 52;
        v2.Bits = 24;
        v2.Pixels = Rows(37, 23, 24);
        QTest::newRow("52-byte header") << Bmp(v2) << "Damaged bmp picture";
    }
    void damageRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString path = Write(QStringLiteral("damaged.bmp"), bytes);
        const QString message = Message([&] { TPicture::LoadFromFile(path); });
        // The refusal names the file, gives the reason, and stays on one line.
        QVERIFY2(message.contains(path) && message.contains(reason) &&
                     !message.contains(QLatin1Char('\n')),
                 qPrintable(message));
        // Checked only as drawn, a damaged run-length stream is refused the
        // same, by the drawing.
        const QString drawn = Message([&] {
            // Checked only on draw, the stream is read while drawing, and the refusal must be word
            // for word the one given at load.
            const TPicture picture = TPicture::LoadFromFile(path, TPicture::TDataCheck::OnDraw);
            QImage canvas = FilledCanvas(128, 64, qRgb(255, 255, 255));
            picture.StretchDraw(canvas, canvas.rect());
        });
        QCOMPARE(drawn, message);
    }
};

QTEST_MAIN(TestBmpRows)
#include "tst_bmp_rows.moc"
