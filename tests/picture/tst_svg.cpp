/*
 * Tests how TPicture loads SVG documents and gzip-compressed SVGZ documents, and how
 * ConvertPicture draws them onto a 128-pixel-wide TScreen730, checked pixel by pixel. It also
 * tests the SvgCheck path-point counter and the SvgSheetLayers style sheet charges. Documents are
 * built in memory by Svg, Gzip, PngHeader and ImageElement, written into the class's temporary
 * directory by Write, and loaded. Each is then either converted and compared as a set of on
 * pixels, or expected to fail with a message that names the file and the reason. initTestCase
 * checks the directory before any test writes into it.
 */
#include "PictureTestKit.h"
#include "SvgCheck.h"
#include "SvgSheetLayers.h"
#include "TAppError.h"
#include "TPicture.h"
#include "UnitDither.h"
#include "UnitScreen730.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <zlib.h>

namespace {

// Wraps body in an svg root that declares the SVG and xlink namespaces, so xlink:href attributes
// in a body are well formed. attributes go into the root tag as given and may be empty.
QByteArray Svg(const QByteArray& attributes, const QByteArray& body) {
    return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" " +
           attributes + ">" + body + "</svg>\n";
}

// Compresses bytes in one call into a gzip stream; adding 16 to MAX_WBITS selects the gzip wrapper
// instead of a bare zlib stream.
QByteArray Gzip(const QByteArray& bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        qFatal("deflateInit2");
    // deflateBound gives the most the output can take, so a single deflate with Z_FINISH must end
    // the stream; any other result stops the run with qFatal.
    QByteArray out(int(deflateBound(&stream, uLong(bytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        qFatal("deflate");
    // The buffer is cut to the bytes actually written before the stream's state is freed.
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// The screen's on pixels as a set of points.
QSet<QPoint> OnPixels(const TScreen730& screen) {
    // A set makes the comparison with Rectangle ignore order, so QCOMPARE tests that exactly the
    // expected pixels are on, no more and no fewer.
    QSet<QPoint> on;
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            if (screen.GetPixel(x, y))
                on.insert(QPoint(x, y));
    return on;
}

// Returns every point of the width by height block whose top-left is left, top; the set is empty
// when width or height is zero or less.
QSet<QPoint> Rectangle(int left, int top, int width, int height) {
    QSet<QPoint> points;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            points.insert(QPoint(x, y));
    return points;
}

// The screen is 128 pixels wide and height pixels high, and ConvertPicture draws into it at the
// same size; keepAspect chooses between fitting with the aspect ratio kept and stretching to fill.
TScreen730 Converted(const TPicture& picture, bool keepAspect, int height = 64) {
    TScreen730 screen;
    screen.SetSize(128, height);
    ConvertPicture(picture, 128, height, keepAspect, screen);
    return screen;
}

// A 32 by 32 colour gradient, encoded in format by the test kit's Encoded; x * 8 stays below 256
// for x up to 31.
QByteArray Grey(const char* format) {
    QImage image(32, 32, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 8, y * 8, (x ^ y) * 8));
    return Encoded(image, format);
}

// A PNG that is a header alone, announcing width x height.
QByteArray PngHeader(quint32 width, quint32 height) {
    // A PNG holding only the signature and IHDR, with no data and no end chunk: a reader can learn
    // the size from it, but no pixels.
    QByteArray ihdr("IHDR");
    for (quint32 value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            ihdr += char((value >> shift) & 0xFF);
    // Depth 8, colour type 2 (RGB), and compression, filter and interlace all 0; with the sizes,
    // these make the 13 data bytes that the length below announces.
    ihdr += QByteArray("\x08\x02\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png += QByteArray("\x00\x00\x00\x0d", 4) + ihdr;
    // The CRC covers the type and data held in ihdr, not the length.
    const quint32 crc =
        quint32(crc32(0, reinterpret_cast<const Bytef*>(ihdr.constData()), uInt(ihdr.size())));
    for (int shift = 24; shift >= 0; shift -= 8)
        png += char((crc >> shift) & 0xFF);
    return png;
}

// A 16 by 16 image element whose href is a base64 data address with the given MIME type, which may
// be empty.
QByteArray ImageElement(const QByteArray& bytes, const char* type) {
    return "<image width=\"16\" height=\"16\" href=\"data:" + QByteArray(type) + ";base64," +
           bytes.toBase64() + "\"/>";
}

} // namespace

// Test slots run in declaration order after initTestCase; each _data slot supplies the rows for
// the slot of the same name without the suffix.
class TestSvg : public QObject {
    Q_OBJECT
  private slots:
    // Every test writes into FDir, so an unusable temporary directory stops the run before any of
    // them.
    void initTestCase() { QVERIFY(FDir.isValid()); }

    // Squares on whole pixels come out exactly; the document's size (its
    // width and height, else its viewBox) sets the aspect ratio.
    void blackSquareAtExactPixels_data() {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("keepAspect");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("on");
        const QByteArray square =
            "<rect x=\"10\" y=\"20\" width=\"30\" height=\"8\" fill=\"black\"/>";
        // The document is the screen's size, so the square lands on the same pixels.
        QTest::newRow("screen size") << Svg("width=\"128\" height=\"64\"", square) << true
                                     << QSize(128, 64) << QRect(10, 20, 30, 8);
        // The 32 by 16 viewBox is the picture's size. Fitting it into 128 by 64 scales by 4, so
        // the 8 by 4 rect at 4,4 covers 16,16 to 48,32.
        QTest::newRow("viewBox only, scaled by 4")
            << Svg("viewBox=\"0 0 32 16\"", "<rect x=\"4\" y=\"4\" width=\"8\" height=\"4\"/>")
            << true << QSize(32, 16) << QRect(16, 16, 32, 16);
        // The viewBox origin 100,50 maps to the screen's 0,0, and 64 by 32 scales by 2, so the 16
        // by 16 rect there becomes 32 by 32 at the corner.
        QTest::newRow("viewBox offset")
            << Svg("viewBox=\"100 50 64 32\"",
                   "<rect x=\"100\" y=\"50\" width=\"16\" height=\"16\"/>")
            << true << QSize(64, 32) << QRect(0, 0, 32, 32);
        // Fitting 64 by 64 into 128 by 64 keeps a scale of 1 and centres the square: (128 - 64) /
        // 2 = 32 columns on the left.
        QTest::newRow("square document, aspect kept")
            << Svg("width=\"64\" height=\"64\"", "<rect width=\"64\" height=\"64\"/>") << true
            << QSize(64, 64) << QRect(32, 0, 64, 64);
        // Without the aspect ratio, the square is stretched over the whole screen.
        QTest::newRow("square document, stretched")
            << Svg("width=\"64\" height=\"64\"", "<rect width=\"64\" height=\"64\"/>") << false
            << QSize(64, 64) << QRect(0, 0, 128, 64);
        // The square viewBox is fitted into the 256x128 document, centred
        // (preserveAspectRatio's default), before the document is stretched.
        QTest::newRow("width and height beat viewBox")
            << Svg("width=\"256\" height=\"128\" viewBox=\"0 0 16 16\"",
                   "<rect width=\"8\" height=\"16\"/>")
            << false << QSize(256, 128) << QRect(32, 0, 32, 64);
        // With preserveAspectRatio none, the 16 by 16 viewBox is stretched to 256 by 128 (16 times
        // across, 8 times down), so the 8 by 16 rect fills 128 by 128; halving the document to the
        // screen gives 64 by 64. In the row above, the viewBox is scaled by 8 to 128 by 128 and
        // centred 64 across, so the rect becomes 64 by 128 at 64,0, and halving gives 32 by 64 at
        // 32,0.
        QTest::newRow("viewBox stretched when aspect ratio is none")
            << Svg("width=\"256\" height=\"128\" viewBox=\"0 0 16 16\" "
                   "preserveAspectRatio=\"none\"",
                   "<rect width=\"8\" height=\"16\"/>")
            << false << QSize(256, 128) << QRect(0, 0, 64, 64);
    }
    void blackSquareAtExactPixels() {
        QFETCH(QByteArray, document);
        QFETCH(bool, keepAspect);
        QFETCH(QSize, size);
        QFETCH(QRect, on);
        const TPicture picture =
            TPicture::LoadFromFile(Write(QStringLiteral("square.svg"), document));
        // The picture's size comes from the document alone: its width and height when given,
        // otherwise the viewBox size.
        QCOMPARE(QSize(picture.Width(), picture.Height()), size);
        QCOMPARE(OnPixels(Converted(picture, keepAspect)),
                 Rectangle(on.x(), on.y(), on.width(), on.height()));
    }

    // A circle of radius 20: on inside, off outside, the edge left to the
    // dither.
    void circle() {
        const TPicture picture = TPicture::LoadFromFile(
            Write(QStringLiteral("circle.svg"),
                  Svg("width=\"128\" height=\"64\"",
                      "<circle cx=\"64\" cy=\"32\" r=\"20\" fill=\"#000\"/>")));
        const TScreen730 screen = Converted(picture, true);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 128; ++x) {
                // Distances are measured from each pixel's centre, hence the 0.5.
                const double distance = std::hypot(x + 0.5 - 64, y + 0.5 - 32);
                // Pixels between 19 and 21 from the centre are not checked.
                if (distance < 19)
                    QVERIFY2(screen.GetPixel(x, y),
                             qPrintable(QStringLiteral("%1,%2 off").arg(x).arg(y)));
                else if (distance > 21)
                    QVERIFY2(!screen.GetPixel(x, y),
                             qPrintable(QStringLiteral("%1,%2 on").arg(x).arg(y)));
            }
    }

    // A capital T at 40 pixels: its bar and stem are drawn inside the box
    // the font puts it in, nothing outside.
    void text() {
        const TPicture picture = TPicture::LoadFromFile(Write(
            QStringLiteral("text.svg"),
            Svg("width=\"128\" height=\"64\"", "<text x=\"20\" y=\"50\" font-family=\"Liberation "
                                               "Sans\" font-size=\"40\">T</text>")));
        const QSet<QPoint> on = OnPixels(Converted(picture, true));
        const QRect box(18, 15, 30, 37); // the cap height of 40 px Liberation Sans is about 29 px
        // inside ends up equal to the number of on pixels, each of which has passed the box check.
        int inside = 0;
        for (const QPoint& point : on) {
            QVERIFY2(box.contains(point),
                     qPrintable(QStringLiteral("%1,%2 on").arg(point.x()).arg(point.y())));
            ++inside;
        }
        // Requiring more than 150 on pixels rules out an empty or nearly empty drawing, which
        // would pass the box check trivially.
        QVERIFY2(inside > 150, qPrintable(QString::number(inside)));
        // The stem runs down the middle of the glyph, the bar along its top.
        QVERIFY(on.contains(QPoint(32, 45)));
        // Either of two rows is accepted for the bar, allowing for the font's rounding to whole
        // pixels.
        QVERIFY(on.contains(QPoint(22, 24)) || on.contains(QPoint(22, 25)));
    }

    // A compressed document draws like the plain one; the extension's case
    // does not matter.
    void compressed() {
        const QByteArray document =
            Svg("width=\"128\" height=\"64\"", "<rect x=\"1\" y=\"2\" width=\"3\" height=\"4\"/>");
        // The extension is upper-case SVGZ, and the document is gzip-compressed before writing.
        const TPicture picture =
            TPicture::LoadFromFile(Write(QStringLiteral("logo.SVGZ"), Gzip(document)));
        // The 3 by 4 rect at 1,2 must come out exactly as it would from an uncompressed document.
        QCOMPARE(OnPixels(Converted(picture, true)), Rectangle(1, 2, 3, 4));
    }

    // An embedded PNG is drawn, also inside a hyperlink (never followed).
    void embeddedPicture() {
        // A 4 by 4 black PNG, saved into memory through a QBuffer.
        QImage black(4, 4, QImage::Format_RGB32);
        black.fill(Qt::black);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        black.save(&buffer, "png");
        // The image is placed at 8,8 and scaled from 4 by 4 up to 16 by 16, inside an a element
        // whose link points to a web address.
        const QByteArray document =
            Svg("width=\"128\" height=\"64\"",
                "<a xlink:href=\"https://example.invalid/\"><image x=\"8\" y=\"8\" "
                "width=\"16\" height=\"16\" xlink:href=\"data:image/png;base64," +
                    png.toBase64() + "\"/></a>");
        const TPicture picture =
            TPicture::LoadFromFile(Write(QStringLiteral("embedded.svg"), document));
        QCOMPARE(OnPixels(Converted(picture, true)), Rectangle(8, 8, 16, 16));
    }

    // Documents that Qt SVG drew wrong, drawn as rsvg-convert draws them:
    // pixels well inside the shape are on, pixels well outside are off.
    void drawnAsReference_data() {
        // In the gradient row, the default radius reaches the box's edges, 64 across and 32 down
        // from 64,32, so the hard stop at 0.5 leaves a black ellipse with radii 32 and 16: 84,32
        // and 64,42 lie inside it, while 104,32 and 64,54 lie outside.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<QPoint>>("on");
        QTest::addColumn<QList<QPoint>>("off");
        // The rect's edges run at x 20 and 108 and at y 12 and 52, and the stroke of width 8
        // covers 4 pixels on each side of them; the inside is unfilled, so its centre 64,32 stays
        // off.
        QTest::newRow("stroke from a class, width from the element")
            << QByteArray(
                   "<style>.s{stroke:#000}</style><rect class=\"s\" x=\"20\" y=\"12\" width=\"88\" "
                   "height=\"40\" fill=\"none\" stroke-width=\"8\"/>")
            << QList<QPoint>{{20, 32}, {64, 12}, {108, 40}}
            << QList<QPoint>{{64, 32}, {5, 5}, {120, 60}};
        // The circle has radius 24 about 64,32; the point 36,8 lies about 37 from the centre, so
        // it is outside.
        QTest::newRow("circle filled by a class")
            << QByteArray(
                   "<style>.c{fill:#000}</style><circle class=\"c\" cx=\"64\" cy=\"32\" r=\"24\"/>")
            << QList<QPoint>{{64, 32}, {48, 32}, {64, 14}}
            << QList<QPoint>{{36, 8}, {96, 58}, {5, 32}};
        QTest::newRow("circle filled by inline style")
            << QByteArray("<circle style=\"fill:#000;stroke:none\" cx=\"64\" cy=\"32\" r=\"24\"/>")
            << QList<QPoint>{{64, 32}, {80, 32}, {64, 50}}
            << QList<QPoint>{{36, 8}, {96, 58}, {122, 32}};
        // Centre and radius default to 50 %: a black ellipse of half the
        // box's width and height in the middle.
        QTest::newRow("radial gradient with default centre and radius")
            << QByteArray("<radialGradient id=\"g\"><stop offset=\"0.5\" "
                          "stop-color=\"#000\"/><stop offset=\"0.5\" "
                          "stop-color=\"#fff\"/></radialGradient><rect width=\"128\" height=\"64\" "
                          "fill=\"url(#g)\"/>")
            << QList<QPoint>{{64, 32}, {84, 32}, {64, 42}}
            << QList<QPoint>{{104, 32}, {64, 54}, {5, 5}};
        // The nested svg maps its 4 by 4 viewBox onto 64 by 64 at x 64, a scale of 16, so the 2 by
        // 2 rect covers x 64 to 96 and y 0 to 32.
        QTest::newRow("nested svg with its own viewBox")
            << QByteArray("<svg x=\"64\" y=\"0\" width=\"64\" height=\"64\" viewBox=\"0 0 4 "
                          "4\"><rect width=\"2\" "
                          "height=\"2\"/></svg>")
            << QList<QPoint>{{70, 5}, {90, 26}} << QList<QPoint>{{110, 16}, {80, 48}, {30, 16}};
    }
    void drawnAsReference() {
        QFETCH(QByteArray, body);
        QFETCH(QList<QPoint>, on);
        QFETCH(QList<QPoint>, off);
        // Every body is drawn in a 128 by 64 document, so document pixels and screen pixels
        // coincide.
        const TScreen730 screen =
            Converted(TPicture::LoadFromFile(Write(QStringLiteral("drawn.svg"),
                                                   Svg("width=\"128\" height=\"64\"", body))),
                      true);
        for (const QPoint& point : on)
            QVERIFY2(screen.GetPixel(point.x(), point.y()),
                     qPrintable(QStringLiteral("%1,%2 off").arg(point.x()).arg(point.y())));
        for (const QPoint& point : off)
            QVERIFY2(!screen.GetPixel(point.x(), point.y()),
                     qPrintable(QStringLiteral("%1,%2 on").arg(point.x()).arg(point.y())));
    }

    // Path data as drawing programs write it, numbers run together.
    void pathPoints_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<qint64>("points");
        // Three points: the moveto and two linetos; Z adds none.
        QTest::newRow("spaced") << "M 0 0 L 10 10 L 20 0 Z" << qint64(3);
        // A minus sign starts a new number, and l takes repeated coordinate pairs: 10,-10 and then
        // -20,5.
        QTest::newRow("commas and signs") << "M0,0l10-10-20,5" << qint64(3);
        // A second dot starts a new number: 2.5 and .5, then h 15, then 2.25 and .5.
        QTest::newRow("dots split numbers") << "M2.5.5h15l2.25.5" << qint64(3);
        // The sign after an exponent belongs to it, so 1e-3 and -2E+2 form the moveto and 3.5e2,4
        // is an implied lineto.
        QTest::newRow("exponents") << "M1e-3-2E+2 3.5e2,4" << qint64(2);
        QTest::newRow("empty") << "" << qint64(0);
    }
    void pathPoints() {
        QFETCH(QString, data);
        QFETCH(qint64, points);
        QCOMPARE(SvgCheck::PathPoints(data), points);
    }

    // Hostile or broken documents are refused with the reason.
    void refused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        // The 16 by 16 size attributes, reused by most rows.
        const QByteArray size = "width=\"16\" height=\"16\"";
        // Entities are refused as soon as they are declared, before any expansion; the next row's
        // external entity gets the same reason.
        QTest::newRow("entity expansion")
            << "laughs.svg"
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a "
                          "\"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;"
                          "&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><svg "
                          "xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" "
                          "height=\"16\"><text>&c;</text></svg>")
            << "declares entities";
        QTest::newRow("external entity")
            << "external.svg"
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY x SYSTEM "
                          "\"file:///etc/passwd\">]><svg "
                          "xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" "
                          "height=\"16\"><text>&x;</text></svg>")
            << "declares entities";
        // The quoted href appears in the reason, so the message shows which file was named.
        QTest::newRow("image file")
            << "image.svg"
            << Svg(size, "<image width=\"16\" height=\"16\" xlink:href=\"/dev/zero\"/>")
            << "refers to another file (\"/dev/zero\")";
        QTest::newRow("image url")
            << "url.svg"
            << Svg(size,
                   "<image width=\"16\" height=\"16\" href=\"http://example.invalid/a.png\"/>")
            << "refers to another file";
        QTest::newRow("use of another document")
            << "use.svg" << Svg(size, "<use xlink:href=\"other.svg#logo\"/>")
            << "refers to another file";
        // An SVG document embedded as a data address labelled image/png is refused by its content,
        // which is neither PNG nor JPEG.
        QTest::newRow("embedded svg")
            << "nested.svg"
            << Svg(size, "<image width=\"16\" height=\"16\" xlink:href=\"data:image/png;base64," +
                             Svg(size, "").toBase64() + "\"/>")
            << "not PNG or JPEG";
        // Read as one base64 payload the address is no picture at all.
        QByteArray png("\x89PNG\r\n\x1a\n");
        // The payload begins with a PNG signature, followed by a second "base64," and then the
        // document's base64 text.
        QTest::newRow("embedded svg behind a PNG start")
            << "disguised.svg"
            << Svg(size, "<image width=\"16\" height=\"16\" xlink:href=\"data:image/png;base64," +
                             png.toBase64() + "base64," + Svg(size, "").toBase64() + "\"/>")
            << "embeds a damaged picture";
        // A stylesheet processing instruction before the root is refused like an @import.
        QTest::newRow("style sheet")
            << "style.svg"
            << "<?xml-stylesheet type=\"text/css\" href=\"style.css\"?>" + Svg(size, "")
            << "style sheet";
        // 300 nested g elements, past the 256 limit named in the reason.
        QTest::newRow("deep nesting")
            << "deep.svg"
            << Svg(size, QByteArray("<g>").repeated(300) + QByteArray("</g>").repeated(300))
            << "more than 256 deep";
        // Level k is a g holding ten uses of level k - 1, so level 8 alone stands for 10^8 copies
        // of the rect, although the file has only 80 use elements.
        QByteArray fanOut = "<rect id=\"l0\" width=\"1\" height=\"1\"/>";
        for (int level = 1; level <= 8; ++level) {
            fanOut += "<g id=\"l" + QByteArray::number(level) + "\">";
            for (int copy = 0; copy < 10; ++copy)
                fanOut += "<use xlink:href=\"#l" + QByteArray::number(level - 1) + "\"/>";
            fanOut += "</g>";
        }
        QTest::newRow("use fan-out")
            << "fan.svg" << Svg(size, fanOut) << "draws more than 100000 elements";
        // a uses b and b uses a, a loop of references with no end.
        QTest::newRow("use cycle") << "cycle.svg"
                                   << Svg(size, "<g id=\"a\"><use xlink:href=\"#b\"/></g><g "
                                                "id=\"b\"><use xlink:href=\"#a\"/></g>")
                                   << "repeats itself";
        // A million pixels each way is refused from the size alone, and the reason gives the size.
        QTest::newRow("huge size")
            << "huge.svg"
            << Svg("width=\"1000000\" height=\"1000000\"", "<rect width=\"1\" height=\"1\"/>")
            << "too large (1000000x1000000 pixels";
        QTest::newRow("not xml") << "text.svg" << QByteArray("<svg this is not xml")
                                 << "Damaged svg picture";
        const QByteArray whole = Svg(size, "<rect width=\"4\" height=\"4\"/>");
        // Dropping the last 12 characters removes the closing svg tag and the end of the rect
        // element, so the XML is not well formed.
        QTest::newRow("cut short")
            << "short.svg" << whole.left(whole.size() - 12) << "Damaged svg picture";
        QTest::newRow("not svg") << "other.svg" << QByteArray("<html><body/></html>")
                                 << "Damaged svg picture";
        // The first 20 bytes of the gzip stream, cut well before its end.
        QTest::newRow("svgz cut short")
            << "short.svgz" << Gzip(whole).left(20) << "Damaged svgz picture";
        const QByteArray grey = Grey("png");
        const QByteArray greyJpeg = Grey("jpg");
        // A copy of the PNG with one byte of IDAT changed, 20 bytes past the start of the type
        // name "IDAT".
        QByteArray flipped = grey;
        flipped[flipped.indexOf("IDAT") + 20] = char(flipped[flipped.indexOf("IDAT") + 20] ^ 0x55);
        // Half of the PNG, so the picture's data stops part way.
        QTest::newRow("embedded PNG cut short")
            << "png-short.svg" << Svg(size, ImageElement(grey.left(grey.size() / 2), "image/png"))
            << "embeds a PNG picture that cannot be used";
        QTest::newRow("embedded PNG with a flipped byte")
            << "png-flipped.svg" << Svg(size, ImageElement(flipped, "image/png"))
            << "embeds a PNG picture that cannot be used";
        // Drops the last 12 bytes, which are the IEND chunk.
        QTest::newRow("embedded PNG without its end")
            << "png-no-end.svg" << Svg(size, ImageElement(grey.left(grey.size() - 12), "image/png"))
            << "embeds a PNG picture that cannot be used";
        QTest::newRow("embedded JPEG cut short")
            << "jpeg-short.svg"
            << Svg(size, ImageElement(greyJpeg.left(greyJpeg.size() / 2), "image/jpeg"))
            << "embeds a JPEG picture that cannot be used";
        // The same cut JPEG with an empty MIME type is still named a JPEG in the reason, so the
        // kind of picture is told from its bytes.
        QTest::newRow("embedded JPEG of no type")
            << "jpeg-untyped.svg" << Svg(size, ImageElement(greyJpeg.left(greyJpeg.size() / 2), ""))
            << "embeds a JPEG picture that cannot be used";
        // A complete PNG, refused by its declared type alone.
        QTest::newRow("embedded PNG said to be a GIF")
            << "gif.svg" << Svg(size, ImageElement(grey, "image/gif")) << "not PNG or JPEG";
        // 5000 by 5000 is 25,000,000 pixels and 5000 by 5001 is 25,005,000. Each is below
        // 33,554,432 on its own, but together they reach 50,005,000. The headers carry no pixel
        // data, so only the announced sizes can be counted.
        QTest::newRow("embedded pictures too large together")
            << "many-pngs.svg"
            << Svg(size, ImageElement(PngHeader(5000, 5000), "image/png") +
                             ImageElement(PngHeader(5000, 5001), "image/png"))
            << "embeds pictures of more than 33554432 pixels together";
        // A data address in a fill's url() counts as another file, and the reason quotes it whole,
        // fragment included.
        QTest::newRow("document by data: address in a fill")
            << "fill-data.svg"
            << Svg(size, "<rect width=\"4\" height=\"4\" "
                         "fill=\"url(data:image/svg+xml;base64,PHN2Zy8+#p)\"/>")
            << "refers to another file (\"data:image/svg+xml;base64,PHN2Zy8+#p\")";
        // An @import inside a style element is refused as a style sheet, even when it imports from
        // a data address.
        QTest::newRow("style sheet imported")
            << "import.svg"
            << Svg(size, "<style>@import url(data:text/css,rect{fill:red});</style>")
            << "style sheet";
        // The path has one moveto and 20000 linetos, 20001 points; drawn by 400 uses, that is
        // 8,000,400 points, far over 300000.
        QByteArray longPath = "M0 0";
        for (int i = 0; i < 20000; ++i)
            longPath += " L" + QByteArray::number(i % 16) + ' ' + QByteArray::number((i * 7) % 16);
        QTest::newRow("long path drawn by 400 uses")
            << "path-uses.svg"
            << Svg(size, "<defs><path id=\"p\" stroke=\"#000\" stroke-width=\"30\" d=\"" +
                             longPath + "\"/></defs>" +
                             QByteArray("<use href=\"#p\"/>").repeated(400))
            << "paths are too long to draw in time (more than 300000 points";
        // 200000 repeats of four numbers make 400000 points in one polyline, over the limit
        // without any use.
        QTest::newRow("one path too long")
            << "path.svg"
            << Svg(size, "<polyline points=\"" + QByteArray("1 2 3 4 ").repeated(200000) + "\"/>")
            << "paths are too long";
        // 30000 characters in one text element, over the limit of 20000.
        QTest::newRow("long text")
            << "text.svg" << Svg(size, "<text y=\"10\">" + QByteArray(30000, 'W') + "</text>")
            << "text is too long to draw in time (more than 20000 characters";
        // 500 characters drawn by 100 uses count as 50,000 characters.
        QTest::newRow("texts repeated by use")
            << "text-uses.svg"
            << Svg(size, "<defs><text id=\"t\"><tspan>" + QByteArray(500, 'W') +
                             "</tspan></text></defs>" +
                             QByteArray("<use href=\"#t\"/>").repeated(100))
            << "text is too long";
        // A blur filter with id b, reused by the next rows.
        const QByteArray blur = "<filter id=\"b\"><feGaussianBlur stdDeviation=\"5\"/></filter>";
        // A filtered circle repeated by 1000 uses: each use brings its filter along.
        QTest::newRow("filters repeated by use")
            << "filters.svg"
            << Svg(size, blur + "<circle id=\"c\" r=\"4\" filter=\"url(#b)\"/>" +
                             QByteArray("<use href=\"#c\"/>").repeated(1000))
            << "too many filters, masks, clip paths or see-through groups";
        // The filter comes from a class rule in a style element, so it is charged to each of the
        // 1001 rects that carry the class.
        QTest::newRow("filter set by a class")
            << "filter-class.svg"
            << Svg(size,
                   "<style>.f { filter : url(#b) }</style>" + blur +
                       QByteArray("<rect class=\"f\" width=\"4\" height=\"4\"/>").repeated(1001))
            << "more than 10000";
        // The selector's class is written with a CSS hex escape ended by a space, naming class f1;
        // the charge must still reach the 1001 elements of that class.
        QTest::newRow("filter set by a class escaped in the sheet")
            << "filter-escaped.svg"
            << Svg(size,
                   "<style>.f\\31  { filter : url(#b) }</style>" + blur +
                       QByteArray("<rect class=\"f1\" width=\"4\" height=\"4\"/>").repeated(1001))
            << "more than 10000";
        // A type selector picks every rect.
        QTest::newRow("filter set by a type selector")
            << "filter-type.svg"
            << Svg(size, "<style>rect{filter:url(#b)}</style>" + blur +
                             QByteArray("<rect width=\"4\" height=\"4\"/>").repeated(1001))
            << "more than 10000";
        // The universal child selector inside @media picks each circle inside a g.
        QTest::newRow("filter set for every element inside @media")
            << "filter-media.svg"
            << Svg(size, "<style>@media screen { g > * { filter:url(#b) } }</style>" + blur +
                             QByteArray("<g><circle r=\"4\"/></g>").repeated(1001))
            << "more than 10000";
        // 10001 groups made see-through by style attributes rather than by a sheet.
        QTest::newRow("see-through groups in style attributes")
            << "opacity.svg"
            << Svg(size, QByteArray("<g style=\"opacity:0.5\"><rect width=\"4\" height=\"4\"/></g>")
                             .repeated(10001))
            << "more than 10000";
        // Spaces compress to very little, so a small file unpacks to 1024 bytes more than
        // SvgCheck::MaxDocumentBytes.
        QTest::newRow("svgz bomb")
            << "bomb.svgz" << Gzip(QByteArray(SvgCheck::MaxDocumentBytes + 1024, ' '))
            << "unpacks to more than";
    }
    // A style sheet rule charges the elements its selectors may pick, and
    // never misses one: what it says of ancestors, attributes and states is
    // left out.
    void sheetRulePicksElements_data() {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("classes");
        QTest::addColumn<qint64>("charge");
        // The charge for one filter, named once for the rows below.
        const qint64 filter = SvgCheck::FilterLayerWork;
        QTest::newRow("type") << "rect{filter:url(#f)}"
                              << "rect"
                              << "" << QStringList() << filter;
        QTest::newRow("other type") << "rect{filter:url(#f)}"
                                    << "circle"
                                    << "" << QStringList() << qint64(0);
        // An opacity below 1 is charged SvgCheck::LayerWork.
        QTest::newRow("id") << "#x { opacity: .5 }"
                            << "path"
                            << "x" << QStringList() << SvgCheck::LayerWork;
        QTest::newRow("other id") << "#x { opacity: .5 }"
                                  << "path"
                                  << "y" << QStringList() << qint64(0);
        // Opacity 1 makes nothing see-through, so it is charged nothing.
        QTest::newRow("opaque") << "rect{opacity:1}"
                                << "rect"
                                << "" << QStringList() << qint64(0);
        // Both classes must be present, but their order on the element does not matter.
        QTest::newRow("two classes") << ".a.b{mask:url(#m)}"
                                     << "g"
                                     << "" << QStringList{"b", "a"} << SvgCheck::MaskLayerWork;
        // Only the last compound, rect.a, is matched; the descendant and child parts are ignored.
        QTest::newRow("descendant and child") << "svg g > rect.a{filter:url(#f)}"
                                              << "rect"
                                              << "" << QStringList{"a"} << filter;
        QTest::newRow("universal inside @media") << "@media screen { * { filter:url(#f) } }"
                                                 << "ellipse"
                                                 << "" << QStringList() << filter;
        // The attribute selector may pick a circle, so the clip path is charged even though the
        // list also names rect.
        QTest::newRow("attribute selector") << "rect, [fill]{clip-path:url(#c)}"
                                            << "circle"
                                            << "" << QStringList() << SvgCheck::LayerWork;
        // The functional pseudo-class is treated as picking any element, so the circle is charged
        // although the list names only rect and line.
        QTest::newRow("functional pseudo-class") << ":is(rect, line){filter:url(#f)}"
                                                 << "circle"
                                                 << "" << QStringList() << filter;
        // The namespace prefix is dropped, leaving the type rect.
        QTest::newRow("namespace prefix") << "svg|rect{filter:url(#f)}"
                                          << "rect"
                                          << "" << QStringList() << filter;
        // Text inside a comment is no rule, so rect is charged nothing.
        QTest::newRow("rule in a comment") << "/* rect{filter:url(#f)} */ circle{fill:red}"
                                           << "rect"
                                           << "" << QStringList() << qint64(0);
        // Charges of different rules add up: a filter from the type rule plus a layer from the
        // class rule.
        QTest::newRow("filter and opacity add")
            << "rect{filter:url(#f)} .a{opacity:.2}"
            << "rect"
            << "" << QStringList{"a"} << filter + SvgCheck::LayerWork;
        // The first space after the escape belongs to it, giving class f1.
        QTest::newRow("class as a hex escape and its space") << "svg .f\\31  {filter:url(#f)}"
                                                             << "g"
                                                             << "" << QStringList{"f1"} << filter;
        // The escape's space is consumed and the name goes on, so the class is f1rect, not class
        // f1 followed by a rect type.
        QTest::newRow("a name going on after an escape's space")
            << ".f\\31 rect{filter:url(#f)}"
            << "g"
            << "" << QStringList{"f1rect"} << filter;
        // The escaped brace, semicolon and comma stay part of the class name instead of ending the
        // selector or the rule.
        QTest::newRow("escaped brace, semicolon and comma in a class")
            << ".a\\{b\\;c\\,d{filter:url(#f)}"
            << "g"
            << "" << QStringList{"a{b;c,d"} << filter;
        // The escaped dot belongs to the id a.b and does not start a class.
        QTest::newRow("id with an escaped character")
            << "#a\\.b{opacity:.5}"
            << "g"
            << "a.b" << QStringList() << SvgCheck::LayerWork;
        // A six-digit escape followed by a space stands for one character, joined to the letters
        // after it, and together they make the type rect.
        QTest::newRow("type as a six-digit escape")
            << "\\000072 ect{mask:url(#m)}"
            << "rect"
            << "" << QStringList() << SvgCheck::MaskLayerWork;
        // An escape in the property name still names filter.
        QTest::newRow("property name escaped") << "rect{\\66ilter:url(#f)}"
                                               << "rect"
                                               << "" << QStringList() << filter;
        // Property names are matched regardless of case, and a comment may sit before the colon.
        QTest::newRow("property name in capitals, a comment before its colon")
            << "rect{FILTER/* x */:url(#f)}"
            << "rect"
            << "" << QStringList() << filter;
        // Two words before the colon make no declaration, so nothing is charged.
        QTest::newRow("not a declaration") << "rect{x filter:url(#f)}"
                                           << "rect"
                                           << "" << QStringList() << qint64(0);
        // The @charset statement is skipped, and the rule after it still counts.
        QTest::newRow("after @charset") << "@charset \"utf-8\"; rect{mask:url(#m)}"
                                        << "rect"
                                        << "" << QStringList() << SvgCheck::MaskLayerWork;
    }
    void sheetRulePicksElements() {
        QFETCH(QString, sheet);
        QFETCH(QString, element);
        QFETCH(QString, id);
        QFETCH(QStringList, classes);
        QFETCH(qint64, charge);
        // Rules are added from the sheet text; For then returns the charges for an element of that
        // type, id and classes, and Total sums them.
        SvgSheetLayers::TSheet rules;
        rules.Add(sheet);
        QCOMPARE(SvgSheetLayers::Total(rules.For(element, id, classes)), charge);
    }

    void refused() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString path = Write(name, bytes);
        // The load must raise an error whose text names both the written path and the row's
        // reason.
        const QString message = Message([&] { TPicture::LoadFromFile(path); });
        QVERIFY2(message.contains(path) && message.contains(reason), qPrintable(message));
    }

  private:
    // Writes through the test kit and returns the path the tests load.
    QString Write(const QString& name, const QByteArray& bytes) {
        return WriteTestFile(FDir, name, bytes);
    }

    // Lives as long as the test object, so every file written in a run stays in one directory.
    QTemporaryDir FDir;
};

QTEST_MAIN(TestSvg)
#include "tst_svg.moc"
