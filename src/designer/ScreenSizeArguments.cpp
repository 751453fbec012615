/*
 * Turns the two command-line sides into a screen size. Text that is no integer falls back on that
 * side's default, while a side out of range makes the whole default size apply, with a translated
 * reason in Refusal.
 */
#include "ScreenSizeArguments.h"

#include <QCoreApplication>

namespace {

int IntegerOr(const QString& text, int fallback) {
    bool ok = false;
    // Surrounding blanks are dropped, but base-10 toInt refuses any other text, so "12px" falls
    // back on the default.
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : fallback;
}

bool Usable(int side) {
    return side >= 1 && side <= TScreenSizeArguments::MaxSide;
}

} // namespace

TScreenSizeArguments TScreenSizeArguments::Parse(const QStringList& parameters) {
    TScreenSizeArguments result;
    if (parameters.size() != 2)
        return result;
    const int width = IntegerOr(parameters[0], DefaultWidth);
    const int height = IntegerOr(parameters[1], DefaultHeight);
    if (Usable(width) && Usable(height)) {
        result.Width = width;
        result.Height = height;
        return result;
    }
    result.Refusal =
        QCoreApplication::translate("TScreenSizeArguments",
                                    "The screen size %1 x %2 cannot be used: width and height must "
                                    "each be from 1 to %3 pixels. The design is %4 x %5 pixels.")
            .arg(width)
            .arg(height)
            .arg(MaxSide)
            .arg(DefaultWidth)
            .arg(DefaultHeight);
    return result;
}
