#pragma once

#include <QByteArray>

// Checks an SVG document before Qt SVG sees it. Qt SVG reads <image> files
// named by the document and expands <use> without bound, so a document is
// accepted only when it is self-contained and its drawing is bounded. Each
// function throws TAppError with the reason.
namespace SvgCheck {
// The largest document (after decompression) that is accepted.
constexpr qint64 MaxDocumentBytes = qint64(32) * 1024 * 1024;
// Nesting of elements; real drawings stay far below this.
constexpr int MaxDepth = 256;
// Elements drawn, counting each <use> as the elements it repeats.
constexpr qint64 MaxDrawnElements = 500000;

// The contents of a gzip-compressed (".svgz") document, at most
// MaxDocumentBytes.
QByteArray Inflate(const QByteArray& compressed);

// Refuses entity declarations, references to other files or to embedded
// pictures other than PNG and JPEG, nesting beyond MaxDepth, <use> cycles and
// more than MaxDrawnElements elements to draw.
void CheckDocument(const QByteArray& document);
} // namespace SvgCheck
