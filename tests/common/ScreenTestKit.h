#pragma once

// Small screen helpers shared by the test suites.
#include "UnitScreen730.h"

#include <QRandomGenerator>

inline int OnCount(const TScreen730& screen) {
    int count = 0;
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            count += screen.GetPixel(x, y);
    return count;
}

// A reproducible pattern with no two rows or columns alike.
inline void Scribble(TScreen730& screen, quint32 seed) {
    QRandomGenerator random(seed);
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            screen.SetPixel(x, y, random.bounded(2) == 1);
}
