/*
 * Tests picture loading and drawing. Images are encoded in memory, written to a temporary
 * directory and read back through TPicture::LoadFromFile, whose sizes, refusal messages and pixel
 * limit are checked. Drawing tests use StretchDraw onto white canvases to check nearest-pixel
 * scaling, the AND shrink kept for one-bit pictures, transparency and clipping. Two tests also
 * pass pictures through ConvertPicture into a TScreen730.
 */
#include "TAppError.h"
#include "TPicture.h"
#include "UnitDither.h"
#include "UnitScreen730.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Encodes into memory with Qt's writer for the given format; a format that can't be written aborts
// the whole run through qFatal.
QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        qFatal("cannot encode %s", format);
    return bytes;
}

// Red follows x and green follows y, so pixels differ across the image; at width 48, x = 47 gives
// red 47 * 255 / 48 = 249.
QImage Gradient(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, 128));
    return image;
}

// Returns the TAppError message, or an empty string when the action throws nothing, which then
// fails the callers' contains checks; other exception types pass through.
QString Message(const std::function<void()>& action) {
    try {
        action();
    } catch (const TAppError& error) {
        return error.Message();
    }
    return QString();
}

QImage Canvas(int width, int height) {
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    return canvas;
}

} // namespace

class TestPicture : public QObject {
    Q_OBJECT
private slots:
    // Every test writes its files into FDir, so a directory that could not be created stops the
    // run here.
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
        // Each row writes bytes in the format its extension names; the case rows check that the
        // extension is matched regardless of case.
        const QString path = Write(name, Encoded(Gradient(48, 32), format));
        const TPicture picture = TPicture::LoadFromFile(path);
        QCOMPARE(picture.Width(), 48);
        QCOMPARE(picture.Height(), 32);
        QVERIFY(!picture.IsMetafile());
    }

    void refusedExtensions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("gif") << "a.gif" << "\"gif\"";
        QTest::newRow("GIF") << "a.GIF" << "\"GIF\"";
        QTest::newRow("none") << "picture" << "\"\"";
        QTest::newRow("svg") << "x.svg" << "\"svg\"";
    }
    void refusedExtensions() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        // A readable GIF: the refusal is by extension, not by contents.
        const QString path = Write(name, Encoded(Gradient(8, 8), "png"));
        const QString message = Message([&] { TPicture::LoadFromFile(path); });
        QVERIFY2(message.contains(shown) && message.contains(QStringLiteral("not supported")), qPrintable(message));
    }

    void damagedFiles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        const QImage picture = Gradient(64, 48);
        for (const char* format : {"bmp", "png", "jpg", "ico"}) {
            // Qt names its JPEG writer "jpeg", not "jpg".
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
        // A valid PNG under a .bmp name must still fail, so the loader has to read by the
        // extension's format rather than by the contents.
        QTest::newRow("png named bmp") << "wrong.bmp" << Encoded(picture, "png");
    }
    void damagedFiles() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString path = Write(name, bytes);
        const QString message = Message([&] { TPicture::LoadFromFile(path); });
        // Every failure message must name the file's full path.
        QVERIFY2(message.contains(path), qPrintable(message));
    }

    void missingFileNamed() {
        const QString path = FDir.filePath(QStringLiteral("missing.bmp"));
        QVERIFY(Message([&] { TPicture::LoadFromFile(path); }).contains(path));
    }

    // The header's size is refused before any pixel is decoded.
    void oversizedHeaderRefused() {
        const qint64 saved = TPicture::PixelLimit();
        TPicture::SetPixelLimit(100 * 100);
        const QString path = Write(QStringLiteral("big.png"), Encoded(Gradient(101, 100), "png"));
        const QString message = Message([&] { TPicture::LoadFromFile(path); });
        // The limit is restored before the check, because QVERIFY2 returns on failure and would
        // otherwise leave the lowered limit in place for later tests. 101 x 100 = 10100 pixels is
        // one row over the 10000 allowed.
        TPicture::SetPixelLimit(saved);
        QVERIFY2(message.contains(QStringLiteral("too large")), qPrintable(message));
    }

    // 12000x12000 decodes as one bit a pixel (18 MB) and converts.
    void veryLargeOneBitPng() {
        QImage huge(12000, 12000, QImage::Format_Mono);
        huge.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        huge.fill(1);
        const QString path = Write(QStringLiteral("huge.png"), Encoded(huge, "png"));
        // The source image is released before loading, so only the decoded picture is held during
        // the load.
        huge = QImage();
        const TPicture picture = TPicture::LoadFromFile(path);
        QCOMPARE(picture.Width(), 12000);
        TScreen730 screen;
        screen.SetSize(128, 64);
        // A pixel set beforehand must be cleared, showing that the conversion wrote the all-white
        // picture as unset pixels.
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
        // 32 x 16 onto 8 x 4 makes 4 x 4 blocks; black at (22,9) falls in block (22 / 4, 9 / 4) =
        // (5,2), and only that cell may be black.
        picture.StretchDraw(canvas, canvas.rect());
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
                QCOMPARE(canvas.pixel(x, y) == qRgb(0, 0, 0), QPoint(x, y) == cell);
        // The same picture in colour is sampled, so the lone black pixel can vanish.
        QImage sampled = Canvas(8, 4);
        TPicture::FromImage(mono.convertToFormat(QImage::Format_RGB32)).StretchDraw(sampled, sampled.rect());
        // The sampled drawing can match only when the black pixel is the one sampled in its block,
        // at offset (2,2); no row puts it there, so every row must differ.
        QVERIFY(sampled != canvas || (blackX % 4 == 2 && blackY % 4 == 2));
    }

    void oneBitBmpFileIsOneBit() {
        QImage mono(32, 16, QImage::Format_Mono);
        mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        mono.fill(1);
        mono.setPixel(1, 1, 0);
        // Loaded from a real BMP, the AND shrink still applies: black at (1,1) lies in the first 4
        // x 4 block of the 8 x 4 screen, so screen pixel (0,0) is set.
        const TPicture picture = TPicture::LoadFromFile(Write(QStringLiteral("mono.bmp"), Encoded(mono, "bmp")));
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

    void drawOutsideCanvasClipped() {
        QImage canvas = Canvas(4, 4);
        QImage black(10, 10, QImage::Format_RGB32);
        black.fill(Qt::black);
        // The target runs from (2,2) to (11,11), past the edge of the 4 x 4 canvas; drawing must
        // clip there and leave the pixels before (2,2) untouched.
        TPicture::FromImage(black).StretchDraw(canvas, QRect(2, 2, 10, 10));
        QCOMPARE(canvas.pixel(1, 1), qRgb(255, 255, 255));
        QCOMPARE(canvas.pixel(3, 3), qRgb(0, 0, 0));
    }

private:
    // Writes the bytes to name inside FDir and returns the full path; a failed or short write
    // aborts the run.
    QString Write(const QString& name, const QByteArray& bytes) {
        QFile file(FDir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write test file");
        return file.fileName();
    }

    // Removed together with its files when the test object is destroyed.
    QTemporaryDir FDir;
};

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
