#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class TScreen730;

namespace DesignText {
// Longer lines are cut: nobody places more on a screen, and it bounds the work.
constexpr int MaxLineLength = 4096;
} // namespace DesignText

// Character (em) height in pixels for a size in points: size x dpi / 72,
// halves rounded up.
int CharHeightForSize(int points, int dotsPerInch);

// The font text is placed in: family (the default font when empty) asked for
// by its em height in pixels, regular, without smoothing.
QFont DesignFont(const QString& family, int charHeight);

// The lines a box of the given text width shows for text with word wrap on:
// wrapped pieces are lines of their own, empty lines count, an empty last
// line does not.
QStringList WrapTextLines(const QString& text, const QFont& font, qreal textWidth);

// Draws lines in black, line i with the top of its character cell at row
// top + i x charHeight, starting at column left. Covered pixels become on,
// every other pixel keeps its value; what falls outside the screen is cut.
void DrawTextLines(TScreen730& screen, const QStringList& lines, const QFont& font, int charHeight,
                   int left, int top);
