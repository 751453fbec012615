/*
 * Checks TScreen730, a screen of on/off pixels kept in an 8-bit indexed QImage, against concrete
 * numbers. Each test builds its own screen, changes its size or pixels, and compares what
 * GetPixel, Packed, PackTo/UnpackFrom, CellRect, Draw, DrawPixel and ToRgb/SetFromRgb report. The
 * packing tests fix the byte layout: a byte holds eight rows of one column, and bands of eight
 * rows follow each other. The drawing tests paint onto red or plain canvases and compare every
 * pixel, so any stray or smoothed paint fails.
 */
#include "TAppError.h"
#include "UnitScreen730.h"

#include <QPainter>
#include <QtTest>
#include <limits>

using Pixels = QList<QPoint>;

class TestScreen730 : public QObject {
    Q_OBJECT
  private slots:
    void newScreenIs16x16AllOff();
    void outsidePixels_data();
    void outsidePixels();
    void setSizeKeepsOverlapAndAddsOff();
    void setSizeThroughEmpty_data();
    void setSizeThroughEmpty();
    void setSizeTooLargeKeepsScreen();
    void packWorkedExamples_data();
    void packWorkedExamples();
    void packRoundTrip_data();
    void packRoundTrip();
    void unpackZerosTurnsAllOff();
    void foreignByteReadsOffAndPacksZero();
    void clearKeepsModifiedAssignCopiesIt();
    void packedSizeCoversPartialBand();
    void drawPixelCells_data();
    void drawPixelCells();
    void neighbouringCellsTouch();
    void drawStretchesWithoutSmoothing();
    void rgbRoundTrip();
};

// A fresh screen is 16x16 with Modified false, and its bitmap has a 256-entry palette whose index
// 0 is black and index 1 is white.
void TestScreen730::newScreenIs16x16AllOff() {
    TScreen730 screen;
    QCOMPARE(screen.Width(), 16);
    QCOMPARE(screen.Height(), 16);
    QVERIFY(!screen.Modified);
    QCOMPARE(screen.Bitmap().format(), QImage::Format_Indexed8);
    QCOMPARE(screen.Bitmap().colorCount(), 256);
    QCOMPARE(screen.Bitmap().color(0), qRgb(0, 0, 0));
    QCOMPARE(screen.Bitmap().color(1), qRgb(255, 255, 255));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            QVERIFY(!screen.GetPixel(x, y));
}

void TestScreen730::outsidePixels_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    // Each row lies one step past an edge of the 128x64 screen: x of -1 or 128, y of 64 or -1.
    QTest::newRow("left") << -1 << 0;
    QTest::newRow("right") << 128 << 0;
    QTest::newRow("below") << 0 << 64;
    QTest::newRow("above") << 5 << -1;
}

void TestScreen730::outsidePixels() {
    QFETCH(int, x);
    QFETCH(int, y);
    TScreen730 screen;
    screen.SetSize(128, 64);
    // The packed snapshot shows that the ignored write changed no stored byte, not just that
    // GetPixel reads off.
    const QByteArray before = screen.Packed();
    screen.SetPixel(x, y, true);
    QVERIFY(!screen.GetPixel(x, y));
    QCOMPARE(screen.Packed(), before);
}

void TestScreen730::setSizeKeepsOverlapAndAddsOff() {
    TScreen730 screen;
    screen.SetPixel(3, 4, true);
    // (15,15) is the last pixel of the default 16x16 screen, so growing must keep the far corner
    // too.
    screen.SetPixel(15, 15, true);
    screen.SetSize(128, 64);
    QVERIFY(screen.GetPixel(3, 4));
    QVERIFY(screen.GetPixel(15, 15));
    // (100,50) lies in the area that growing added, which starts off.
    QVERIFY(!screen.GetPixel(100, 50));
    QCOMPARE(screen.Bitmap().size(), QSize(128, 64));
    // Shrinking to 10x10 cuts (15,15) away but keeps (3,4).
    screen.SetSize(10, 10);
    QVERIFY(screen.GetPixel(3, 4));
    screen.SetSize(128, 64);
    QVERIFY(!screen.GetPixel(15, 15)); // cut away, comes back off
}

void TestScreen730::setSizeThroughEmpty_data() {
    QTest::addColumn<QSize>("empty");
    QTest::newRow("no width") << QSize(0, 64);
    QTest::newRow("no height") << QSize(128, 0);
    QTest::newRow("negative") << QSize(-3, -5);
}

void TestScreen730::setSizeThroughEmpty() {
    QFETCH(QSize, empty);
    TScreen730 screen;
    screen.SetPixel(1, 1, true);
    screen.SetSize(empty.width(), empty.height());
    // Negative sizes are expected to end as 0, which is what qMax gives, e.g. (-3,-5) becomes 0x0.
    QCOMPARE(screen.Width(), qMax(empty.width(), 0));
    QCOMPARE(screen.Height(), qMax(empty.height(), 0));
    // (1,1) lies outside an empty screen, so it must read off.
    QVERIFY(!screen.GetPixel(1, 1));
    screen.SetSize(8, 8);
    QVERIFY(!screen.GetPixel(1, 1)); // nothing survives an empty store
}

void TestScreen730::setSizeTooLargeKeepsScreen() {
    TScreen730 screen;
    screen.SetPixel(2, 3, true);
    // A row this long cannot even be addressed, so no store is made.
    QVERIFY_THROWS_EXCEPTION(TAppError, screen.SetSize(std::numeric_limits<int>::max(), 2));
    // After the throw the old 16x16 size and the pixel at (2,3) must still be there.
    QCOMPARE(screen.Width(), 16);
    QCOMPARE(screen.Height(), 16);
    QVERIFY(screen.GetPixel(2, 3));
}

void TestScreen730::packWorkedExamples_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<Pixels>("on");
    QTest::addColumn<QList<int>>("offsets");
    QTest::addColumn<int>("value");
    // Byte offset is (y / 8) * width + x and the bit is y % 8. For (5,10): band 1, so 128 + 5 =
    // 133, and bit 2 gives 0x04.
    QTest::newRow("origin") << 64 << Pixels{{0, 0}} << QList<int>{0} << 0x01;
    QTest::newRow("5,10") << 64 << Pixels{{5, 10}} << QList<int>{133} << 0x04;
    // (127,63): band 7, so 7 * 128 + 127 = 1023, and bit 7 gives 0x80. For (64,32): band 4, so 512
    // + 64 = 576, and bit 0 gives 0x01.
    QTest::newRow("127,63") << 64 << Pixels{{127, 63}} << QList<int>{1023} << 0x80;
    QTest::newRow("64,32") << 64 << Pixels{{64, 32}} << QList<int>{576} << 0x01;
    Pixels topRow, column9;
    QList<int> topOffsets, columnOffsets;
    for (int x = 0; x < 128; ++x) {
        topRow << QPoint(x, 0);
        topOffsets << x;
    }
    for (int y = 0; y < 64; ++y)
        column9 << QPoint(9, y);
    for (int b = 0; b < 8; ++b)
        columnOffsets << b * 128 + 9;
    // The whole top row sets bit 0 in each of the 128 bytes of band 0.
    QTest::newRow("top row") << 64 << topRow << topOffsets << 0x01;
    // One full column fills all eight bits of its byte in each of the 8 bands, at offsets 9, 137,
    // and so on up to 905.
    QTest::newRow("column 9") << 64 << column9 << columnOffsets << 0xFF;
    // At 128x128 there are 16 bands. (127,127) falls in band 15, so 15 * 128 + 127 = 2047, and bit
    // 7 gives 0x80.
    QTest::newRow("807 bottom") << 128 << Pixels{{127, 127}} << QList<int>{2047} << 0x80;
}

void TestScreen730::packWorkedExamples() {
    QFETCH(int, height);
    QFETCH(Pixels, on);
    QFETCH(QList<int>, offsets);
    QFETCH(int, value);
    TScreen730 screen;
    screen.SetSize(128, height);
    for (const QPoint& p : on)
        screen.SetPixel(p.x(), p.y(), true);
    const QByteArray packed = screen.Packed();
    // At width 128 a band of 8 rows takes 128 bytes, so the size is 128 * height / 8 = height *
    // 16.
    QCOMPARE(packed.size(), height * 16);
    for (int i = 0; i < packed.size(); ++i)
        QCOMPARE(uint8_t(packed[i]), uint8_t(offsets.contains(i) ? value : 0));

    TScreen730 back;
    back.SetSize(128, height);
    // Unpacking into a second screen of the same size must give back the same bytes and light the
    // same pixels.
    back.UnpackFrom(reinterpret_cast<const uint8_t*>(packed.constData()));
    QCOMPARE(back.Packed(), packed);
    for (const QPoint& p : on)
        QVERIFY(back.GetPixel(p.x(), p.y()));
}

void TestScreen730::packRoundTrip_data() {
    QTest::addColumn<int>("height");
    QTest::newRow("128x64") << 64;
    QTest::newRow("128x128") << 128;
}

void TestScreen730::packRoundTrip() {
    QFETCH(int, height);
    TScreen730 screen;
    screen.SetSize(128, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 128; ++x)
            screen.SetPixel(x, y, (x * 7 + y * 13) % 5 < 2);
    // PackTo writes into a buffer the caller sizes with PackedSize.
    QByteArray buffer(screen.PackedSize(), '\0');
    screen.PackTo(reinterpret_cast<uint8_t*>(buffer.data()));
    TScreen730 other;
    other.SetSize(128, height);
    other.UnpackFrom(reinterpret_cast<const uint8_t*>(buffer.constData()));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < 128; ++x)
            QCOMPARE(other.GetPixel(x, y), screen.GetPixel(x, y));
}

void TestScreen730::unpackZerosTurnsAllOff() {
    TScreen730 screen;
    screen.SetSize(128, 64);
    screen.SetPixel(1, 1, true);
    screen.SetPixel(127, 63, true);
    const QByteArray zeros(1024, '\0');
    // Unpacking all-zero bytes must also turn off the pixels that were on before it.
    screen.UnpackFrom(reinterpret_cast<const uint8_t*>(zeros.constData()));
    QCOMPARE(screen.Packed(), zeros);
}

void TestScreen730::foreignByteReadsOffAndPacksZero() {
    TScreen730 screen;
    screen.SetSize(128, 64);
    // This writes a raw byte into the bitmap behind the screen's back, a value that SetPixel did
    // not write.
    screen.Bitmap().scanLine(0)[0] = 7;
    QVERIFY(!screen.GetPixel(0, 0));
    QCOMPARE(screen.Packed(), QByteArray(1024, '\0'));
}

void TestScreen730::clearKeepsModifiedAssignCopiesIt() {
    TScreen730 source;
    source.SetSize(40, 24);
    source.SetPixel(39, 23, true);
    source.Modified = true;
    // Clear turns the pixels off but leaves Modified as it was.
    source.Clear();
    QVERIFY(source.Modified);
    QVERIFY(!source.GetPixel(39, 23));
    source.SetPixel(2, 3, true);

    TScreen730 target;
    // Assign takes over the size, the pixels and the Modified flag of the source.
    target.Assign(source);
    QVERIFY(target.Modified);
    QCOMPARE(target.Width(), 40);
    QCOMPARE(target.Height(), 24);
    QVERIFY(target.GetPixel(2, 3));
    QVERIFY(!target.GetPixel(39, 23));
}

void TestScreen730::packedSizeCoversPartialBand() {
    // Heights that are not a multiple of 8: the buffer of PackedSize bytes
    // must hold every band PackTo writes.
    TScreen730 screen;
    screen.SetSize(10, 12);
    screen.SetPixel(9, 11, true);
    // 12 rows need two bands (8 + 4 rows), and at 10 columns that gives 2 * 10 = 20 bytes.
    QCOMPARE(screen.PackedSize(), 20);
    QByteArray buffer(screen.PackedSize(), '\0');
    screen.PackTo(reinterpret_cast<uint8_t*>(buffer.data()));
    // (9,11) falls in band 1, so 1 * 10 + 9 = 19, and bit 11 % 8 = 3 gives 0x08.
    QCOMPARE(uint8_t(buffer[19]), uint8_t(0x08));
    TScreen730 back;
    back.SetSize(10, 12);
    back.UnpackFrom(reinterpret_cast<const uint8_t*>(buffer.constData()));
    QVERIFY(back.GetPixel(9, 11));
}

void TestScreen730::drawPixelCells_data() {
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<QRect>("cell"); // left, top, right, bottom exclusive as x1,y1,x2,y2
    // 1024 / 128 = 8 and 512 / 64 = 8, so pixel (3,2) spans x 24..32 and y 16..24.
    QTest::newRow("1024x512") << QRect(0, 0, 1024, 512) << QPoint(3, 2)
                              << QRect(QPoint(24, 16), QPoint(32, 24));
    // The edges are rounded to the nearest integer. x: 3 * 300 / 128 = 7.03 gives 7, and 4 * 300 /
    // 128 = 9.375 gives 9. y: 2 * 150 / 64 = 4.69 gives 5, and 3 * 150 / 64 = 7.03 gives 7.
    QTest::newRow("300x150") << QRect(0, 0, 300, 150) << QPoint(3, 2)
                             << QRect(QPoint(7, 5), QPoint(9, 7));
    // At 2.5 canvas pixels per column, the exact halves 2.5 and 7.5 are expected to become 2 and
    // 8. That means ties go to the even integer.
    QTest::newRow("320 col 1") << QRect(0, 0, 320, 160) << QPoint(1, 0)
                               << QRect(QPoint(2, 0), QPoint(5, 2));
    QTest::newRow("320 col 3") << QRect(0, 0, 320, 160) << QPoint(3, 0)
                               << QRect(QPoint(8, 0), QPoint(10, 2));
}

void TestScreen730::drawPixelCells() {
    QFETCH(QRect, rect);
    QFETCH(QPoint, pixel);
    QFETCH(QRect, cell);
    TScreen730 screen;
    screen.SetSize(128, 64);
    const QRect got = screen.CellRect(pixel.x(), pixel.y(), rect);
    // CellRect returns a QRect whose right and bottom are inclusive, so adding 1 gives the
    // exclusive edges used in the data.
    QCOMPARE(QRect(got.topLeft(), got.bottomRight() + QPoint(1, 1)), cell);

    screen.SetPixel(pixel.x(), pixel.y(), true);
    QImage canvas(rect.size(), QImage::Format_RGB32);
    // Red marks canvas that DrawPixel must leave untouched.
    canvas.fill(Qt::red);
    {
        QPainter painter(&canvas);
        screen.DrawPixel(pixel.x(), pixel.y(), rect, painter);
    }
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            QCOMPARE(canvas.pixel(x, y), got.contains(x, y) ? qRgb(0, 0, 0) : qRgb(255, 0, 0));
}

void TestScreen730::neighbouringCellsTouch() {
    TScreen730 screen;
    screen.SetSize(128, 64);
    // An offset rectangle with odd sizes makes the edges fall between integers almost everywhere.
    // Each cell must start exactly one past the previous cell's end, with no gap and no overlap.
    const QRect rect(7, 3, 333, 171);
    for (int x = 0; x + 1 < 128; ++x)
        QCOMPARE(screen.CellRect(x, 0, rect).right() + 1, screen.CellRect(x + 1, 0, rect).left());
    for (int y = 0; y + 1 < 64; ++y)
        QCOMPARE(screen.CellRect(0, y, rect).bottom() + 1, screen.CellRect(0, y + 1, rect).top());
}

void TestScreen730::drawStretchesWithoutSmoothing() {
    TScreen730 screen;
    screen.SetSize(4, 2);
    screen.SetPixel(1, 0, true);
    // A 4x2 screen on a 40x20 canvas gives 10x10 blocks, so pixel (1,0) covers x 10..19 and y
    // 0..9.
    QImage canvas(40, 20, QImage::Format_RGB32);
    canvas.fill(Qt::red);
    {
        QPainter painter(&canvas);
        screen.Draw(QRect(0, 0, 40, 20), painter);
    }
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            QCOMPARE(canvas.pixel(x, y),
                     (x / 10 == 1 && y / 10 == 0) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
}

void TestScreen730::rgbRoundTrip() {
    TScreen730 screen;
    screen.SetSize(20, 10);
    screen.SetPixel(4, 4, true);
    QImage rgb = screen.ToRgb();
    {
        QPainter painter(&rgb);
        // This blackens (10,0), (11,0), (10,1) and (11,1) on the RGB copy.
        painter.fillRect(QRect(10, 0, 2, 2), Qt::black);
    }
    // Reading the copy back turns its black pixels on and restores the indexed format.
    screen.SetFromRgb(rgb);
    QVERIFY(screen.GetPixel(4, 4));
    QVERIFY(screen.GetPixel(11, 1));
    QVERIFY(!screen.GetPixel(12, 1));
    QCOMPARE(screen.Bitmap().format(), QImage::Format_Indexed8);
}

QTEST_MAIN(TestScreen730)
#include "tst_screen730.moc"
