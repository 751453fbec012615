#include "HostileMetafiles.h"
#include "PictureTestKit.h"
#include "TAppError.h"
#include "TMetafile.h"
#include "TPicture.h"
#include "metafile/TMetaBudget.h"
#include "metafile/TObjectSlots.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>
#include <zlib.h>

using namespace HostileMetafiles;

namespace {

QImage Gradient(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x * y) % 256));
    return image;
}

// A 4 x 2 run-length BMP (8 or 4 bits a pixel, two colours): a run and an
// end of line per row, then the end-of-bitmap code. imageBytes overrides
// the header's size of the pixel data.
QByteArray RleBmp(bool four, bool endCode = true, int imageBytes = -1) {
    const QByteArray pixels = QByteArray("\x04\x00\x00\x00\x04\x11\x00\x00", 8) +
                              (endCode ? QByteArray("\x00\x01", 2) : QByteArray());
    QByteArray b("BM");
    // The file's length as its header records it: with imageBytes, a file
    // cut short of that many pixel bytes.
    Put32(b, quint32(62 + (imageBytes < 0 ? pixels.size() : imageBytes)));
    Put32(b, 0);
    Put32(b, 62);
    for (quint32 v :
         {40u, 4u, 2u, four ? 0x00040001u : 0x00080001u, four ? 2u : 1u,
          quint32(imageBytes < 0 ? pixels.size() : imageBytes), 0u, 0u, 2u, 0u, 0u, 0x00FFFFFFu})
        Put32(b, v);
    return b + pixels;
}

QByteArray RectangleRecord() {
    QByteArray rect;
    for (qint32 v : {10, 10, 60, 40})
        Put32(rect, quint32(v));
    return EmfRecord(43, rect);
}

QByteArray WmfRectangle() {
    QByteArray rect;
    for (qint16 v : {80, 150, 20, 30})
        Put16(rect, quint16(v));
    return WmfRecord(0x041B, rect);
}

// The file without its end record, the header's size made to match.
QByteArray WithoutEndRecord(const QByteArray& file, bool emf) {
    QByteArray cut = file.left(file.size() - (emf ? 20 : 6));
    if (emf)
        qToLittleEndian<quint32>(quint32(cut.size()), cut.data() + 48);
    else
        qToLittleEndian<quint32>(quint32((cut.size() - 22) / 2), cut.data() + 28);
    return cut;
}

// A PNG whose compressed pixels are garbage behind correct checksums: only
// a decoder finds the damage.
QByteArray PngWithBadPixelData() {
    QByteArray png = Encoded(Gradient(64, 48), "png");
    const int idat = png.indexOf("IDAT");
    const quint32 length = qFromBigEndian<quint32>(png.constData() + idat - 4);
    for (quint32 i = 2; i < length; ++i)
        png[int(idat + 4 + i)] = char(0xA5 ^ i);
    const quint32 crc =
        quint32(crc32(0, reinterpret_cast<const Bytef*>(png.constData() + idat), length + 4));
    qToBigEndian<quint32>(crc, png.data() + idat + 4 + length);
    return png;
}

} // namespace

class TestHostilePictures : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QVERIFY(FDir.isValid()); }

    void wholeFixturesLoad_data();
    void wholeFixturesLoad();
    void cutShortRefused_data();
    void cutShortRefused();
    void damagedPngDataRefusedWithItsReason();
    void garbageNamedByItsExtension_data();
    void garbageNamedByItsExtension();
    void overBudgetRefused_data();
    void overBudgetRefused();
    void underBudgetPlays();
    void clipHoldsForEveryDraw();
    void objectSlotsLowestFree();
    void fullObjectTableDropsNewObjects();

  private:
    QString Write(const QString& name, const QByteArray& bytes) {
        return WriteTestFile(FDir, name, bytes);
    }
    QTemporaryDir FDir;
};

void TestHostilePictures::wholeFixturesLoad_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("rle8 bmp") << "whole.bmp" << RleBmp(false);
    QTest::newRow("rle4 bmp") << "whole4.bmp" << RleBmp(true);
    QTest::newRow("jpeg") << "whole.jpg" << Encoded(Gradient(64, 48), "jpeg");
    QTest::newRow("wmf") << "whole.wmf" << Wmf(WmfRectangle());
    QTest::newRow("emf") << "whole.emf" << Emf(RectangleRecord());
}

// The fixtures the refusals below cut are good files.
void TestHostilePictures::wholeFixturesLoad() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const TPicture picture = TPicture::LoadFromFile(Write(name, bytes));
    QVERIFY(picture.Width() > 0 && picture.Height() > 0);
}

void TestHostilePictures::cutShortRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("rle8 without end-of-bitmap") << "cut8.bmp" << RleBmp(false, false);
    QTest::newRow("rle4 without end-of-bitmap") << "cut4.bmp" << RleBmp(true, false);
    QTest::newRow("rle8 image size past the file") << "long8.bmp" << RleBmp(false, true, 4000);
    const QByteArray jpeg = Encoded(Gradient(64, 48), "jpeg");
    QTest::newRow("jpeg cut at 200 bytes") << "cut200.jpg" << jpeg.left(200);
    QTest::newRow("jpeg without end marker") << "noend.jpeg" << jpeg.left(jpeg.size() - 2);
    QTest::newRow("jpeg scan cut, end marker kept")
        << "scan.jpg" << jpeg.left(jpeg.size() * 2 / 3) + QByteArray("\xFF\xD9", 2);
    const QByteArray wmf = Wmf(WmfRectangle());
    QTest::newRow("wmf header size past the file") << "cut.wmf" << wmf.left(wmf.size() - 8);
    QTest::newRow("wmf without end record") << "noend.wmf" << WithoutEndRecord(wmf, false);
    const QByteArray emf = Emf(RectangleRecord());
    QTest::newRow("emf header bytes past the file") << "cut.emf" << emf.left(100);
    QTest::newRow("emf without end record") << "noend.emf" << WithoutEndRecord(emf, true);
    QTest::newRow("emf cut inside its header") << "header.emf" << emf.left(40);
}

void TestHostilePictures::cutShortRefused() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = Write(name, bytes);
    const QString message = Message([&] { TPicture::LoadFromFile(path); });
    QVERIFY2(message.contains(path) && message.contains(QLatin1String("cut short")),
             qPrintable(message));
}

void TestHostilePictures::damagedPngDataRefusedWithItsReason() {
    const QString path = Write(QStringLiteral("data.png"), PngWithBadPixelData());
    const QString message = Message([&] { TPicture::LoadFromFile(path); });
    // libpng's own words, with the file; nothing of it goes to stderr.
    QVERIFY2(message.contains(path) && message.contains(QLatin1String("Damaged png picture (")),
             qPrintable(message));
}

void TestHostilePictures::garbageNamedByItsExtension_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("expected");
    QTest::newRow("emf") << "emf"
                         << "not an EMF header";
    QTest::newRow("wmf") << "wmf"
                         << "not a WMF header";
}

void TestHostilePictures::garbageNamedByItsExtension() {
    QFETCH(QString, extension);
    QFETCH(QString, expected);
    const QByteArray garbage(300, 'x');
    const QString message = Message([&] { TPicture::LoadFromBytes(garbage, extension); });
    QVERIFY2(message.contains(expected), qPrintable(message));
}

void TestHostilePictures::overBudgetRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("limit");
    const QString pixels =
        QString::number(TMetaBudget::MaxBitmapPixels) + QStringLiteral(" bitmap pixels");
    // Each bitmap alone is allowed; together they are not.
    QTest::newRow("run-length bitmaps") << RleBitmaps(5, 4096, 4096) << "emf" << pixels;
    QTest::newRow("embedded PNG sizes") << Pngs(3, 4800, 4800) << "emf" << pixels;
    QTest::newRow("one long text")
        << Text(1, int(TMetaBudget::MaxCharacters) + 1) << "emf"
        << QString::number(TMetaBudget::MaxCharacters) + QStringLiteral(" characters");
    const QString points = QString::number(TMetaBudget::MaxPoints) + QStringLiteral(" points");
    const QString characters =
        QString::number(TMetaBudget::MaxCharacters) + QStringLiteral(" characters");
    // Gradients count the pieces they are drawn in.
    QTest::newRow("gradient triangles") << GradientFills(20000) << "emf" << points;
    QTest::newRow("gradient rectangles") << GradientFills(1, 1000 * 1000) << "emf" << points;
    // Empty texts still cost a font each.
    QTest::newRow("empty texts emf")
        << Text(int(TMetaBudget::MaxCharacters) + 1, 0) << "emf" << characters;
    QTest::newRow("empty texts wmf")
        << EmptyWmfTexts(int(TMetaBudget::MaxCharacters) + 1) << "wmf" << characters;
    // A region's points count each time it is used.
    QTest::newRow("region selected again and again")
        << RegionReselected(2000, 2000) << "wmf"
        << QString::number(TMetaBudget::MaxPoints) + QStringLiteral(" points");
}

void TestHostilePictures::overBudgetRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, extension);
    QFETCH(QString, limit);
    const QString message = Message([&] { TPicture::LoadFromBytes(bytes, extension); });
    QVERIFY2(message.contains(limit), qPrintable(message));
}

// The clip region is set on the painter once, yet holds for every draw,
// also after the clip changed.
void TestHostilePictures::clipHoldsForEveryDraw() {
    // Then the clip is dropped (an empty region, RGN_COPY) and the top left
    // corner filled.
    QByteArray unclip;
    Put32(unclip, 0);
    Put32(unclip, 5);
    QByteArray corner;
    for (qint32 v : {0, 0, 9, 9})
        Put32(corner, quint32(v));
    const QByteArray after = EmfRecord(75, unclip) + EmfRecord(43, corner);
    const TPicture picture =
        TPicture::LoadFromBytes(ClippedDraws(5, false, after), QStringLiteral("emf"));
    QImage canvas(128, 64, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    picture.StretchDraw(canvas, canvas.rect());
    for (const QPoint& at :
         {QPoint(20, 10), QPoint(21, 10), QPoint(21, 11), QPoint(64, 31), QPoint(127, 63)})
        QCOMPARE(canvas.pixel(at) == qRgb(0, 0, 0), (at.x() + at.y()) % 2 == 0);
    for (const QPoint& at : {QPoint(2, 2), QPoint(3, 2), QPoint(5, 6)})
        QCOMPARE(canvas.pixel(at), qRgb(0, 0, 0));
}

// Under the budget a file plays as before: three large bitmaps, decoded
// when drawn.
void TestHostilePictures::underBudgetPlays() {
    const TPicture picture =
        TPicture::LoadFromBytes(RleBitmaps(3, 4096, 4096), QStringLiteral("emf"));
    QImage canvas(100, 50, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    picture.StretchDraw(canvas, canvas.rect());
    // Colour 0 of the bitmaps is black: the whole frame is covered.
    QCOMPARE(canvas.pixel(50, 25), qRgb(0, 0, 0));
}

void TestHostilePictures::objectSlotsLowestFree() {
    TObjectSlots table(130);
    for (int i = 0; i < 130; ++i)
        QCOMPARE(table.Take(), i);
    QCOMPARE(table.Take(), -1);
    table.Release(129);
    table.Release(64);
    table.Release(3);
    table.Release(500); // outside the table: ignored
    QCOMPARE(table.Take(), 3);
    QCOMPARE(table.Take(), 64);
    QCOMPARE(table.Take(), 129);
    QCOMPARE(table.Take(), -1);
    QVERIFY(!table.IsFree(3));
    table.Release(3);
    QVERIFY(table.IsFree(3));
}

// A WMF that creates far more objects than its table holds still loads and
// plays: objects past the table are dropped.
void TestHostilePictures::fullObjectTableDropsNewObjects() {
    const TPicture picture = TPicture::LoadFromBytes(Brushes(100000, 1000), QStringLiteral("wmf"));
    QCOMPARE(picture.Width(), 200);
}

QTEST_MAIN(TestHostilePictures)
#include "tst_hostile_pictures.moc"
