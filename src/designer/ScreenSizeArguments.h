#pragma once

#include <QString>
#include <QStringList>

// The designer's screen size from its command line (the parameters after
// the program name): "width height" in decimal.
struct TScreenSizeArguments {
    static constexpr int DefaultWidth = 128;
    static constexpr int DefaultHeight = 64;
    static constexpr int MaxSide = 4096;

    int Width = DefaultWidth;
    int Height = DefaultHeight;
    // Why a given size was not used; empty when nothing was refused.
    QString Refusal;

    // Exactly two parameters: each that is no integer falls back on its own
    // default. Any other count: the defaults. A side below 1 or above MaxSide
    // is refused and the whole default size is used.
    static TScreenSizeArguments Parse(const QStringList& parameters);
};
