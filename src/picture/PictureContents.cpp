/*
 * Tells a picture's format from the first bytes of its data, checking signatures in a fixed order
 * and returning a lower-case kind, or an empty string when none matches. Matches compares that
 * kind with a file extension, and Name and WithArticle turn it into text for messages.
 */
#include "PictureContents.h"

#include <QCoreApplication>

#include <QtEndian>

namespace PictureContents {

namespace {

bool IsStandardWmf(const QByteArray& head) {
    if (head.size() < 6)
        return false;
    const quint16 type = qFromLittleEndian<quint16>(head.constData());
    const quint16 headerWords = qFromLittleEndian<quint16>(head.constData() + 2);
    const quint16 version = qFromLittleEndian<quint16>(head.constData() + 4);
    // Accepts a bare WMF header: file type 1 or 2, a 9-word header and version 0x0100 or 0x0300;
    // the other WMF form is matched by its signature in Kind.
    return (type == 1 || type == 2) && headerWords == 9 && (version == 0x0100 || version == 0x0300);
}

bool IsSvgText(const QByteArray& head) {
    QByteArray text = head;
    // A UTF-8 byte order mark and surrounding whitespace are dropped before looking for '<' and
    // "<svg".
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    text = text.trimmed();
    return text.startsWith('<') && text.contains("<svg");
}

} // namespace

QString Kind(const QByteArray& head) {
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return QStringLiteral("png");
    if (head.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("jpg");
    if (head.size() >= 14 && head.startsWith("BM"))
        return QStringLiteral("bmp");
    // An icon header also needs a nonzero image count in bytes 4–5.
    if (head.size() >= 6 && head.startsWith(QByteArray("\0\0\1\0", 4)) && (head[4] || head[5]))
        return QStringLiteral("ico");
    if (head.size() >= 44 && head.startsWith(QByteArray("\1\0\0\0", 4)) &&
        head.mid(40, 4) == " EMF")
        return QStringLiteral("emf");
    if (head.startsWith("\xD7\xCD\xC6\x9A") || IsStandardWmf(head))
        return QStringLiteral("wmf");
    // Any gzip stream is reported as svgz; it is checked after the binary formats and before plain
    // SVG text.
    if (head.startsWith("\x1F\x8B"))
        return QStringLiteral("svgz");
    if (IsSvgText(head))
        return QStringLiteral("svg");
    return QString();
}

bool Matches(const QString& kind, const QString& extension) {
    const QString lower = extension.toLower();
    // jpg accepts both extensions; the extension's case is ignored, but the kind's is not.
    if (kind == QLatin1String("jpg"))
        return lower == QLatin1String("jpg") || lower == QLatin1String("jpeg");
    return kind == lower;
}

QString Name(const QString& kind) {
    // JPEG is spelled out; every other kind is upper-cased.
    return kind == QLatin1String("jpg") ? QStringLiteral("JPEG") : kind.toUpper();
}

QString WithArticle(const QString& kind) {
    // Said letter by letter: "an SVG", "an EMF", "an ICO", but "a PNG".
    const bool vowelSound = kind.startsWith(QLatin1Char('s')) ||
                            kind.startsWith(QLatin1Char('e')) || kind.startsWith(QLatin1Char('i'));
    // "svgz" also starts with 's', giving "an SVGZ".
    return (vowelSound ? QCoreApplication::translate("PictureContents", "an %1")
                       : QCoreApplication::translate("PictureContents", "a %1"))
        .arg(Name(kind));
}

} // namespace PictureContents
