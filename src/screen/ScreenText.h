#pragma once

#include <QString>

class TScreen730;

// The picture as text, one character a pixel: '#' on, '.' off, one line a row.
QString ScreenToText(const TScreen730& screen);
