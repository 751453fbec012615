/*
 * Unit tests pin TDither and the picture-to-screen conversion to exact expected values. Helpers
 * build uniform grey RGB32 images, read one output row as red-channel levels, and make a sized
 * TScreen730. TDither tests set Source, call Dither with a bit count and compare Output pixels,
 * while its gamma, grey, level and power helpers are checked on their own. Conversion tests pass a
 * TPicture to ConvertPicture and check either the OnCount lit total, the rectangle
 * ConversionTarget returns, or that a failed conversion leaves the packed screen bytes unchanged.
 */
#include "ScreenTestKit.h"
#include "TAppError.h"
#include "TPicture.h"
#include "UnitDither.h"
#include "UnitScreen730.h"

#include <QtTest>

namespace {

// Red, green and blue all get the same value, so the grey read back is that value whether it is
// taken from one channel or averaged.
QImage Uniform(int width, int height, int grey) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(grey, grey, grey));
    return image;
}

// Only red is read, so each Output row is treated as one grey level per column.
QVector<int> Row(const QImage& output, int y) {
    QVector<int> levels;
    for (int x = 0; x < output.width(); ++x)
        levels << qRed(output.pixel(x, y));
    return levels;
}

// Every test sizes its screen here before drawing on it or converting into it.
TScreen730 Screen(int width, int height) {
    TScreen730 screen;
    screen.SetSize(width, height);
    return screen;
}

} // namespace

class TestDither : public QObject {
    Q_OBJECT
  private slots:
    // With one bit each level is 0 or 255; grey 200 maps to gamma entry 173, and every third pixel
    // is lit, starting at column 2.
    void twelveByOneGrey200() {
        TDither dither;
        dither.Source = Uniform(12, 1, 200);
        dither.Dither(1);
        QCOMPARE(Row(dither.Output, 0), (QVector<int>{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255}));
    }

    // Row 0 stays all off while row 1 lights every third pixel from column 1, so error left over
    // from row 0 must reach row 1 rather than being dropped at the row's end.
    void sixteenByTwoGrey128() {
        TDither dither;
        dither.Source = Uniform(16, 2, 128);
        dither.Dither(1);
        QCOMPARE(Row(dither.Output, 0), QVector<int>(16, 0));
        QVector<int> second(16, 0);
        for (int x : {1, 4, 7, 10, 13})
            second[x] = 255;
        QCOMPARE(Row(dither.Output, 1), second);
    }

    // A 128x64 screen has 8192 pixels: black lights all of them and white none, so a lit pixel
    // stands for dark and the counts fall as grey rises.
    void onPixelCounts_data() {
        QTest::addColumn<int>("grey");
        QTest::addColumn<int>("on");
        QTest::newRow("0") << 0 << 8192;
        QTest::newRow("64") << 64 << 7372;
        QTest::newRow("128") << 128 << 5529;
        QTest::newRow("192") << 192 << 3044;
        QTest::newRow("255") << 255 << 0;
    }
    void onPixelCounts() {
        QFETCH(int, grey);
        QFETCH(int, on);
        TScreen730 screen = Screen(128, 64);
        ConvertPicture(TPicture::FromImage(Uniform(128, 64, grey)), 128, 64, false, screen);
        QCOMPARE(OnCount(screen), on);
    }

    // At eight bits white gives 254 along row 0, but later rows mostly read 255, with 254 only at
    // column 0 of row 1 and column 7 of row 2.
    void eightBitsWhite() {
        TDither dither;
        dither.Source = Uniform(8, 3, 255);
        dither.Dither(8);
        QCOMPARE(Row(dither.Output, 0), QVector<int>(8, 254));
        QCOMPARE(Row(dither.Output, 1), (QVector<int>{254, 255, 255, 255, 255, 255, 255, 255}));
        QCOMPARE(Row(dither.Output, 2), (QVector<int>{255, 255, 255, 255, 255, 255, 255, 254}));
    }

    // At two bits white still drops to 128 at columns 0 and 6 of row 0, and the next rows are all
    // 255.
    void twoBitsWhite() {
        TDither dither;
        dither.Source = Uniform(8, 3, 255);
        dither.Dither(2);
        QCOMPARE(Row(dither.Output, 0), (QVector<int>{128, 255, 255, 255, 255, 255, 128, 255}));
        QCOMPARE(Row(dither.Output, 1), QVector<int>(8, 255));
        QCOMPARE(Row(dither.Output, 2), QVector<int>(8, 255));
    }

    // Bit counts 0, 9 and -1 all throw, so the accepted range seen in these tests is 1 to 8.
    void invalidBits_data() {
        QTest::addColumn<int>("bits");
        QTest::newRow("0") << 0;
        QTest::newRow("9") << 9;
        QTest::newRow("-1") << -1;
    }
    // The checks after the catch show that a rejected call has already converted Source to RGB32
    // and sized Output to match it, so a failed Dither still changes both.
    void invalidBits() {
        QFETCH(int, bits);
        TDither dither;
        dither.Source = Uniform(4, 2, 100).convertToFormat(QImage::Format_RGB888);
        try {
            dither.Dither(bits);
            QFAIL("no error");
        } catch (const TAppError& error) {
            QCOMPARE(error.Message(), QStringLiteral("Invalid number of bits"));
        }
        QCOMPARE(dither.Output.size(), QSize(4, 2));
        QCOMPARE(dither.Source.format(), QImage::Format_RGB32);
    }

    // The rows fit 255 × (grey / 255) ^ gamma rounded to nearest: at 1.6, 128 gives about 84.6 and
    // so 85, grey 5 gives about 0.47 and so 0, and grey 6 gives about 0.63 and so 1.
    void gammaEntries_data() {
        QTest::addColumn<double>("gamma");
        QTest::addColumn<int>("grey");
        QTest::addColumn<int>("entry");
        for (int grey = 0; grey <= 5; ++grey)
            QTest::addRow("1.6 %d", grey) << 1.6 << grey << 0;
        QTest::newRow("1.6 6") << 1.6 << 6 << 1;
        QTest::newRow("1.6 64") << 1.6 << 64 << 28;
        QTest::newRow("1.6 128") << 1.6 << 128 << 85;
        QTest::newRow("1.6 192") << 1.6 << 192 << 162;
        QTest::newRow("1.6 200") << 1.6 << 200 << 173;
        QTest::newRow("1.6 254") << 1.6 << 254 << 253;
        QTest::newRow("1.6 255") << 1.6 << 255 << 255;
        QTest::newRow("1.15 64") << 1.15 << 64 << 52;
        QTest::newRow("1.15 128") << 1.15 << 128 << 115;
        QTest::newRow("1.15 192") << 1.15 << 192 << 184;
        QTest::newRow("1.0 0") << 1.0 << 0 << 0;
        QTest::newRow("1.0 77") << 1.0 << 77 << 77;
        QTest::newRow("1.0 255") << 1.0 << 255 << 255;
    }
    void gammaEntries() {
        QFETCH(double, gamma);
        QFETCH(int, grey);
        QFETCH(int, entry);
        QCOMPARE(int(TDither::GammaTable(gamma)[size_t(grey)]), entry);
    }

    // The first pixel of a picture carries no error, so its level is its
    // table entry taken down to the step: this shows which gamma and step
    // each Bits uses.
    void firstPixelLevel_data() {
        // The rows fit a step of 2 to the power (9 − bits): four bits floors 100 to 96, a multiple
        // of 32, and eight bits gives 76 for 77, which also shows gamma 1.0 at eight bits.
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("grey");
        QTest::addColumn<int>("level");
        QTest::newRow("1: 254 is entry 253") << 1 << 254 << 0;
        QTest::newRow("1: white") << 1 << 255 << 255;
        QTest::newRow("2: 135 is entry 123 under 1.15") << 2 << 135 << 0;
        QTest::newRow("2: 192 is entry 184") << 2 << 192 << 128;
        QTest::newRow("3: 135 under 1.0") << 3 << 135 << 128;
        QTest::newRow("3: 200") << 3 << 200 << 192;
        QTest::newRow("4: 100") << 4 << 100 << 96;
        QTest::newRow("5: 47") << 5 << 47 << 32;
        QTest::newRow("6: 255") << 6 << 255 << 248;
        QTest::newRow("7: 255") << 7 << 255 << 252;
        QTest::newRow("8: 255") << 8 << 255 << 254;
        QTest::newRow("8: 77") << 8 << 77 << 76;
    }
    void firstPixelLevel() {
        QFETCH(int, bits);
        QFETCH(int, grey);
        QFETCH(int, level);
        TDither dither;
        dither.Source = Uniform(1, 1, grey);
        dither.Dither(bits);
        QCOMPARE(qRed(dither.Output.pixel(0, 0)), level);
    }

    // Colour becomes grey as (R + G + B) div 3, truncating.
    void greyOfColour_data() {
        // Pure blue gives 255 div 3 = 85, and 10 + 20 + 31 = 61 gives 20, the same as the 62 in
        // the next row.
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<int>("grey");
        QTest::newRow("10,20,31 truncates") << qRgb(10, 20, 31) << 20;
        QTest::newRow("10,20,32") << qRgb(10, 20, 32) << 20;
        QTest::newRow("pure blue") << qRgb(0, 0, 255) << 85;
        QTest::newRow("almost white") << qRgb(255, 255, 254) << 254;
        QTest::newRow("white") << qRgb(255, 255, 255) << 255;
    }
    void greyOfColour() {
        QFETCH(QRgb, colour);
        QFETCH(int, grey);
        TDither dither;
        dither.Source = QImage(1, 1, QImage::Format_RGB32);
        dither.Source.setPixel(0, 0, colour);
        QCOMPARE(dither.GetGrey(0, 0), grey);
        // Gamma 1.0 and step 2: the first pixel's level is its grey made even.
        dither.Dither(8);
        QCOMPARE(qRed(dither.Output.pixel(0, 0)), grey == 255 ? 254 : grey & ~1);
    }

    // Writing 256 + 9 yields 9, so only the low eight bits of the level reach the pixel, and they
    // go into all three channels.
    void setLevelTakesLowByte() {
        TDither dither;
        dither.Output = QImage(2, 1, QImage::Format_RGB32);
        dither.SetLevel(0, 0, 7);
        dither.SetLevel(1, 0, 256 + 9);
        QCOMPARE(dither.Output.pixel(0, 0), qRgb(7, 7, 7));
        QCOMPARE(dither.Output.pixel(1, 0), qRgb(9, 9, 9));
    }

    // A base of 1e-31 gives exactly 0 even at exponent 1, so a base that small yields 0 rather
    // than itself.
    void powerOfTinyBase() {
        QCOMPARE(double(TDither::Power(0.0, 1.6)), 0.0);
        QCOMPARE(double(TDither::Power(1e-31, 1.0)), 0.0);
    }

    void wideSource() {
        // Wider than the fixed 1280-column rows the program once had.
        TDither dither;
        // All 3000 columns keep the same every-third pattern as the twelve-pixel test, and row 2
        // still holds 3000 levels.
        dither.Source = Uniform(3000, 3, 200);
        dither.Dither(1);
        const QVector<int> row = Row(dither.Output, 0);
        for (int x = 0; x < 3000; ++x)
            QCOMPARE(row[x], x % 3 == 2 ? 255 : 0);
        QCOMPARE(Row(dither.Output, 2).size(), 3000);
    }

    // The kept-aspect rows fit a scaled width that is truncated and a left edge of (screen − width
    // + 1) div 2: 640x480 scales to 85.3 wide, truncated to 85, so (43 + 1) div 2 gives 22, and
    // 253x128 gives 126.5, so 126 with left edge 1.
    void targets_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<bool>("keepAspect");
        QTest::addColumn<QRect>("expected"); // left, top, right, bottom exclusive
        // Turns exclusive right and bottom edges into width and height, so 1x1000 yields a
        // zero-width rectangle at column 64.
        auto edges = [](int l, int t, int r, int b) { return QRect(l, t, r - l, b - t); };
        QTest::newRow("640x480 on 730")
            << QSize(128, 64) << QSize(640, 480) << true << edges(22, 0, 107, 64);
        QTest::newRow("400x100") << QSize(128, 64) << QSize(400, 100) << true
                                 << edges(0, 16, 128, 48);
        QTest::newRow("640x480 on 807")
            << QSize(128, 128) << QSize(640, 480) << true << edges(0, 16, 128, 112);
        QTest::newRow("100x100") << QSize(128, 64) << QSize(100, 100) << true
                                 << edges(32, 0, 96, 64);
        QTest::newRow("126.5 to 126")
            << QSize(128, 64) << QSize(253, 128) << true << edges(1, 0, 127, 64);
        QTest::newRow("same size")
            << QSize(128, 64) << QSize(128, 64) << true << edges(0, 0, 128, 64);
        QTest::newRow("1x1000") << QSize(128, 64) << QSize(1, 1000) << true << edges(64, 0, 64, 64);
        QTest::newRow("stretched")
            << QSize(128, 64) << QSize(640, 480) << false << edges(0, 0, 128, 64);
        QTest::newRow("stretched 807")
            << QSize(128, 128) << QSize(3, 7) << false << edges(0, 0, 128, 128);
        // When stretching, ConversionTarget returns the full screen even for an empty picture; the
        // failure for empty pictures comes from ConvertPicture.
        QTest::newRow("stretched empty picture")
            << QSize(128, 64) << QSize(0, 0) << false << edges(0, 0, 128, 64);
    }
    void targets() {
        QFETCH(QSize, screen);
        QFETCH(QSize, picture);
        QFETCH(bool, keepAspect);
        QFETCH(QRect, expected);
        QCOMPARE(ConversionTarget(screen.width(), screen.height(), picture.width(),
                                  picture.height(), keepAspect),
                 expected);
    }

    void emptyPictureKeepsScreen_data() {
        QTest::addColumn<QSize>("picture");
        QTest::newRow("0x0") << QSize(0, 0);
        QTest::newRow("0 wide") << QSize(0, 50);
        QTest::newRow("0 high") << QSize(50, 0);
    }
    void emptyPictureKeepsScreen() {
        QFETCH(QSize, picture);
        TScreen730 screen = Screen(128, 64);
        // One lit pixel makes the screen differ from a cleared one, so equal packed bytes show
        // that nothing was cleared before the throw.
        screen.SetPixel(3, 4, true);
        const QByteArray before = screen.Packed();
        const TPicture empty = TPicture::FromImage(QImage(picture, QImage::Format_RGB32));
        QVERIFY_THROWS_EXCEPTION(TAppError, ConvertPicture(empty, 128, 64, true, screen));
        QCOMPARE(screen.Packed(), before);
    }

    void whiteAndBlack_data() {
        QTest::addColumn<int>("grey");
        QTest::addColumn<bool>("keepAspect");
        QTest::addColumn<int>("on");
        QTest::newRow("white kept") << 255 << true << 0;
        QTest::newRow("white stretched") << 255 << false << 0;
        QTest::newRow("black stretched") << 0 << false << 128 * 64;
        QTest::newRow("black 64x64 kept") << 0 << true << 64 * 64;
    }
    void whiteAndBlack() {
        QFETCH(int, grey);
        QFETCH(bool, keepAspect);
        QFETCH(int, on);
        TScreen730 screen = Screen(128, 64);
        // Pixel (0,0) lies outside the kept 64x64 target, so the white-kept row expecting 0 lit
        // shows that conversion turns off pixels it does not draw.
        screen.SetPixel(0, 0, true);
        ConvertPicture(TPicture::FromImage(Uniform(64, 64, grey)), 128, 64, keepAspect, screen);
        QCOMPARE(OnCount(screen), on);
    }

    // Outside the kept-aspect rectangle every pixel is off, whatever the picture.
    void marginsOff() {
        TScreen730 screen = Screen(128, 64);
        for (int x = 0; x < 128; ++x)
            screen.SetPixel(x, 10, true);
        ConvertPicture(TPicture::FromImage(Uniform(100, 100, 0)), 128, 64, true, screen);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 128; ++x)
                QCOMPARE(screen.GetPixel(x, y), x >= 32 && x < 96);
    }

    // The target for 1x1000 is zero columns wide, so even a black picture lights nothing.
    void onePictureWideScreenIsOff() {
        TScreen730 screen = Screen(128, 64);
        ConvertPicture(TPicture::FromImage(Uniform(1, 1000, 0)), 128, 64, true, screen);
        QCOMPARE(OnCount(screen), 0);
    }
};

// The test class is declared in this .cpp file, so its moc output is included here so that the
// Q_OBJECT slots link.
QTEST_MAIN(TestDither)
#include "tst_dither.moc"
