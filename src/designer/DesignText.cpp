/*
 * Places text on the design screen. It turns a point size into a pixel em height and builds an
 * unsmoothed font of that height. It splits text into the lines a word-wrapping box would show.
 * Finally it paints those lines as on pixels, through a white scratch picture limited to the part
 * of the screen the text can reach; only dark scratch pixels are copied over.
 */
#include "DesignText.h"

#include "UnitScreen730.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QTextLayout>

namespace {

// The part of the screen the lines can touch, with a margin for glyphs that
// reach outside their advance.
QRect TextArea(const QStringList& lines, const QFontMetrics& metrics, int charHeight, int left,
               int top) {
    int widest = 0;
    for (const QString& line : lines)
        widest = qMax(widest, metrics.horizontalAdvance(line));
    // The margin is the widest glyph plus one line height on every side.
    const int margin = metrics.maxWidth() + charHeight;
    // Every line before the last takes charHeight rows; the last takes the font's full height.
    const int height = (int(lines.size()) - 1) * charHeight + metrics.height();
    return QRect(left - margin, top - margin, widest + 2 * margin, height + 2 * margin);
}

} // namespace

int CharHeightForSize(int points, int dotsPerInch) {
    const long long twice = 2LL * points * dotsPerInch;
    // floor(v + 1/2) with v = points x dpi / 72, also for negative products
    const long long numerator = twice + 72;
    // Integer division truncates toward zero, so a negative numerator with a remainder steps down
    // one to reach the floor. For example, -6 pt at 12 dpi gives numerator -72: truncation gives
    // 0, the floor is -1. At 12 pt and 96 dpi the result is exactly 16.
    long long h = numerator / 144;
    if (numerator % 144 != 0 && numerator < 0)
        --h;
    return int(h);
}

QFont DesignFont(const QString& family, int charHeight) {
    QFont font = family.isEmpty() ? QGuiApplication::font() : QFont(family);
    // The pixel size is at least 1, so a zero or negative height still gives a usable font.
    font.setPixelSize(qMax(charHeight, 1));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    // Asking for no antialiasing keeps glyph pixels black or white rather than grey.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QStringList WrapTextLines(const QString& text, const QFont& font, qreal textWidth) {
    QStringList lines;
    QTextOption option;
    // Lines break at word boundaries, or anywhere when a single word is wider than the box.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (const QString& paragraph : paragraphs) {
        // An empty paragraph is kept as one empty line of its own.
        if (paragraph.isEmpty()) {
            lines.append(QString());
            continue;
        }
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(textWidth);
            // Each line's text is taken back out of the paragraph by its start and length.
            lines.append(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    // A trailing newline leaves one empty last paragraph, which is dropped here. "a\n" gives one
    // line, "a\n\n" gives two.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void DrawTextLines(TScreen730& screen, const QStringList& lines, const QFont& font, int charHeight,
                   int left, int top) {
    if (lines.isEmpty())
        return;
    QStringList cut;
    for (const QString& line : lines)
        cut.append(line.left(DesignText::MaxLineLength));
    const QFontMetrics metrics(font);
    // The area is intersected with the screen, so the scratch picture is never larger than the
    // screen. The area is empty when the text lies wholly off the screen.
    const QRect area = TextArea(cut, metrics, charHeight, left, top) &
                       QRect(0, 0, screen.Width(), screen.Height());
    if (area.isEmpty())
        return;

    // Glyphs go on a white scratch picture of just that area; black marks them.
    QImage scratch(area.size(), QImage::Format_RGB32);
    scratch.fill(Qt::white);
    {
        QPainter painter(&scratch);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // This translation lets the text be drawn at screen coordinates onto the smaller scratch
        // picture.
        painter.translate(-area.topLeft());
        for (int i = 0; i < cut.size(); ++i)
            painter.drawText(QPoint(left, top + i * charHeight + metrics.ascent()), cut[i]);
    }
    for (int y = 0; y < area.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < area.width(); ++x)
            if (qGray(row[x]) < 128)
                screen.SetPixel(area.left() + x, area.top() + y, true);
    }
}
