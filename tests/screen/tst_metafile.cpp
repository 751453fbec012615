/*
 * Checks the metafile player against reference renderings and against small hand-built files.
 * Sample files are loaded with TMetafile::Load, played into a white image and compared with a
 * reference PNG on a shrunk grey grid. Parts the reference gets wrong are first checked on their
 * own and then blanked in both images. Small EMF and WMF files are assembled byte by byte by Emf,
 * Wmf and the record builders, so each test controls every header field and record. The
 * damaged-input rows corrupt such bytes and expect Load to throw a TAppError carrying the refusal
 * wording.
 */
#include "TAppError.h"
#include "TMetafile.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <QtTest>
#include <cmath>
#include <vector>

namespace {

const QString SampleDir = QStringLiteral(SAMPLES_DIR "/metafiles/");

// Returns an empty array when the file can't be opened, so a missing sample reaches the caller as
// empty bytes rather than as an exception.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Grey levels shrunk by area averaging to 128 columns (rows in proportion).
std::vector<double> ShrunkGrey(const QImage& source) {
    // Works in two passes: each row is first averaged into 128 columns, then each column into oh
    // rows, with each source pixel weighted by how much of it falls inside the output cell. Grey
    // is the plain mean of red, green and blue. For a 300-pixel-wide image sx is 2.34375, so
    // column 1 spans [2.34375, 4.6875) and takes pixel 2 with weight 0.65625, pixel 3 with 1 and
    // pixel 4 with 0.6875; these add up to sx before the division.
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    // oh keeps the aspect ratio and never drops below one row; a 256 x 128 image gives oh =
    // lround(128 * 128 / 256) = 64.
    const int ow = 128, oh = qMax(1, int(std::lround(double(h) * ow / w)));
    const double sx = double(w) / ow, sy = double(h) / oh;
    std::vector<double> columns(size_t(ow) * h, 0.0);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int j = 0; j < ow; ++j) {
            const double a = j * sx, b = (j + 1) * sx;
            double sum = 0;
            // Starts at the pixel holding a, and the x < w guard keeps float rounding in b from
            // reaching past the end of the line.
            for (int x = int(a); x < w && x < b; ++x) {
                const double weight = qMin<double>(b, x + 1) - qMax<double>(a, x);
                sum += weight * (qRed(line[x]) + qGreen(line[x]) + qBlue(line[x])) / 3.0;
            }
            columns[size_t(y) * ow + j] = sum / sx;
        }
    }
    std::vector<double> out(size_t(ow) * oh, 0.0);
    for (int i = 0; i < oh; ++i) {
        const double a = i * sy, b = (i + 1) * sy;
        for (int y = int(a); y < h && y < b; ++y) {
            const double weight = qMin<double>(b, y + 1) - qMax<double>(a, y);
            for (int j = 0; j < ow; ++j)
                out[size_t(i) * ow + j] += weight * columns[size_t(y) * ow + j] / sy;
        }
    }
    return out;
}

// Mean absolute grey difference per cell of the shrunk grids, on a 0 to 255 scale. The loop
// indexes gb by ga's length, so both images must give grids of the same size, as images of equal
// size do.
double MeanDifference(const QImage& a, const QImage& b) {
    const std::vector<double> ga = ShrunkGrey(a), gb = ShrunkGrey(b);
    double sum = 0;
    for (size_t i = 0; i < ga.size(); ++i)
        sum += std::fabs(ga[i] - gb[i]);
    return sum / double(ga.size());
}

// Composites the image over white so that transparent parts of a reference PNG count as white,
// matching the white canvas the player draws on.
QImage OnWhite(const QImage& image) {
    QImage white(image.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    QPainter painter(&white);
    painter.drawImage(0, 0, image);
    return white;
}

// Plays the whole metafile stretched over a white image of the given size.
QImage Played(const TMetafile& metafile, const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    metafile.Play(painter, image.rect());
    return image;
}

// Little builders for hand-made records.
void Put32(QByteArray& b, quint32 v) { b.append(reinterpret_cast<const char*>(&(v = qToLittleEndian(v))), 4); }
// Writes v little-endian whatever the host byte order, by converting the parameter in place and
// appending its bytes; Put32 above does the same with four bytes.
void Put16(QByteArray& b, quint16 v) { b.append(reinterpret_cast<const char*>(&(v = qToLittleEndian(v))), 2); }

// An EMF record is a type, a byte size that counts its own 8-byte head, then 32-bit values; {0, 0,
// 50, 50} gives a 24-byte record.
QByteArray EmfRecord(quint32 type, const std::vector<qint32>& values) {
    QByteArray r;
    Put32(r, type);
    Put32(r, quint32(8 + 4 * values.size()));
    for (qint32 v : values)
        Put32(r, quint32(v));
    return r;
}

// An EMF of 100 x 50 device pixels at 1 mm per pixel around the records.
QByteArray Emf(const QByteArray& records) {
    // The header fields add up to 88 bytes, the size written in the second field: 8 + 16 bounds +
    // 16 frame + 4 + 4 + 4 byte count + 4 + 2 + 2 + 12 + 8 device pixels + 8 millimetres.
    QByteArray h;
    Put32(h, 1);
    Put32(h, 88);
    // A frame of 10000 x 5000 in 0.01 mm is 100 x 50 mm, the same as the device size in
    // millimetres below.
    for (qint32 v : {0, 0, 99, 49, 0, 0, 10000, 5000})  // bounds, frame (0.01 mm)
        Put32(h, quint32(v));
    Put32(h, 0x464D4520);
    Put32(h, 0x10000);
    Put32(h, 0);  // bytes, set below
    Put32(h, 0);
    Put16(h, 4);
    Put16(h, 0);
    for (int i = 0; i < 3; ++i)
        Put32(h, 0);
    for (qint32 v : {100, 50, 100, 50})  // device pixels, millimetres
        Put32(h, quint32(v));
    // Appends a fixed trailing record after the caller's records, then patches the total byte
    // count into offset 48, the field marked "set below"; 8 + 16 + 16 + 4 + 4 = 48 bytes precede
    // it.
    QByteArray all = h + records + EmfRecord(14, {0, 0, 20});
    qToLittleEndian<quint32>(quint32(all.size()), all.data() + 48);
    return all;
}

// WMF record sizes count 16-bit words: two for the 32-bit size itself and one for the function, so
// {100, 0} gives 5 words, 10 bytes.
QByteArray WmfRecord(quint16 function, const std::vector<qint16>& params) {
    QByteArray r;
    Put32(r, quint32(3 + params.size()));
    Put16(r, function);
    for (qint16 v : params)
        Put16(r, quint16(v));
    return r;
}

// A placeable WMF with a box of (0,0)-(200,100) at 96 units per inch.
QByteArray Wmf(const QByteArray& records, int objects = 4) {
    // The placeable header takes 22 bytes here: the 4-byte key, a 2-byte field, the four box
    // values, 96 units per inch, then 4 and 2 zero bytes. The box's right edge therefore sits at
    // offset 10, which the empty-box row overwrites.
    QByteArray b;
    Put32(b, 0x9AC6CDD7u);
    Put16(b, 0);
    for (qint16 v : {0, 0, 200, 100})
        Put16(b, quint16(v));
    Put16(b, 96);
    Put32(b, 0);
    Put16(b, 0);
    for (int v : {1, 9, 0x300, 0, 0, objects, 0, 0, 0})
        Put16(b, quint16(v));
    return b + records + WmfRecord(0, {});
}

// Dark means a qGray value below 128, the midpoint of 0 to 255.
bool IsDark(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)) < 128; }

}  // namespace

class TestMetafile : public QObject {
    Q_OBJECT
private slots:
    void SampleMatchesReference_data();
    void SampleMatchesReference();
    void EmfFrameMapsOntoTarget();
    void PlaceableWmfWindowFlipsAxis();
    void SaveAndRestoreKeepState();
    void ClipRectLimitsDrawing();
    void DamagedInputIsRefused_data();
    void DamagedInputIsRefused();
};

// A part of a reference that is known to be wrong: it is left out of the
// comparison, and our rendering there must show what a correct one shows (a
// mean grey level within [Low, High]). Rectangles in reference pixels.
struct TWrongPart {
    QRect Area;
    double Low;
    double High;
};
// Lets a list of wrong parts travel as a QTest data column through addColumn and QFETCH.
Q_DECLARE_METATYPE(QList<TWrongPart>)

void TestMetafile::SampleMatchesReference_data() {
    // Each row names a sample whose reference sits beside it as name + ".ref.png"; atOwnScale
    // chooses playing at the file's own size instead of stretching to the reference.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<TWrongPart>>("wrongParts");
    QTest::addColumn<bool>("atOwnScale");
    const QList<TWrongPart> none;
    for (const char* name :
         {"freehep_TestClip.emf", "freehep_TestColors.emf", "freehep_TestLineStyles.emf", "freehep_TestShapes.emf",
          "freehep_TestText2D.emf", "freehep_TestTransforms.emf", "libwmf_arrow01.wmf", "libwmf_formula1.wmf",
          "pillow_drawing.emf", "pillow_drawing.wmf", "uemf_mm_isotropic.emf", "uemf_mm_twips.emf",
          "uemf_ref.wmf", "wmf2svg_fulltest.emf", "wmf2svg_fulltest.wmf"})
        QTest::newRow(name) << QString::fromLatin1(name) << none << false;
    // The reference paints hatched and pattern brushes solid black and dashed
    // pens solid: hatches and dashes are lighter than solid black.
    QTest::newRow("libwmf_fulltest.wmf") << QStringLiteral("libwmf_fulltest.wmf")
                                         << QList<TWrongPart>{{QRect(55, 458, 300, 82), 90, 235},
                                                              {QRect(55, 300, 80, 70), 200, 252},
                                                              {QRect(435, 465, 150, 55), 90, 235}}
                                         << false;
    // The reference leaves out the two EMR_SMALLTEXTOUT lines (text must be
    // there) and paints the hatched brushes solid.
    QTest::newRow("uemf_ref.emf") << QStringLiteral("uemf_ref.emf")
                                  << QList<TWrongPart>{{QRect(5, 3, 320, 38), 150, 240},
                                                       {QRect(118, 207, 240, 42), 90, 235}}
                                  << false;
    // The reference cuts off the rotated text: compared at the file's own
    // scale from logical (0,0), the size the reference was made at.
    QTest::newRow("libwmf_text.wmf") << QStringLiteral("libwmf_text.wmf") << none << true;
}

void TestMetafile::SampleMatchesReference() {
    QFETCH(QString, name);
    QFETCH(QList<TWrongPart>, wrongParts);
    QFETCH(bool, atOwnScale);
    const QByteArray bytes = ReadFile(SampleDir + name);
    QVERIFY2(!bytes.isEmpty(), qPrintable(name));
    QImage reference = OnWhite(QImage(SampleDir + name + QStringLiteral(".ref.png")));
    QVERIFY(!reference.isNull());
    TMetafile metafile;
    try {
        // A TAppError from Load becomes a test failure carrying its message instead of escaping
        // the test function.
        metafile = TMetafile::Load(bytes);
    } catch (const TAppError& error) {
        QFAIL(qPrintable(error.Message()));
    }
    QVERIFY(metafile.Width() > 0 && metafile.Height() > 0);
    QImage ours(reference.size(), QImage::Format_RGB32);
    ours.fill(Qt::white);
    {
        QPainter painter(&ours);
        // With atOwnScale the target starts at the frame's top-left and has the metafile's own
        // Width and Height, so nothing is scaled; otherwise the picture is stretched over the
        // whole reference-sized image.
        const QRectF frame = metafile.Frame();
        metafile.Play(painter, atOwnScale ? QRect(int(frame.left()), int(frame.top()), metafile.Width(), metafile.Height())
                                          : ours.rect());
    }
    // When set, this names a directory where the rendering is saved before any wrong part is
    // blanked, for inspecting failures by eye.
    const QString dump = qEnvironmentVariable("PELMORA_METAFILE_DUMP");
    if (!dump.isEmpty())
        ours.save(dump + QLatin1Char('/') + name + QStringLiteral(".png"));
    // Each wrong part must first show a mean grey within its bounds; it is then painted white in
    // both images so that the reference's mistake can't count in the comparison below.
    for (const TWrongPart& part : wrongParts) {
        const QImage area = ours.copy(part.Area).convertToFormat(QImage::Format_Grayscale8);
        double sum = 0;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                sum += area.constScanLine(y)[x];
        const double mean = sum / (double(area.width()) * area.height());
        QVERIFY2(mean >= part.Low && mean <= part.High, qPrintable(QStringLiteral("mean grey %1 in the part the reference gets wrong").arg(mean)));
        QPainter blank(&reference);
        blank.fillRect(part.Area, Qt::white);
        QPainter blankOurs(&ours);
        blankOurs.fillRect(part.Area, Qt::white);
    }
    QImage blank(reference.size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    const double difference = MeanDifference(ours, reference);
    // The blank difference measures how far the reference lies from an empty page.
    const double blankDifference = MeanDifference(blank, reference);
    qInfo("%s: difference %.2f, blank %.2f, size %dx%d", qPrintable(name), difference, blankDifference,
          metafile.Width(), metafile.Height());
    // Two limits apply: at most 8 grey levels of mean difference, and at most a third of what an
    // empty image scores, so a sparse reference can't be matched by drawing almost nothing. With a
    // blank difference of 12 the rendering must stay at or below 4.
    QVERIFY2(difference <= 8.0, qPrintable(QStringLiteral("difference %1").arg(difference)));
    QVERIFY2(difference <= blankDifference / 3, qPrintable(QStringLiteral("difference %1 blank %2").arg(difference).arg(blankDifference)));
}

void TestMetafile::EmfFrameMapsOntoTarget() {
    // A black rectangle over the left half of the frame, played into a target
    // with a margin: it lands on the left half of the target only.
    const QByteArray records = EmfRecord(37, {qint32(0x80000004)}) + EmfRecord(37, {qint32(0x80000008)}) +
                               EmfRecord(43, {0, 0, 50, 50});
    // Width and Height follow from the 100 x 50 mm frame at 96 dpi: 100 / 25.4 * 96 = 377.95
    // rounds to 378, and 50 mm gives 188.98, which rounds to 189.
    const TMetafile metafile = TMetafile::Load(Emf(records));
    QCOMPARE(metafile.Width(), 378);   // 100 mm at 96 dpi
    QCOMPARE(metafile.Height(), 189);
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The frame's left half maps to x 10 to 30 and y 10 to 30 of this target, so (12,12) and
    // (28,28) are inside it, (32,20) lies in the right half, (5,20) in the margin and (20,35)
    // below the target.
    metafile.Play(painter, QRect(10, 10, 40, 20));
    painter.end();
    QVERIFY(IsDark(image, 12, 12));
    QVERIFY(IsDark(image, 28, 28));
    QVERIFY(!IsDark(image, 32, 20));
    QVERIFY(!IsDark(image, 5, 20));
    QVERIFY(!IsDark(image, 20, 35));
}

void TestMetafile::PlaceableWmfWindowFlipsAxis() {
    // The window's negative y extent puts logical y 100 at the top.
    const QByteArray records = WmfRecord(0x020B, {100, 0}) + WmfRecord(0x020C, {-100, 200}) +
                               WmfRecord(0x012D, {0}) + WmfRecord(0x02FC, {0, 0, 0, 0}) + WmfRecord(0x012D, {0}) +
                               WmfRecord(0x041B, {90, 200, 60, 0});
    // Width and Height come from the placeable box at 96 units per inch: a box of 200 x 100 units
    // gives 200 x 100 pixels.
    const TMetafile metafile = TMetafile::Load(Wmf(records));
    QCOMPARE(metafile.Width(), 200);
    QCOMPARE(metafile.Height(), 100);
    // Played at the box's own size, so one logical unit is one pixel and the axis flip alone
    // decides which half holds the rectangle.
    const QImage image = Played(metafile, QSize(200, 100));
    QVERIFY(IsDark(image, 100, 25));
    QVERIFY(!IsDark(image, 100, 75));
}

void TestMetafile::SaveAndRestoreKeepState() {
    // SaveDC, select a black brush, RestoreDC: the next rectangle uses the
    // restored white brush again.
    const QByteArray records = EmfRecord(37, {qint32(0x80000008)}) + EmfRecord(33, {}) +
                               EmfRecord(37, {qint32(0x80000004)}) + EmfRecord(43, {0, 0, 50, 50}) +
                               EmfRecord(34, {-1}) + EmfRecord(43, {50, 0, 100, 50});
    // Played at 100 x 50, one frame millimetre per image pixel, so the two rectangles cover the
    // left and right halves of the image.
    const QImage image = Played(TMetafile::Load(Emf(records)), QSize(100, 50));
    QVERIFY(IsDark(image, 25, 25));
    QVERIFY(!IsDark(image, 75, 25));
}

void TestMetafile::ClipRectLimitsDrawing() {
    // Clips to the top-left quarter (0,0)-(50,25), then fills the whole 100 x 50 frame: only that
    // quarter may turn dark, which the probes check from inside it, to its right and below it.
    const QByteArray records = EmfRecord(30, {0, 0, 50, 25}) + EmfRecord(37, {qint32(0x80000004)}) +
                               EmfRecord(43, {0, 0, 100, 50});
    const QImage image = Played(TMetafile::Load(Emf(records)), QSize(100, 50));
    QVERIFY(IsDark(image, 25, 12));
    QVERIFY(!IsDark(image, 75, 12));
    QVERIFY(!IsDark(image, 25, 40));
}

void TestMetafile::DamagedInputIsRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    // The cut rows are made from the real samples; a sample that can't be read leaves these rows
    // starting from empty arrays.
    const QByteArray emf = ReadFile(SampleDir + QStringLiteral("uemf_ref.emf"));
    const QByteArray wmf = ReadFile(SampleDir + QStringLiteral("uemf_ref.wmf"));
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("this is not a picture at all, just some text");
    QTest::newRow("emf header cut") << emf.left(60);
    // Keeping a little over half cuts the file partway through, so the start is intact but the
    // records run past the end.
    QTest::newRow("emf cut in a record") << emf.left(emf.size() / 2 + 2);
    QTest::newRow("wmf cut in a record") << wmf.left(wmf.size() / 2 + 1);
    QByteArray zeroSize = Emf(EmfRecord(43, {0, 0, 5, 5}));
    // The first record starts right after the 88-byte header, so its size field sits at 88 + 4 =
    // 92.
    qToLittleEndian<quint32>(0u, zeroSize.data() + 88 + 4);
    QTest::newRow("emf record size 0") << zeroSize;
    QByteArray bigSize = Emf(EmfRecord(43, {0, 0, 5, 5}));
    qToLittleEndian<quint32>(0x7FFFFFF0u, bigSize.data() + 88 + 4);
    QTest::newRow("emf record past the end") << bigSize;
    // These rows keep a valid file frame but give a single record the counts, offsets or sizes
    // named by the row, pointing past its bytes or asking for huge allocations.
    QTest::newRow("emf polygon huge count") << Emf(EmfRecord(3, {0, 0, 9, 9, 0x7FFFFFFF, 1, 1}));
    QTest::newRow("emf polypolygon counts") << Emf(EmfRecord(8, {0, 0, 9, 9, 0x40000000, 3, 3, 1, 1}));
    QTest::newRow("emf text offset outside") << Emf(EmfRecord(84, {0, 0, 9, 9, 1, 0, 0, 0, 0, 4, 0x7FFF0000, 0, 0, 0, 0, 0, 0}));
    QTest::newRow("emf bitmap huge size") << Emf(EmfRecord(81, {0, 0, 9, 9, 0, 0, 0, 0, 10, 10, 80, 40, 120, 16, 0, 0xCC0020, 10, 10,
                                                                40, 60000, 60000, 0x00180001, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    QByteArray deep;
    // Opens 5000 nested saves and never restores them; the file must be refused like any other
    // damaged input.
    for (int i = 0; i < 5000; ++i)
        deep += EmfRecord(33, {});
    QTest::newRow("emf SaveDC too deep") << Emf(deep);
    QByteArray wmfDeep;
    for (int i = 0; i < 5000; ++i)
        wmfDeep += WmfRecord(0x001E, {});
    QTest::newRow("wmf SaveDC too deep") << Wmf(wmfDeep);
    QTest::newRow("wmf polygon huge count") << Wmf(WmfRecord(0x0324, {32000, 1, 1}));
    QTest::newRow("wmf record size past the end") << Wmf(QByteArray("\xFF\xFF\x00\x00\x1B\x04", 6));
    QTest::newRow("wmf record size below 3") << Wmf(QByteArray("\x01\x00\x00\x00\x1B\x04", 6));
    QByteArray emptyBox = Wmf({});
    // Offset 10 is the box's right edge (4-byte key, 2-byte field, then left and top), so writing
    // 0 there leaves a box of zero width.
    qToLittleEndian<qint16>(0, emptyBox.data() + 10);
    QTest::newRow("wmf empty box") << emptyBox;
    QTest::newRow("wmf text count beyond record") << Wmf(WmfRecord(0x0521, {30000, 0x4141}));
}

void TestMetafile::DamagedInputIsRefused() {
    QFETCH(QByteArray, bytes);
    try {
        // Load must throw; any return reaches QFAIL. Every refusal, whatever the damage, must
        // carry the same "not a valid metafile" wording, and other exception types would escape
        // this catch.
        TMetafile::Load(bytes);
        QFAIL("damaged input was accepted");
    } catch (const TAppError& error) {
        QVERIFY2(error.Message().contains(QLatin1String("not a valid metafile")), qPrintable(error.Message()));
    }
}

QTEST_MAIN(TestMetafile)
#include "tst_metafile.moc"
