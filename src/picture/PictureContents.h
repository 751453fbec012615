#pragma once

#include <QByteArray>
#include <QString>

// What a file holds by its first bytes, to tell a misnamed picture from a
// damaged one; the loader still decodes by extension.
namespace PictureContents {
// The bytes that Kind looks at.
constexpr int HeadBytes = 1024;
// The extension of the picture format the bytes start like (bmp, png, jpg,
// ico, wmf, emf, svg, svgz), or empty when none.
QString Kind(const QByteArray& head);
// Whether extension names the format kind (jpg and jpeg are one).
bool Matches(const QString& kind, const QString& extension);
// The format's name as the user knows it ("JPEG", "PNG", ...).
QString Name(const QString& kind);
// The name with its article ("a JPEG", "an SVG").
QString WithArticle(const QString& kind);
} // namespace PictureContents
