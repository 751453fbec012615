/*
 * Checks what the side panel's paint box shows for the welcome screen by grabbing the widget and
 * testing pixels against the LCD that starts at (29,33). Lit screen pixels are exactly 16,16,16,
 * the rest of the LCD is a textured colour near red 150 and green 137, and everything else is
 * white. Each test gets a fresh wizard fixture from init, which cleanup drops. The gauge's
 * standard start-up picture and TFastBitmap's row layout are checked too.
 */
#include "WizardFixture.h"

#include "StandardScreen.h"
#include "UnitFastBitmap.h"
#include "UnitScreen730.h"

// Pixels of the side panel's preview as the paint box shows them.
class TestPreview : public QObject {
    Q_OBJECT
  private slots:
    // Runs before every test function and every data row, so no page or screen state carries over
    // between them.
    void init() {
        F = std::make_unique<TWizardFixture>();
        F->Create();
    }
    void cleanup() { F.reset(); }
    void allOnScreen_data();
    void allOnScreen();
    void tallScreenWithShortOption();
    void standardScreenFor807();
    void standardScreenOnEveryPage_data();
    void standardScreenOnEveryPage();
    void fastBitmapRows_data();
    void fastBitmapRows();

  private:
    // Converting to RGB32 makes pixel() return plain qRgb values that compare exactly, whatever
    // format the grab had.
    QImage Shown() {
        return F->Widget<QWidget>("PaintBoxScreens")
            ->grab()
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    std::unique_ptr<TWizardFixture> F;
};

static bool IsDark(QRgb c) {
    return c == qRgb(16, 16, 16);
}

// lcd is the LCD area the gauge option draws, and dark is the part covered by lit pixels. The
// 16x16 row sets a screen smaller than the LCD: only its 16x16 corner is dark, and the rest of the
// 128x64 LCD stays textured.
void TestPreview::allOnScreen_data() {
    QTest::addColumn<QString>("gauge");
    QTest::addColumn<int>("screenSize");
    QTest::addColumn<QSize>("lcd");
    QTest::addColumn<QSize>("dark");
    QTest::newRow("128x64") << "RadioButton730961" << 64 << QSize(128, 64) << QSize(128, 64);
    QTest::newRow("128x128") << "RadioButton807" << 128 << QSize(128, 128) << QSize(128, 128);
    QTest::newRow("16x16 before the gauge type")
        << "RadioButton730961" << 16 << QSize(128, 64) << QSize(16, 16);
}

void TestPreview::allOnScreen() {
    QFETCH(QString, gauge);
    QFETCH(int, screenSize);
    QFETCH(QSize, lcd);
    QFETCH(QSize, dark);
    F->Check(gauge);
    F->Next(); // the preview page of the side panel
    TScreen730& screen = *F->Form->WelcomeScreen;
    // The width is 16 only for the 16x16 row and 128 otherwise; the height is screenSize.
    screen.SetSize(screenSize == 16 ? 16 : 128, screenSize);
    for (int x = 0; x < screen.Width(); ++x)
        for (int y = 0; y < screen.Height(); ++y)
            screen.SetPixel(x, y, true);
    const QImage image = Shown();
    QCOMPARE(image.size(), QSize(188, 314));
    const QRect lcdArea(QPoint(29, 33), lcd);
    const QRect darkArea(QPoint(29, 33), dark);
    // A pixel counts as textured when red and green each lie within 30 of 150 and 137; blue is not
    // checked.
    int textured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < 186; ++x) { // the bevel owns the right two columns
            const QRgb c = image.pixel(x, y);
            if (darkArea.contains(x, y))
                QVERIFY2(IsDark(c), qPrintable(QString("(%1,%2)").arg(x).arg(y)));
            else if (lcdArea.contains(x, y))
                textured += qAbs(qRed(c) - 150) < 30 && qAbs(qGreen(c) - 137) < 30 ? 1 : 0;
            else
                QVERIFY2(c == qRgb(255, 255, 255), qPrintable(QString("(%1,%2)").arg(x).arg(y)));
        }
    // Every LCD pixel outside the dark area must be textured. For the 16x16 row that is 128*64 -
    // 16*16 = 8192 - 256 = 7936; for the full rows it is 0.
    QCOMPARE(textured, lcd.width() * lcd.height() - dark.width() * dark.height());
}

// A 128x128 screen under the 128x64 option shows only its top 64 rows. Row 63 is dark, while row
// 64 and the far corner are white, so nothing below the LCD is drawn.
void TestPreview::tallScreenWithShortOption() {
    F->Check("RadioButton730961");
    F->Next();
    TScreen730& screen = *F->Form->WelcomeScreen;
    screen.SetSize(128, 128);
    for (int x = 0; x < 128; ++x)
        for (int y = 0; y < 128; ++y)
            screen.SetPixel(x, y, true);
    const QImage image = Shown();
    QVERIFY(IsDark(image.pixel(29, 33 + 63)));
    QCOMPARE(image.pixel(29, 33 + 64), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(29 + 127, 33 + 127), qRgb(255, 255, 255));
}

// LoadStandardScreen replaces the all-lit 128x128 screen. Its 2048 packed bytes split in halves:
// the second 1024 are all zero, and the first 1024 are neither all zero nor all 0xFF, so a picture
// sits in the upper half only.
void TestPreview::standardScreenFor807() {
    F->Check("RadioButton807");
    TScreen730& screen = *F->Form->WelcomeScreen;
    screen.SetSize(128, 128);
    for (int x = 0; x < 128; ++x)
        for (int y = 0; y < 128; ++y)
            screen.SetPixel(x, y, true);
    F->Form->LoadStandardScreen();
    const QByteArray packed = screen.Packed();
    QCOMPARE(packed.mid(1024), QByteArray(1024, '\0'));
    QVERIFY(packed.left(1024).count('\0') < 1024);
    QVERIFY(packed.left(1024).count('\xff') < 1024);
}

// existing takes the setup-file route instead of importing. page is the page to stop on, and
// lcdHeight is the gauge's LCD rows.
void TestPreview::standardScreenOnEveryPage_data() {
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("gauge");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("lcdHeight");
    QTest::newRow("new setup, page 2") << false << "RadioButton730961" << 2 << 64;
    QTest::newRow("new setup, page 3") << false << "RadioButton730961" << 3 << 64;
    QTest::newRow("new setup, page 5") << false << "RadioButton730961" << 5 << 64;
    QTest::newRow("new 807 setup, page 2") << false << "RadioButton807" << 2 << 128;
    QTest::newRow("new 807 setup, page 5") << false << "RadioButton807" << 5 << 128;
    QTest::newRow("existing setup, page 4") << true << "RadioButton730961" << 4 << 64;
}

// A fresh run shows the gauge's own start-up picture, whole, from the first
// page with a preview on; never a corner of the first 16x16 screen.
void TestPreview::standardScreenOnEveryPage() {
    QFETCH(bool, existing);
    QFETCH(QString, gauge);
    QFETCH(int, page);
    QFETCH(int, lcdHeight);
    F->Check(gauge);
    F->Check(existing ? "RadioButtonSelectWelcomeScreen" : "RadioButtonImportWelcomeScreen");
    // At most six Next calls are made, so a page the route never reaches ends the loop and the
    // QCOMPARE below reports it.
    for (int guard = 0; guard < 6 && F->Page() != page; ++guard)
        F->Next();
    QCOMPARE(F->Page(), page);
    // The expected picture comes from SetStandardScreen on a separate screen. Every LCD pixel
    // shown must match it, lit for lit.
    TScreen730 standard;
    standard.SetSize(128, lcdHeight);
    SetStandardScreen(standard, 128, lcdHeight);
    const QImage image = Shown();
    int dark = 0;
    for (int y = 0; y < lcdHeight; ++y)
        for (int x = 0; x < 128; ++x) {
            const bool shown = IsDark(image.pixel(29 + x, 33 + y));
            QVERIFY2(shown == standard.GetPixel(x, y),
                     qPrintable(QString("(%1,%2)").arg(x).arg(y)));
            dark += shown ? 1 : 0;
        }
    QVERIFY2(dark > 200, qPrintable(QString::number(dark))); // the whole logo, not a stray mark
}

// stride is 3 bytes per pixel rounded up: 5 pixels need 15 bytes and take 16, 8 need exactly 24,
// and 128 need 384.
void TestPreview::fastBitmapRows_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("stride");
    QTest::newRow("width 5") << 5 << 16;
    QTest::newRow("width 8") << 8 << 24;
    QTest::newRow("width 128") << 128 << 384;
}

void TestPreview::fastBitmapRows() {
    QFETCH(int, width);
    QFETCH(int, stride);
    QImage source(width, 3, QImage::Format_RGB32);
    source.fill(Qt::white);
    TFastBitmap fast(source);
    QCOMPARE(fast.Row(1) - fast.Bits(), stride);
    QCOMPARE(fast.Size(), 3 * stride);
    // FastColor's first argument lands in the pixel's last byte and its third in the first, so
    // bytes are stored blue, green, red.
    fast.PutPixel(width - 1, 2, FastColor(1, 2, 3));
    const uint8_t* pixel = fast.Row(2) + 3 * (width - 1);
    QCOMPARE(int(pixel[0]), 3); // blue first
    QCOMPARE(int(pixel[2]), 1);
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
