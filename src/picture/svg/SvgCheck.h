#pragma once

#include <QByteArray>
#include <QList>

// Checks an SVG document before librsvg sees it. librsvg would follow data:
// addresses anywhere and spends time on long paths and texts that no limit
// of its own bounds, so a document is accepted only when it is
// self-contained and its drawing is bounded. Each function throws TAppError
// with the reason.
namespace SvgCheck {
// The largest document (after decompression) that is accepted.
constexpr qint64 MaxDocumentBytes = qint64(32) * 1024 * 1024;
// Nesting of elements; real drawings stay far below this.
constexpr int MaxDepth = 256;
// Elements drawn, counting each <use> as the elements it repeats.
constexpr qint64 MaxDrawnElements = 100000;
// Path work: each path or polyline charges its points n, plus n * n /
// PathPointsSquared for the stroker's cost growing faster than its length;
// every <use> charges what it repeats. The limit keeps drawing within about
// two seconds on an ordinary machine.
constexpr qint64 MaxPathWork = 300000;
constexpr qint64 PathPointsSquared = 50000;
// Text work likewise: each run of text charges its characters c plus
// c * c / TextCharactersSquared (laying out one long line grows with its
// square).
constexpr qint64 MaxTextWork = 20000;
constexpr qint64 TextCharactersSquared = 1000;
// Layers: an element drawn through a filter, a mask, a clip path or an
// opacity below one is drawn apart on a surface of its own and then laid
// over the rest. Each charges its weight below, counting what each <use>
// repeats; a class whose style sheet rule sets one of them charges the same.
constexpr qint64 MaxLayerWork = 10000;
constexpr qint64 FilterLayerWork = 10;
constexpr qint64 MaskLayerWork = 2;
constexpr qint64 LayerWork = 1;
// The embedded pictures are held decoded while the document is drawn, four
// bytes a pixel: all of them together stay under this many pixels.
constexpr qint64 MaxEmbeddedPixels = qint64(32) * 1024 * 1024;

// An embedded picture, decoded from its data: address.
struct TEmbedded {
    enum class TFormat { Png, Jpeg };
    TFormat Format;
    QByteArray Bytes;
};

// The contents of a gzip-compressed (".svgz") document, at most
// MaxDocumentBytes.
QByteArray Inflate(const QByteArray& compressed);

// Refuses entity declarations, references to other files, style sheets that
// import others, embedded pictures other than PNG and JPEG, nesting beyond
// MaxDepth, <use> cycles, more than MaxDrawnElements elements to draw and
// paths, texts or layers beyond their work limits. Answers the distinct embedded
// pictures, for the caller to check before they are drawn.
QList<TEmbedded> CheckDocument(const QByteArray& document);

// Points in a path's data or a polyline's points: the numbers, halved.
qint64 PathPoints(QStringView data);
} // namespace SvgCheck
