#include "BlankScreen.h"

#include "UnitScreen730.h"
#include <QCoreApplication>

bool ScreenIsBlank(const TScreen730& screen) {
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            if (screen.GetPixel(x, y))
                return false;
    return true;
}

QString BlankScreenWarning() {
    return QCoreApplication::translate(
        "BlankScreen",
        "the converted screen is blank: no part of the picture is dark enough to turn a "
        "pixel on");
}
