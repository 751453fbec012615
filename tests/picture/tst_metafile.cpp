#include "HostileMetafiles.h"
#include "TAppError.h"
#include "TMetafile.h"
#include "TestSamples.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <QtTest>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace {

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Grey levels shrunk by area averaging to 128 columns (rows in proportion).
std::vector<double> ShrunkGrey(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    const int ow = 128, oh = qMax(1, int(std::lround(double(h) * ow / w)));
    const double sx = double(w) / ow, sy = double(h) / oh;
    std::vector<double> columns(size_t(ow) * h, 0.0);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int j = 0; j < ow; ++j) {
            const double a = j * sx, b = (j + 1) * sx;
            double sum = 0;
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

double MeanDifference(const QImage& a, const QImage& b) {
    const std::vector<double> ga = ShrunkGrey(a), gb = ShrunkGrey(b);
    double sum = 0;
    for (size_t i = 0; i < ga.size(); ++i)
        sum += std::fabs(ga[i] - gb[i]);
    return sum / double(ga.size());
}

QImage OnWhite(const QImage& image) {
    QImage white(image.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    QPainter painter(&white);
    painter.drawImage(0, 0, image);
    return white;
}

QImage Played(const TMetafile& metafile, const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    metafile.Play(painter, image.rect());
    return image;
}

// Little builders for hand-made records; the file frames and the integer
// writers are the shared ones of the work-budget tests.
using HostileMetafiles::Put16;
using HostileMetafiles::Put32;
using HostileMetafiles::Wmf; // a placeable WMF with a box of (0,0)-(200,100) at 96 units per inch

QByteArray EmfRecord(quint32 type, const std::vector<qint32>& values) {
    QByteArray r;
    Put32(r, type);
    Put32(r, quint32(8 + 4 * values.size()));
    for (qint32 v : values)
        Put32(r, quint32(v));
    return r;
}

// An EMF of 100 x 50 device pixels at 1 mm per pixel around the records.
QByteArray Emf(const QByteArray& records, qint32 frameHeight = 5000) {
    QByteArray h;
    Put32(h, 1);
    Put32(h, 88);
    for (qint32 v : {0, 0, 99, 49, 0, 0, 10000, frameHeight}) // bounds, frame (0.01 mm)
        Put32(h, quint32(v));
    Put32(h, 0x464D4520);
    Put32(h, 0x10000);
    Put32(h, 0); // bytes, set below
    Put32(h, 0);
    Put16(h, 4);
    Put16(h, 0);
    for (int i = 0; i < 3; ++i)
        Put32(h, 0);
    for (qint32 v : {100, 50, 100, 50}) // device pixels, millimetres
        Put32(h, quint32(v));
    QByteArray all = h + records + EmfRecord(14, {0, 0, 20});
    qToLittleEndian<quint32>(quint32(all.size()), all.data() + 48);
    return all;
}

QByteArray WmfRecord(quint16 function, const std::vector<qint16>& params) {
    QByteArray r;
    Put32(r, quint32(3 + params.size()));
    Put16(r, function);
    for (qint16 v : params)
        Put16(r, quint16(v));
    return r;
}

bool IsDark(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}

} // namespace

class TestMetafile : public QObject {
    Q_OBJECT
  private slots:
    void SampleMatchesReference_data();
    void SampleMatchesReference();
    void TextRowsLandInTheirCells();
    void EmfFrameMapsOntoTarget();
    void PlaceableWmfWindowFlipsAxis();
    void SaveAndRestoreKeepState();
    void ClipRectLimitsDrawing();
    void ClipRegionsCombinePixelExact();
    void GeometricUserDashesAreLogicalUnits();
    void SolidHatchStylesUseTheirColour_data();
    void SolidHatchStylesUseTheirColour();
    void ArcToAnEmptyBoxDrawsNothing();
    void MaskBltCopiesPixelForPixel();
    void RegionCutAfterItsLastScanStillFills();
    void TextInAFlatFrameStaysInItsColumns();
    void ExtremeFontValuesDoNotStopPlayback();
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
Q_DECLARE_METATYPE(QList<TWrongPart>)

void TestMetafile::SampleMatchesReference_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<TWrongPart>>("wrongParts");
    const QList<TWrongPart> none;
    for (const char* name :
         {"freehep_TestClip.emf", "freehep_TestColors.emf", "freehep_TestLineStyles.emf",
          "freehep_TestShapes.emf", "freehep_TestText2D.emf", "freehep_TestTransforms.emf",
          "libwmf_arrow01.wmf", "pillow_drawing.emf", "pillow_drawing.wmf", "uemf_mm_isotropic.emf",
          "uemf_mm_twips.emf", "wmf2svg_fulltest.wmf"})
        QTest::newRow(name) << QString::fromLatin1(name) << none;
    // The reference paints hatched and pattern brushes solid black and dashed
    // pens solid: hatches and dashes are lighter than solid black.
    QTest::newRow("libwmf_fulltest.wmf") << QStringLiteral("libwmf_fulltest.wmf")
                                         << QList<TWrongPart>{{QRect(55, 458, 300, 82), 90, 235},
                                                              {QRect(55, 300, 80, 70), 200, 252},
                                                              {QRect(435, 465, 150, 55), 90, 235}};
    // The reference draws the Symbol font's parentheses with a substitute
    // that stands on the baseline; the Symbol parenthesis reaches about a
    // fifth of an em below it, so there must be ink under the baseline.
    QList<TWrongPart> parentheses{{QRect(405, 215, 60, 30), 150, 250}};
    for (int x : {405, 655, 1098, 1310, 1428, 1605})
        parentheses.append({QRect(x, 0, 60, 289), 150, 250});
    QTest::newRow("libwmf_formula1.wmf") << QStringLiteral("libwmf_formula1.wmf") << parentheses;
    // The reference paints hatched brushes (styles 0 to 5) solid, also under
    // the column of opaque text boxes, ignores the ROP2 mixes of the bars and
    // lines (all of them come out in the pen and brush colours) and paints
    // tiled pattern brushes as flat grey.
    const QList<TWrongPart> uemfCommon{{QRect(120, 210, 117, 38), 120, 235},
                                       {QRect(479, 299, 43, 187), 120, 235},
                                       {QRect(174, 296, 109, 249), 20, 250},
                                       {QRect(139, 249, 240, 42), 100, 250}};
    QTest::newRow("uemf_ref.wmf") << QStringLiteral("uemf_ref.wmf") << uemfCommon;
    // As in the WMF, and: it leaves out the two EMR_SMALLTEXTOUT lines (text
    // must be there) and the gradients at the left; it stretches the 10x10
    // bitmaps of EMR_BITBLT across the 200x200 destination, though that
    // record has no source size: the source rectangle is as large as the
    // destination, so the bitmap covers a twentieth of its width.
    QList<TWrongPart> uemfEmf = uemfCommon;
    uemfEmf.append({QRect(5, 3, 320, 38), 150, 240});
    uemfEmf.append({QRect(5, 250, 57, 52), 60, 200});
    for (int y : {313, 354, 394, 435})
        uemfEmf.append({QRect(323, y, 120, 13), 245, 256});
    QTest::newRow("uemf_ref.emf") << QStringLiteral("uemf_ref.emf") << uemfEmf;
    // The reference plays the EMF+ records of panel 14 (the graphics
    // interface skips EMF+ comments: the panel keeps its labels only), then
    // drops every later record (panel 15 is missing), leaves out the
    // gradients of panel 8 and paints the hatched rectangle of panel 12 solid.
    QTest::newRow("wmf2svg_fulltest.emf")
        << QStringLiteral("wmf2svg_fulltest.emf")
        << QList<TWrongPart>{{QRect(281, 454, 249, 127), 254, 256},
                             {QRect(278, 416, 256, 169), 200, 256},
                             {QRect(546, 416, 258, 169), 200, 252},
                             {QRect(590, 175, 210, 90), 120, 235},
                             {QRect(604, 357, 67, 23), 150, 245}};
}

void TestMetafile::SampleMatchesReference() {
    QFETCH(QString, name);
    QFETCH(QList<TWrongPart>, wrongParts);
    const QString path = MetafileSample(name);
    SKIP_WITHOUT_SAMPLE(path);
    const QByteArray bytes = ReadFile(path);
    QVERIFY2(!bytes.isEmpty(), qPrintable(name));
    QImage reference = OnWhite(QImage(path + QStringLiteral(".ref.png")));
    QVERIFY(!reference.isNull());
    TMetafile metafile;
    try {
        metafile = TMetafile::Load(bytes);
    } catch (const TAppError& error) {
        QFAIL(qPrintable(error.Message()));
    }
    QVERIFY(metafile.Width() > 0 && metafile.Height() > 0);
    QImage ours(reference.size(), QImage::Format_RGB32);
    ours.fill(Qt::white);
    {
        QPainter painter(&ours);
        metafile.Play(painter, ours.rect());
    }
    const QString dump = qEnvironmentVariable("PELMORA_METAFILE_DUMP");
    if (!dump.isEmpty())
        ours.save(dump + QLatin1Char('/') + name + QStringLiteral(".png"));
    for (const TWrongPart& part : wrongParts) {
        const QImage area = ours.copy(part.Area).convertToFormat(QImage::Format_Grayscale8);
        double sum = 0;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                sum += area.constScanLine(y)[x];
        const double mean = sum / (double(area.width()) * area.height());
        qInfo("%s: part at %d,%d: mean grey %.1f", qPrintable(name), part.Area.x(), part.Area.y(),
              mean);
        QVERIFY2(
            mean >= part.Low && mean <= part.High,
            qPrintable(QStringLiteral("mean grey %1 in the part the reference gets wrong at %2,%3")
                           .arg(mean)
                           .arg(part.Area.x())
                           .arg(part.Area.y())));
        QPainter blank(&reference);
        blank.fillRect(part.Area, Qt::white);
        QPainter blankOurs(&ours);
        blankOurs.fillRect(part.Area, Qt::white);
    }
    QImage blank(reference.size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    const double difference = MeanDifference(ours, reference);
    const double blankDifference = MeanDifference(blank, reference);
    qInfo("%s: difference %.2f, blank %.2f, size %dx%d", qPrintable(name), difference,
          blankDifference, metafile.Width(), metafile.Height());
    QVERIFY2(difference <= 8.0, qPrintable(QStringLiteral("difference %1").arg(difference)));
    QVERIFY2(
        difference <= blankDifference / 3,
        qPrintable(QStringLiteral("difference %1 blank %2").arg(difference).arg(blankDifference)));
}

// The reference of libwmf_text.wmf shows other fonts than the file names for
// half of its rows (a symbol font for Impact, text for Wingdings) and cuts
// off the rotated text; at its 1:1 scale a pixel comparison of text says
// little. A correct rendering puts every string into its own 20-pixel cell
// from x 0 and draws the 60-degree string up to the right.
namespace {

struct TInk {
    int Left = INT_MAX, Top = INT_MAX, Right = -1, Bottom = -1;
    bool Any() const { return Right >= 0; }
};

TInk InkIn(const QImage& image, const QRect& area) {
    TInk ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                ink.Left = qMin(ink.Left, x);
                ink.Right = qMax(ink.Right, x);
                ink.Top = qMin(ink.Top, y);
                ink.Bottom = qMax(ink.Bottom, y);
            }
    return ink;
}

} // namespace

void TestMetafile::TextRowsLandInTheirCells() {
    const QString path = MetafileSample(QStringLiteral("libwmf_text.wmf"));
    SKIP_WITHOUT_SAMPLE(path);
    const TMetafile metafile = TMetafile::Load(ReadFile(path));
    const QRectF frame = metafile.Frame();
    QCOMPARE(frame.topLeft(), QPointF(0, 0));
    const QImage image = Played(metafile, QSize(metafile.Width(), metafile.Height()));
    QVERIFY(image.width() >= 250 && image.height() >= 340);
    for (int row = 0; row < 17; ++row) {
        const QRect cell(0, 20 * row, 148, 20);
        const TInk ink = InkIn(image, cell);
        const QString where = QStringLiteral("row %1").arg(row);
        QVERIFY2(ink.Any(), qPrintable(where));
        QVERIFY2(ink.Left <= 3, qPrintable(where));
        QVERIFY2(ink.Right >= 70, qPrintable(where));
        QVERIFY2(ink.Bottom - ink.Top >= 8, qPrintable(where));
        // The string stands in the middle of its cell, not at its edge.
        const int middle = (ink.Top + ink.Bottom) / 2 - 20 * row;
        QVERIFY2(middle >= 5 && middle <= 15, qPrintable(where));
    }
    // The rotated string rises to the upper right of its start at (150, 120).
    const TInk rising = InkIn(image, QRect(185, 0, 65, 80));
    QVERIFY(rising.Any());
    QVERIFY(InkIn(image, QRect(150, 121, 100, 20)).Any());
    QVERIFY(InkIn(image, QRect(150, 151, 100, 20)).Any());
}

void TestMetafile::EmfFrameMapsOntoTarget() {
    // A black rectangle over the left half of the frame, played into a target
    // with a margin: it lands on the left half of the target only.
    const QByteArray records = EmfRecord(37, {qint32(0x80000004)}) +
                               EmfRecord(37, {qint32(0x80000008)}) + EmfRecord(43, {0, 0, 50, 50});
    const TMetafile metafile = TMetafile::Load(Emf(records));
    QCOMPARE(metafile.Width(), 378); // 100 mm at 96 dpi
    QCOMPARE(metafile.Height(), 189);
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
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
                               WmfRecord(0x012D, {0}) + WmfRecord(0x02FC, {0, 0, 0, 0}) +
                               WmfRecord(0x012D, {0}) + WmfRecord(0x041B, {90, 200, 60, 0});
    const TMetafile metafile = TMetafile::Load(Wmf(records));
    QCOMPARE(metafile.Width(), 200);
    QCOMPARE(metafile.Height(), 100);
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
    const QImage image = Played(TMetafile::Load(Emf(records)), QSize(100, 50));
    QVERIFY(IsDark(image, 25, 25));
    QVERIFY(!IsDark(image, 75, 25));
}

void TestMetafile::ClipRectLimitsDrawing() {
    const QByteArray records = EmfRecord(30, {0, 0, 50, 25}) + EmfRecord(37, {qint32(0x80000004)}) +
                               EmfRecord(43, {0, 0, 100, 50});
    const QImage image = Played(TMetafile::Load(Emf(records)), QSize(100, 50));
    QVERIFY(IsDark(image, 25, 12));
    QVERIFY(!IsDark(image, 75, 12));
    QVERIFY(!IsDark(image, 25, 40));
}

void TestMetafile::ClipRegionsCombinePixelExact() {
    // A region of 10000 one-pixel squares on the even pixels, XOR-ed into the
    // clip 21 times: what stays visible is every pixel but those squares.
    // Regions this large once took minutes to combine.
    std::vector<qint32> region{32, 1, 10000, 160000, 0, 0, 200, 200};
    for (int i = 0; i < 10000; ++i) {
        const int x = (i % 100) * 2, y = (i / 100) * 2;
        region.insert(region.end(), {x, y, x + 1, y + 1});
    }
    std::vector<qint32> select{qint32(region.size() * 4), 3};
    select.insert(select.end(), region.begin(), region.end());
    QByteArray records;
    for (int i = 0; i < 21; ++i)
        records += EmfRecord(75, select);
    records += EmfRecord(37, {qint32(0x80000004)}) + EmfRecord(37, {qint32(0x80000008)}) +
               EmfRecord(43, {0, 0, 100, 50});
    const QImage image = Played(TMetafile::Load(Emf(records)), QSize(100, 50));
    for (const QPoint& p : {QPoint(0, 0), QPoint(10, 20), QPoint(98, 48)})
        QVERIFY2(!IsDark(image, p.x(), p.y()),
                 qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    for (const QPoint& p : {QPoint(1, 0), QPoint(0, 1), QPoint(11, 21), QPoint(99, 49)})
        QVERIFY2(IsDark(image, p.x(), p.y()),
                 qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
}

void TestMetafile::GeometricUserDashesAreLogicalUnits() {
    // A geometric pen 4 units wide with flat caps and a user style of 10 on,
    // 10 off, in a world transform that doubles everything: dashes of 20
    // pixels, gaps of 20 pixels.
    const qint32 two = 0x40000000; // 2.0f
    const QByteArray records =
        EmfRecord(35, {two, 0, 0, two, 0, 0}) +
        EmfRecord(95, {1, 0, 0, 0, 0, 0x10000 | 0x200 | 7, 4, 0, 0, 0, 2, 10, 10}) +
        EmfRecord(37, {1}) + EmfRecord(27, {0, 12}) + EmfRecord(54, {50, 12});
    const QImage image = Played(TMetafile::Load(Emf(records)), QSize(100, 50));
    for (int x : {5, 15, 45, 55, 85})
        QVERIFY2(IsDark(image, x, 24), qPrintable(QString::number(x)));
    for (int x : {25, 35, 65, 75})
        QVERIFY2(!IsDark(image, x, 24), qPrintable(QString::number(x)));
}

void TestMetafile::SolidHatchStylesUseTheirColour_data() {
    QTest::addColumn<int>("hatch");
    QTest::addColumn<QColor>("expected");
    // Brush colour red, text colour green, background colour blue.
    QTest::newRow("6 brush colour") << 6 << QColor(Qt::red);
    QTest::newRow("7 brush colour dithered") << 7 << QColor(Qt::red);
    QTest::newRow("8 text colour") << 8 << QColor(Qt::green);
    QTest::newRow("9 text colour dithered") << 9 << QColor(Qt::green);
    QTest::newRow("10 background colour") << 10 << QColor(Qt::blue);
    QTest::newRow("11 background colour dithered") << 11 << QColor(Qt::blue);
}

void TestMetafile::SolidHatchStylesUseTheirColour() {
    QFETCH(int, hatch);
    QFETCH(QColor, expected);
    const QByteArray records = EmfRecord(24, {0x00FF00}) + EmfRecord(25, {0xFF0000}) +
                               EmfRecord(39, {1, 2, 0x0000FF, hatch}) + EmfRecord(37, {1}) +
                               EmfRecord(37, {qint32(0x80000008)}) + EmfRecord(43, {0, 0, 100, 50});
    const QImage image = Played(TMetafile::Load(Emf(records)), QSize(100, 50));
    QCOMPARE(image.pixelColor(50, 25), expected);
    QCOMPARE(image.pixelColor(53, 22), expected);
}

void TestMetafile::ArcToAnEmptyBoxDrawsNothing() {
    // ArcTo into a box without area (this crashed), then LineTo: the line
    // starts at the position before the ArcTo.
    const QByteArray records = EmfRecord(37, {qint32(0x80000007)}) + EmfRecord(27, {10, 25}) +
                               EmfRecord(55, {60, 30, 60, 30, 60, 10, 60, 40}) +
                               EmfRecord(54, {90, 25});
    const QImage image = Played(TMetafile::Load(Emf(records)), QSize(100, 50));
    for (int x : {15, 50, 85})
        QVERIFY2(IsDark(image, x, 25), qPrintable(QString::number(x)));
    QVERIFY(!IsDark(image, 60, 30));
    QVERIFY(!IsDark(image, 35, 27));
}

void TestMetafile::MaskBltCopiesPixelForPixel() {
    // A black 2 x 2 bitmap blitted at (10,10). A MaskBlt has no source size
    // of its own, so nothing is stretched; the mask position (100, 100) that
    // follows the bitmap fields must not be taken for a source size.
    const qint32 one = 0x3F800000;
    const std::vector<qint32> fields{0,          0,   99,  49,  10, 10, 80, 30, 0xCC0020, 0,  0,
                                     one,        0,   0,   one, 0,  0,  0,  0,  128,      40, 168,
                                     16,         100, 100, 0,   0,  0,  0,  0,  40,       2,  2,
                                     0x00180001, 0,   16,  0,   0,  0,  0, // BITMAPINFOHEADER
                                     0,          0,   0,   0};             // the pixels
    const QImage image = Played(TMetafile::Load(Emf(EmfRecord(78, fields))), QSize(100, 50));
    for (const QPoint p : {QPoint(10, 10), QPoint(11, 10), QPoint(10, 11), QPoint(11, 11)})
        QVERIFY2(IsDark(image, p.x(), p.y()),
                 qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    for (const QPoint p : {QPoint(12, 12), QPoint(50, 25)})
        QVERIFY2(!IsDark(image, p.x(), p.y()),
                 qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
}

void TestMetafile::RegionCutAfterItsLastScanStillFills() {
    // One scan (20,10)-(60,40) whose closing count is missing at the end of
    // the record, filled with a black brush.
    const QByteArray records =
        WmfRecord(0x06FF, {0, 6, 0, 0, 0, 1, 0, 20, 10, 60, 40, 2, 10, 40, 20, 60}) +
        WmfRecord(0x02FC, {0, 0, 0, 0}) + WmfRecord(0x0228, {0, 1});
    const QImage image = Played(TMetafile::Load(Wmf(records)), QSize(200, 100));
    QVERIFY(IsDark(image, 40, 25));
    QVERIFY(!IsDark(image, 80, 25));
}

void TestMetafile::TextInAFlatFrameStaysInItsColumns() {
    // A frame 0.01 mm high played into 50 pixels stretches the mapping 5000
    // times upwards; glyphs that stretched crashed in the glyph cache of a
    // sanitizer build. Now they are filled as outlines and clipped: whatever
    // shows stays in the string's columns.
    const QString hello = QStringLiteral("Hello");
    std::vector<qint32> text{0, 0,  99, 49, 1, 0x3F800000, 0x3F800000, 10, 0,
                             5, 76, 0,  0,  0, 0,          0,          0};
    for (int i = 0; i < hello.size(); i += 2)
        text.push_back(hello[i].unicode() |
                       (i + 1 < hello.size() ? hello[i + 1].unicode() << 16 : 0));
    const QImage image = Played(TMetafile::Load(Emf(EmfRecord(84, text), 1)), QSize(100, 50));
    const TInk ink = InkIn(image, image.rect());
    QVERIFY(!ink.Any() || (ink.Left >= 9 && ink.Right < 60));
}

void TestMetafile::ExtremeFontValuesDoNotStopPlayback() {
    // A font with the most negative height, escapement and weight and the
    // largest width (the escapement once overflowed when negated), text in
    // it, then a black rectangle that must still be drawn.
    const qint32 least = std::numeric_limits<qint32>::min();
    std::vector<qint32> font{1, least, std::numeric_limits<qint32>::max(), least, least, least,
                             0, 0};
    font.resize(font.size() + 16, 0x00410041); // face "AAAA..."
    const QString hello = QStringLiteral("Hi");
    const std::vector<qint32> text{
        0,          0,  99, 49, 1,  0x3F800000,
        0x3F800000, 10, 20, 2,  76, 0,
        0,          0,  0,  0,  0,  hello[0].unicode() | (hello[1].unicode() << 16)};
    const QByteArray records = EmfRecord(82, font) + EmfRecord(37, {1}) + EmfRecord(84, text) +
                               EmfRecord(37, {qint32(0x80000004)}) +
                               EmfRecord(43, {60, 10, 90, 40});
    const QImage image = Played(TMetafile::Load(Emf(records)), QSize(100, 50));
    QVERIFY(IsDark(image, 75, 25));
}

void TestMetafile::DamagedInputIsRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray emf = ReadFile(MetafileSample(QStringLiteral("freehep_TestShapes.emf")));
    const QByteArray wmf = ReadFile(MetafileSample(QStringLiteral("wmf2svg_fulltest.wmf")));
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("this is not a picture at all, just some text");
    QTest::newRow("emf header cut") << emf.left(60);
    QTest::newRow("emf cut in a record") << emf.left(emf.size() / 2 + 2);
    QTest::newRow("wmf cut in a record") << wmf.left(wmf.size() / 2 + 1);
    QByteArray zeroSize = Emf(EmfRecord(43, {0, 0, 5, 5}));
    qToLittleEndian<quint32>(0u, zeroSize.data() + 88 + 4);
    QTest::newRow("emf record size 0") << zeroSize;
    QByteArray bigSize = Emf(EmfRecord(43, {0, 0, 5, 5}));
    qToLittleEndian<quint32>(0x7FFFFFF0u, bigSize.data() + 88 + 4);
    QTest::newRow("emf record past the end") << bigSize;
    QTest::newRow("emf polygon huge count") << Emf(EmfRecord(3, {0, 0, 9, 9, 0x7FFFFFFF, 1, 1}));
    QTest::newRow("emf polypolygon counts")
        << Emf(EmfRecord(8, {0, 0, 9, 9, 0x40000000, 3, 3, 1, 1}));
    QTest::newRow("emf text offset outside")
        << Emf(EmfRecord(84, {0, 0, 9, 9, 1, 0, 0, 0, 0, 4, 0x7FFF0000, 0, 0, 0, 0, 0, 0}));
    QTest::newRow("emf bitmap huge size") << Emf(EmfRecord(
        81, {0,  0,  9,     9,     0,          0, 0, 0, 10, 10, 80, 40, 120, 16, 0, 0xCC0020, 10,
             10, 40, 60000, 60000, 0x00180001, 0, 0, 0, 0,  0,  0,  0,  0,   0,  0, 0}));
    // Sizes a few bytes of pixels cannot fill: refused before any allocation.
    QTest::newRow("emf bitmap pixels missing") << Emf(EmfRecord(
        81, {0,  0,  9,  9,    0,    0,          0, 0, 10, 10, 80, 40, 120, 16, 0, 0xCC0020,
             10, 10, 40, 4000, 4000, 0x00180001, 0, 0, 0,  0,  0,  0,  0,   0,  0, 0}));
    QTest::newRow("emf rle bitmap from a few bytes") << Emf(EmfRecord(
        81, {0,  0,  9,  9,    0,    0,          0, 0, 10, 10, 80, 40, 120, 16, 0, 0xCC0020,
             10, 10, 40, 8000, 8000, 0x00080001, 1, 0, 0,  0,  0,  0,  0,   0,  0, 0}));
    QByteArray deep;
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
    qToLittleEndian<qint16>(0, emptyBox.data() + 10);
    QTest::newRow("wmf empty box") << emptyBox;
    QTest::newRow("wmf text count beyond record") << Wmf(WmfRecord(0x0521, {30000, 0x4141}));
    // An old-style bitmap whose bytes do hold its pixels, but more of them
    // than any bitmap may have.
    QByteArray hugeBitmap;
    const int rowBytes = 4000, rows = 2200;
    Put32(hugeBitmap, quint32(3 + (10 + 22 + rowBytes * rows) / 2));
    Put16(hugeBitmap, 0x01F9); // CREATEPATTERNBRUSH
    for (int v : {0, rowBytes * 8, rows, rowBytes})
        Put16(hugeBitmap, quint16(v));
    hugeBitmap += QByteArray("\x01\x01", 2) + QByteArray(22 + rowBytes * rows, '\0');
    QTest::newRow("wmf old bitmap too large") << Wmf(hugeBitmap);
}

void TestMetafile::DamagedInputIsRefused() {
    QFETCH(QByteArray, bytes);
    try {
        TMetafile::Load(bytes);
        QFAIL("damaged input was accepted");
    } catch (const TAppError& error) {
        QVERIFY2(error.Message().contains(QLatin1String("not a valid metafile")),
                 qPrintable(error.Message()));
    }
}

QTEST_MAIN(TestMetafile)
#include "tst_metafile.moc"
