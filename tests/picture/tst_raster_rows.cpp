/*
 * Tests that TPicture loads PNG, BMP and JPEG files and draws them through StretchDraw exactly as
 * a TPicture made from Qt's own whole decode draws them, and that broken, oversized or damaged
 * files are refused with a message naming the file and the reason. The helpers in the anonymous
 * namespace build the test files in memory, byte by byte. Png assembles chunks from Chunk and rows
 * from PngRow, and all of its pixel values come from Sample. Jpeg encodes a Pattern image through
 * Qt, and the With... helpers then patch its bytes. Each test writes its bytes into the class's
 * temporary directory with Write before loading. wholeImageOverMemoryLimit changes TPicture's
 * process-wide decode limit and restores it before its message checks.
 */
#include "PictureTestKit.h"
#include "TAppError.h"
#include "TPicture.h"
#include "UnitDither.h"
#include "UnitScreen730.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>

namespace {

// A sample value that looks random enough to show a wrong row or column.
quint32 Sample(int x, int y, int channel, int depth) {
    // Multiplies the coordinates and the channel into one 32-bit value, letting unsigned overflow
    // wrap, so neighbouring pixels and channels get unlike values.
    const quint32 mixed =
        (quint32(x) * 7919u + quint32(y) * 104729u + quint32(channel) * 613u) * 2654435761u;
    // Drops the low nine bits and masks to depth bits, so the result lies in 0 .. 2^depth - 1: 0
    // .. 3 for depth 2 and 0 .. 65535 for depth 16. depth must stay below 32 for the shift to be
    // defined.
    return (mixed >> 9) & ((1u << depth) - 1);
}

// Writes the value most significant byte first, the byte order PNG uses for lengths, sizes and
// checksums.
void AppendBig32(QByteArray& bytes, quint32 value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xFF));
}

// Builds one PNG chunk: a four-byte length of the data alone, the four type letters, the data, and
// a CRC-32 computed over the type and data but not the length. type must point to at least four
// characters, since exactly four are copied.
QByteArray Chunk(const char* type, const QByteArray& data, bool goodChecksum = true) {
    QByteArray chunk;
    AppendBig32(chunk, quint32(data.size()));
    const QByteArray typeAndData = QByteArray(type, 4) + data;
    chunk += typeAndData;
    quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(typeAndData.constData()),
                                uInt(typeAndData.size())));
    // With goodChecksum false, the complement of the right CRC is written; it differs from the
    // right one in every bit, so a reader that checks CRCs must reject the chunk.
    AppendBig32(chunk, goodChecksum ? crc : ~crc);
    return chunk;
}

// One filtered (filter type 0) row of the pixels x = first, first + step, ...
QByteArray PngRow(int y, int first, int step, int width, int depth, int channels) {
    // The leading zero byte is the row's filter type, None, so the bytes after it are the samples
    // as they are.
    QByteArray row(1, '\0');
    quint32 bits = 0;
    int count = 0;
    for (int x = first; x < width; x += step)
        for (int c = 0; c < channels; ++c) {
            const quint32 value = Sample(x, y, c, depth);
            if (depth == 16) {
                row.append(char(value >> 8));
                row.append(char(value & 0xFF));
            } else if (depth == 8) {
                row.append(char(value));
            } else {
                // Depths 1, 2 and 4 pack several samples into a byte, the first sample in the
                // highest bits. A byte is written once count reaches 8, which 1, 2 and 4 all
                // divide evenly.
                bits = bits << depth | value;
                count += depth;
                if (count == 8) {
                    row.append(char(bits));
                    bits = 0;
                    count = 0;
                }
            }
        }
    // A row whose bits do not fill its last byte is padded with zero bits on the right. For
    // example, 37 grey samples of depth 2 make 74 bits: nine full bytes with two bits left over,
    // written as bits << 6.
    if (count)
        row.append(char(bits << (8 - count)));
    return row;
}

// Parameters of a generated PNG. The defaults describe a 37 by 23 picture of 8-bit RGB (colour
// type 2), not interlaced, with every row written.
struct TPngFields {
    int Width = 37;
    int Height = 23;
    int Depth = 8;
    int ColourType = 2;
    bool Interlaced = false;
    QByteArray BeforeData; // chunks between IHDR and IDAT
    // A negative value means Height rows are written. The field is read only for pictures that are
    // not interlaced.
    int RowsWritten = -1;  // fewer rows of data than the header says
};

// Samples per pixel for a PNG colour type: 2 is RGB, 4 is grey with alpha and 6 is RGBA; grey (0)
// and palette (3) fall to the default of one.
int Channels(int colourType) {
    switch (colourType) {
    case 2:
        return 3;
    case 4:
        return 2;
    case 6:
        return 4;
    default:
        return 1;
    }
}

// Assembles a whole PNG file: the signature, IHDR, the caller's chunks from BeforeData, one IDAT
// holding all the rows, and an empty IEND. Only the header and the rows depend on the fields; the
// compression and filter method are fixed, and the sample values come from Sample.
QByteArray Png(const TPngFields& fields) {
    QByteArray header;
    AppendBig32(header, quint32(fields.Width));
    AppendBig32(header, quint32(fields.Height));
    // In IHDR, the depth and colour type follow the size, then the compression method and the
    // filter method, both 0.
    header.append(char(fields.Depth)).append(char(fields.ColourType)).append('\0').append('\0');
    header.append(char(fields.Interlaced ? 1 : 0));
    QByteArray raw;
    const int channels = Channels(fields.ColourType);
    if (fields.Interlaced) {
        // The seven Adam7 passes, each given as first column, first row, column step and row step.
        static const int Passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        // A pass whose first column lies at or beyond the width has no pixels in any row, so it
        // contributes no rows at all, not even filter bytes. A pass whose first row is past the
        // height is skipped by the row loop. With the default width of 37, every pass has columns.
        for (const auto& pass : Passes)
            if (pass[0] < fields.Width)
                for (int y = pass[1]; y < fields.Height; y += pass[3])
                    raw += PngRow(y, pass[0], pass[2], fields.Width, fields.Depth, channels);
    } else {
        // When RowsWritten is set, only that many rows are written, so the IDAT data ends before
        // the rows the header promises; for example, 5 of 23 rows in the "png too few rows" case.
        for (int y = 0; y < (fields.RowsWritten < 0 ? fields.Height : fields.RowsWritten); ++y)
            raw += PngRow(y, 0, 1, fields.Width, fields.Depth, channels);
    }
    // qCompress puts the length in front of a zlib stream.
    const QByteArray data = qCompress(raw).mid(4);
    // IEND is an empty chunk, so it takes 12 bytes: length, type and CRC. refused_data relies on
    // this when it locates the IDAT checksum.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + fields.BeforeData +
           Chunk("IDAT", data) + Chunk("IEND", QByteArray());
}

// Builds a PLTE chunk of entries colours, three bytes each; char() keeps only the low eight bits
// of each product.
QByteArray Palette(int entries) {
    QByteArray palette;
    for (int i = 0; i < entries; ++i)
        palette.append(char(i * 53)).append(char(255 - i * 29)).append(char(i * 97));
    return Chunk("PLTE", palette);
}

// Fills an RGB32 image with a varied pattern and then converts it to the requested format, for
// example Format_Grayscale8 for the grey JPEG case.
QImage Pattern(int width, int height, QImage::Format format) {
    // Green grows with x and blue with y. qRgb keeps only each component's low eight bits, so wide
    // or tall patterns, such as the 400 by 300 one, wrap around rather than saturate.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y,
                           qRgb(int(Sample(x, y, 0, 8)), int(Sample(x, y, 1, 8)) / 2 + x, y * 3));
    return image.convertToFormat(format);
}

// Encodes the image with Qt's JPEG writer into memory through a QBuffer. progressive selects a
// progressive scan instead of a baseline one, and a failed encode ends the test run with qFatal.
QByteArray Jpeg(const QImage& image, bool progressive) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        qFatal("cannot encode a JPEG");
    return bytes;
}

// An APP1 "Exif" segment after SOI holding only the orientation tag.
QByteArray WithOrientation(const QByteArray& jpeg, int orientation) {
    QByteArray tiff("II\x2A\0\x08\0\0\0", 8);
    tiff.append(QByteArray("\x01\0", 2));
    tiff.append(QByteArray("\x12\x01\x03\0\x01\0\0\0", 8));
    // The orientation goes in the low byte of the entry's value; the zero bytes after it fill the
    // rest of the value and end the list of directories.
    tiff.append(char(orientation)).append('\0').append(QByteArray(6, '\0'));
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1");
    // A JPEG segment length counts its own two bytes but not the marker, hence the payload size
    // plus 2, written high byte first.
    segment.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF));
    // The segment goes straight after the two-byte SOI marker, so it is the first segment a reader
    // meets.
    return jpeg.left(2) + segment + payload + jpeg.mid(2);
}

// The offset of a JPEG marker's segment (at its 0xFF).
int MarkerAt(const QByteArray& jpeg, uchar marker) {
    // Returns the first place anywhere in the data where 0xFF is followed by the marker byte, or
    // -1 when there is none.
    return int(jpeg.indexOf(QByteArray("\xFF", 1) + char(marker)));
}

// Overwrites the height and width recorded in a frame header and leaves every other byte,
// including the coded scan, as Jpeg wrote it.
QByteArray WithSize(QByteArray jpeg, uchar frameMarker, int width, int height) {
    const int at = MarkerAt(jpeg, frameMarker);
    if (at < 0)
        qFatal("no frame marker");
    // After the marker's two bytes, the two length bytes and the one precision byte, offsets 5 and
    // 6 hold the height and offsets 7 and 8 the width, each high byte first.
    jpeg[at + 5] = char(height >> 8);
    jpeg[at + 6] = char(height & 0xFF);
    jpeg[at + 7] = char(width >> 8);
    jpeg[at + 8] = char(width & 0xFF);
    return jpeg;
}

// Stuffed 0xFF bytes read as a run of one-bits, which no Huffman code is.
QByteArray WithBadHuffmanCode(QByteArray jpeg) {
    const int scan = MarkerAt(jpeg, 0xDA);
    // start is the first byte of entropy-coded data: the SOS marker's two bytes plus the segment
    // length, which counts its own two length bytes.
    const int start = scan + 2 + (uchar(jpeg[scan + 2]) << 8 | uchar(jpeg[scan + 3]));
    // middle lies halfway between that start and the final two-byte end marker, so the 16
    // overwritten bytes fall inside the coded data of a large enough picture.
    const int middle = (start + jpeg.size() - 2) / 2;
    // Writes eight pairs of 0xFF 0x00; each pair is a stuffed 0xFF data byte, so together they
    // give a run of 64 one bits in the coded stream.
    for (int i = 0; i < 16; i += 2) {
        jpeg[middle + i] = char(0xFF);
        jpeg[middle + i + 1] = '\0';
    }
    return jpeg;
}

// An uncompressed BMP with the 40-byte header, bottom-up unless topDown.
QByteArray Bmp(int width, int height, int bits, bool topDown) {
    // Each BMP row is padded to a multiple of four bytes. For example, width 37 at 24 bits is 888
    // bits; (888 + 31) / 32 = 28 words, so 112 bytes: 111 of pixels and one of padding.
    const int stride = (width * bits + 31) / 32 * 4;
    QByteArray pixels;
    for (int y = 0; y < height; ++y) {
        QByteArray row;
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < bits / 8; ++c)
                row.append(char(Sample(x, y, c, 8)));
        // Each pixel is bits / 8 bytes, each byte a Sample; the zeros after them fill the row out
        // to the stride.
        row.append(QByteArray(stride - row.size(), '\0'));
        pixels += row;
    }
    QByteArray bytes("BM");
    auto append32 = [&bytes](quint32 value) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.append(char((value >> shift) & 0xFF));
    };
    // The file header holds the total size, two reserved 16-bit fields written as one zero, and
    // the pixel offset 54, which is 14 bytes of file header plus the 40-byte info header.
    append32(quint32(54 + pixels.size()));
    append32(0);
    append32(54);
    append32(40);
    append32(quint32(width));
    // A negative height marks top-down rows; quint32 holds the two's complement of -height.
    append32(quint32(topDown ? -height : height));
    // One plane, then the bit count as a 16-bit little-endian value.
    bytes.append(QByteArray("\x01\0", 2)).append(char(bits)).append('\0');
    // The remaining six info-header fields are zero except the second, the size of the pixel data;
    // a compression field of zero means uncompressed.
    for (int field = 0; field < 6; ++field)
        append32(field == 1 ? quint32(pixels.size()) : 0);
    return bytes + pixels;
}

} // namespace

// Each test writes its files into FDir, one temporary directory that lives as long as the test
// object.
class TestRasterRows : public QObject {
    Q_OBJECT
    QTemporaryDir FDir;

    // Stores bytes under name in FDir through the test kit's WriteTestFile and returns its result,
    // which the tests load as the file's path.
    QString Write(const QString& name, const QByteArray& bytes) {
        return WriteTestFile(FDir, name, bytes);
    }

  private slots:
    // Reading only the sampled rows draws exactly what Qt's decode of the
    // whole picture draws, on shrinking, enlarging and a target partly off
    // the canvas.
    void drawsAsAWholeDecode_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // Builds a default 37 by 23 PNG with the given depth and colour type, optional chunks
        // before IDAT, and optional interlacing.
        auto png = [](int depth, int colourType, const QByteArray& before = QByteArray(),
                      bool interlaced = false) {
            TPngFields fields;
            fields.Depth = depth;
            fields.ColourType = colourType;
            fields.BeforeData = before;
            fields.Interlaced = interlaced;
            return Png(fields);
        };
        // A greyscale tRNS chunk holds one 16-bit grey value. This one equals pixel (0, 0)'s
        // sample, so that pixel turns transparent in the 16-bit grey case.
        QByteArray grey16Transparent;
        grey16Transparent.append(char(Sample(0, 0, 0, 16) >> 8))
            .append(char(Sample(0, 0, 0, 16) & 0xFF));
        QTest::newRow("png rgb 8") << "a.png" << png(8, 2);
        QTest::newRow("png rgba 8") << "a.png" << png(8, 6);
        QTest::newRow("png rgb 16") << "a.png" << png(16, 2);
        QTest::newRow("png rgba 16") << "a.png" << png(16, 6);
        QTest::newRow("png grey 2") << "a.png" << png(2, 0);
        // A tRNS value of 3 makes every depth-4 grey sample equal to 3 transparent.
        QTest::newRow("png grey 4 transparent")
            << "a.png" << png(4, 0, Chunk("tRNS", QByteArray("\0\x03", 2)));
        QTest::newRow("png grey 8") << "a.png" << png(8, 0);
        QTest::newRow("png grey 16") << "a.png" << png(16, 0);
        QTest::newRow("png grey 16 transparent")
            << "a.png" << png(16, 0, Chunk("tRNS", grey16Transparent));
        QTest::newRow("png grey alpha 8") << "a.png" << png(8, 4);
        QTest::newRow("png grey alpha 16") << "a.png" << png(16, 4);
        QTest::newRow("png grey 1") << "a.png" << png(1, 0);
        QTest::newRow("png palette 1 of 1") << "a.png" << png(1, 3, Palette(1));
        // tRNS gives alpha to only the first four of the 16 palette entries; the entries after
        // them stay opaque.
        QTest::newRow("png palette 4")
            << "a.png" << png(4, 3, Palette(16) + Chunk("tRNS", QByteArray("\x10\x80\xFF\0", 4)));
        // The palette holds 100 entries, while 8-bit samples range up to 255.
        QTest::newRow("png palette 8, short") << "a.png" << png(8, 3, Palette(100));
        QTest::newRow("png interlaced rgb 8") << "a.png" << png(8, 2, QByteArray(), true);
        QTest::newRow("png interlaced palette 2") << "a.png" << png(2, 3, Palette(4), true);
        QTest::newRow("png interlaced rgba 16") << "a.png" << png(16, 6, QByteArray(), true);
        QTest::newRow("png interlaced rgb 16") << "a.png" << png(16, 2, QByteArray(), true);
        // The colour of the first pixel transparent: read with an alpha
        // channel, not as stored.
        QByteArray rgb8Transparent;
        // An RGB tRNS holds three 16-bit samples. For 8-bit pictures the high byte is zero and the
        // low byte is pixel (0, 0)'s sample of that channel.
        for (int c = 0; c < 3; ++c)
            rgb8Transparent.append('\0').append(char(Sample(0, 0, c, 8)));
        QTest::newRow("png rgb 8 transparent")
            << "a.png" << png(8, 2, Chunk("tRNS", rgb8Transparent));
        // The same 37 by 23 size as the PNGs, once bottom-up with three bytes a pixel and once
        // top-down with four.
        QTest::newRow("bmp 24 bottom-up") << "a.bmp" << Bmp(37, 23, 24, false);
        QTest::newRow("bmp 32 top-down") << "a.bmp" << Bmp(37, 23, 32, true);
        // Neither 61 nor 45 is a multiple of 8, so the right and bottom edges fall inside partial
        // JPEG blocks.
        const QImage colour = Pattern(61, 45, QImage::Format_RGB32);
        QTest::newRow("jpeg baseline") << "a.jpg" << Jpeg(colour, false);
        QTest::newRow("jpeg progressive") << "a.jpg" << Jpeg(colour, true);
        QTest::newRow("jpeg grey")
            << "a.jpg" << Jpeg(Pattern(61, 45, QImage::Format_Grayscale8), false);
        // Covers every Exif orientation from 1 to 8, on a baseline file for odd values and a
        // progressive one for even values.
        for (int orientation = 1; orientation <= 8; ++orientation)
            QTest::addRow("jpeg orientation %d", orientation)
                << "a.jpg" << WithOrientation(Jpeg(colour, orientation % 2 == 0), orientation);
    }
    void drawsAsAWholeDecode() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString path = Write(name, bytes);
        QImageReader reader(path);
        // The reference applies the Exif orientation, so for orientations 5 to 8 its size becomes
        // 45 by 61, and TPicture must report the turned size too.
        reader.setAutoTransform(true);
        const QImage whole = reader.read();
        QVERIFY2(!whole.isNull(), qPrintable(reader.errorString()));
        // The expected drawing comes from a TPicture made from Qt's decoded image, so the
        // comparison checks the row-by-row loader against the same StretchDraw.
        const TPicture expected = TPicture::FromImage(whole);
        const TPicture picture = TPicture::LoadFromFile(path);
        QCOMPARE(QSize(picture.Width(), picture.Height()), whole.size());
        // Four targets: shrinking to 17 by 11; enlarging to 160 by 130; enlarging one way while
        // shrinking the other (90 by 7); and a 40 by 30 target at x = -9, y = 5 on a 32 by 24
        // canvas, so its left 9 columns and its rows below 24 fall off the canvas.
        const QList<QPair<QSize, QRect>> draws = {
            {QSize(17, 11), QRect(0, 0, 17, 11)},
            {QSize(160, 130), QRect(0, 0, 160, 130)},
            {QSize(90, 7), QRect(0, 0, 90, 7)},
            {QSize(32, 24), QRect(-9, 5, 40, 30)},
        };
        for (const auto& draw : draws) {
            QImage canvas = Canvas(draw.first.width(), draw.first.height());
            // Both canvases start from the same Canvas image, so any pixel that differs comes from
            // the two draws.
            QImage reference = canvas;
            picture.StretchDraw(canvas, draw.second);
            expected.StretchDraw(reference, draw.second);
            QVERIFY2(canvas == reference, qPrintable(QStringLiteral("target %1x%2")
                                                         .arg(draw.second.width())
                                                         .arg(draw.second.height())));
        }
    }

    // Qt reads a 16-bit colour PNG with a transparent colour six bytes a
    // pixel into eight; the transparent colour shows the background.
    void png16TransparentColour() {
        // Keeps the default size and colour type, 8-bit RGB, but switches to 16 bits per sample.
        TPngFields fields;
        fields.Depth = 16;
        QByteArray colour;
        for (int c = 0; c < 3; ++c)
            colour.append(char(Sample(0, 0, c, 16) >> 8)).append(char(Sample(0, 0, c, 16) & 0xFF));
        // The transparent colour equals pixel (0, 0)'s three 16-bit samples, so at least that
        // pixel matches it.
        fields.BeforeData = Chunk("tRNS", colour);
        const TPicture picture =
            TPicture::LoadFromFile(Write(QStringLiteral("t16.png"), Png(fields)));
        QImage canvas = Canvas(fields.Width, fields.Height);
        picture.StretchDraw(canvas, canvas.rect());
        // The transparent pixel shows the canvas, which the test expects to be white.
        QCOMPARE(canvas.pixel(0, 0), qRgb(255, 255, 255));
        // The next pixel is opaque and must come out as its 16-bit colour reduced to eight bits
        // per channel by QRgba64.
        QCOMPARE(canvas.pixel(1, 0),
                 QRgba64::fromRgba64(quint16(Sample(1, 0, 0, 16)), quint16(Sample(1, 0, 1, 16)),
                                     quint16(Sample(1, 0, 2, 16)), 0xFFFF)
                     .toArgb32());
    }

    // Each refusal names its reason; the file is named by the caller.
    void refused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QImage colour = Pattern(64, 48, QImage::Format_RGB32);
        // Decoded row by row, the data runs out long before 1 GB would be
        // filled; a progressive file is refused from its header.
        // Its end marker is there: the size is wrong, the file is not cut.
        QTest::newRow("baseline jpeg claiming 16384x16384")
            << "big.jpg" << WithSize(Jpeg(colour, false), 0xC0, 16384, 16384)
            << "header is damaged";
        // The baseline (0xC0) and progressive (0xC2) frame headers are patched to the same claimed
        // size, yet the two rows expect different refusals.
        QTest::newRow("progressive jpeg claiming 16384x16384")
            << "big.jpg" << WithSize(Jpeg(colour, true), 0xC2, 16384, 16384)
            << "more than the limit of 256 MB";
        // Large enough that libjpeg-turbo would take its fast path, which
        // turns bad codes into zeros silently.
        const QByteArray large = Jpeg(Pattern(400, 300, QImage::Format_RGB32), false);
        // Puts eight stuffed 0xFF bytes halfway through the scan of the 400 by 300 picture.
        QTest::newRow("jpeg bad huffman code")
            << "bad.jpg" << WithBadHuffmanCode(large) << "Huffman";
        // The 16 bytes of 0x55 go between the end of the scan's coded data and the end marker,
        // which is put back after them.
        QTest::newRow("jpeg scan leaves data unread")
            << "bad.jpg"
            << large.left(large.size() - 2) + QByteArray(16, '\x55') + QByteArray("\xFF\xD9", 2)
            << "extraneous bytes";
        QByteArray cut = Jpeg(colour, false);
        // Keeps the first two thirds and appends an end marker, so the file ends properly while
        // the scan stops short.
        cut = cut.left(cut.size() * 2 / 3) + QByteArray("\xFF\xD9", 2);
        QTest::newRow("jpeg scan ends early") << "cut.jpg" << cut << "cut short";
        // Drops the last 40 bytes, end marker included, so the file simply stops.
        QTest::newRow("jpeg cut short")
            << "cut.jpg" << Jpeg(colour, false).chopped(40) << "cut short";
        QByteArray segment = Jpeg(colour, false);
        // Two bytes past the DQT marker is the high byte of the table segment's length.
        const int lengthHigh = MarkerAt(segment, 0xDB) + 2;
        // Flipping its top bit changes the length by 32768, far past the segment's real end.
        segment[lengthHigh] = char(segment[lengthHigh] ^ 0x80);
        QTest::newRow("jpeg segment length flipped")
            << "flip.jpg" << segment << "segment's length is damaged";
        // A default 37 by 23 RGB PNG, which the next three rows reuse unchanged.
        const QByteArray png = Png(TPngFields());
        QByteArray idat = png;
        // IEND takes the last 12 bytes, so the byte just before them is the last byte of IDAT's
        // CRC.
        const int idatChecksum = png.size() - 12 - 1; // before the 12-byte IEND chunk
        // Flipping one bit there leaves the data intact but makes the checksum wrong.
        idat[idatChecksum] = char(idat[idatChecksum] ^ 0x01);
        QTest::newRow("png data checksum") << "crc.png" << idat << "CRC error";
        QByteArray chunkLength = png;
        // IHDR is 25 bytes (4 of length, 4 of type, 13 of data and 4 of CRC), so offset 33 is the
        // first, most significant byte of IDAT's length.
        const int afterHeader = 8 + 25; // signature, then the 25-byte IHDR chunk
        // Flipping the low bit of that byte adds 16777216 to the length, more than the file holds.
        chunkLength[afterHeader] = char(chunkLength[afterHeader] ^ 0x01);
        QTest::newRow("png chunk length flipped")
            << "flip.png" << chunkLength << "chunk's length is damaged";
        // Removing 20 bytes takes IEND's 12 bytes plus the last 8 of IDAT: its CRC and its last
        // four data bytes.
        QTest::newRow("png cut short") << "cut.png" << png.chopped(20) << "cut short";
        TPngFields text;
        // A tEXt chunk with a wrong CRC: the checksum of an ancillary chunk is checked too, not
        // only those of chunks needed to draw.
        text.BeforeData = Chunk("tEXt", QByteArray("Comment\0x", 9), false);
        QTest::newRow("png ancillary checksum") << "crc.png" << Png(text) << "CRC error";
        TPngFields fewRows;
        // The header promises 23 rows, but IDAT holds only 5.
        fewRows.RowsWritten = 5;
        QTest::newRow("png too few rows") << "few.png" << Png(fewRows) << "Damaged png picture";
    }
    void refused() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString path = Write(name, bytes);
        // Message, from the test kit, returns the text of the error the call raises, and an empty
        // text when it raises none.
        const QString message = Message([&] { TPicture::LoadFromFile(path); });
        // Both the path and the reason must appear, so a refusal that loses the file name fails
        // even with the right reason.
        QVERIFY2(message.contains(path) && message.contains(reason), qPrintable(message));
    }

    // Warnings that lose nothing, common in camera files (bytes between
    // header segments), leave the picture as it is.
    void extraneousBytesAccepted() {
        // A 40 by 30 baseline JPEG, plus a copy with three zero bytes inserted just before its DQT
        // marker, between two header segments.
        const QByteArray clean = Jpeg(Pattern(40, 30, QImage::Format_RGB32), false);
        const int table = MarkerAt(clean, 0xDB);
        const QByteArray padded = clean.left(table) + QByteArray(3, '\0') + clean.mid(table);
        // Both files are loaded through TPicture, so the check is that the padding changes
        // nothing, not that the result agrees with Qt.
        const TPicture expected = TPicture::LoadFromFile(Write(QStringLiteral("clean.jpg"), clean));
        const TPicture picture =
            TPicture::LoadFromFile(Write(QStringLiteral("padded.jpg"), padded));
        QImage canvas = Canvas(40, 30);
        QImage reference = canvas;
        picture.StretchDraw(canvas, canvas.rect());
        expected.StretchDraw(reference, reference.rect());
        QCOMPARE(canvas, reference);
    }

    // Pictures the decoder must hold whole are refused from the header when
    // that passes the memory limit, which the message names.
    void wholeImageOverMemoryLimit_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // 1100 by 1000 RGB at 8 bits is 3,300,000 bytes of samples, which exceeds the 1 MB limit
        // set below.
        TPngFields interlaced;
        interlaced.Width = 1100;
        interlaced.Height = 1000;
        interlaced.Interlaced = true;
        QTest::newRow("interlaced png") << "i.png" << Png(interlaced);
        QTest::newRow("progressive jpeg")
            << "p.jpg" << Jpeg(Pattern(1100, 1000, QImage::Format_RGB32), true);
        // Context added on the way out keeps the refusal a memory refusal.
        const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                               "<image width='10' height='10' href='data:image/png;base64," +
                               Png(interlaced).toBase64() + "'/></svg>";
        // The SVG embeds the same interlaced PNG as a data address, so its refusal comes from
        // decoding the embedded picture.
        QTest::newRow("png embedded in svg") << "e.svg" << svg;
    }
    void wholeImageOverMemoryLimit() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString path = Write(name, bytes);
        // The decode limit belongs to TPicture, not to one load, so its value is saved here and
        // put back afterwards.
        const qint64 saved = TPicture::DecodeMemoryLimit();
        // 1024 * 1024 bytes is the 1 MB the message is checked for.
        TPicture::SetDecodeMemoryLimit(1024 * 1024);
        const QString message = Message([&] { TPicture::LoadFromFile(path); });
        // The worker answers this kind with its own limit and how to raise it.
        QVERIFY_THROWS_EXCEPTION(TDecodeMemoryError, TPicture::LoadFromFile(path));
        // The limit is restored before QVERIFY2, because a failing check leaves the function at
        // once and would skip this line.
        TPicture::SetDecodeMemoryLimit(saved);
        QVERIFY2(message.contains(path) &&
                     message.contains(QStringLiteral("more than the limit of 1 MB")),
                 qPrintable(message));
        // With the saved limit back, the same file loads without error, so the refusal came from
        // the lowered limit and not from the file.
        QVERIFY(Message([&] { TPicture::LoadFromFile(path); }).isEmpty());
    }

    // Checked only as drawn: loading passes, the conversion refuses and
    // names the file.
    void damageFoundWhenDrawn() {
        // A 64 by 48 JPEG with a bad Huffman code in its scan.
        const QString path =
            Write(QStringLiteral("late.jpg"),
                  WithBadHuffmanCode(Jpeg(Pattern(64, 48, QImage::Format_RGB32), false)));
        // TDataCheck::OnDraw leaves the coded data unchecked at load time, so this load succeeds;
        // the test expects the damage to be found only by the conversion.
        const TPicture picture = TPicture::LoadFromFile(path, TPicture::TDataCheck::OnDraw);
        TScreen730 screen;
        screen.SetSize(128, 64);
        // ConvertPicture draws the picture into the 128 by 64 screen with the aspect ratio kept;
        // its error must carry both the path and the Huffman reason.
        const QString message = Message([&] { ConvertPicture(picture, 128, 64, true, screen); });
        QVERIFY2(message.contains(path) && message.contains(QStringLiteral("Huffman")),
                 qPrintable(message));
    }
};

// QTEST_MAIN supplies main() and runs every private slot; the moc include that follows supplies
// the code Q_OBJECT needs in a .cpp file.
QTEST_MAIN(TestRasterRows)
#include "tst_raster_rows.moc"
