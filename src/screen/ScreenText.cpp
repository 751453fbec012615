/*
 * Renders a screen as text row by row; the buffer is reserved for every pixel plus one newline per
 * row.
 */
#include "ScreenText.h"

#include "UnitScreen730.h"

QString ScreenToText(const TScreen730& screen) {
    QString text;
    text.reserve((screen.Width() + 1) * screen.Height());
    for (int y = 0; y < screen.Height(); ++y) {
        for (int x = 0; x < screen.Width(); ++x)
            text += screen.GetPixel(x, y) ? QLatin1Char('#') : QLatin1Char('.');
        text += QLatin1Char('\n');
    }
    return text;
}
