// Converts generated hostile SVG documents with pelmora-cli, one process
// each, and prints each file's wall time and peak memory against the
// targets (run in a Release build).
#include "HostileHarness.h"

#include <QCoreApplication>
#include <QtEndian>
#include <zlib.h>

namespace {

// Wraps body in a 1000 by 1000 SVG root that also declares the xlink namespace, which the
// xlink:href of the use elements below relies on.
QByteArray Svg(const QByteArray& body) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "width=\"1000\" "
           "height=\"1000\">" +
           body + "</svg>";
}

// One PNG chunk: the data length as a big-endian 32-bit value, then the four-letter type and the
// data, then a CRC-32 taken over type and data only, as the PNG format lays it out.
QByteArray PngChunk(const char* type, const QByteArray& data) {
    QByteArray chunk(4, '\0');
    qToBigEndian(quint32(data.size()), chunk.data());
    const QByteArray typed = QByteArray(type) + data;
    chunk += typed;
    QByteArray crc(4, '\0');
    qToBigEndian(
        quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))),
        crc.data());
    return chunk + crc;
}

// A grey side x side PNG whose level tells it from its siblings.
QByteArray Png(int side, int level) {
    // The 13-byte IHDR: width and height big-endian, bit depth 8 and colour type 2 (truecolour);
    // the compression, filter and interlace bytes stay zero.
    QByteArray header(13, '\0');
    qToBigEndian(quint32(side), header.data());
    qToBigEndian(quint32(side), header.data() + 4);
    header[8] = 8; // bits
    header[9] = 2; // RGB
    // Each scanline is one filter byte and then three bytes a pixel, all equal to level; a side of
    // 5000 gives rows of 15001 bytes and 75,005,000 raw bytes before compression.
    QByteArray row(1 + 3 * side, char(level));
    row[0] = 0; // no filter
    const QByteArray raw = row.repeated(side);
    // compressBound gives the most compress2 can need; the buffer is then cut to the size
    // compress2 writes back into packedSize.
    uLongf packedSize = compressBound(uLong(raw.size()));
    QByteArray packed(int(packedSize), '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), Z_BEST_SPEED);
    packed.resize(int(packedSize));
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) +
           PngChunk("IDAT", packed) + PngChunk("IEND", QByteArray());
}

// Every image is stretched over the whole 1000 by 1000 picture, whatever its side; image i gets
// level 64 + i, so 16 images use levels 64 to 79.
QByteArray EmbeddedPngs(int count, int side) {
    QByteArray body;
    for (int i = 0; i < count; ++i)
        body += "<image width=\"1000\" height=\"1000\" href=\"data:image/png;base64," +
                Png(side, 64 + i).toBase64() + "\"/>";
    return Svg(body);
}

// Vertex i is (i*7 % 1000, i*13 % 1000); for i = 150 that is (50, 950), so consecutive segments
// keep crossing the picture instead of staying short.
QByteArray ZigZag(int segments) {
    QByteArray d = "M0 0";
    for (int i = 0; i < segments; ++i)
        d += " L" + QByteArray::number((i * 7) % 1000) + ' ' + QByteArray::number((i * 13) % 1000);
    return d;
}

// The path is defined once and drawn uses times through use elements, so the document stays small
// while the drawn work multiplies: 400,000 segments times 400 uses.
QByteArray PathByUses(int segments, int uses) {
    return Svg("<defs><path id=\"p\" fill=\"none\" stroke=\"black\" stroke-width=\"30\" d=\"" +
               ZigZag(segments) + "\"/></defs>" +
               QByteArray("<use xlink:href=\"#p\"/>").repeated(uses));
}

// Text i sits at y = i*3 % 1000, so 300 texts spread over y from 0 to 897, each a run of
// characters W letters.
QByteArray Texts(int count, int characters) {
    QByteArray body;
    for (int i = 0; i < count; ++i)
        body += "<text x=\"0\" y=\"" + QByteArray::number(i * 3 % 1000) + "\" font-size=\"10\">" +
                QByteArray(characters, 'W') + "</text>";
    return Svg(body);
}

// Repeats element count times after a defs block holding defs, which may be empty.
QByteArray Many(const QByteArray& element, int count, const QByteArray& defs = QByteArray()) {
    return Svg("<defs>" + defs + "</defs>" + element.repeated(count));
}

// Unlike the harness's TCase, this one has no extension; main supplies svg for every case.
struct TCase {
    const char* Name;
    QByteArray (*Make)();
};

// The 60,000-element cases reach the same kind of filter, mask or clip in different ways: directly
// through attributes, through a class, a type selector, or a child selector inside @media.
const TCase Cases[] = {
    {"one 400,000-segment path drawn by 400 uses, stroke width 30",
     [] { return PathByUses(400000, 400); }},
    {"one 90,000-segment path, stroke width 30 (under budget)",
     [] {
         return Svg("<path fill=\"none\" stroke=\"black\" stroke-width=\"30\" d=\"" +
                    ZigZag(90000) + "\"/>");
     }},
    {"300 texts of 30,000 characters", [] { return Texts(300, 30000); }},
    {"one text of 30 million characters", [] { return Texts(1, 30 * 1000 * 1000); }},
    {"200 texts of 80 characters (under budget)", [] { return Texts(200, 80); }},
    {"16 embedded PNGs of 5000x5000", [] { return EmbeddedPngs(16, 5000); }},
    {"one embedded PNG of 5000x5000 (under budget)", [] { return EmbeddedPngs(1, 5000); }},
    {"one embedded PNG of 5700x5700 (under budget)", [] { return EmbeddedPngs(1, 5700); }},
    {"500,000 rectangles",
     [] { return Many("<rect width=\"900\" height=\"900\" fill=\"#888\"/>", 500000); }},
    {"99,000 rectangles over the whole picture (under budget)",
     [] { return Many("<rect width=\"1000\" height=\"1000\" fill=\"#888\"/>", 99000); }},
    {"99,000 small rectangles (under budget)",
     [] { return Many("<rect x=\"1\" y=\"1\" width=\"9\" height=\"9\"/>", 99000); }},
    {"9,000 rectangles drawn through a clip path (under budget)",
     [] {
         return Many("<rect width=\"1000\" height=\"1000\" clip-path=\"url(#c)\"/>", 9000,
                     "<clipPath id=\"c\"><circle cx=\"500\" cy=\"500\" r=\"400\"/></clipPath>");
     }},
    {"900 blurred circles (under budget)",
     [] {
         return Many("<circle cx=\"500\" cy=\"500\" r=\"400\" filter=\"url(#b)\"/>", 900,
                     "<filter id=\"b\"><feGaussianBlur stdDeviation=\"50\"/></filter>");
     }},
    {"60,000 circles blurred by a class",
     [] {
         return Many("<circle class=\"b\" cx=\"500\" cy=\"500\" r=\"400\"/>", 60000,
                     "<style>.b{filter:url(#b)}</style><filter id=\"b\"><feGaussianBlur "
                     "stdDeviation=\"50\"/></filter>");
     }},
    {"60,000 circles blurred by a type selector",
     [] {
         return Many("<circle cx=\"500\" cy=\"500\" r=\"400\"/>", 60000,
                     "<style>circle{filter:url(#b)}</style><filter id=\"b\"><feGaussianBlur "
                     "stdDeviation=\"50\"/></filter>");
     }},
    {"60,000 masked groups picked by a child selector inside @media",
     [] {
         return Many("<g><rect width=\"1000\" height=\"1000\"/></g>", 60000,
                     "<style>@media screen { g > * { mask:url(#m) } }</style><mask "
                     "id=\"m\"><circle cx=\"500\" "
                     "cy=\"500\" r=\"400\" fill=\"white\"/></mask>");
     }},
    {"60,000 blurred circles",
     [] {
         return Many("<circle cx=\"500\" cy=\"500\" r=\"400\" filter=\"url(#b)\"/>", 60000,
                     "<filter id=\"b\"><feGaussianBlur stdDeviation=\"50\"/></filter>");
     }},
    {"60,000 masked rectangles",
     [] {
         return Many(
             "<rect width=\"1000\" height=\"1000\" mask=\"url(#m)\"/>", 60000,
             "<mask id=\"m\"><circle cx=\"500\" cy=\"500\" r=\"400\" fill=\"white\"/></mask>");
     }},
    {"60,000 clipped groups with opacity",
     [] {
         return Many(
             "<g opacity=\"0.5\" clip-path=\"url(#c)\"><rect width=\"1000\" height=\"1000\"/></g>",
             60000, "<clipPath id=\"c\"><circle cx=\"500\" cy=\"500\" r=\"400\"/></clipPath>");
     }},
    {"60,000 rectangles filled by a tiny pattern",
     [] {
         return Many(
             "<rect width=\"1000\" height=\"1000\" fill=\"url(#p)\"/>", 60000,
             "<pattern id=\"p\" width=\"0.5\" height=\"0.5\" patternUnits=\"userSpaceOnUse\"><rect "
             "width=\"0.25\" height=\"0.25\"/></pattern>");
     }},
};

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // Copies each local case into the harness's TCase, adding the extension svg, so the temporary
    // files end in .svg.
    std::vector<HostileHarness::TCase> cases;
    for (const TCase& c : Cases)
        cases.push_back({c.Name, c.Make, "svg"});
    return HostileHarness::RunCases(QStringLiteral(BUILD_BIN_DIR "/pelmora-cli"), cases);
}
