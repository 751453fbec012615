#include "PictureTestKit.h"
#include "TAppError.h"
#include "TPicture.h"
#include "UnitDither.h"
#include "UnitScreen730.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QVector>
#include <QtEndian>
#include <QtTest>
#include <sys/stat.h>

namespace {

QImage Gradient(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    return image;
}

void Append32(QByteArray& bytes, quint32 value) {
    for (int i = 0; i < 4; ++i)
        bytes.append(char((value >> (8 * i)) & 0xFF));
}

// A file header and a 40-byte info header of an uncompressed BMP with a
// two-entry palette below eight bits a pixel.
QByteArray BmpHeaders(int width, int height, int bitsPerPixel) {
    const quint32 paletteBytes = bitsPerPixel <= 8 ? 8 : 0;
    QByteArray bytes("BM");
    Append32(bytes, 0); // file size, unused by readers
    Append32(bytes, 0);
    Append32(bytes, 54 + paletteBytes);
    Append32(bytes, 40);
    Append32(bytes, quint32(width));
    Append32(bytes, quint32(height));
    Append32(bytes, 1 | quint32(bitsPerPixel) << 16);
    for (int i = 0; i < 6; ++i)
        Append32(bytes, i == 4 && paletteBytes ? 2 : 0);
    if (paletteBytes) {
        Append32(bytes, 0);
        Append32(bytes, 0xFFFFFF);
    }
    return bytes;
}

void Append16(QByteArray& bytes, quint16 value) {
    bytes.append(char(value & 0xFF));
    bytes.append(char(value >> 8));
}

// A whole 24-bit BMP with an OS/2 core header (12 bytes, 16-bit sizes).
QByteArray Os2Bmp(int width, int height) {
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    QByteArray bytes("BM");
    Append32(bytes, quint32(26 + rowBytes * height));
    Append32(bytes, 0);
    Append32(bytes, 26);
    Append32(bytes, 12);
    Append16(bytes, quint16(width));
    Append16(bytes, quint16(height));
    Append16(bytes, 1);
    Append16(bytes, 24);
    for (int i = 0; i < rowBytes * height; ++i)
        bytes.append(char(i * 37 & 0xFF));
    return bytes;
}

// An RLE8 BMP whose header claims width x height and whose pixels are only
// the end-of-bitmap code.
QByteArray Rle8Bmp(int width, int height) {
    QByteArray bytes("BM");
    Append32(bytes, 54 + 8 + 2);
    Append32(bytes, 0);
    Append32(bytes, 54 + 8);
    Append32(bytes, 40);
    Append32(bytes, quint32(width));
    Append32(bytes, quint32(height));
    Append32(bytes, 1 | 8u << 16);
    Append32(bytes, 1); // RLE8
    Append32(bytes, 2); // pixel bytes
    for (int i = 0; i < 4; ++i)
        Append32(bytes, i == 2 ? 2 : 0);
    Append32(bytes, 0);
    Append32(bytes, 0xFFFFFF);
    Append16(bytes, 0x0100); // end of bitmap
    return bytes;
}

// A 32-bit BMP with a BITMAPV5HEADER that declares an alpha mask; pixels
// are 0xAARRGGBB, top row first.
QByteArray BmpWithAlphaMask(int width, int height, const QVector<quint32>& pixels) {
    constexpr quint32 FileHeader = 14, InfoHeader = 124, BitFields = 3;
    QByteArray bytes("BM");
    Append32(bytes, FileHeader + InfoHeader + quint32(4 * pixels.size()));
    Append32(bytes, 0);
    Append32(bytes, FileHeader + InfoHeader);
    Append32(bytes, InfoHeader);
    Append32(bytes, quint32(width));
    Append32(bytes, quint32(height));
    Append16(bytes, 1);
    Append16(bytes, 32);
    Append32(bytes, BitFields);
    Append32(bytes, quint32(4 * pixels.size()));
    Append32(bytes, 2835);
    Append32(bytes, 2835);
    Append32(bytes, 0);
    Append32(bytes, 0);
    for (quint32 mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        Append32(bytes, mask);
    Append32(bytes, 0x73524742); // 'sRGB'
    for (int i = 0; i < 12; ++i) // endpoints and gamma
        Append32(bytes, 0);
    Append32(bytes, 4); // intent
    for (int i = 0; i < 3; ++i)
        Append32(bytes, 0);
    for (int y = height - 1; y >= 0; --y) // bottom-up
        for (int x = 0; x < width; ++x)
            Append32(bytes, pixels[y * width + x]);
    return bytes;
}

// An icon file of PNG-compressed images with the given directory entries.
struct TIconEntry {
    int Size; // 1 to 256
    int BitsInDirectory;
    QRgb Colour;
    bool Alpha; // ARGB (32 bits in the PNG) or RGB (24 bits)
};

QByteArray IconFile(const QVector<TIconEntry>& entries) {
    QByteArray header;
    Append16(header, 0);
    Append16(header, 1);
    Append16(header, quint16(entries.size()));
    QByteArray data;
    const quint32 dataStart = quint32(6 + 16 * entries.size());
    for (const TIconEntry& entry : entries) {
        QImage image(entry.Size, entry.Size,
                     entry.Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        image.fill(entry.Colour);
        const QByteArray png = Encoded(image, "png");
        header.append(char(entry.Size & 0xFF)); // 256 is written as 0
        header.append(char(entry.Size & 0xFF));
        header.append('\0');
        header.append('\0');
        Append16(header, 1);
        Append16(header, quint16(entry.BitsInDirectory));
        Append32(header, quint32(png.size()));
        Append32(header, dataStart + quint32(data.size()));
        data += png;
    }
    return header + data;
}

} // namespace

Q_DECLARE_METATYPE(TIconEntry)

namespace {

// A JPEG with an APP1 "Exif" segment right after SOI that holds only the
// orientation tag.
QByteArray JpegWithOrientation(const QImage& image, int orientation) {
    QByteArray tiff("MM\0\x2A\0\0\0\x08", 8);
    tiff.append(QByteArray("\0\x01", 2));                   // one entry
    tiff.append(QByteArray("\x01\x12\0\x03\0\0\0\x01", 8)); // 0x0112, SHORT, count 1
    tiff.append(char(0));
    tiff.append(char(orientation));
    tiff.append(QByteArray(2, '\0'));
    tiff.append(QByteArray(4, '\0')); // no next directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1");
    segment.append(char((payload.size() + 2) >> 8));
    segment.append(char((payload.size() + 2) & 0xFF));
    segment += payload;
    QByteArray jpeg = Encoded(image, "jpeg");
    return jpeg.left(2) + segment + jpeg.mid(2);
}

} // namespace

class TestPicture : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QVERIFY(FDir.isValid()); }

    void loadsEachRasterFormat_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("bmp") << "a.bmp" << QByteArray("bmp");
        QTest::newRow("png") << "a.png" << QByteArray("png");
        QTest::newRow("jpg") << "a.jpg" << QByteArray("jpeg");
        QTest::newRow("jpeg") << "a.jpeg" << QByteArray("jpeg");
        QTest::newRow("ico") << "a.ico" << QByteArray("ico");
        QTest::newRow("upper case") << "B.PNG" << QByteArray("png");
        QTest::newRow("mixed case") << "c.JpEg" << QByteArray("jpeg");
    }
    void loadsEachRasterFormat() {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        const QString path = Write(name, Encoded(Gradient(48, 32), format));
        const TPicture picture = TPicture::LoadFromFile(path);
        QCOMPARE(picture.Width(), 48);
        QCOMPARE(picture.Height(), 32);
        QVERIFY(!picture.IsMetafile());
    }

    void refusedExtensions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("gif") << "a.gif"
                             << "\"gif\"";
        QTest::newRow("GIF") << "a.GIF"
                             << "\"GIF\"";
        QTest::newRow("tiff") << "x.tiff"
                              << "\"tiff\"";
    }
    void refusedExtensions() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        // A readable GIF: the refusal is by extension, not by contents.
        const QString path = Write(name, Encoded(Gradient(8, 8), "png"));
        const QString message = Message([&] { TPicture::LoadFromFile(path); });
        QVERIFY2(message.contains(shown) && message.contains(QStringLiteral("not supported")),
                 qPrintable(message));
    }

    void damagedFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        const QImage picture = Gradient(64, 48);
        for (const char* format : {"bmp", "png", "jpg", "ico"}) {
            const QByteArray good = Encoded(picture, format == QByteArray("jpg") ? "jpeg" : format);
            const QString name = QStringLiteral("damaged.") + QLatin1String(format);
            QTest::addRow("%s half", format) << name << good.left(good.size() / 2);
            QTest::addRow("%s header only", format) << name << good.left(20);
            QTest::addRow("%s empty", format) << name << QByteArray();
            QTest::addRow("%s text", format) << name << QByteArray("this is not a picture at all");
        }
        QByteArray flipped = Encoded(picture, "png");
        flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x10);
        QTest::newRow("png bit flipped") << "flipped.png" << flipped;
        QTest::newRow("png named bmp") << "wrong.bmp" << Encoded(picture, "png");
    }
    void damagedFiles() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString path = Write(name, bytes);
        const QString message = Message([&] { TPicture::LoadFromFile(path); });
        QVERIFY2(message.contains(path), qPrintable(message));
    }

    // An uncompressed BMP whose header announces more rows than the file
    // holds is refused, also when the announced size does not fit 64 bits.
    void bmpCutShort_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("bitsPerPixel");
        QTest::addColumn<int>("rowsPresent");
        QTest::newRow("one row missing") << 8 << 4 << 24 << 3;
        QTest::newRow("widest and tallest") << INT_MAX << INT_MAX << 32 << 1;
        QTest::newRow("top-down, most rows") << 4 << INT_MIN << 24 << 1;
        QTest::newRow("one bit, one row missing") << 64 << 3 << 1 << 2;
    }
    void bmpCutShort() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, bitsPerPixel);
        QFETCH(int, rowsPresent);
        const int rowBytes = int(qMin<qint64>((qint64(width) * bitsPerPixel + 31) / 32 * 4, 64));
        QByteArray bytes = BmpHeaders(width, height, bitsPerPixel);
        bytes.append(QByteArray(rowBytes * rowsPresent, '\0'));
        const QString message =
            Message([&] { TPicture::LoadFromBytes(bytes, QStringLiteral("bmp")); });
        QVERIFY2(message.contains(QStringLiteral("cut short")), qPrintable(message));
    }

    // Each refusal says what is wrong in words that fit the fault.
    void refusalWords_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<QString>("notSaid");
        const QByteArray os2 = Os2Bmp(16, 12);
        QTest::newRow("os2 bmp cut in its rows")
            << "os2.bmp" << os2.left(os2.size() - 50) << QStringList{"cut short"} << "";
        QTest::newRow("os2 bmp cut after the header")
            << "os2.bmp" << os2.left(30) << QStringList{"cut short"} << "";
        QTest::newRow("rle8 bmp 60000 square")
            << "huge.bmp" << Rle8Bmp(60000, 60000)
            << QStringList{"too large", "60000x60000", QString::number(TPicture::PixelLimit())}
            << "Unable to read";
        QByteArray flipped = BmpHeaders(8, 4, 24) + QByteArray(24 * 4, '\x40');
        qToLittleEndian<quint32>(quint32(flipped.size()), flipped.data() + 2);
        flipped[19] = char(flipped[19] ^ 0x08); // the width's second byte
        QTest::newRow("bmp width byte flipped")
            << "flipped.bmp" << flipped << QStringList{"header is damaged"} << "cut short";
        QTest::newRow("empty wmf")
            << "empty.wmf" << QByteArray() << QStringList{"empty"} << "shorter than";
        QTest::newRow("empty png") << "empty.png" << QByteArray() << QStringList{"empty"} << "";
    }
    void refusalWords() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, said);
        QFETCH(QString, notSaid);
        const QString path = Write(name, bytes);
        const QString message = Message([&] { TPicture::LoadFromFile(path); });
        QVERIFY2(message.contains(path), qPrintable(message));
        for (const QString& words : said)
            QVERIFY2(message.contains(words), qPrintable(message));
        if (!notSaid.isEmpty())
            QVERIFY2(!message.contains(notSaid), qPrintable(message));
    }

    // A whole OS/2 BMP still loads, row for row.
    void os2BmpLoads() {
        const TPicture picture = TPicture::LoadFromBytes(Os2Bmp(16, 12), QStringLiteral("bmp"));
        QCOMPARE(picture.Width(), 16);
        QCOMPARE(picture.Height(), 12);
    }

    void missingFileNamed() {
        const QString path = FDir.filePath(QStringLiteral("missing.bmp"));
        QVERIFY(Message([&] { TPicture::LoadFromFile(path); }).contains(path));
    }

    void notRegularFileRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << "folder";
        QTest::newRow("named pipe") << "pipe";
    }
    // Opening a pipe would wait for a writer for ever.
    void notRegularFileRefused() {
        QFETCH(QString, kind);
        const QString path = FDir.filePath(kind + QStringLiteral(".png"));
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(path));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        const QString message = Message([&] { TPicture::LoadFromFile(path); });
        QVERIFY2(message.contains(path) && message.contains(QStringLiteral("not a regular file")),
                 qPrintable(message));
    }

    // The header's size is refused before any pixel is decoded.
    void oversizedHeaderRefused() {
        const qint64 saved = TPicture::PixelLimit();
        TPicture::SetPixelLimit(100 * 100);
        const QString path = Write(QStringLiteral("big.png"), Encoded(Gradient(101, 100), "png"));
        const QString message = Message([&] { TPicture::LoadFromFile(path); });
        TPicture::SetPixelLimit(saved);
        QVERIFY2(message.contains(QStringLiteral("too large")), qPrintable(message));
    }

    // 12000x12000 decodes as one bit a pixel (18 MB) and converts.
    void veryLargeOneBitPng() {
        QImage huge(12000, 12000, QImage::Format_Mono);
        huge.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        huge.fill(1);
        const QString path = Write(QStringLiteral("huge.png"), Encoded(huge, "png"));
        huge = QImage();
        const TPicture picture = TPicture::LoadFromFile(path);
        QCOMPARE(picture.Width(), 12000);
        TScreen730 screen;
        screen.SetSize(128, 64);
        screen.SetPixel(5, 5, true);
        ConvertPicture(picture, 128, 64, true, screen);
        QVERIFY(!screen.GetPixel(5, 5));
    }

    // A raster picture is scaled by nearest pixel: no new colours appear.
    void nearestPixelNoSmoothing() {
        QImage stripes(4, 1, QImage::Format_RGB32);
        for (int x = 0; x < 4; ++x)
            stripes.setPixel(x, 0, x % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        QImage canvas = Canvas(8, 2);
        TPicture::FromImage(stripes).StretchDraw(canvas, canvas.rect());
        for (int x = 0; x < 8; ++x)
            QCOMPARE(canvas.pixel(x, 1), (x / 2) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        QImage shrunk = Canvas(2, 1);
        TPicture::FromImage(stripes).StretchDraw(shrunk, shrunk.rect());
        QCOMPARE(shrunk.pixel(0, 0), qRgb(0, 0, 0)); // the nearer of a white-black pair
    }

    // One-bit pictures shrink with AND: one black pixel in a block wins.
    void oneBitAndShrink_data() {
        QTest::addColumn<int>("blackX");
        QTest::addColumn<int>("blackY");
        QTest::addColumn<QPoint>("cell");
        QTest::newRow("block 0 first") << 0 << 0 << QPoint(0, 0);
        QTest::newRow("block 0 last") << 3 << 3 << QPoint(0, 0);
        QTest::newRow("block 5,2") << 22 << 9 << QPoint(5, 2);
        QTest::newRow("last block") << 31 << 15 << QPoint(7, 3);
    }
    void oneBitAndShrink() {
        QFETCH(int, blackX);
        QFETCH(int, blackY);
        QFETCH(QPoint, cell);
        QImage mono(32, 16, QImage::Format_Mono);
        mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        mono.fill(1);
        mono.setPixel(blackX, blackY, 0);
        const TPicture picture = TPicture::FromImage(mono);
        QImage canvas = Canvas(8, 4);
        picture.StretchDraw(canvas, canvas.rect());
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                QCOMPARE(canvas.pixel(x, y) == qRgb(0, 0, 0), QPoint(x, y) == cell);
        // The same picture in colour is sampled, so the lone black pixel can vanish.
        QImage sampled = Canvas(8, 4);
        TPicture::FromImage(mono.convertToFormat(QImage::Format_RGB32))
            .StretchDraw(sampled, sampled.rect());
        QVERIFY(sampled != canvas || (blackX % 4 == 2 && blackY % 4 == 2));
    }

    // Enlarged, a one-bit picture repeats the nearest pixel just as a
    // picture of more bits does.
    void oneBitEnlargeIsNearest_data() {
        QTest::addColumn<QSize>("drawn");
        QTest::newRow("5x3") << QSize(5, 3);
        QTest::newRow("7x5") << QSize(7, 5);
        QTest::newRow("9x4 twice and more") << QSize(9, 4);
        QTest::newRow("same width, taller") << QSize(3, 11);
    }
    void oneBitEnlargeIsNearest() {
        QFETCH(QSize, drawn);
        QImage mono(3, 2, QImage::Format_Mono);
        mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                mono.setPixel(x, y, (x + y) % 2);
        QImage oneBit = Canvas(drawn.width(), drawn.height());
        TPicture::FromImage(mono).StretchDraw(oneBit, oneBit.rect());
        QImage colour = Canvas(drawn.width(), drawn.height());
        TPicture::FromImage(mono.convertToFormat(QImage::Format_RGB32))
            .StretchDraw(colour, colour.rect());
        QCOMPARE(oneBit, colour);
        QCOMPARE(oneBit.pixel(0, 0), qRgb(0, 0, 0));
        QCOMPARE(oneBit.pixel(drawn.width() - 1, 0), qRgb(0, 0, 0));
    }

    void oneBitBmpFileIsOneBit() {
        QImage mono(32, 16, QImage::Format_Mono);
        mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        mono.fill(1);
        mono.setPixel(1, 1, 0);
        const TPicture picture =
            TPicture::LoadFromFile(Write(QStringLiteral("mono.bmp"), Encoded(mono, "bmp")));
        TScreen730 screen;
        screen.SetSize(8, 4);
        ConvertPicture(picture, 8, 4, false, screen);
        QVERIFY(screen.GetPixel(0, 0));
    }

    // Transparent parts of a picture show the white canvas.
    void transparencyOverWhite() {
        QImage icon(4, 4, QImage::Format_ARGB32);
        icon.fill(qRgba(0, 0, 0, 0));
        QImage canvas = Canvas(4, 4);
        TPicture::FromImage(icon).StretchDraw(canvas, canvas.rect());
        QCOMPARE(canvas.pixel(2, 2), qRgb(255, 255, 255));
    }

    // A one-bit logo whose white is transparent keeps its black lines when
    // shrunk: the AND decides on the colours as laid over the background.
    void oneBitTransparentWhiteShrink() {
        QImage mono(256, 1, QImage::Format_Mono);
        mono.setColorTable({qRgba(0, 0, 0, 255), qRgba(255, 255, 255, 0)});
        for (int x = 0; x < 256; ++x)
            mono.setPixel(x, 0, x % 2 ? 0 : 1);
        const QByteArray png = Encoded(mono, "png");
        QCOMPARE(int(png[24]), 1); // bit depth of the fixture
        QVERIFY(png.contains("tRNS"));
        const TPicture picture = TPicture::LoadFromFile(Write(QStringLiteral("logo.png"), png));
        TScreen730 screen;
        screen.SetSize(128, 64);
        ConvertPicture(picture, 128, 64, false, screen);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 128; ++x)
                QVERIFY2(screen.GetPixel(x, y),
                         qPrintable(QStringLiteral("pixel %1,%2 off").arg(x).arg(y)));
        // Where only the transparent white is merged, the background shows.
        QImage canvas = Canvas(2, 1);
        canvas.setPixel(1, 0, qRgb(10, 20, 30));
        mono.fill(1);
        TPicture::FromImage(mono).StretchDraw(canvas, canvas.rect());
        QCOMPARE(canvas.pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(canvas.pixel(1, 0), qRgb(10, 20, 30));
    }

    // A 32-bit BMP whose alpha is 0 everywhere is opaque; one with any
    // alpha set keeps its transparency.
    void bmpAlphaAllZero_data() {
        QTest::addColumn<QVector<quint32>>("pixels");
        QTest::addColumn<QVector<bool>>("on");
        const quint32 black = 0x000000, white = 0xFFFFFF, opaque = 0xFF000000;
        QTest::newRow("alpha all 0") << QVector<quint32>{black, white, white, black}
                                     << QVector<bool>{true, false, false, true};
        QTest::newRow("alpha all 255")
            << QVector<quint32>{opaque | black, opaque | white, opaque | white, opaque | black}
            << QVector<bool>{true, false, false, true};
        QTest::newRow("one pixel opaque") << QVector<quint32>{opaque | black, black, black, black}
                                          << QVector<bool>{true, false, false, false};
    }
    void bmpAlphaAllZero() {
        QFETCH(QVector<quint32>, pixels);
        QFETCH(QVector<bool>, on);
        const TPicture picture = TPicture::LoadFromFile(
            Write(QStringLiteral("alpha.bmp"), BmpWithAlphaMask(2, 2, pixels)));
        TScreen730 screen;
        screen.SetSize(2, 2);
        ConvertPicture(picture, 2, 2, false, screen);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(screen.GetPixel(i % 2, i / 2), on[i]);
    }

    // The largest image of an icon file is used; for equal sizes the one of
    // most bits a pixel (from the directory, or from a PNG image's header).
    void iconLargestImage_data() {
        QTest::addColumn<QVector<TIconEntry>>("entries");
        QTest::addColumn<int>("size");
        QTest::addColumn<QRgb>("colour");
        const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255);
        QTest::newRow("largest last")
            << QVector<TIconEntry>{{16, 32, red, true}, {48, 32, green, true}} << 48 << green;
        QTest::newRow("largest first")
            << QVector<TIconEntry>{{48, 32, green, true}, {16, 32, red, true}} << 48 << green;
        QTest::newRow("256 written as 0")
            << QVector<TIconEntry>{{32, 32, red, true}, {256, 32, blue, true}} << 256 << blue;
        QTest::newRow("equal sizes, deeper wins") << QVector<TIconEntry>{{32, 8, red, false},
                                                                         {32, 32, green, true},
                                                                         {32, 24, blue, false}}
                                                  << 32 << green;
        QTest::newRow("no bits in directory: PNG header")
            << QVector<TIconEntry>{{32, 24, red, false}, {32, 0, green, true}} << 32 << green;
        QTest::newRow("no bits in directory, shallower")
            << QVector<TIconEntry>{{32, 0, red, false}, {32, 32, green, true}} << 32 << green;
    }
    void iconLargestImage() {
        QFETCH(QVector<TIconEntry>, entries);
        QFETCH(int, size);
        QFETCH(QRgb, colour);
        const TPicture picture =
            TPicture::LoadFromFile(Write(QStringLiteral("multi.ico"), IconFile(entries)));
        QCOMPARE(picture.Width(), size);
        QCOMPARE(picture.Height(), size);
        QImage canvas = Canvas(4, 4);
        picture.StretchDraw(canvas, canvas.rect());
        QCOMPARE(canvas.pixel(2, 2), colour);
    }

    // A JPEG's EXIF orientation is applied: the black left half of the
    // stored picture ends up where the orientation turns it.
    void jpegExifOrientation_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("blackAt");
        QTest::addColumn<QPoint>("whiteAt");
        QTest::newRow("1 as stored") << 1 << QSize(64, 32) << QPoint(8, 16) << QPoint(56, 16);
        QTest::newRow("3 turned half round")
            << 3 << QSize(64, 32) << QPoint(56, 16) << QPoint(8, 16);
        QTest::newRow("6 turned right") << 6 << QSize(32, 64) << QPoint(16, 8) << QPoint(16, 56);
        QTest::newRow("8 turned left") << 8 << QSize(32, 64) << QPoint(16, 56) << QPoint(16, 8);
    }
    void jpegExifOrientation() {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        QFETCH(QPoint, blackAt);
        QFETCH(QPoint, whiteAt);
        QImage stored(64, 32, QImage::Format_RGB32);
        stored.fill(Qt::white);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                stored.setPixel(x, y, qRgb(0, 0, 0));
        const TPicture picture = TPicture::LoadFromFile(
            Write(QStringLiteral("photo.jpg"), JpegWithOrientation(stored, orientation)));
        QCOMPARE(QSize(picture.Width(), picture.Height()), size);
        QImage canvas = Canvas(size.width(), size.height());
        picture.StretchDraw(canvas, canvas.rect());
        QVERIFY(qGray(canvas.pixel(blackAt)) < 40);
        QVERIFY(qGray(canvas.pixel(whiteAt)) > 215);
    }

    // The format still comes from the extension, but a file holding another
    // supported format says which and what to rename it to.
    void misnamedFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        const QImage picture = Gradient(16, 8);
        QTest::newRow("jpeg as png") << "logo.png" << Encoded(picture, "jpeg")
                                     << "logo.png is a JPEG picture; rename it to .jpg";
        QTest::newRow("png as jpg") << "logo.jpg" << Encoded(picture, "png")
                                    << "logo.jpg is a PNG picture; rename it to .png";
        QTest::newRow("bmp as ico") << "logo.ico" << Encoded(picture, "bmp")
                                    << "logo.ico is a BMP picture; rename it to .bmp";
        QTest::newRow("png as svg") << "logo.svg" << Encoded(picture, "png")
                                    << "logo.svg is a PNG picture; rename it to .png";
        QTest::newRow("svg as png")
            << "logo.png"
            << QByteArray("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>")
            << "logo.png is an SVG picture; rename it to .svg";
        QTest::newRow("no extension")
            << "logo" << Encoded(picture, "png")
            << "taken from its file name's extension, and this name has none (supported: "
               "bmp, wmf, emf, ico, png, jpg, jpeg, svg, svgz); it holds a PNG picture, "
               "so rename it to logo.png";
        QTest::newRow("no extension, unknown contents")
            << "notes" << QByteArray("plain text")
            << "extension, and this name has none (supported: bmp";
    }
    void misnamedFiles() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        const QString path = Write(name, bytes);
        const QString message = Message([&] { TPicture::LoadFromFile(path); });
        QVERIFY2(message.contains(path) && message.contains(expected), qPrintable(message));
    }

    void drawOutsideCanvasClipped() {
        QImage canvas = Canvas(4, 4);
        QImage black(10, 10, QImage::Format_RGB32);
        black.fill(Qt::black);
        TPicture::FromImage(black).StretchDraw(canvas, QRect(2, 2, 10, 10));
        QCOMPARE(canvas.pixel(1, 1), qRgb(255, 255, 255));
        QCOMPARE(canvas.pixel(3, 3), qRgb(0, 0, 0));
    }

  private:
    QString Write(const QString& name, const QByteArray& bytes) {
        return WriteTestFile(FDir, name, bytes);
    }

    QTemporaryDir FDir;
};

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
